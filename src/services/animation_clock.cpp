/*
 * Advances Qt's animations once per tick of the game clock while the driver runs, and reports time
 * as the clock's milliseconds since start().
 */
#include "services/animation_clock.h"

#include "services/time_scale.h"

namespace quorne {

AnimationClock::AnimationClock(TimeScale* clock, QObject* parent)
    : QAnimationDriver(parent), _clock(clock) {
  connect(clock, &TimeScale::ticked, this, [this] {
    if (isRunning()) advance();
  });
}

AnimationClock::~AnimationClock() { uninstall(); }

qint64 AnimationClock::elapsed() const { return isRunning() ? _clock->game_msecs() - _start_ms : 0; }

void AnimationClock::start() {
  _start_ms = _clock->game_msecs();
  QAnimationDriver::start();
}

}  // namespace quorne
