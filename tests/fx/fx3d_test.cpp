// The effects layer on its own clock: the camera's mapping, each effect's
// wait, what lives during an effect and that everything frees itself, the
// switch that turns the drawing off, the particle cap and the card draw's
// landing spots.
#include "fx/fx3d.h"

#include <gtest/gtest.h>

#include <QGraphicsScene>
#include <QImage>
#include <QPainter>
#include <functional>

#include "../services/qt_app.h"
#include "fx/fx_camera.h"
#include "services/time_scale.h"

namespace quorne {
namespace {

constexpr double FRAME_MS = 10.0;

// A layer in a scene, as screens hold it, on a clock the test moves.
struct Layer {
  Layer() {
    scene.setSceneRect(0, 0, 1280, 720);
    fx = new Fx3D(nullptr, &clock);
    scene.addItem(fx);
  }
  // Runs the clock until the task is done; the scaled seconds it took.
  double wait_for(QCoro::Task<>& task, double limit_s = 10.0) {
    const double start = clock.pausable_seconds();
    while (!task.isReady() && clock.pausable_seconds() - start < limit_s) clock.advance(FRAME_MS);
    return clock.pausable_seconds() - start;
  }
  void run(double seconds) {
    for (double t = 0; t < seconds * 1000; t += FRAME_MS) clock.advance(FRAME_MS);
  }
  bool empty() const {
    return fx->live_particles() == 0 && fx->live_pieces() == 0 && fx->live_emitters() == 0 && fx->scheduled() == 0;
  }
  QImage render() {
    QImage img(1280, 720, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::black);
    QPainter p(&img);
    scene.render(&p);
    return img;
  }
  bool app = (test::qt_app(), true);  // before the scene
  TimeScale clock;
  QGraphicsScene scene;
  Fx3D* fx;
};

int lit_pixels(const QImage& img) {
  int n = 0;
  for (int y = 0; y < img.height(); y += 2)
    for (int x = 0; x < img.width(); x += 2) n += (img.pixel(x, y) & 0xffffff) != 0;
  return n;
}

TEST(Fx3DCamera, ScreenPointsAtDepthZeroLandWhereTheyAre) {
  EXPECT_NEAR(FxCamera::eye_z(), 3.6 / std::tan(25.0 * M_PI / 180.0), 1e-12);
  struct Case {
    QPointF screen;
    double depth;
    QPointF expected;
  };
  const std::vector<Case> cases = {
      {{640, 360}, 0.0, {640, 360}},  // the centre
      {{0, 0}, 0.0, {0, 0}},          // the top-left corner
      {{1280, 720}, 0.0, {1280, 720}},
      {{100, 650}, 0.0, {100, 650}},
      {{640, 360}, 1.5, {640, 360}},  // on the axis, depth changes nothing
  };
  for (const Case& c : cases) {
    const QVector3D w = Fx3D::to3d(c.screen, c.depth);
    const auto shown = FxCamera::project(w);
    ASSERT_TRUE(shown.has_value());
    EXPECT_NEAR(shown->at.x(), c.expected.x(), 1e-3) << c.screen.x() << "," << c.screen.y();
    EXPECT_NEAR(shown->at.y(), c.expected.y(), 1e-3) << c.screen.x() << "," << c.screen.y();
  }
  // 100 pixels a unit at depth 0; nearer points spread out and grow.
  EXPECT_NEAR(FxCamera::project(Fx3D::to3d({640, 360}))->scale, 100.0, 1e-3);
  const auto near = FxCamera::project(Fx3D::to3d({740, 260}, 1.0));
  EXPECT_GT(near->at.x(), 740.0);
  EXPECT_LT(near->at.y(), 260.0);
  EXPECT_GT(near->scale, 100.0);
  // Behind the camera or beyond the far limit: not shown.
  EXPECT_FALSE(FxCamera::project(QVector3D(0, 0, float(FxCamera::eye_z() + 1))).has_value());
  EXPECT_FALSE(FxCamera::project(QVector3D(0, 0, -101.0f)).has_value());
}

struct FxEffectCase {
  const char* name;
  double wait;  // scaled seconds a caller waits
  std::function<QCoro::Task<>(Fx3D&)> start;
};

const std::vector<QPointF> TARGETS = {{400, 200}, {640, 200}, {880, 200}};

std::vector<FxEffectCase> effects() {
  return {
      {"impact", 0.0, [](Fx3D& f) { return f.impact({640, 300}); }},
      {"explosion", 0.0, [](Fx3D& f) { return f.explosion({640, 300}, {QColor(255, 200, 80), QColor(255, 90, 20)}); }},
      {"death", 0.0, [](Fx3D& f) { return f.death({640, 300}); }},
      {"fireball", 0.6, [](Fx3D& f) { return f.fireball({100, 600}, {640, 200}); }},
      {"lightning", 0.28, [](Fx3D& f) { return f.lightning({100, 600}, {640, 200}); }},
      {"heal", 0.84, [](Fx3D& f) { return f.heal({640, 400}); }},
      {"buff", 0.6, [](Fx3D& f) { return f.buff({640, 400}); }},
      {"frost on three", 0.06 * 3 + 0.6, [](Fx3D& f) { return f.frost(TARGETS); }},
      {"arrow", 0.45, [](Fx3D& f) { return f.arrow({100, 600}, {640, 200}); }},
      {"summon", 0.5, [](Fx3D& f) { return f.summon({640, 400}); }},
      {"shield_pop", 0.3, [](Fx3D& f) { return f.shield_pop({640, 400}); }},
      {"dragon_fire", 0.38, [](Fx3D& f) { return f.dragon_fire({100, 600}, TARGETS); }},
      {"draw_cards of 3", 0.15 * 3 + 0.5, [](Fx3D& f) { return f.draw_cards({100, 600}, {640, 640}, 3); }},
      {"fireworks of 4", 0.35 * 4, [](Fx3D& f) { return f.fireworks(4); }},
      {"play_card_fx fireball on two", 1.2,
       [](Fx3D& f) { return f.play_card_fx("fireball", {100, 600}, {{400, 200}, {880, 200}}); }},
      {"play_card_fx heal on three", 0.84 * 3, [](Fx3D& f) { return f.play_card_fx("heal", {}, TARGETS); }},
      {"play_card_fx draw", 0.15 * 2 + 0.5, [](Fx3D& f) { return f.play_card_fx("draw", {100, 600}, {}); }},
      {"play_card_fx summon", 0.5, [](Fx3D& f) { return f.play_card_fx("summon", {640, 400}, {}); }},
  };
}

TEST(Fx3DEffects, EachWaitsItsTimeShowsItselfAndFreesEverything) {
  for (const FxEffectCase& e : effects()) {
    for (bool drawing : {true, false}) {
      SCOPED_TRACE(std::string(e.name) + (drawing ? " drawing" : " not drawing"));
      Layer l;
      l.fx->set_drawing(drawing);
      auto task = e.start(*l.fx);
      // The first frame: something lives (or nothing at all when off).
      l.clock.advance(FRAME_MS);
      if (drawing) {
        EXPECT_GT(l.fx->live_particles() + l.fx->live_pieces() + l.fx->scheduled(), 0);
        EXPECT_GT(lit_pixels(l.render()), 0);
      } else {
        EXPECT_TRUE(l.empty());
        EXPECT_EQ(lit_pixels(l.render()), 0);
      }
      const double waited = task.isReady() ? 0.0 : FRAME_MS / 1000.0 + l.wait_for(task);
      EXPECT_TRUE(task.isReady());
      EXPECT_NEAR(waited, e.wait, FRAME_MS / 1000.0 + 1e-9);
      // Long after: every particle, piece and emitter has gone.
      l.run(6.0);
      EXPECT_TRUE(l.empty()) << l.fx->live_particles() << " particles, " << l.fx->live_pieces() << " pieces, "
                             << l.fx->live_emitters() << " emitters";
    }
  }
}

TEST(Fx3DEffects, WaitsFollowTheScaleAndStandStillWhilePaused) {
  Layer l;
  l.clock.set_anim_speed(2.0);
  auto fast = l.fx->fireball({100, 600}, {640, 200});
  l.run(0.29);  // real seconds: 0.58 scaled
  EXPECT_FALSE(fast.isReady());
  l.run(0.02);
  EXPECT_TRUE(fast.isReady());
  l.clock.set_anim_speed(1.0);
  auto paused = l.fx->summon({640, 400});
  const int before = l.fx->live_particles();
  l.clock.set_paused(true);
  l.run(2.0);
  EXPECT_FALSE(paused.isReady());
  EXPECT_EQ(l.fx->live_particles(), before);  // frozen, not freed
  l.clock.set_paused(false);
  l.wait_for(paused);
  EXPECT_TRUE(paused.isReady());
}

TEST(Fx3DEffects, UnknownNamesAndFrostWithoutTargetsAreHarmless) {
  Layer l;
  for (const char* name : {"", "meteor", "FIREBALL", "draw_cards"}) {
    auto t = l.fx->play_card_fx(name, {640, 360}, TARGETS);
    EXPECT_TRUE(t.isReady()) << name;
  }
  l.clock.advance(FRAME_MS);
  EXPECT_TRUE(l.empty());
  auto frost = l.fx->play_card_fx("frost", {640, 360}, {});
  EXPECT_NEAR(l.wait_for(frost), 0.6, FRAME_MS / 1000.0 + 1e-9);
  EXPECT_EQ(l.fx->live_pieces(), 0);  // no shard, no ring: only the snow
  l.run(4.0);
  EXPECT_TRUE(l.empty());
  // Fireball and heal on no target at all return at once.
  auto none = l.fx->play_card_fx("fireball", {640, 360}, {});
  EXPECT_TRUE(none.isReady());
}

TEST(Fx3DEffects, DrawnCardsLandFortyPixelsApartAroundTheDestination) {
  Layer l;
  const QPointF to(640, 600);
  auto t = l.fx->draw_cards({100, 100}, to, 3);
  std::vector<double> landed;
  for (int i = 0; i < 150; ++i) {
    l.clock.advance(FRAME_MS);
    for (const auto& c : l.fx->flying_cards()) {
      if (!c.landed) continue;
      EXPECT_NEAR(c.at.y(), to.y(), 1e-3);
      bool known = false;
      for (double x : landed) known |= std::abs(x - c.at.x()) < 1e-3;
      if (!known) landed.push_back(c.at.x());
    }
  }
  std::sort(landed.begin(), landed.end());
  ASSERT_EQ(landed.size(), 3u);
  EXPECT_NEAR(landed[0], 600.0, 1e-3);
  EXPECT_NEAR(landed[1], 640.0, 1e-3);
  EXPECT_NEAR(landed[2], 680.0, 1e-3);
}

TEST(Fx3DEffects, NoMoreThanTheCapLiveAndTheOldestGoFirst) {
  Layer l;
  Fx3D::BurstLook first;
  first.amount = 1000;
  first.life = 5.0;
  ParticleEmitter* oldest = l.fx->burst(Fx3D::to3d({640, 360}), first);
  for (int i = 0; i < 40; ++i) l.fx->explosion({640, 360}, {});
  l.clock.advance(FRAME_MS);
  EXPECT_EQ(l.fx->live_particles(), Fx3D::MAX_PARTICLES);
  EXPECT_LT(oldest->alive(), 1000);  // the first burst paid first
  l.run(7.0);
  EXPECT_TRUE(l.empty());
}

TEST(Fx3DEffects, EmbersStartFullStayAndAreRepaintedSparingly) {
  Layer l;
  ParticleEmitter* embers = l.fx->ambient_embers();
  ASSERT_NE(embers, nullptr);
  EXPECT_GE(l.fx->live_particles(), 85);  // already full
  // Alone, they are drawn at most AMBIENT_FPS (under 30) times a second.
  const int frames = l.fx->frames();
  l.run(1.0);
  static_assert(Fx3D::AMBIENT_FPS <= 30);
  EXPECT_LE(l.fx->frames() - frames, Fx3D::AMBIENT_FPS);
  EXPECT_GE(l.fx->frames() - frames, 10);
  // A whole minute: the emitter stays, the count stays near its amount,
  // and nothing else is left behind.
  l.run(60.0);
  EXPECT_NEAR(l.fx->live_particles(), 90, 6);
  EXPECT_EQ(l.fx->live_emitters(), 1);
  EXPECT_EQ(l.fx->live_pieces(), 0);
  // The embers alone draw their own spots, not the screen.
  const QRectF area = l.fx->drawn_area();
  EXPECT_FALSE(area.isEmpty());
  // Off: drawn no more, the caller's emitter still valid.
  l.fx->set_drawing(false);
  EXPECT_EQ(l.fx->live_particles(), 0);
  EXPECT_EQ(embers->alive(), 0);
}

}  // namespace
}  // namespace quorne
