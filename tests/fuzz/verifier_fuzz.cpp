// libFuzzer target over the verifier: the job reader and both checks.
//
// An input that starts with '{' is a job text, read as the entry reads a
// file. Any other input is a recipe: its bytes pick a generated match (against
// the computer or relayed between two players), then edits to its record
// (drop, replace, insert, reals for integers, odd values), so that the checks
// are reached deep inside real matches rather than at their first action.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/match_check.h"
#include "verifier_fixture.h"

namespace {

using nlohmann::json;

class Bytes {
 public:
  Bytes(const uint8_t* data, size_t size) : _p(data), _end(data + size) {}
  bool empty() const { return _p == _end; }
  uint8_t next() { return _p == _end ? 0 : *_p++; }
  int below(int n) { return n <= 0 ? 0 : next() % n; }
  int next16() {
    int lo = next();
    return lo | (next() << 8);
  }

 private:
  const uint8_t* _p;
  const uint8_t* _end;
};

// An odd value for a place where a number, an action or a record is read.
json odd_value(Bytes& b) {
  switch (b.below(12)) {
    case 0: return 1e300;
    case 1: return -1;
    case 2: return "1";
    case 3: return json::array({json::array({1})});
    case 4: return json::object({{"type", "end_turn"}});
    case 5: return nullptr;
    case 6: return 4294967296.0;
    case 7: return 100 + b.below(40);
    case 8: return b.below(3);
    case 9: return 2.5;
    case 10: return true;
    default: return json::array();
  }
}

json odd_action(Bytes& b) {
  static const char* codes[] = {"p", "a", "c", "d", "m", "k", "e", "x", "?", "z"};
  json a = json::array({b.below(3), codes[b.below(10)]});
  int extra = b.below(4);
  for (int i = 0; i < extra; ++i) a.push_back(b.below(4) == 0 ? odd_value(b) : json(100 + b.below(40) - 2));
  return a;
}

json odd_event(Bytes& b) {
  static const char* types[] = {"play", "attack", "choose", "discard", "mulligan", "keep", "end_turn", "concede", "end"};
  json rec = {{"type", types[b.below(9)]}, {"hand_uid", 100 + b.below(40)}, {"index", b.below(4)}};
  switch (b.below(4)) {
    case 0: return json::array({"q", rec});
    case 1: return json::array({"r"});
    case 2: return json::array({"a", b.below(3), rec});
    default: return json::array({odd_value(b), odd_value(b)});
  }
}

// Edits a list in place by the recipe's remaining bytes.
template <class Make>
void mutate(json& list, Bytes& b, Make make) {
  int edits = 1 + b.below(4);
  for (int e = 0; e < edits && !list.empty(); ++e) {
    size_t i = size_t(b.next16()) % list.size();
    switch (b.below(6)) {
      case 0: list.erase(list.begin() + long(i)); break;
      case 1: list[i] = make(b); break;
      case 2: list.insert(list.begin() + long(i), make(b)); break;
      case 3:
        for (auto& x : list[i])
          if (x.is_number()) x = x.get<double>() + (b.below(2) ? 0.0 : 0.5);
        break;
      case 4: list.erase(list.begin() + long(i), list.end()); break;
      default: break;  // unchanged: the honest record must verify
    }
  }
}

void run_recipe(Bytes& b) {
  const int64_t seed = b.next16();
  const int first = b.below(2);
  if (b.below(2) == 0) {
    // Against the computer, at the cheap levels: the search levels cost a
    // whole search per computer action.
    int ai = b.below(2);
    int level = b.below(2);
    quorne::testing::HumanPlay human{.level = b.below(2), .concede_after = b.below(3) == 0 ? 20 + b.below(60) : -1,
                                     .mulligan = b.below(2) == 1, .discard = b.below(2) == 1};
    auto m = quorne::testing::play_ai_match(seed, first, ai, level, human);
    mutate(m.job["actions"], b, odd_action);
    if (b.below(8) == 0) m.job[b.below(2) ? "bonus" : "seed"] = odd_value(b);
    quorne::MatchCheck::verify_ai(m.job);
  } else {
    quorne::testing::RelayPlay relay{.level = b.below(2), .bogus_every = b.below(5),
                                     .leave_after = b.below(3) == 0 ? 10 + b.below(200) : -1,
                                     .reals = b.below(2) == 1};
    auto m = quorne::testing::play_pvp_match(seed, first, relay);
    mutate(m.job["events"], b, odd_event);
    if (b.below(8) == 0) m.job["leaver"] = odd_value(b);
    quorne::MatchCheck::verify_pvp(m.job);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 0 && data[0] == '{') {
    quorne::MatchCheck::verify_text(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
  }
  Bytes b(data, size);
  run_recipe(b);
  return 0;
}
