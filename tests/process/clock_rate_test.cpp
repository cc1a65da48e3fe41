// "--clock-rate=N" with "--headless": a whole autoplay match against the
// computer plays on a clock N times faster than real time and gives the
// same record as the same match (same seed and first seat) at normal speed;
// without "--headless" the flag is ignored. Both runs animate at the fastest
// speed the options allow, so that the normal-speed run (the comparison) takes
// half a minute rather than two: the two runs differ only in their clock.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "game_process.h"

namespace quorne {
namespace {

using nlohmann::json;

const std::vector<std::string> MATCH = {"--",          "--server=127.0.0.1", "--port=9", "--auto-ai=1",
                                        "--autoplay",  "--quit-after-game",  "--seed=424242", "--first=1"};

// The "[Battle] record {...}" line of a run, parsed; null when there is none.
json record_of(const std::string& out) {
  const std::string tag = "[Battle] record ";
  const size_t at = out.find(tag);
  if (at == std::string::npos) return json();
  const size_t end = out.find('\n', at);
  return json::parse(out.substr(at + tag.size(), end - at - tag.size()), nullptr, false);
}

std::vector<std::string> with(std::vector<std::string> args, const std::vector<std::string>& more) {
  args.insert(args.begin(), more.begin(), more.end());
  return args;
}

const char* const FASTEST_ANIMATIONS = "[game]\nanim_speed=3.0\n";

TEST(ClockRate, AHeadlessMatchOnAFasterClockKeepsItsRecord) {
  test::GameProcess fast_game;
  fast_game.write_settings(FASTEST_ANIMATIONS);
  const test::GameRun fast = fast_game.run(with(MATCH, {"--headless", "--clock-rate=25"}), 120);
  ASSERT_TRUE(fast.finished) << fast.out;
  EXPECT_EQ(fast.exit_code, 0) << fast.err;
  EXPECT_NE(fast.out.find("[Game] horloge x25"), std::string::npos) << fast.out;
  const json fast_record = record_of(fast.out);
  ASSERT_TRUE(fast_record.is_object()) << fast.out;
  ASSERT_TRUE(fast_record["actions"].is_array());
  EXPECT_GT(fast_record["actions"].size(), 20u);  // a whole match, not an opening
  EXPECT_EQ(fast_record["seed"], 424242);
  EXPECT_EQ(fast_record["first"], 1);
  RecordProperty("fast_match_seconds", std::to_string(fast.seconds));

  test::GameProcess normal_game;
  normal_game.write_settings(FASTEST_ANIMATIONS);
  const test::GameRun normal = normal_game.run(with(MATCH, {"--headless"}), 600);
  ASSERT_TRUE(normal.finished) << normal.out;
  const json normal_record = record_of(normal.out);
  ASSERT_TRUE(normal_record.is_object()) << normal.out;
  EXPECT_EQ(fast_record, normal_record);
  RecordProperty("normal_match_seconds", std::to_string(normal.seconds));
}

TEST(ClockRate, WithoutHeadlessTheFlagIsIgnored) {
  test::GameProcess game;
  const test::GameRun run =
      game.run({"--clock-rate=25", "--", "--server=127.0.0.1", "--port=9", "--startup-trace=quit"}, 60);
  ASSERT_TRUE(run.finished) << run.out;
  EXPECT_NE(run.out.find("[Game] --clock-rate=25 ignoré sans --headless"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("[Game] horloge"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("[Startup] menu_interactive"), std::string::npos) << run.out;
}

}  // namespace
}  // namespace quorne
