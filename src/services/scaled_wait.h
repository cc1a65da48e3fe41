#pragma once
#include <coroutine>
#include <optional>
#include <tuple>
#include <type_traits>

#include <QAbstractAnimation>
#include <QObject>
#include <QPointer>

#include "services/time_scale.h"

namespace quorne {

// Awaitables for the game's coroutines (QCoro::Task bodies):
//
//   co_await ScaledWait::seconds(0.4);              // scaled, stops while paused
//   co_await ScaledWait::animation_end(anim);       // returns at once if stopped
//   auto got = co_await ScaledWait::signal(lobby, &Lobby::profile_changed, 2.0);
//   if (!got) ...                                    // timed out (scaled seconds)
//
// Every awaitable resumes exactly once, also when what it waits on is
// destroyed, so a coroutine always gets the chance to re-check its screen
// after an await. The clock defaults to the registry's time scale.
class ScaledWait {
 public:
  struct Seconds {
    TimeScale* clock;
    double seconds;
    bool pausable;
    bool await_ready() const noexcept { return clock == nullptr || !(seconds > 0); }
    void await_suspend(std::coroutine_handle<> h) {
      double now = pausable ? clock->pausable_seconds() : clock->game_seconds();
      clock->add_waiter(now + seconds, pausable, [h] { h.resume(); });
    }
    void await_resume() const noexcept {}
  };

  // A wait of scaled seconds that does not run while the game is paused.
  static Seconds seconds(double s, TimeScale* clock = nullptr) { return {resolve(clock), s, true}; }
  // The same for the services that keep running while the game is paused.
  static Seconds unpaused_seconds(double s, TimeScale* clock = nullptr) {
    return {resolve(clock), s, false};
  }

  struct AnimationEnd {
    QPointer<QAbstractAnimation> anim;
    QMetaObject::Connection finished, destroyed;
    bool await_ready() const noexcept {
      return !anim || anim->state() == QAbstractAnimation::Stopped;
    }
    void await_suspend(std::coroutine_handle<> h) {
      auto done = [this, h] {
        QObject::disconnect(finished);
        QObject::disconnect(destroyed);
        h.resume();
      };
      finished = QObject::connect(anim.data(), &QAbstractAnimation::finished, done);
      destroyed = QObject::connect(anim.data(), &QObject::destroyed, done);
    }
    void await_resume() const noexcept {}
  };
  static AnimationEnd animation_end(QAbstractAnimation* anim) { return AnimationEnd{anim, {}, {}}; }

  // Waits for a (public) signal or for a time-out in pausable scaled
  // seconds; yields the signal's arguments, or nothing on time-out or when
  // the sender is destroyed. A negative time-out waits without limit.
  template <typename T, typename... Args>
  struct Signal {
    using Result = std::conditional_t<sizeof...(Args) == 0, bool, std::tuple<std::decay_t<Args>...>>;
    QPointer<T> obj;
    void (T::*sig)(Args...);
    QPointer<TimeScale> clock;  // may end first, at the end of the program
    double timeout;
    std::optional<Result> result;
    QMetaObject::Connection fired, destroyed;
    uint64_t waiter = 0;
    std::coroutine_handle<> handle;

    bool await_ready() const noexcept { return !obj; }
    void await_suspend(std::coroutine_handle<> h) {
      handle = h;
      fired = QObject::connect(obj.data(), sig, [this](Args... args) {
        if constexpr (sizeof...(Args) == 0) result.emplace(true);
        else result.emplace(std::decay_t<Args>(args)...);
        finish();
      });
      destroyed = QObject::connect(obj.data(), &QObject::destroyed, [this] { finish(); });
      if (timeout >= 0 && clock)
        waiter = clock->add_waiter(clock->pausable_seconds() + timeout, true, [this] {
          waiter = 0;
          finish();
        });
    }
    void finish() {
      QObject::disconnect(fired);
      QObject::disconnect(destroyed);
      if (waiter && clock) clock->cancel(waiter);
      waiter = 0;
      handle.resume();
    }
    std::optional<Result> await_resume() { return std::move(result); }
  };

  template <typename T, typename... Args>
  static Signal<T, Args...> signal(T* obj, void (T::*sig)(Args...), double timeout_s = -1,
                                   TimeScale* clock = nullptr) {
    return Signal<T, Args...>{obj, sig, resolve(clock), timeout_s, {}, {}, {}, 0, {}};
  }

 private:
  static TimeScale* resolve(TimeScale* clock);
};

}  // namespace quorne
