// Small faults a first match showed, each on the real battle screen: what
// the set-up shows, when the clock starts, what a refusal looks like.
#include <gtest/gtest.h>

#include "battle_input_support.h"
#include "screens/battle/battle_presenter.h"
#include "ui/outlined_label.h"

namespace quorne {
namespace {

using test::BattleDriver;
using test::BattleGame;

// The opening (coin toss, banner, set-up) takes seconds; the clock and the
// Inferno score belong to the match from its set-up on.
TEST(BattleFirstMatch, TheClockAndTheInfernoScoreStartAtTheSetUp) {
  BattleGame game;
  BattleDriver d{game};
  d.open(4, 0, 7);
  ASSERT_TRUE(d.run_until([&] { return d.c->start_msec() > 0; }));
  ASSERT_FALSE(d.c->started()) << "still in the opening";
  OutlinedLabel* score = d.screen->presenter()->inferno_label();
  ASSERT_NE(score, nullptr);
  EXPECT_TRUE(score->isVisible());
  EXPECT_EQ(score->text().toStdString(), Loc::tf("Score Inferno : %d", {0}));
  // Real time: the clock follows the wall clock, as the match's duration.
  QTest::qWait(1100);
  d.screen->side_panel()->tick();
  EXPECT_FALSE(d.c->started());
  EXPECT_NE(d.screen->side_panel()->clock_label(), BattleSidePanel::clock_text(0));
}

TEST(BattleFirstMatch, NoInfernoScoreOutsideInferno) {
  BattleGame game;
  BattleDriver d{game};
  d.open(1, 0, 7);
  ASSERT_TRUE(d.run_until([&] { return d.c->start_msec() > 0; }));
  EXPECT_EQ(d.screen->presenter()->inferno_label(), nullptr);
}

}  // namespace
}  // namespace quorne
