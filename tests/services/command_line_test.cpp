// The game's flags: recognised before and after a lone "--", the last of a
// repeated flag counts, values end at a second "=" except for "--job=".
#include <gtest/gtest.h>

#include <functional>

#include "services/command_line.h"

namespace quorne {
namespace {

// Each row parses its arguments and hands the result to a predicate that looks at the fields the
// row is about. EXPECT keeps the loop going, so one run names all the rows that fail.
TEST(CommandLine, FlagTable) {
  struct Case {
    const char* name;
    QStringList args;
    std::function<bool(const CommandLine&)> holds;
  };
  // The rows rest on a few rules. Names match exactly, case included. The first "--" splits the
  // list and a later one stays an ordinary argument. "--resolution" takes its value after "=" or
  // from the next argument. A seed of -5 or a first seat of 2 reads as -1.
  const std::vector<Case> cases = {
      {"nothing given", {}, [](const CommandLine& c) {
         // auto_ai starts at -1 because 0 is a value it can be given: "--auto-ai=x" reads as 0.
         // watch_replay starts at 0.
         return !c.profile_given && !c.verifier && c.auto_ai == -1 && c.watch_replay == 0 &&
                !c.headless && c.user_args.isEmpty();
       }},
      {"flags after a lone --", {"-platform", "offscreen", "--", "--autoplay", "--name=Ana"},
       [](const CommandLine& c) {
         // What stands before the "--" lands in runtime_args and what follows in user_args; the
         // separator itself is in neither.
         return c.autoplay && c.name_given && c.name == "Ana" &&
                c.runtime_args == QStringList({"-platform", "offscreen"}) &&
                c.user_args == QStringList({"--autoplay", "--name=Ana"});
       }},
      {"flags without --", {"--verifier", "--job=/tmp/j.json"},
       [](const CommandLine& c) { return c.verifier && c.job == "/tmp/j.json"; }},
      {"flags on both sides", {"--headless", "--", "--no-tls"},
       [](const CommandLine& c) { return c.headless && c.no_tls; }},
      {"value ends at a second =", {"--name=x=y"},
       [](const CommandLine& c) { return c.name == "x"; }},
      {"job keeps everything after its first =", {"--job=/tmp/a=b=c.json"},
       [](const CommandLine& c) { return c.job == "/tmp/a=b=c.json"; }},
      {"empty value is given", {"--profile="},
       [](const CommandLine& c) { return c.profile_given && c.profile.isEmpty(); }},
      {"last repeated flag counts, across --", {"--port=1", "--", "--port=2", "--port=3"},
       [](const CommandLine& c) { return c.port_given && c.port == 3; }},
      {"lenient numbers", {"--port=12ab", "--auto-ai=x", "--watch-replay=-7"},
       [](const CommandLine& c) { return c.port == 12 && c.auto_ai == 0 && c.watch_replay == -7; }},
      {"huge numbers clamp", {"--watch-replay=99999999999999999999"},
       [](const CommandLine& c) { return c.watch_replay == 2147483647; }},
      {"every boolean flag",
       {"--autoplay", "--auto-accept", "--auto-create", "--auto-join-list", "--auto-rematch",
        "--quit-after-game", "--auto-update", "--from-update", "--no-tls"},
       [](const CommandLine& c) {
         // verifier is not among the arguments, so it must stay false while the nine others are
         // set.
         return c.autoplay && c.auto_accept && c.auto_create && c.auto_join_list && c.auto_rematch &&
                c.quit_after_game && c.auto_update && c.from_update && c.no_tls && !c.verifier;
       }},
      {"every value flag",
       {"--profile=p", "--server=h", "--lang=en", "--auto-host=Bo", "--spectate=Cy",
        "--fake-version=1.2.3", "--auto-ai=3", "--watch-replay=42"},
       [](const CommandLine& c) {
         // The _given fields tell a flag with an empty value from an absent one, as the
         // "--profile=" row shows. The last two values are compared as numbers, the rest as text.
         return c.profile == "p" && c.server_given && c.server == "h" && c.lang_given &&
                c.lang == "en" && c.auto_host == "Bo" && c.spectate == "Cy" &&
                c.fake_version_given && c.fake_version == "1.2.3" && c.auto_ai == 3 &&
                c.watch_replay == 42;
       }},
      {"near misses are ignored", {"--autoplayx", "-autoplay", "--Name=z", "autoplay"},
       [](const CommandLine& c) { return !c.autoplay && !c.name_given; }},
      {"prefix flags do not swallow longer names", {"--auto-ai=2", "--autoplay"},
       [](const CommandLine& c) { return c.auto_ai == 2 && c.autoplay && c.auto_host.isEmpty(); }},
      {"resolution with its value apart", {"--resolution", "800x450"},
       [](const CommandLine& c) { return c.resolution_given && c.resolution == QSize(800, 450); }},
      {"resolution with =", {"--resolution=1024x576"},
       [](const CommandLine& c) { return c.resolution_given && c.resolution == QSize(1024, 576); }},
      {"a match's seed and first seat", {"--", "--seed=77", "--first=1"},
       [](const CommandLine& c) { return c.seed == 77 && c.first == 1; }},
      {"a first seat other than 0 or 1, a negative seed", {"--seed=-5", "--first=2"},
       [](const CommandLine& c) { return c.seed == -1 && c.first == -1; }},
      {"a clock rate", {"--headless", "--clock-rate=12.5"},
       [](const CommandLine& c) { return c.headless && c.clock_rate == 12.5; }},
      {"clock rates below 1, above the bound or not numbers read as 1",
       {"--clock-rate=0.5", "--", "--clock-rate=x"},
       [](const CommandLine& c) {
         // In the row's own arguments "x" comes last and so decides. The two extra calls try a
         // rate above the bound and "nan", which needs care because every ordered comparison with
         // NaN is false: a test for "below 1 or above the bound" would let it through.
         return c.clock_rate == 1.0 && CommandLine::parse({"--clock-rate=1e9"}).clock_rate == 1.0 &&
                CommandLine::parse({"--clock-rate=nan"}).clock_rate == 1.0;
       }},
      {"a second -- is an argument", {"--", "--", "--autoplay"},
       [](const CommandLine& c) { return c.autoplay && c.user_args.size() == 2; }},
  };
  for (const auto& c : cases) EXPECT_TRUE(c.holds(CommandLine::parse(c.args))) << c.name;
}

// Spaces in front are skipped, a sign is allowed, and reading stops at the first character that is
// not a digit: "-3x" gives -3. Without a digit in that place the result is 0, as for "x3" and "-".
// A number too large for an int is clamped to its limit.
TEST(CommandLine, LenientIntegers) {
  struct Case {
    const char* text;
    int expected;
  };
  // The smallest int is written as -2147483647 - 1 because 2147483648 does not fit an int, so the
  // negated literal would have a wider type.
  for (const Case& c : std::vector<Case>{{"7", 7}, {" 42 ", 42}, {"+5", 5}, {"-3x", -3}, {"x3", 0},
                                         {"", 0}, {"-", 0}, {"-99999999999", -2147483647 - 1}})
    EXPECT_EQ(CommandLine::lenient_int(c.text), c.expected) << c.text;
}

}  // namespace
}  // namespace quorne
