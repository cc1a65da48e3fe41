#include "services/spawn.h"

#include <cstdio>
#include <exception>

#include <QPointer>

namespace quorne {

namespace {

struct SpawnState {
  Spawn::Hook hook;
  int failures = 0;
};

SpawnState& state() {
  static SpawnState s;
  return s;
}

void report(const std::string& tag, const std::string& what, const QPointer<QObject>& context,
            bool had_context, const std::function<void()>& recover) {
  SpawnState& s = state();
  ++s.failures;
  std::printf("[%s] a started task stopped on an exception: %s\n", tag.c_str(), what.c_str());
  std::fflush(stdout);
  if (s.hook) s.hook(tag, what);
  if (!recover || (had_context && !context)) return;
  try {
    recover();
  } catch (const std::exception& e) {
    std::printf("[%s] recovering from it failed too: %s\n", tag.c_str(), e.what());
    std::fflush(stdout);
  }
}

// Awaits the task and catches everything: QCoro's own then(ok, error) only
// hands std::exception to its error callback and drops anything else.
QCoro::Task<> watch(QCoro::Task<> task, QPointer<QObject> context, bool had_context, std::string tag,
                    std::function<void()> recover) {
  std::string what;
  try {
    co_await task;
    co_return;
  } catch (const std::exception& e) {
    what = e.what();
  } catch (...) {
    what = "an exception that is not a std::exception";
  }
  report(tag, what, context, had_context, recover);
}

}  // namespace

void Spawn::start(QCoro::Task<> task, QObject* context, const char* tag, std::function<void()> recover) {
  // The watcher runs until the task's first suspension now; the Task it
  // returns may go: the coroutine frees itself when it ends.
  watch(std::move(task), QPointer<QObject>(context), context != nullptr, tag ? tag : "Task",
        std::move(recover));
}

Spawn::Hook Spawn::set_hook(Hook hook) {
  Hook previous = std::move(state().hook);
  state().hook = std::move(hook);
  return previous;
}

int Spawn::failures() { return state().failures; }

}  // namespace quorne
