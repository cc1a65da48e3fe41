/*
 * Turns the argument list into an ArenaOptions or a message for the user. Each argument is split
 * into a name and an optional value, the name is checked, a missing value is taken from the next
 * argument, and the value is then parsed and range-checked for its option. The first mistake ends
 * the parse; the four required options are checked after the loop.
 */
#include "arena_options.h"

#include <charconv>

namespace quorne {

namespace {

template <class Int>
bool parse_int(const std::string& text, Int& out) {
  // The whole text must be the number: std::from_chars stops at the first foreign character, so
  // "12x" leaves ptr short of end and fails. A leading space or plus sign and a value too large
  // for Int fail as well. `out` may already be changed on failure, so callers must then drop it.
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end && !text.empty();
}

}  // namespace

std::string ArenaOptions::Policy::text() const { return random ? "random" : std::to_string(level); }

std::optional<ArenaOptions::Policy> ArenaOptions::parse_policy(const std::string& text) {
  Policy p;
  if (text == "random") {
    p.random = true;
    return p;
  }
  if (!parse_int(text, p.level) || p.level < 0 || p.level > 4) return std::nullopt;
  return p;
}

const char* ArenaOptions::usage() {
  return "usage: quorne-arena --a POLICY --b POLICY --games N --seed S [--threads T] "
         "[--first 0|1] [--a-seat 0|1] [--no-bonus] [--write-jobs DIR]\n"
         "  POLICY: a computer level 0..4, or random\n";
}

std::optional<ArenaOptions> ArenaOptions::parse(const std::vector<std::string>& args,
                                                std::string& error) {
  ArenaOptions o;
  // The fields' defaults look like real values (seed 0 is valid), so these flags record what was
  // given. A repeated option simply overwrites the earlier one.
  bool have_a = false, have_b = false, have_games = false, have_seed = false;
  for (size_t i = 0; i < args.size(); ++i) {
    std::string name = args[i];
    std::optional<std::string> value;
    // Splits at the first '=' only, so "--write-jobs=a=b" names the directory "a=b".
    if (auto eq = name.find('='); eq != std::string::npos) {
      value = name.substr(eq + 1);
      name = name.substr(0, eq);
    }
    // Takes no value, so it is handled before the step that would consume the next argument.
    if (name == "--no-bonus") {
      o.bonus = false;
      continue;
    }
    // Names are checked before values, so an unknown last argument is not reported as lacking a
    // value. It also leaves --write-jobs as the one name that can reach the final else.
    if (name != "--a" && name != "--b" && name != "--games" && name != "--seed" &&
        name != "--threads" && name != "--write-jobs" && name != "--first" && name != "--a-seat") {
      error = "unknown argument: " + args[i];
      return std::nullopt;
    }
    if (!value) {
      if (i + 1 >= args.size()) {
        error = "missing value for " + name;
        return std::nullopt;
      }
      // Takes the next argument whatever it looks like: in "--a --b", "--b" becomes the value of
      // --a and is refused as a policy.
      value = args[++i];
    }
    if (name == "--a" || name == "--b") {
      auto p = parse_policy(*value);
      if (!p) {
        error = "bad policy for " + name + ": " + *value + " (0..4 or random)";
        return std::nullopt;
      }
      (name == "--a" ? o.a : o.b) = *p;
      (name == "--a" ? have_a : have_b) = true;
    } else if (name == "--games") {
      if (!parse_int(*value, o.games) || o.games < 1) {
        error = "bad --games: " + *value;
        return std::nullopt;
      }
      have_games = true;
    } else if (name == "--seed") {
      // Match seeds S + k stay non-negative and far from overflow.
      if (!parse_int(*value, o.seed) || o.seed < 0 || o.seed > (int64_t(1) << 53)) {
        error = "bad --seed: " + *value;
        return std::nullopt;
      }
      have_seed = true;
    } else if (name == "--first" || name == "--a-seat") {
      int seat = -1;
      if (!parse_int(*value, seat) || seat < 0 || seat > 1) {
        error = "bad " + name + ": " + *value + " (0 or 1)";
        return std::nullopt;
      }
      (name == "--first" ? o.first : o.a_seat) = seat;
    } else if (name == "--threads") {
      if (!parse_int(*value, o.threads) || o.threads < 1 || o.threads > 256) {
        error = "bad --threads: " + *value;
        return std::nullopt;
      }
    } else {
      // An empty jobs_dir stands for "no jobs", so an empty value would silently turn the option
      // off.
      if (value->empty()) {
        error = "empty --write-jobs directory";
        return std::nullopt;
      }
      o.jobs_dir = *value;
    }
  }
  if (!have_a || !have_b || !have_games || !have_seed) {
    error = "--a, --b, --games and --seed are required";
    return std::nullopt;
  }
  return o;
}

}  // namespace quorne
