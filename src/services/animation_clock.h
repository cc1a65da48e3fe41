#pragma once
#include <QAbstractAnimation>

namespace quorne {

class TimeScale;

// Drives every Qt animation of the process from the game clock, so that
// property animations follow the global time scale like the waits do.
// Installed by the game at start; tests can install one on their own
// TimeScale and advance it by hand.
class AnimationClock : public QAnimationDriver {
  Q_OBJECT
 public:
  explicit AnimationClock(TimeScale* clock, QObject* parent = nullptr);
  ~AnimationClock() override;

  // Milliseconds of game time since the driver last started, as Qt's own
  // driver counts from its start.
  qint64 elapsed() const override;

 protected:
  void start() override;

 private:
  TimeScale* _clock;
  qint64 _start_ms = 0;
};

}  // namespace quorne
