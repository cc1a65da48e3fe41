#include "screens/battle/computer_seat.h"

#include <cstdio>

#include <QPointer>

#include "core/ai_player.h"
#include "core/computer_turn.h"
#include "screens/battle/battle_controller.h"
#include "services/scaled_wait.h"
#include "services/spawn.h"

namespace quorne {

using nlohmann::json;

ComputerSeat::ComputerSeat(int seat, int level, BattleController* controller)
    : BattleSeat(Kind::Computer, seat, controller), _ai(std::make_unique<AIPlayer>(seat, level)) {}

ComputerSeat::~ComputerSeat() = default;

void ComputerSeat::seed(int64_t s) { _ai->seed(s); }

void ComputerSeat::wake() {
  const GameState& gs = _c->gs;
  if (_c->started() && gs.current == seat() && !gs.is_over() && !_running) {
    _running = true;
    spawn(_turn(), this, "Battle", [this] {
      // The computer's turn ends where it stopped, so the match goes on.
      _running = false;
      if (_c->gs.current == seat() && !_c->gs.is_over()) _c->enqueue(seat(), json{{"type", "end_turn"}});
    });
  }
}

QCoro::Task<bool> ComputerSeat::_play(json action) {
  QPointer<ComputerSeat> self(this);
  _c->enqueue(seat(), action);
  if (_c->queue_running()) {
    co_await ScaledWait::signal(_c, &BattleController::queue_idle);
    if (!self) co_return false;
  }
  co_return true;
}

QCoro::Task<> ComputerSeat::_turn() {
  QPointer<ComputerSeat> self(this);
  co_await ScaledWait::seconds(FIRST_WAIT);
  if (!self) co_return;
  int taken = 0;
  while (_c->gs.current == seat() && !_c->gs.is_over()) {
    // Past the warning the turn goes on exactly as the verifier replays it:
    // stopping here without ending the turn would leave the match hanging.
    if (++taken == TURN_WARNING + 1) {
      std::printf("[Battle] attention : l'IA dépasse 40 actions dans ce tour\n");
      std::fflush(stdout);
    }
    const Action a = ComputerTurn::move(_ai->next_action(_c->gs));
    // Named first: GCC 12 refuses a braced list inside a co_await.
    const json record = json::parse(to_json(a).dump());
    if (!co_await _play(record)) co_return;
    if (a.type == ActionType::EndTurn) break;
    if (!_c->last_ok()) {
      if (ComputerTurn::ends_turn_after_refusal(a) && !_c->gs.is_over()) {
        const json end = json::parse(to_json(Action::end_turn()).dump());
        if (!co_await _play(end)) co_return;
      }
      break;
    }
    co_await ScaledWait::seconds(STEP_WAIT);
    if (!self) co_return;
  }
  _running = false;
}

}  // namespace quorne
