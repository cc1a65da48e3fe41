// A whole match against the computer at level 1, played only through the
// mouse and the keyboard of the game window, from the opening to
// "Rejouer" and the opening of the next match.
#include <gtest/gtest.h>

#include "../screens/battle_input_support.h"
#include "core/card_db.h"

namespace quorne {
namespace {

using test::BattleDriver;
using test::BattleGame;

// One step of a simple player: the first playable card (aimed at the
// opponent's hero when it can be, else at its first valid target), then
// the attacks at the first valid target, then the end of the turn.
bool play_one_step(BattleDriver& d) {
  BattleController* c = d.c;
  BattleInput* input = d.screen->input();
  const Player& me = d.me();
  for (const HandCard& hc : me.hand) {
    if (!c->gs.can_play(c->me(), hc.uid)) continue;
    CardView* card = d.hand_view(hc.uid);
    if (!card || !card->isVisible()) continue;
    if (!GameState::needs_target(hc.card)) {
      d.drag(d.centre(card), QPointF(640, 340));
      return true;
    }
    d.click(card);
    d.click(card);
    if (!input->targeting()) return true;
    const int foe_hero = d.foe().hero.uid;
    const auto& valid = input->valid_targets();
    const int target = std::find(valid.begin(), valid.end(), foe_hero) != valid.end() ? foe_hero : valid.front();
    if (MinionView* m = d.screen->layout()->minion(target)) d.click(m);
    else if (target == foe_hero) d.click(d.hero(c->opp())->center());
    else if (target == me.hero.uid) d.click(d.hero(c->me())->center());
    else d.click(d.screen->layout()->entity_center(target));
    return true;
  }
  for (const Entity& m : me.board) {
    if (!m.can_attack()) continue;
    MinionView* view = d.screen->layout()->minion(m.uid);
    if (!view) continue;
    d.click(view);
    if (!input->targeting()) return true;
    const int target = input->valid_targets().front();
    if (MinionView* t = d.screen->layout()->minion(target)) d.click(t);
    else d.click(d.hero(c->opp())->center());
    return true;
  }
  // Nothing left: the end-turn key, twice if it asks for a confirmation.
  d.key(Qt::Key_Space);
  if (input->end_confirm()) d.key(Qt::Key_Space);
  return true;
}

TEST(MatchByMouse, AWholeLevelOneMatchThenRejouer) {
  BattleGame game;
  Services::time_scale()->set_speed_up_held(true);
  Services::settings()->confirm_end_turn = true;
  BattleDriver d{game};
  d.open(1, 0, 2024);
  bool log_shot = false;
  const bool over = d.run_until(
      [&] {
        if (d.screen->game_over()) return true;
        BattleController* c = d.c;
        if (c->can_decide_hand()) d.click(BattleLayout::keep_rect().center());
        else if (c->can_choose() && d.screen->input()->draw_choice()) d.key(Qt::Key_1);
        else if (c->can_act()) play_one_step(d);
        // Ten turns of the state (five of each side) behind: the log.
        if (!log_shot && c->gs.turn_number >= 11 && c->can_act()) {
          log_shot = true;
          d.shot("battle_log_ten_turns.png");
          EXPECT_EQ(d.screen->side_panel()->turn_label().toStdString(),
                    Loc::tf("Tour %d", {BattleSidePanel::displayed_turn(c->gs.turn_number)}));
        }
        return false;
      },
      60000);
  ASSERT_TRUE(over) << "turn " << d.c->gs.turn_number;
  EXPECT_TRUE(d.c->gs.is_over());
  const int winner = d.c->gs.winner;
  std::printf("[test] match by mouse: winner %d, turn number %d, %zu actions\n", winner, d.c->gs.turn_number,
              d.c->record().size());
  BattleGameOver* end = d.screen->game_over();
  EXPECT_EQ(end->title().toStdString(), Loc::t(winner == d.c->me() ? "VICTOIRE !" : "DÉFAITE..."));
  EXPECT_TRUE(d.screen->side_panel()->log().back().contains(Loc::t(winner == d.c->me() ? "victoire !" : "défaite.").c_str()));
  // Every action of the match came from the input or the computer and the
  // record holds them all.
  EXPECT_GT(d.c->record().size(), 10u);

  d.run_until([] { return false; }, 20);
  d.click(end->replay_button());
  BattleGame::flush();
  auto* next = qobject_cast<BattleScreen*>(Services::screens()->current());
  ASSERT_NE(next, nullptr);
  ASSERT_NE(next, d.screen);
  d.screen = next;
  d.c = next->controller();
  EXPECT_EQ(d.c->level(), 1);
  ASSERT_TRUE(d.run_until([&] { return d.c->can_decide_hand() || d.c->can_choose() || d.c->can_act() || d.c->ai_running(); }, 4000));
  EXPECT_TRUE(d.c->started());
  EXPECT_FALSE(d.c->gs.is_over());
  Services::time_scale()->set_speed_up_held(false);
}

}  // namespace
}  // namespace quorne
