// The end of a match against the computer: the column's texts, the local
// records and counts, the music, the rewards row and the way out.
#include <gtest/gtest.h>

#include <cctype>

#include "battle_input_support.h"
#include "services/audio.h"
#include "services/lobby.h"
#include "ui/outlined_label.h"
#include "ui/reward_fx.h"

namespace quorne {
namespace {

using test::BattleDriver;
using test::BattleGame;

// Each test opens a real match, then ends it through end() with a winner of its choice, so no
// moves have to be played out to reach the game over column.
class BattleGameOverTest : public ::testing::Test {
 protected:
  // The speed-up is held before the screen opens, so that the opening runs fast too; it returns
  // only once the match has started, and end() relies on that.
  void open(int level) {
    Services::time_scale()->set_speed_up_held(true);
    d.open(level);
    ASSERT_TRUE(d.run_until([&] { return d.c->started(); }));
  }
  // Runs even when a fatal assertion has cut the test short, so the speed-up held in open() is
  // released in every case.
  void TearDown() override { Services::time_scale()->set_speed_up_held(false); }
  // The winner is a seat, 0 or 1, or 2 for a draw. The flush comes before the column is fetched
  // from the screen.
  BattleGameOver* end(int winner) {
    d.screen->show_game_over(winner);
    BattleGame::flush();
    return d.screen->game_over();
  }

  BattleGame game;
  // Declared after the game it is built on: members are destroyed in reverse order, so the driver
  // goes first.
  BattleDriver d{game};
};

TEST_F(BattleGameOverTest, AWinIsCountedAndTheLevelMarkedBeaten) {
  open(1);
  Settings* s = Services::settings();
  // The counts are compared with their values before the end, so the test does not depend on their
  // starting from zero.
  const int wins = s->local_ai_wins, losses = s->local_ai_losses;
  BattleGameOver* over = end(d.c->me());
  ASSERT_NE(over, nullptr);
  EXPECT_EQ(over->title().toStdString(), Loc::t("VICTOIRE !"));
  EXPECT_EQ(over->line().toStdString(), Loc::tf("%s a été vaincu.", {d.c->display_name(d.c->opp()).toStdString()}));
  EXPECT_TRUE(s->has_beaten(1));
  EXPECT_EQ(s->local_ai_wins, wins + 1);
  EXPECT_EQ(s->local_ai_losses, losses);
  EXPECT_EQ(Services::audio()->current_track(), "victory");
  EXPECT_TRUE(d.c->busy());
  EXPECT_FALSE(d.c->can_act());
  ASSERT_NE(over->replay_button(), nullptr);

  // The server's reward comes as a row under the line.
  RewardFx* fx = Services::lobby()->fx;
  ASSERT_NE(fx, nullptr);
  // Taken before the signal. No step runs between the emit and the checks below, so the coins, the
  // level text and the reward row must be there as soon as the emit returns.
  const int flying = fx->coins_flying();
  emit Services::lobby()->reward_received(
      nlohmann::json{{"po", 10}, {"bonus", 5}, {"pass_po", 2}, {"xp", 30}, {"level", 3}, {"level_up", true}});
  EXPECT_GT(fx->coins_flying(), flying) << "the gold flies as coins";
  bool level_text = false;
  for (QGraphicsItem* item : d.screen->overlay()->childItems())
    if (auto* f = dynamic_cast<OutlinedLabel*>(item))
      level_text = level_text || f->text().toStdString() == Loc::tf("Niveau %d du passe !", {3});
  EXPECT_TRUE(level_text);
  // The gold shown is "po" plus "pass_po": 10 + 2 = 12. Adding the bonus of 5 as well would give
  // 17.
  EXPECT_EQ(over->reward_line().toStdString(),
            // The bonus is a part of "po", told, not added again.
            Loc::tf("+%d PO", {12}) + "  ·  " + Loc::tf("dont %d de 1re victoire du jour", {5}) + "  ·  " +
                Loc::tf("+%d XP de passe (niveau %d)", {30, 3}));
  // A condition that never holds simply spends the 20 steps, so the picture is taken after the
  // screen has moved on from its first frame.
  d.run_until([] { return false; }, 20);
  d.shot("battle_game_over_win.png");
}

TEST_F(BattleGameOverTest, ALossAndADrawAreTold) {
  open(1);
  Settings* s = Services::settings();
  const int losses = s->local_ai_losses;
  BattleGameOver* over = end(d.c->opp());
  EXPECT_EQ(over->title().toStdString(), Loc::t("DÉFAITE..."));
  EXPECT_EQ(over->line().toStdString(),
            Loc::tf("Vous avez été vaincu par %s.", {d.c->display_name(d.c->opp()).toStdString()}));
  EXPECT_EQ(s->local_ai_losses, losses + 1);
  // This needs settings in which level 1 was not beaten beforehand; the win test marks it, so its
  // mark must not carry over to this one.
  EXPECT_FALSE(s->has_beaten(1));
  EXPECT_EQ(Services::audio()->current_track(), "defeat");
  d.run_until([] { return false; }, 20);
  d.shot("battle_game_over_loss.png");
  // "Menu principal" leaves the match.
  d.click(over->menu_button());
  BattleGame::flush();
  EXPECT_EQ(Services::screens()->current_tag(), "main_menu");
}

TEST_F(BattleGameOverTest, ADrawAgainstTheComputerReportsNothingAndPlaysTheDefeatMusic) {
  open(1);
  Settings* s = Services::settings();
  const int wins = s->local_ai_wins, losses = s->local_ai_losses;
  // 2 is neither seat, which makes it a draw: the line under the title stays empty and neither
  // count moves.
  BattleGameOver* over = end(2);
  EXPECT_EQ(over->title().toStdString(), Loc::t("ÉGALITÉ"));
  EXPECT_TRUE(over->line().isEmpty());
  EXPECT_EQ(s->local_ai_wins, wins);
  EXPECT_EQ(s->local_ai_losses, losses);
  EXPECT_EQ(Services::audio()->current_track(), "defeat");
  // The buttons take clicks from the first frame, while the screen fades in.
  d.click(over->menu_button());
  BattleGame::flush();
  EXPECT_EQ(Services::screens()->current_tag(), "main_menu");
}

struct InfernoCase {
  const char* name;
  int stored, score;
  bool record;
  // With -1 the value is not read, because the test picks the expected text by the record flag
  // first.
  int shown_best;  // -1: the "new record" line
};

class BattleInfernoTest : public BattleGameOverTest, public ::testing::WithParamInterface<InfernoCase> {};

TEST_P(BattleInfernoTest, ScoreAndPersonalRecord) {
  const InfernoCase k = GetParam();
  open(4);
  Settings* s = Services::settings();
  // The old best and the score are both put in place before end(), which compares them: 42 against
  // 30 is a record, 42 against 60 is not, and 0 against 0 is not either.
  s->inferno_best = k.stored;
  d.c->gs.inferno_damage = k.score;
  BattleGameOver* over = end(d.c->opp());
  EXPECT_EQ(over->title().toStdString(), Loc::t("FIN DE L'INFERNO"));
  EXPECT_EQ(over->line().toStdString(), Loc::tf("Score : %d dégâts infligés", {k.score}));
  EXPECT_EQ(over->new_record(), k.record);
  EXPECT_EQ(over->record_line().toStdString(), k.record ? Loc::t("Nouveau record personnel !")
                                                         : Loc::tf("Record personnel : %d", {k.shown_best}));
  // The best only ever rises.
  EXPECT_EQ(s->inferno_best, std::max(k.stored, k.score));
  if (k.record) {
    d.run_until([] { return false; }, 20);
    d.shot("battle_game_over_inferno.png");
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, BattleInfernoTest,
                         ::testing::Values(InfernoCase{"a zero score is never a record", 0, 0, false, 0},
                                           InfernoCase{"above the best", 30, 42, true, -1},
                                           InfernoCase{"below the best", 60, 42, false, 60}),
                         [](const auto& info) {
                           // GoogleTest accepts only letters, digits and underscores here, and the
                           // names must differ: "above the best" becomes "above_the_best".
                           std::string n = info.param.name;
                           for (char& ch : n)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return n;
                         });

}  // namespace
}  // namespace quorne
