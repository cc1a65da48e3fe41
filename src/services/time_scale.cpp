#include "services/time_scale.h"

#include <algorithm>
#include <cmath>

namespace quorne {

TimeScale::TimeScale(QObject* parent) : QObject(parent) {
  _ticker.setTimerType(Qt::PreciseTimer);
  _ticker.setInterval(FRAME_MS);
  connect(&_ticker, &QTimer::timeout, this, &TimeScale::_on_tick);
}

TimeScale::~TimeScale() {
  // Waits still pending when the clock goes (the program is ending) never
  // resume: the screens they belong to are gone. Their coroutine frames
  // are parked for the rest of the run instead of being lost, which keeps
  // leak checkers quiet about frames that nothing could free safely.
  // (Never freed on purpose: it must outlive the static destructors.)
  static auto* parked = new std::vector<std::function<void()>>;
  for (auto& w : _waiters) parked->push_back(std::move(w.resume));
  _waiters.clear();
}

void TimeScale::set_anim_speed(double v) {
  _anim_speed = std::isfinite(v) && v > 0 ? v : 1.0;
  _recompute();
}

void TimeScale::set_speed_up_held(bool held) {
  _speed_up = held;
  _recompute();
}

void TimeScale::set_replay_speed(double v) {
  _replay_speed = std::isfinite(v) && v > 0 ? v : 1.0;
  _recompute();
}

void TimeScale::set_paused(bool paused) {
  if (_paused == paused) return;
  _paused = paused;
  emit paused_changed(paused);
}

void TimeScale::_recompute() {
  double s = _anim_speed * (_speed_up ? SPEED_UP_FACTOR : 1.0) * _replay_speed;
  if (s == _scale) return;
  _scale = s;
  emit scale_changed(s);
}

void TimeScale::advance(double real_ms) {
  if (!(real_ms > 0)) return;
  double step = real_ms / 1000.0 * _scale;
  _game_s += step;
  if (!_paused) _pausable_s += step;
  // One due waiter at a time, earliest first: a resumed coroutine may add
  // or cancel waits, and the list is looked at afresh after each.
  for (;;) {
    auto due = _waiters.end();
    for (auto it = _waiters.begin(); it != _waiters.end(); ++it) {
      double now = it->pausable ? _pausable_s : _game_s;
      if (it->deadline <= now && (due == _waiters.end() || it->deadline < due->deadline)) due = it;
    }
    if (due == _waiters.end()) break;
    auto resume = std::move(due->resume);
    _waiters.erase(due);
    resume();
  }
  emit ticked(real_ms);
}

void TimeScale::set_clock_rate(double rate) {
  _clock_rate = std::isfinite(rate) && rate >= 1.0 ? rate : 1.0;
}

void TimeScale::start_ticking() {
  _real.start();
  _last_real_ms = 0;
  _ticker.start();
}

void TimeScale::stop_ticking() { _ticker.stop(); }

void TimeScale::_on_tick() {
  int64_t now = _real.elapsed();
  double delta = static_cast<double>(now - _last_real_ms);
  _last_real_ms = now;
  advance_wall(delta);
}

uint64_t TimeScale::add_waiter(double deadline, bool pausable, std::function<void()> resume) {
  uint64_t id = _next_id++;
  _waiters.push_back(Waiter{id, deadline, pausable, std::move(resume)});
  return id;
}

void TimeScale::cancel(uint64_t id) {
  _waiters.erase(std::remove_if(_waiters.begin(), _waiters.end(),
                                [id](const Waiter& w) { return w.id == id; }),
                 _waiters.end());
}

}  // namespace quorne
