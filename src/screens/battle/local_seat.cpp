/*
 * Carries the local seat's actions to the battle, and plays the seat by itself under autoplay.
 * Both manual input and the driver end in submit(), which picks the queue or the network by battle
 * mode. An autoplay step waits, asks an AI player for a proposal, bends it to the driver's rules
 * and submits the result.
 */
#include "screens/battle/local_seat.h"

#include <QPointer>

#include "core/ai_player.h"
#include "core/card_db.h"
#include "screens/battle/battle_controller.h"
#include "services/net.h"
#include "services/scaled_wait.h"
#include "services/services.h"
#include "services/spawn.h"

namespace quorne {

using nlohmann::json;

LocalSeat::LocalSeat(int seat, bool autoplay, BattleController* controller)
    : BattleSeat(Kind::Local, seat, controller), _autoplay(autoplay) {}

LocalSeat::~LocalSeat() = default;

void LocalSeat::submit(const json& action) {
  if (_c->mode() == BattleMode::Guest) {
    // The wait is entered before the request leaves, so the host's answer cannot come ahead of it.
    _c->await_host();
    Services::net()->send_request(action);
    return;
  }
  _c->enqueue(seat(), action);
}

void LocalSeat::wake() {
  // _pending keeps repeated wakes during the delay from stacking up several steps.
  if (!_autoplay || _pending) return;
  if (!_c->can_act() && !_c->can_choose() && !_c->can_decide_hand()) return;
  _pending = true;
  spawn(_autoplay_step(), this, "Battle", [this] { _pending = false; });
}

QCoro::Task<> LocalSeat::_autoplay_step() {
  QPointer<LocalSeat> self(this);
  co_await ScaledWait::seconds(AUTOPLAY_WAIT);
  if (!self) co_return;
  // Cleared before submitting, so that a wake caused by this action can schedule the next step.
  // The seat's right to act is then checked again, as it may have changed during the delay.
  _pending = false;
  if (!_c->can_act() && !_c->can_choose() && !_c->can_decide_hand()) co_return;
  // A plain level-1 player: it draws nothing, so no seed is needed.
  if (!_player) _player = std::make_unique<AIPlayer>(seat(), 1, int64_t(0));
  Action a = autoplay_action(_c->gs, seat(), _player->next_action(_c->gs), _count);
  submit(json::parse(to_json(a).dump()));
}

Action LocalSeat::autoplay_action(const GameState& gs, int me, Action a, AutoplayCount& count) {
  const Player& mine = gs.me(me);
  // The discard replaces whatever was proposed, even an end of turn, which then has to be proposed
  // again at a later step.
  if (count.discard_turn != gs.turn_number && a.type != ActionType::Choose && a.type != ActionType::Keep &&
      mine.hand.size() >= 4) {
    count.discard_turn = gs.turn_number;
    int best = -1, best_cost = -1;
    for (const HandCard& hc : mine.hand) {
      int cost = CardDB::card(hc.card).cost;
      // The strict comparison keeps the first of equals: costs 3, 5, 5, 2 discard the second card.
      if (cost > best_cost) best = hc.uid, best_cost = cost;
    }
    a = Action::discard(best);
  }
  ++count.steps;
  if (a.type == ActionType::End || count.steps >= AUTOPLAY_MAX_STEPS) {
    a = Action::end_turn();
    count.steps = 0;
  }
  return a;
}

}  // namespace quorne
