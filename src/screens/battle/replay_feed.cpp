#include "screens/battle/replay_feed.h"

#include <cstdio>

#include <QPointer>

#include "core/json_number.h"
#include "core/match_check.h"
#include "screens/battle/battle_controller.h"
#include "services/scaled_wait.h"
#include "services/spawn.h"

namespace quorne {

using nlohmann::json;

ReplayFeed::ReplayFeed(json actions, bool autoplay, BattleController* controller)
    : BattleSeat(Kind::Replay, -1, controller),
      _actions(actions.is_array() ? std::move(actions) : json::array()),
      _autoplay(autoplay) {}

void ReplayFeed::open() {
  if (!_autoplay) return;
  BattleController* c = _c;
  connect(c, &BattleController::action_refused, this, [c](int seat, const json& action) {
    std::printf("[replay] action refusée : joueur %d %s (tour %d)\n", seat, action.dump().c_str(),
                c->gs.turn_number);
    std::fflush(stdout);
  });
}

void ReplayFeed::wake() {
  if (_playing || _done || !_c->started()) return;
  _playing = true;
  spawn(_play(), this, "Battle", [this] {
    _playing = false;
    _done = true;
  });
}

QCoro::Task<bool> ReplayFeed::_idle() {
  QPointer<ReplayFeed> self(this);
  if (_c->queue_running()) {
    co_await ScaledWait::signal(_c, &BattleController::queue_idle);
    if (!self) co_return false;
  }
  co_return true;
}

QCoro::Task<> ReplayFeed::_play() {
  QPointer<ReplayFeed> self(this);
  for (size_t i = 0; i < _actions.size(); ++i) {
    if (_c->gs.is_over()) break;
    if (!co_await _idle()) co_return;
    const json& rec = _actions[i];
    if (!rec.is_array() || rec.size() < 2) continue;
    const std::optional<int> seat = JsonNumber::to_int(rec[0]);
    if (!seat || (*seat != 0 && *seat != 1)) continue;
    const Action action = MatchCheck::decode(rec);
    if (action.empty()) continue;
    _c->enqueue(*seat, json::parse(to_json(action).dump()));
    if (!co_await _idle()) co_return;
    co_await ScaledWait::seconds(STEP_WAIT);
    if (!self) co_return;
  }
  _playing = false;
  _done = true;
  // The replay's end screen comes with the replay work.
}

}  // namespace quorne
