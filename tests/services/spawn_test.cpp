// The spawning helper on a hand-driven clock: tasks that end, that throw at
// once or after a wait, that throw something that is not a std::exception,
// and a failure after the context is gone.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include <QObject>
#include <qcoro/qcorotask.h>

#include "qt_app.h"
#include "services/scaled_wait.h"
#include "services/spawn.h"
#include "services/time_scale.h"
#include "../support/spawn_guard.h"

namespace quorne {
namespace {

// ThrowsAtOnce fails before the first co_await. A QCoro task starts running when it is called, so
// that exception is already stored in the task when spawn() receives it.
enum class Ending { Returns, ThrowsAtOnce, ThrowsAfterWait, ThrowsNonStd };

QCoro::Task<> worker(TimeScale* clock, Ending ending) {
  if (ending == Ending::ThrowsAtOnce) throw std::runtime_error("at once");
  co_await ScaledWait::seconds(1.0, clock);
  if (ending == Ending::ThrowsAfterWait) throw std::logic_error("after the wait");
  if (ending == Ending::ThrowsNonStd) throw 42;
}

// Has a result type but never returns a value, to show that spawn() also accepts tasks other than
// Task<>.
QCoro::Task<int> counted(TimeScale* clock) {
  co_await ScaledWait::seconds(1.0, clock);
  throw std::out_of_range("with a value");
}

// A failure must be logged, passed to the guard and counted in each failing case. The recovery
// callback runs only if the context still exists.
TEST(Spawn, FailuresAreLoggedReportedAndRecovered) {
  test::qt_app();
  const struct {
    const char* name;
    Ending ending;
    bool delete_context;
    const char* what;  // nullptr: no failure
    bool recovers;
  } cases[] = {
      {"returns", Ending::Returns, false, nullptr, false},
      {"throws at once", Ending::ThrowsAtOnce, false, "at once", true},
      {"throws after a wait", Ending::ThrowsAfterWait, false, "after the wait", true},
      {"throws a non-std value", Ending::ThrowsNonStd, false, "an exception that is not a std::exception", true},
      {"context gone before the failure", Ending::ThrowsAfterWait, true, "after the wait", false},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    test::ExpectSpawnFailure expected;
    TimeScale clock;
    auto context = std::make_unique<QObject>();
    int recovered = 0;
    // The counter is static and carries over between rows and tests, so only its increase is
    // compared.
    const int failures_before = Spawn::failures();
    // Capturing starts before spawn(), because a task that throws at once can be logged inside
    // that call.
    testing::internal::CaptureStdout();
    spawn(worker(&clock, k.ending), context.get(), "Probe", [&] { ++recovered; });
    // Destroys the context while the task is still waiting, so the failure comes after it is gone.
    if (k.delete_context) context.reset();
    // 1500 ms carries the clock past the one-second wait, and the task resumes inside this call,
    // so the checks can follow directly.
    clock.advance(1500);
    const std::string out = testing::internal::GetCapturedStdout();
    if (!k.what) {
      EXPECT_TRUE(expected.caught.empty());
      EXPECT_EQ(Spawn::failures(), failures_before);
      EXPECT_EQ(out, "");
    } else {
      ASSERT_EQ(expected.caught.size(), 1u);
      EXPECT_EQ(expected.caught[0].first, "Probe");
      EXPECT_EQ(expected.caught[0].second, k.what);
      EXPECT_EQ(Spawn::failures(), failures_before + 1);
      EXPECT_EQ(out, std::string("[Probe] a started task stopped on an exception: ") + k.what + "\n");
    }
    EXPECT_EQ(recovered, k.recovers ? 1 : 0);
  }
}

// A null context differs from a deleted one: recovery still runs.
TEST(Spawn, TasksWithAValueAndWithoutAContext) {
  test::qt_app();
  test::ExpectSpawnFailure expected;
  TimeScale clock;
  int recovered = 0;
  testing::internal::CaptureStdout();
  spawn(counted(&clock), nullptr, "Valued", [&] { ++recovered; });
  clock.advance(1500);
  testing::internal::GetCapturedStdout();
  ASSERT_EQ(expected.caught.size(), 1u);
  EXPECT_EQ(expected.caught[0].second, "with a value");
  EXPECT_EQ(recovered, 1);  // no context: nothing can be gone
}

}  // namespace
}  // namespace quorne
