/*
 * Drives the 3D effects layer by hand in steps of a sixtieth of a second, either to time its
 * painting or to draw its effects as still pictures. The layer bench steps and paints the layer
 * directly, with no scene around it. The dragon bench and the contact sheet put a layer in a mock
 * board's scene, spawn an effect's task, advance the clock and then render the whole scene. An
 * effect has to be spawned before its clock moves, since those ticks are what carry it forward.
 * Only drawing is timed, not the step or tick before it.
 */
#include "fx_frames.h"

#include <QElapsedTimer>
#include <QGraphicsScene>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include "battle_mock.h"
#include "fx/fx3d.h"
#include "fx/fx_ring.h"
#include "services/spawn.h"
#include "services/time_scale.h"
#include "ui/minion_view.h"

namespace quorne {

namespace {

constexpr double FRAME_MS = 1000.0 / 60.0;

// Nearest rank: p is scaled to the last index and rounded, so 300 values at 0.9 give 269.1 and
// pick index 269, while 1.0 gives the maximum. The vector is taken by value because it is sorted
// here, and the caller's frame order stays intact.
double fx_percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, size_t(p * (v.size() - 1) + 0.5))];
}

void report(const char* what, const std::vector<double>& ms, const char* extra = "") {
  std::printf("[Fx] %s: %zu frames, median %.2f ms, p90 %.2f, worst %.2f%s\n", what, ms.size(), fx_percentile(ms, 0.5),
              fx_percentile(ms, 0.9), fx_percentile(ms, 1.0), extra);
}

// Covers from up to but not including to, and stops early when the board holds fewer minions, so
// the result can be shorter than asked for.
std::vector<QPointF> centres(const std::vector<MinionView*>& minions, int from, int to) {
  std::vector<QPointF> out;
  for (int i = from; i < to && i < int(minions.size()); ++i) out.push_back(minions[size_t(i)]->center());
  return out;
}

// Wraps a plain call in a coroutine so that it has the same Task return type as the other effects
// and fits Shot::start. Without the co_return this would not be a coroutine.
QCoro::Task<> embers(Fx3D& f) {
  f.ambient_embers();
  co_return;
}

QImage render(QGraphicsScene& scene) {
  QImage img(1280, 720, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::black);
  QPainter p(&img);
  p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
  scene.render(&p, QRectF(0, 0, 1280, 720), QRectF(0, 0, 1280, 720));
  return img;
}

}  // namespace

void fx_layer_bench(int frames) {
  TimeScale clock;
  Fx3D fx(nullptr, &clock);
  fx.set_drawing(true);
  // Five steady fountains of 300 across the middle of the screen.
  std::vector<ParticleEmitter*> fountains;
  // Five emitters of 300 make the 1,500 particles; one_shot is off so that they keep emitting
  // throughout the run.
  for (int i = 0; i < 5; ++i) {
    Fx3D::BurstLook s;
    s.amount = 300;
    s.life = 1.0;
    s.size = 1.0;
    s.radius = 0.3;
    s.one_shot = false;
    s.colours = {QColor(255, 255, 255), QColor(255, 140, 40), QColor(255, 60, 20, 0)};
    fountains.push_back(fx.burst(Fx3D::to3d(QPointF(240 + 200 * i, 360), 0.3), s));
  }
  QImage img(1280, 720, QImage::Format_ARGB32_Premultiplied);
  std::vector<double> ms;
  int particles = 0, pieces = 0;
  // The first 120 steps are two seconds, twice the particle life of 1.0, and are not measured.
  for (int f = 0; f < frames + 120; ++f) {
    // Six rings and three flashes alive at every frame: new ones replace
    // those that end.
    if (f % 40 == 0) {
      // Renewed every 40 steps, about 0.67 s, which is just under the 0.72 and 0.7 given to the
      // rings and flashes.
      for (int i = 0; i < 6; ++i)
        fx.ring(Fx3D::to3d(QPointF(200 + 176 * i, 300 + 40 * (i % 2)), 0.3), QColor(255, 170, 60), 70 - 8 * i, 0.4,
                3.0, 0.72);
      for (int i = 0; i < 3; ++i) fx.flash(Fx3D::to3d(QPointF(320 + 320 * i, 360), 0.3), QColor(255, 150, 50), 8, 0.7);
    }
    fx.step(FRAME_MS / 1000.0);
    if (f < 120) continue;  // the fountains fill up first
    img.fill(QColor(40, 30, 50));
    // Started after the step and the background fill, so that the figure holds the layer's
    // painting alone.
    QElapsedTimer t;
    t.start();
    QPainter p(&img);
    p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    fx.paint(&p, nullptr, nullptr);
    p.end();
    ms.push_back(t.nsecsElapsed() / 1e6);
    particles += fx.live_particles();
    pieces += fx.live_pieces();
  }
  char extra[128];
  // Whole-number averages over the measured frames; the max avoids a division by zero when frames
  // is 0.
  std::snprintf(extra, sizeof extra, " (on average %d particles, %d pieces)", particles / std::max(1, frames),
                pieces / std::max(1, frames));
  report("layer alone", ms, extra);
  for (ParticleEmitter* e : fountains) e->release();
}

void fx_dragon_bench(int frames) {
  TimeScale clock;
  BattleMock mock;
  auto* fx = new Fx3D(nullptr, &clock);
  fx->setZValue(50);
  mock.scene().addItem(fx);
  const QPointF source(110, 560);
  const auto targets = centres(mock.minions(), 6, 12);
  std::vector<double> ms;
  for (int i = 0; i < 30; ++i) render(mock.scene());  // pictures cached first
  int f = 0;
  int most = 0;
  while (int(ms.size()) < frames) {
    // 72 steps of 16.67 ms make 1.2 s, and f starts at 0, so the first volley leaves before the
    // first measured frame.
    if (f % 72 == 0) spawn(fx->dragon_fire(source, targets), fx, "Fx");  // again every 1.2 s
    clock.advance(FRAME_MS);
    QElapsedTimer t;
    t.start();
    // Unlike the layer bench, this timing includes allocating and filling the image as well as
    // drawing the board.
    QImage img = render(mock.scene());
    ms.push_back(t.nsecsElapsed() / 1e6);
    most = std::max(most, fx->live_particles());
    ++f;
  }
  char extra[96];
  std::snprintf(extra, sizeof extra, " (at most %d particles)", most);
  report("battle frame, dragon_fire on a full board", ms, extra);
  // Deleting the item also takes it out of the scene, so the mock's scene does not delete it a
  // second time.
  delete fx;
}

bool fx_contact_sheet(const QString& path) {
  struct Shot {
    const char* name;
    std::function<QCoro::Task<>(Fx3D&, const std::vector<QPointF>& mine, const std::vector<QPointF>& theirs)> start;
    double at[3];  // start, peak, tail: seconds after the start
  };
  const QPointF hero(110, 560), enemy_hero(110, 90);
  const std::vector<Shot> shots = {
      {"impact", [](Fx3D& f, auto&, auto& t) { return f.impact(t[2]); }, {0.03, 0.15, 0.4}},
      {"explosion", [](Fx3D& f, auto&, auto& t) { return f.explosion(t[2], {QColor(255, 220, 80), QColor(255, 120, 30)}); },
       {0.03, 0.2, 0.8}},
      {"fireball", [hero](Fx3D& f, auto&, auto& t) { return f.fireball(hero, t[2]); }, {0.1, 0.62, 1.1}},
      {"lightning", [hero](Fx3D& f, auto&, auto& t) { return f.lightning(hero, t[3]); }, {0.02, 0.16, 0.45}},
      {"heal", [](Fx3D& f, auto& m, auto&) { return f.heal(m[0]); }, {0.05, 0.45, 1.1}},
      {"buff", [](Fx3D& f, auto& m, auto&) { return f.buff(m[3]); }, {0.1, 0.4, 0.8}},
      {"frost", [](Fx3D& f, auto&, auto& t) { return f.frost(t); }, {0.15, 0.72, 1.2}},
      {"arrow", [hero](Fx3D& f, auto&, auto& t) { return f.arrow(hero, t[1]); }, {0.12, 0.3, 0.6}},
      {"summon", [](Fx3D& f, auto& m, auto&) { return f.summon(m[5]); }, {0.05, 0.35, 0.85}},
      {"shield_pop", [](Fx3D& f, auto& m, auto&) { return f.shield_pop(m[4]); }, {0.03, 0.2, 0.5}},
      {"death", [](Fx3D& f, auto&, auto& t) { return f.death(t[4]); }, {0.05, 0.35, 0.9}},
      {"dragon_fire", [hero](Fx3D& f, auto&, auto& t) { return f.dragon_fire(hero, t); }, {0.1, 0.42, 0.9}},
      {"draw_cards", [enemy_hero](Fx3D& f, auto&, auto&) { return f.draw_cards(enemy_hero, QPointF(640, 640), 3); },
       {0.15, 0.5, 0.85}},
      {"fireworks", [](Fx3D& f, auto&, auto&) { return f.fireworks(6); }, {0.1, 0.9, 2.2}},
      {"ambient_embers", [](Fx3D& f, auto&, auto&) { return embers(f); }, {0.0, 1.0, 3.0}},
  };
  constexpr int TW = 400, TH = 225, LABEL = 22;
  const int big_h = 360;
  // Three columns of 400 give 1200 pixels, which the two large boards share as 640 for the reduced
  // frame and 560 for the full-size crop.
  QImage sheet(3 * TW, int(shots.size()) * (TH + LABEL) + 2 * (big_h + LABEL), QImage::Format_RGB32);
  sheet.fill(QColor(20, 16, 24));
  QPainter out(&sheet);
  out.setPen(QColor(240, 220, 180));
  QFont font = out.font();
  font.setPixelSize(15);
  out.setFont(font);
  auto run = [](TimeScale& clock, double seconds) {
    // Rounds up to whole frames: 0.03 s runs two ticks (33.3 ms) and 0.0 runs none. The small
    // margin stops rounding errors in t from adding a tick when the time is an exact number of
    // frames, such as six for 0.1 s.
    for (double t = 0; t < seconds * 1000.0 - 1e-6; t += FRAME_MS) clock.advance(FRAME_MS);
  };
  int y = 0;
  for (const Shot& s : shots) {
    for (int col = 0; col < 3; ++col) {
      // Every cell gets its own clock, board and layer and replays the effect from zero, so
      // nothing left by an earlier cell shows up in a later one.
      TimeScale clock;
      BattleMock mock;
      auto* fx = new Fx3D(nullptr, &clock);
      fx->setZValue(50);
      mock.scene().addItem(fx);
      spawn(s.start(*fx, centres(mock.minions(), 0, 6), centres(mock.minions(), 6, 12)), fx, "Fx");
      run(clock, s.at[col]);
      const QImage img = render(mock.scene()).scaled(TW, TH, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
      out.drawImage(col * TW, y + LABEL, img);
      out.drawText(QRectF(col * TW + 6, y, TW - 12, LABEL), Qt::AlignVCenter,
                   QString("%1  %2 s  (%3 particles)")
                       .arg(s.name)
                       .arg(s.at[col], 0, 'f', 2)
                       .arg(fx->live_particles()));
      delete fx;
    }
    y += TH + LABEL;
  }
  // Two boards at full width: a fireball reaching its target minion, and
  // frost shards landing on the opponent's minions.
  for (int b = 0; b < 2; ++b) {
    TimeScale clock;
    BattleMock mock;
    auto* fx = new Fx3D(nullptr, &clock);
    fx->setZValue(50);
    mock.scene().addItem(fx);
    const auto theirs = centres(mock.minions(), 6, 12);
    if (b == 0) spawn(fx->fireball(hero, theirs[2]), fx, "Fx");
    else spawn(fx->frost(theirs), fx, "Fx");
    // The frost time comes to 0.68 s, as its label says; rounded up to whole ticks that is 41, or
    // about 683 ms.
    run(clock, b == 0 ? 0.58 : 0.06 * 5 + 0.38);
    const QImage img = render(mock.scene()).scaled(640, big_h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    out.drawText(QRectF(6, y, 3 * TW, LABEL), Qt::AlignVCenter,
                 b == 0 ? QString("fireball landing on the third enemy minion (0.58 s), full size on the right")
                        : QString("frost: the shards reach the six enemy minions (0.68 s)"));
    // The clock does not move between this reduced picture and the crop beside it, so both show
    // the same moment.
    out.drawImage(0, y + LABEL, img);
    // The middle of the same frame at full size.
    out.drawImage(QRectF(640, y + LABEL, 560, big_h), render(mock.scene()), QRectF(360, 100, 560, big_h));
    delete fx;
    y += big_h + LABEL;
  }
  // The painter must let go of the sheet before it is saved and copied.
  out.end();
  // The same in parts of five rows, easier to look at closely.
  QString base = path;
  if (base.endsWith(".png")) base.chop(4);
  bool ok = sheet.save(path);
  // A part is 5 * 247 = 1235 pixels high, so the fifteen effects fill three parts and the two
  // large boards fall together in a shorter fourth.
  const int part_h = 5 * (TH + LABEL);
  for (int top = 0, n = 1; top < sheet.height(); top += part_h, ++n)
    ok &= sheet.copy(0, top, sheet.width(), std::min(part_h, sheet.height() - top))
              .save(QString("%1_part%2.png").arg(base).arg(n));
  return ok;
}

}  // namespace quorne
