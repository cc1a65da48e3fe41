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

qint64 AnimationClock::elapsed() const { return _clock->game_msecs(); }

}  // namespace quorne
