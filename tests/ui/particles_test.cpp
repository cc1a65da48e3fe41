/*
 * Advances a particle emitter by hand with fixed time steps, so lifetimes and counts are checked
 * without waiting on a clock. The simulation tests fill a Config, call emit_now, then alternate
 * step with reads of the live count. The last test needs no steps, as it samples the colour ramp
 * directly.
 */
#include "ui/particles.h"

#include <gtest/gtest.h>

#include "../services/qt_app.h"

using quorne::Particles;

TEST(Particles, ABurstLivesOutItsLifetime) {
  quorne::test::qt_app();
  Particles::Config c;
  c.amount = 90;
  c.one_shot = true;
  c.lifetime = 1.4;
  c.speed_min = 220;
  c.speed_max = 520;
  c.damping_min = 40;
  c.damping_max = 90;
  c.gravity = QPointF(0, 260);
  Particles p(c);
  p.emit_now();
  EXPECT_EQ(p.alive(), 90);
  EXPECT_FALSE(p.emitting());
  p.step(0.5);
  EXPECT_EQ(p.alive(), 90);
  // Spread in every direction, pulled down by gravity.
  const QRectF spread = p.boundingRect();
  EXPECT_LT(spread.left(), -80);
  EXPECT_GT(spread.right(), 80);
  // Gravity alone shifts particles down by about 260 * 0.5 * 0.5 / 2 = 32 units by now, hence a
  // smaller limit upwards than sideways.
  EXPECT_LT(spread.top(), -50);
  bool done = false;
  QObject::connect(&p, &Particles::finished, [&] { done = true; });
  // Total time becomes 1.5, past the 1.4 lifetime, so finished must fire during this step.
  p.step(1.0);
  EXPECT_EQ(p.alive(), 0);
  EXPECT_TRUE(done);
}

TEST(Particles, AContinuousEmitterKeepsItsAmountAlive) {
  quorne::test::qt_app();
  Particles::Config c;
  c.amount = 40;
  c.lifetime = 2.2;
  c.emission_radius = 170;
  c.spread = 30;
  c.speed_min = 10;
  c.speed_max = 40;
  c.gravity = QPointF(0, -30);
  Particles p(c);
  p.emit_now();
  for (int i = 0; i < 300; ++i) p.step(1.0 / 60.0);  // five seconds
  EXPECT_NEAR(p.alive(), 40, 2);
  p.stop();
  // 200 steps last 3.3 seconds, longer than the 2.2 lifetime, so the remaining particles expire
  // without replacement.
  for (int i = 0; i < 200; ++i) p.step(1.0 / 60.0);
  EXPECT_EQ(p.alive(), 0);
}

TEST(Particles, ColourRampInterpolates) {
  quorne::test::qt_app();
  Particles::Config c;
  c.colors = {{0.0, QColor::fromRgbF(1, 1, 0.9, 1)}, {0.35, QColor(200, 100, 0)},
              {1.0, QColor(200, 100, 0, 0)}};
  Particles p(c);
  EXPECT_EQ(p.color_at(0.0), QColor::fromRgbF(1, 1, 0.9, 1));
  EXPECT_EQ(p.color_at(0.35).rgb(), QColor(200, 100, 0).rgb());
  // 0.675 lies halfway between the stops at 0.35 and 1.0, so alpha is halfway from 1 to 0.
  EXPECT_NEAR(p.color_at(0.675).alphaF(), 0.5, 0.01);
  EXPECT_EQ(p.color_at(1.0).alpha(), 0);
}
