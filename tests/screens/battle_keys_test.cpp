// Keys over the battle screen: the screen's own keys (Space, Enter, V,
// 1-3) only act on what no widget and no modal overlay took.
#include <gtest/gtest.h>

#include <QLineEdit>

#include "ui/overlay_stack.h"
#include "battle_input_support.h"
#include "services/pause_menu.h"
#include "ui/pile_viewer.h"

namespace quorne {
namespace {

using test::BattleDriver;
using test::BattleGame;

class BattleKeysTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Services::time_scale()->set_speed_up_held(true);
    d.open();
    ASSERT_TRUE(d.reach_my_turn());
  }
  void TearDown() override { Services::time_scale()->set_speed_up_held(false); }
  PileViewer* viewer() const {
    QGraphicsObject* top = Services::overlays()->top();
    return qobject_cast<PileViewer*>(top);
  }

  BattleGame game;
  BattleDriver d{game};
};

TEST_F(BattleKeysTest, SpaceBehindTheDeckViewerDoesNotEndTheTurnAndEscapeClosesTheViewer) {
  const int turn = d.c->gs.turn_number;
  d.click(BattleLayout::DECK_PILE_POS + QPointF(42, 75));
  ASSERT_NE(viewer(), nullptr) << "the deck pile opens the viewer";
  d.key(Qt::Key_Space);
  BattleGame::step(300);
  EXPECT_EQ(d.c->gs.turn_number, turn);
  EXPECT_FALSE(d.screen->input()->end_confirm());
  d.key(Qt::Key_Escape);
  EXPECT_EQ(viewer(), nullptr);
  EXPECT_FALSE(Services::pause_menu()->is_open()) << "Escape closed the viewer, nothing more";
  // With the viewer gone, Space is the screen's again.
  d.key(Qt::Key_Space);
  EXPECT_TRUE(d.screen->input()->end_confirm() || d.c->gs.turn_number != turn || d.c->queue_running());
}

TEST_F(BattleKeysTest, TheKeypadEnterOpensTheChatLikeEnter) {
  QLineEdit* input = d.screen->side_panel()->input();
  ASSERT_FALSE(input->hasFocus());
  d.key(Qt::Key_Enter);  // the keypad's
  EXPECT_TRUE(input->hasFocus());
}

}  // namespace
}  // namespace quorne

namespace quorne {
namespace {

// The pause menu stops the computer's turn (its waits follow the pause)
// and lets it go on once closed.
TEST_F(BattleKeysTest, ThePauseMenuHoldsTheComputersTurn) {
  d.key(Qt::Key_Space);
  if (d.screen->input()->end_confirm()) d.key(Qt::Key_Space);
  ASSERT_TRUE(d.run_until([&] { return d.c->gs.current == d.c->opp() && d.c->ai_running(); }));
  d.key(Qt::Key_Escape);
  ASSERT_TRUE(Services::pause_menu()->is_open());
  const size_t applied = d.c->record().size();
  for (int i = 0; i < 100; ++i) BattleGame::step(100);  // 10 s with the speed-up held
  EXPECT_EQ(d.c->record().size(), applied) << "nothing applied behind the pause";
  d.key(Qt::Key_Escape);
  EXPECT_FALSE(Services::pause_menu()->is_open());
  EXPECT_TRUE(d.run_until([&] { return d.c->record().size() > applied; }));
}

}  // namespace
}  // namespace quorne
