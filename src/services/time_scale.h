#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

namespace quorne {

// The game clock: one global time scale and the pause flag.
//
// scale() = anim_speed x (3 while the speed-up key is held, else 1) x the
// replay speed (1 outside replays), recomputed whenever one factor changes.
// Game time advances by real time x scale; it runs on while the game is
// paused, but waits that follow the pause (the battle's waits) stand still.
// Animations (through AnimationClock) follow the scaled time as well.
//
// The clock advances only through advance(real_ms): in the game a frame
// ticker feeds it the real time that passed (start_ticking); tests call
// advance() themselves, so no test depends on real time.
class TimeScale : public QObject {
  Q_OBJECT
 public:
  static constexpr double SPEED_UP_FACTOR = 3.0;
  static constexpr int FRAME_MS = 16;

  explicit TimeScale(QObject* parent = nullptr);
  ~TimeScale() override;

  double anim_speed() const { return _anim_speed; }
  bool speed_up_held() const { return _speed_up; }
  double replay_speed() const { return _replay_speed; }
  double scale() const { return _scale; }
  bool paused() const { return _paused; }

  void set_anim_speed(double v);
  void set_speed_up_held(bool held);
  void set_replay_speed(double v);
  void set_paused(bool paused);

  // Real time counts this many times over (1 by default): "--clock-rate"
  // for headless runs, so that a whole match plays in a few seconds with
  // the same waits in the same order. Values below 1 or not finite read as 1.
  double clock_rate() const { return _clock_rate; }
  void set_clock_rate(double rate);

  // Scaled seconds since the clock was made; the pausable one stops while
  // the game is paused.
  double game_seconds() const { return _game_s; }
  double pausable_seconds() const { return _pausable_s; }
  int64_t game_msecs() const { return static_cast<int64_t>(_game_s * 1000.0); }

  // Moves the clock by real_ms of real time and resumes every wait that
  // became due, in the order of their deadlines.
  void advance(double real_ms);
  // The frame ticker's step: real_ms of the wall clock, times the clock rate.
  void advance_wall(double real_ms) { advance(real_ms * _clock_rate); }

  // Real-time driving in the game: a timer each frame measures the real
  // time elapsed since the previous one.
  void start_ticking();
  void stop_ticking();

  // Used by ScaledWait: calls resume once the (pausable or plain) clock
  // has reached deadline. Returns an id for cancel(). A wait still pending
  // when the clock is destroyed never resumes.
  uint64_t add_waiter(double deadline, bool pausable, std::function<void()> resume);
  void cancel(uint64_t id);
  int waiting() const { return static_cast<int>(_waiters.size()); }

 signals:
  void scale_changed(double scale);
  void paused_changed(bool paused);
  // After each advance, with the real milliseconds and the game time.
  void ticked(double real_ms);

 private:
  struct Waiter {
    uint64_t id;
    double deadline;
    bool pausable;
    std::function<void()> resume;
  };
  void _recompute();
  void _on_tick();

  double _anim_speed = 1.0;
  bool _speed_up = false;
  double _replay_speed = 1.0;
  double _scale = 1.0;
  double _clock_rate = 1.0;
  bool _paused = false;
  double _game_s = 0.0;
  double _pausable_s = 0.0;
  uint64_t _next_id = 1;
  std::vector<Waiter> _waiters;
  QTimer _ticker;
  QElapsedTimer _real;
  int64_t _last_real_ms = 0;
};

}  // namespace quorne
