// Whole matches on the real battle screen, offscreen: the autoplay driver
// plays the local side, the computer its own, everything through the one
// queue; the recorded actions must verify as the server would check them.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QPainter>

#include "app/game/game_window.h"
#include "app/game/screen_manager.h"
#include "battle_test_support.h"
#include "core/match_check.h"
#include "screens/battle/battle_coin_toss.h"
#include "screens/battle/battle_controller.h"
#include "screens/battle/battle_game_over.h"
#include "screens/battle/battle_screen.h"
#include "services/settings.h"

namespace quorne {
namespace {

using nlohmann::json;

json job_of(const BattleController& c) {
  return {{"seed", c.seed()},        {"first", c.first()},
          {"ai", c.opp()},           {"difficulty", c.level()},
          {"bonus", json::parse(to_json(c.bonus()).dump())},
          {"actions", c.record()}};
}

void save_shot(GameWindow* w, const char* name) {
  QDir().mkpath(QUORNE_BINARY_DIR "/tests/screens");
  w->render_image().save(QString(QUORNE_BINARY_DIR "/tests/screens/") + name);
}

class BattleAutoplayTest : public ::testing::TestWithParam<int> {};

TEST_P(BattleAutoplayTest, WholeMatchVerifiesWithTheSameWinner) {
  const int level = GetParam();
  test::BattleGame game;
  Services::time_scale()->set_speed_up_held(true);
  // The stored level changes mid-match below: the screen keeps the one it read.
  Services::settings()->ai_difficulty = level;
  BattleConfig config;
  config.autoplay = 1;
  config.seed = 1000 + level;
  config.first = level % 2;
  auto* screen = new BattleScreen(config);
  Services::screens()->change(screen);
  BattleController* c = screen->controller();
  ASSERT_EQ(c->level(), level);
  ASSERT_TRUE(c->busy());
  Services::settings()->ai_difficulty = (level + 2) % 5;

  // Generous: a match takes a few hundred scaled seconds of pacing.
  ASSERT_TRUE(test::BattleGame::run_until([&] { return screen->game_over() != nullptr; }, 40000, 100))
      << "turn " << c->gs.turn_number << ", " << c->record().size() << " actions";
  ASSERT_EQ(Services::screens()->current(), screen);
  ASSERT_TRUE(c->gs.is_over());
  EXPECT_TRUE(c->busy());
  EXPECT_FALSE(c->can_act());
  EXPECT_EQ(c->level(), level);

  json result = MatchCheck::verify_ai(job_of(*c));
  ASSERT_TRUE(result.value("ok", false)) << result.dump();
  EXPECT_EQ(result["winner"], c->gs.winner);
  EXPECT_EQ(result["turns"], c->gs.turn_number);
  EXPECT_EQ(result["reason"], c->end_reason().toStdString());
  EXPECT_EQ(result["cards"], c->result_details()["cards"]);
  json details = c->result_details();
  EXPECT_EQ(details["difficulty"], level);
  EXPECT_EQ(details["replay"]["actions"], c->record());
  EXPECT_EQ(details["replay"]["names"][c->opp()], std::string("IA ") + BattleController::AI_NAMES[level]);
  if (level == 4) EXPECT_EQ(details["score"], c->gs.inferno_damage);
  if (level == 1) save_shot(game.app()->window(), "battle_game_over.png");
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, BattleAutoplayTest, ::testing::Range(0, 5));

// The opening and a board in the middle of a match, for the eye.
TEST(BattleScreenshots, CoinTossAndMidMatchBoard) {
  test::BattleGame game;
  BattleConfig config;
  config.autoplay = 1;
  config.level = 1;
  config.seed = 77;
  config.first = 0;
  auto* screen = new BattleScreen(config);
  Services::screens()->change(screen);
  BattleController* c = screen->controller();
  // Halfway through the spin (0.9 s with autoplay).
  ASSERT_TRUE(test::BattleGame::run_until([&] { return c->gs.is_set_up(); }, 100, 20));
  test::BattleGame::run_until([] { return false; }, 22, 20);
  save_shot(game.app()->window(), "battle_coin_toss.png");
  ASSERT_TRUE(test::BattleGame::run_until(
      [&] { return c->gs.turn_number >= 9 && c->can_act(); }, 40000, 100));
  ASSERT_EQ(Services::screens()->current(), screen);
  save_shot(game.app()->window(), "battle_mid_match.png");
  EXPECT_FALSE(c->gs.is_over());
}

TEST(BattleCoinToss, LandsOnTheSeatThatBegins) {
  for (bool autoplay : {false, true}) {
    BattleCoinToss::Params p = BattleCoinToss::params(autoplay);
    EXPECT_EQ(p.half_turns, autoplay ? 7 : 13);
    EXPECT_EQ(p.half_turns % 2, 1);
    EXPECT_EQ(BattleCoinToss::face_at(M_PI * p.half_turns), 1) << autoplay;
  }
  // It starts on the other seat's face and shows each face in turn.
  EXPECT_EQ(BattleCoinToss::face_at(0.0), 0);
  EXPECT_EQ(BattleCoinToss::face_at(M_PI), 1);
  EXPECT_EQ(BattleCoinToss::face_at(2 * M_PI), 0);
}

}  // namespace
}  // namespace quorne
