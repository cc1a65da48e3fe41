/*
 * Plays a recorded or live list of actions into the battle queue, one at a time. wake() starts a
 * single coroutine, _play(), which takes entries in order and lets _step() wait out pauses and the
 * queue around each one. For a live match append() and mark_ended() feed the same list and wake
 * the loop through grown(). The coroutines hold a QPointer to the feed and check it after waiting,
 * because the feed can be destroyed meanwhile.
 */
#include "screens/battle/replay_feed.h"

#include <cstdio>

#include <QPointer>

#include "core/json_number.h"
#include "core/match_check.h"
#include "screens/battle/battle_controller.h"
#include "screens/battle/battle_snapshot.h"
#include "services/scaled_wait.h"
#include "services/services.h"
#include "services/spawn.h"
#include "services/time_scale.h"

namespace quorne {

using nlohmann::json;

ReplayFeed::ReplayFeed(json actions, bool autoplay, bool live, bool ended, BattleController* controller)
    : BattleSeat(Kind::Replay, -1, controller),
      _actions(actions.is_array() ? std::move(actions) : json::array()),
      _autoplay(autoplay),
      _live(live),
      _ended(ended) {}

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
  // One run per feed: once _done is set, later wakes do nothing.
  if (_playing || _done || !_c->started()) return;
  _playing = true;
  // What a live match already holds is played fast; so is everything under
  // the autoplay flag.
  _catch_up = _live ? _actions.size() : 0;
  set_speed(_autoplay || _catch_up > 0 ? CATCH_UP_SPEED : 1);
  if (_autoplay && _live) {
    std::printf("[replay] en direct : %d actions à rattraper\n", int(_catch_up));
    std::fflush(stdout);
  }
  spawn(_play(), this, "Battle", [this] {
    _playing = false;
    _done = true;
  });
}

void ReplayFeed::append(const json& encoded) {
  // Entries past the end mark or the size limit are dropped without a signal.
  if (_ended || _actions.size() >= size_t(BattleSnapshot::MAX_REPLAY_ACTIONS)) return;
  _actions.push_back(encoded);
  emit grown();
}

void ReplayFeed::mark_ended() {
  if (_ended) return;
  _ended = true;
  // The same signal as for a new entry, so that a loop waiting for more wakes up, finds _ended and
  // stops.
  emit grown();
}

void ReplayFeed::set_paused(bool paused) {
  if (_paused == paused) return;
  _paused = paused;
  emit paused_changed(_paused);
}

void ReplayFeed::set_speed(int speed) {
  _speed = speed;
  Services::time_scale()->set_replay_speed(speed);
  emit speed_changed(speed);
}

// Any speed other than 1 or 2 goes back to 1.
void ReplayFeed::next_speed() { set_speed(_speed == 1 ? 2 : _speed == 2 ? 4 : 1); }

QCoro::Task<bool> ReplayFeed::_idle() {
  QPointer<ReplayFeed> self(this);
  // Waits only while the queue runs; with an idle queue there may be no queue_idle signal to come.
  if (_c->queue_running()) {
    co_await ScaledWait::signal(_c, &BattleController::queue_idle);
    if (!self) co_return false;
  }
  co_return true;
}

// False means that the feed is gone and the caller must stop; an entry that cannot be read returns
// true and is skipped. rec is a reference held across the waits, so the caller has to keep its
// entry alive until this ends.
QCoro::Task<bool> ReplayFeed::_step(const json& rec) {
  QPointer<ReplayFeed> self(this);
  // A pause holds between two actions: the one presented goes on to its end.
  while (_paused) {
    co_await ScaledWait::signal(this, &ReplayFeed::paused_changed);
    if (!self) co_return false;
  }
  // The queue is awaited before and after the entry, so that an action meets the state left by the
  // one before it and two entries never overlap.
  if (!co_await _idle()) co_return false;
  if (!rec.is_array() || rec.size() < 2) co_return true;
  const std::optional<int> seat = JsonNumber::to_int(rec[0]);
  if (!seat || (*seat != 0 && *seat != 1)) co_return true;
  const Action action = MatchCheck::decode(rec);
  if (action.empty()) co_return true;
  _c->enqueue(*seat, json::parse(to_json(action).dump()));
  if (!co_await _idle()) co_return false;
  co_await ScaledWait::seconds(STEP_WAIT);
  co_return bool(self);
}

QCoro::Task<> ReplayFeed::_play() {
  QPointer<ReplayFeed> self(this);
  // A finished game ends the loop even if entries remain.
  while (!_c->gs.is_over()) {
    // Past the catch-up a live match plays at the pace it is played.
    if (_live && _index >= _catch_up && _speed > 1 && !_autoplay) set_speed(1);
    // Running out ends a stored replay at once, but a live one waits until grown() and then tests
    // all the conditions again. With three entries held at the start, _catch_up is 3, and the
    // speed drops to 1 once _index reaches 3; a higher speed chosen later is also reset on the
    // next pass.
    if (_index >= _actions.size()) {
      if (!_live || _ended) break;
      co_await ScaledWait::signal(this, &ReplayFeed::grown);
      if (!self) co_return;
      continue;
    }
    // A copy: a live append may move the list while this entry plays.
    const json rec = _actions[_index++];
    if (!co_await _step(rec)) co_return;
  }
  // Set before ran_out() so that a wake() from one of its listeners already finds the feed done.
  _playing = false;
  _done = true;
  if (!_c->gs.is_over()) emit ran_out();
}

}  // namespace quorne
