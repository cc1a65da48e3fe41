// The game clock and the coroutine waits, driven by hand: no test here
// depends on real time.
#include <gtest/gtest.h>

#include <cmath>

#include <QApplication>
#include <QVariantAnimation>
#include <qcoro/qcorotask.h>

#include "services/animation_clock.h"
#include "services/scaled_wait.h"
#include "services/time_scale.h"

namespace quorne {
namespace {

class Beacon : public QObject {
  Q_OBJECT
 signals:
  void fired(int value, const QString& text);
  void ping();
};

// Coroutines take what they need as arguments (a capturing lambda would
// die before the coroutine resumes).
QCoro::Task<> wait_then_mark(TimeScale* clock, double s, bool pausable, bool* done) {
  if (pausable) co_await ScaledWait::seconds(s, clock);
  else co_await ScaledWait::unpaused_seconds(s, clock);
  *done = true;
}

QCoro::Task<> wait_signal(Beacon* b, TimeScale* clock, double timeout,
                          std::optional<std::tuple<int, QString>>* out, bool* done) {
  *out = co_await ScaledWait::signal(b, &Beacon::fired, timeout, clock);
  *done = true;
}

QCoro::Task<> wait_ping(Beacon* b, TimeScale* clock, std::optional<bool>* out) {
  *out = co_await ScaledWait::signal(b, &Beacon::ping, 1.0, clock);
}

QCoro::Task<> wait_animation(QAbstractAnimation* a, bool* done) {
  co_await ScaledWait::animation_end(a);
  *done = true;
}

TEST(TimeScale, ScaleIsTheProductOfItsFactors) {
  TimeScale clock;
  struct Case {
    double speed;
    bool held;
    double replay;
    double scale;
  };
  for (Case c : std::vector<Case>{{1, false, 1, 1}, {1.5, true, 1, 4.5}, {2, true, 1, 6},
                                   {0.5, false, 8, 4}, {3, true, 2, 18}}) {
    clock.set_anim_speed(c.speed);
    clock.set_speed_up_held(c.held);
    clock.set_replay_speed(c.replay);
    EXPECT_DOUBLE_EQ(clock.scale(), c.scale);
  }
  clock.set_anim_speed(std::nan(""));
  EXPECT_DOUBLE_EQ(clock.anim_speed(), 1.0);
}

TEST(TimeScale, OneSecondAtSpeedTwoWithTheSpeedUpKeyEndsAfterASixth) {
  TimeScale clock;
  clock.set_anim_speed(2.0);
  clock.set_speed_up_held(true);
  bool done = false;
  auto task = wait_then_mark(&clock, 1.0, true, &done);
  clock.advance(166);
  EXPECT_FALSE(done);
  clock.advance(1);  // 167 ms > 1000 / 6
  EXPECT_TRUE(done);
  EXPECT_EQ(clock.waiting(), 0);
}

// The wall clock's step counts clock_rate times over, on top of the scale;
// direct advances (the tests' own) are not multiplied.
TEST(TimeScale, AClockRateMultipliesTheWallClocksSteps) {
  TimeScale clock;
  clock.set_anim_speed(2.0);
  clock.set_clock_rate(25);
  bool done = false;
  auto task = wait_then_mark(&clock, 1.0, true, &done);
  clock.advance_wall(19);  // 19 x 25 x 2 = 950 ms of game time
  EXPECT_FALSE(done);
  clock.advance_wall(1);
  EXPECT_TRUE(done);
  EXPECT_DOUBLE_EQ(clock.game_seconds(), 1.0);
  clock.advance(100);
  EXPECT_DOUBLE_EQ(clock.game_seconds(), 1.2);
  for (double bad : {0.5, 0.0, -3.0, std::nan(""), HUGE_VAL}) {
    clock.set_clock_rate(bad);
    EXPECT_DOUBLE_EQ(clock.clock_rate(), 1.0) << bad;
  }
}

TEST(TimeScale, PausedGameDoesNotAdvanceItsWaits) {
  TimeScale clock;
  bool game_wait = false, service_wait = false;
  auto a = wait_then_mark(&clock, 0.5, true, &game_wait);
  auto b = wait_then_mark(&clock, 0.5, false, &service_wait);
  clock.advance(200);
  clock.set_paused(true);
  clock.advance(10000);
  EXPECT_FALSE(game_wait);
  EXPECT_TRUE(service_wait);  // services keep running while paused
  clock.set_paused(false);
  clock.advance(299);
  EXPECT_FALSE(game_wait);
  clock.advance(1);
  EXPECT_TRUE(game_wait);
}

TEST(TimeScale, ScaleChangesDuringAWaitApplyFromThenOn) {
  TimeScale clock;
  bool done = false;
  auto task = wait_then_mark(&clock, 1.0, true, &done);
  clock.advance(500);  // half a second at 1
  clock.set_anim_speed(2.5);
  clock.advance(199);  // 0.4975 s more
  EXPECT_FALSE(done);
  clock.advance(1);
  EXPECT_TRUE(done);
}

TEST(TimeScale, ZeroWaitDoesNotSuspend) {
  TimeScale clock;
  bool done = false;
  auto task = wait_then_mark(&clock, 0.0, true, &done);
  EXPECT_TRUE(done);
}

TEST(TimeScale, SignalOrTimeout) {
  TimeScale clock;
  Beacon beacon;
  std::optional<std::tuple<int, QString>> got;
  bool done = false;
  auto first = wait_signal(&beacon, &clock, 2.0, &got, &done);
  clock.advance(1000);
  emit beacon.fired(7, "sept");
  ASSERT_TRUE(done);
  ASSERT_TRUE(got.has_value());
  EXPECT_EQ(std::get<0>(*got), 7);
  EXPECT_EQ(std::get<1>(*got), "sept");
  EXPECT_EQ(clock.waiting(), 0);  // the time-out was cancelled

  done = false;
  auto second = wait_signal(&beacon, &clock, 2.0, &got, &done);
  clock.advance(1999);
  EXPECT_FALSE(done);
  clock.advance(1);
  ASSERT_TRUE(done);
  EXPECT_FALSE(got.has_value());
  emit beacon.fired(1, "late");  // no longer listened to
  EXPECT_FALSE(got.has_value());

  std::optional<bool> pinged;
  auto third = wait_ping(&beacon, &clock, &pinged);
  emit beacon.ping();
  EXPECT_EQ(pinged, std::optional<bool>(true));
}

// At the end of the program the clock goes while coroutines still wait: they
// must neither resume (their screens are gone) nor be reported as leaks by
// the sanitizer run of this process.
TEST(TimeScale, WaitPendingWhenTheClockEndsNeverResumes) {
  bool done = false;
  auto clock = std::make_unique<TimeScale>();
  auto task = wait_then_mark(clock.get(), 1.0, true, &done);
  clock.reset();
  EXPECT_FALSE(done);
}

TEST(TimeScale, SignalAfterTheClockEndedStillResumesSafely) {
  Beacon beacon;
  auto clock = std::make_unique<TimeScale>();
  std::optional<std::tuple<int, QString>> got;
  bool done = false;
  auto task = wait_signal(&beacon, clock.get(), 5.0, &got, &done);
  clock.reset();
  emit beacon.fired(3, "trois");  // cancelling the time-out must not touch the clock
  EXPECT_TRUE(done);
  ASSERT_TRUE(got.has_value());
  EXPECT_EQ(std::get<0>(*got), 3);
}

TEST(TimeScale, DestroyedSenderEndsTheWaitEmpty) {
  TimeScale clock;
  auto* beacon = new Beacon;
  std::optional<std::tuple<int, QString>> got{std::tuple<int, QString>{1, "x"}};
  bool done = false;
  auto task = wait_signal(beacon, &clock, -1, &got, &done);
  delete beacon;
  EXPECT_TRUE(done);
  EXPECT_FALSE(got.has_value());
}

TEST(TimeScale, AnimationsFollowTheScaleAndTheirEndIsAwaitable) {
  static int argc = 1;
  static char name[] = "t";
  static char* argv[] = {name, nullptr};
  if (!QCoreApplication::instance()) new QApplication(argc, argv);
  TimeScale clock;
  clock.advance(5000);
  AnimationClock driver(&clock);
  driver.install();
  clock.set_anim_speed(2.0);
  QVariantAnimation anim;
  anim.setStartValue(0.0);
  anim.setEndValue(100.0);
  anim.setDuration(1000);
  bool done = false;
  anim.start();
  // Qt starts animation timers from the event loop, in two queued steps.
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
  auto task = wait_animation(&anim, &done);
  clock.advance(250);  // 0.5 s of animation time
  EXPECT_NEAR(anim.currentValue().toDouble(), 50.0, 2.0);
  EXPECT_FALSE(done);
  clock.advance(260);
  EXPECT_TRUE(done);
  EXPECT_EQ(anim.state(), QAbstractAnimation::Stopped);
  bool at_once = false;
  auto again = wait_animation(&anim, &at_once);
  EXPECT_TRUE(at_once);
  driver.uninstall();
}

}  // namespace
}  // namespace quorne

#include "time_scale_test.moc"
