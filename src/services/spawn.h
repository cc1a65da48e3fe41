#pragma once
#include <functional>
#include <string>

#include <QObject>
#ifndef Q_MOC_RUN  // moc cannot parse the C++20 library headers
#include <qcoro/qcorotask.h>
#endif

namespace quorne {

// The one way to start a coroutine that nobody awaits:
//
//   spawn(_run_queue(), this, "Battle", [this] { _queue_stopped(); });
//
// An exception thrown inside a task that is not awaited would otherwise be
// stored in its promise and dropped with it, and whatever flag the task had
// raised ("the queue is running", "leaving") would stay raised for ever. A
// spawned task that throws is logged as "[Tag] ..." with the exception's
// text, counted, reported to the hook (the test programs install one that
// fails the running test), and then `recover` runs, if the context object
// still exists, to put the context back into a state that takes input.
class Spawn {
 public:
  using Hook = std::function<void(const std::string& tag, const std::string& what)>;

  static void start(QCoro::Task<> task, QObject* context, const char* tag,
                    std::function<void()> recover = {});
  template <class T>
  static void start(QCoro::Task<T> task, QObject* context, const char* tag,
                    std::function<void()> recover = {}) {
    start(_discard(std::move(task)), context, tag, std::move(recover));
  }

  // Replaces the hook (nothing by default) and returns the previous one.
  static Hook set_hook(Hook hook);
  // Started tasks that threw since the process began.
  static int failures();

 private:
  template <class T>
  static QCoro::Task<> _discard(QCoro::Task<T> task) {
    co_await task;
  }
};

template <class T>
void spawn(QCoro::Task<T> task, QObject* context, const char* tag, std::function<void()> recover = {}) {
  Spawn::start(std::move(task), context, tag, std::move(recover));
}

}  // namespace quorne
