#include "core/verifier_job.h"

#include <exception>

#include "core/json_number.h"
#include "core/json_read.h"

namespace quorne {

namespace {

using nlohmann::json;

// A first pass over the text that builds nothing and stops at the first
// level past MAX_DEPTH or the first value past MAX_VALUES. Building,
// copying and printing JSON values recurse, so a job of a million nested
// brackets must be turned away before it is ever built; and a value costs
// far more built than written ("{}," is three bytes of text and about a
// hundred in memory), so the count is what bounds the memory of a job.
class BoundsCheck : public nlohmann::json_sax<json> {
 public:
  bool null() override { return value(); }
  bool boolean(bool) override { return value(); }
  bool number_integer(number_integer_t) override { return value(); }
  bool number_unsigned(number_unsigned_t) override { return value(); }
  bool number_float(number_float_t, const string_t&) override { return value(); }
  bool string(string_t&) override { return value(); }
  bool binary(binary_t&) override { return value(); }
  bool start_object(std::size_t) override { return value() && ++_depth <= VerifierJob::MAX_DEPTH; }
  bool key(string_t&) override { return value(); }
  bool end_object() override { return --_depth >= 0; }
  bool start_array(std::size_t) override { return value() && ++_depth <= VerifierJob::MAX_DEPTH; }
  bool end_array() override { return --_depth >= 0; }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
    return false;
  }

 private:
  bool value() { return ++_values <= VerifierJob::MAX_VALUES; }

  int _depth = 0;
  size_t _values = 0;
};

// Each reader leaves `out` alone when the field is absent and returns false
// when it is present but unreadable.
bool read_int(const json& job, const char* key, int64_t lo, int64_t hi, int64_t& out) {
  auto it = job.find(key);
  if (it == job.end()) return true;
  auto v = JsonNumber::exact_int64(*it);  // 7.0 counts as 7, 7.5 and "7" do not
  if (!v || *v < lo || *v > hi) return false;
  out = *v;
  return true;
}

bool read_int(const json& job, const char* key, int lo, int hi, int& out) {
  int64_t v = out;
  if (!read_int(job, key, int64_t(lo), int64_t(hi), v)) return false;
  out = int(v);
  return true;
}

// Moves the list out of the job: a job's list is its largest part, and the
// job is not read again.
bool read_list(json& job, const char* key, json& out) {
  auto it = job.find(key);
  if (it == job.end()) return true;
  if (!it->is_array()) return false;
  out = std::move(*it);
  return true;
}

bool read_bonus(const json& job, Bonus& out) {
  auto it = job.find("bonus");
  if (it == job.end()) return true;
  if (!it->is_object()) return false;
  const json& b = *it;
  Bonus bonus;
  bonus.present = !b.empty();
  constexpr int BIG = std::numeric_limits<int>::max();
  if (!read_int(b, "player", -BIG, BIG, bonus.player)) return false;
  if (!read_int(b, "health", -BIG, BIG, bonus.health)) return false;
  if (!read_int(b, "cards", -BIG, BIG, bonus.cards)) return false;
  auto inferno = b.find("inferno");
  if (inferno != b.end()) {
    if (!inferno->is_boolean()) return false;
    bonus.inferno = JsonRead::as_boolean(*inferno);
  }
  out = bonus;
  return true;
}

bool read_common(const json& job, VerifierJob& out) {
  return job.is_object() &&
         read_int(job, "seed", int64_t(0), std::numeric_limits<int64_t>::max(), out.seed) &&
         read_int(job, "first", 0, 1, out.first);
}

}  // namespace

std::optional<json> VerifierJob::parse(std::string_view text) {
  if (text.size() > MAX_BYTES) return std::nullopt;
  // The library reports through exceptions in a few corners (input it
  // cannot decode); none of them may leave this function.
  try {
    BoundsCheck bounds;
    if (!json::sax_parse(text, &bounds)) return std::nullopt;
    json j = json::parse(text, nullptr, false);
    if (!j.is_object()) return std::nullopt;
    return j;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

std::optional<VerifierJob> VerifierJob::read_ai(const json& job) { return read_ai(json(job)); }

std::optional<VerifierJob> VerifierJob::read_ai(json&& job) {
  VerifierJob out;
  if (!read_common(job, out) || !read_list(job, "actions", out.actions) ||
      !read_int(job, "ai", 0, 1, out.ai) || !read_int(job, "difficulty", 0, 4, out.difficulty) ||
      !read_bonus(job, out.bonus))
    return std::nullopt;
  return out;
}

std::optional<VerifierJob> VerifierJob::read_pvp(const json& job) {
  return read_pvp(json(job));
}

std::optional<VerifierJob> VerifierJob::read_pvp(json&& job) {
  VerifierJob out;
  if (!read_common(job, out) || !read_list(job, "events", out.events)) return std::nullopt;
  auto leaver = job.find("leaver");
  if (leaver != job.end()) {
    int v = 0;
    if (!read_int(job, "leaver", 0, 1, v)) return std::nullopt;
    out.leaver = v;
  }
  return out;
}

}  // namespace quorne
