/*
 * Runs a ParticleEmitter in the item's plane and paints its particles as discs or squares.
 * emit_now() starts the simulation, the clock and the timer; each timeout goes through _tick() to
 * step(), which advances the particles, recomputes the bounds and requests a repaint. Once the
 * simulation reports its end, step() stops the timer and emits finished().
 */
#include "ui/particles.h"

#include <QPainter>
#include <QtMath>
#include <algorithm>
#include <cmath>

namespace quorne {

namespace {

constexpr int PARTICLES_FRAME_MS = 16;

}  // namespace

ParticleEmitter::Config Particles::_simulation(const Config& c) {
  // The item's plane is the simulation's xy plane, scene y down: a
  // direction of -90 degrees is (0, -1), up on the screen.
  ParticleEmitter::Config s;
  s.amount = c.amount;
  s.lifetime = c.lifetime;
  s.one_shot = c.one_shot;
  s.explosiveness = 1.0;
  s.emission_radius = c.emission_radius;
  for (const QPointF& p : c.emission_points) s.emission_points.emplace_back(float(p.x()), float(p.y()), 0.0f);
  s.planar = true;
  const double dir = qDegreesToRadians(c.direction);
  s.direction = QVector3D(float(std::cos(dir)), float(std::sin(dir)), 0.0f);
  s.spread = c.spread;
  s.speed_min = c.speed_min;
  s.speed_max = c.speed_max;
  s.gravity = QVector3D(float(c.gravity.x()), float(c.gravity.y()), 0.0f);
  s.damping_min = c.damping_min;
  s.damping_max = c.damping_max;
  s.size_min = c.size_min;
  s.size_max = c.size_max;
  s.colors = c.colors;
  return s;
}

Particles::Particles(const Config& config, QGraphicsItem* parent)
    : QGraphicsObject(parent), _config(config), _sim(_simulation(config)) {
  setAcceptedMouseButtons(Qt::NoButton);
  _timer.setInterval(PARTICLES_FRAME_MS);
  connect(&_timer, &QTimer::timeout, this, &Particles::_tick);
}

void Particles::emit_now(bool restart) {
  _sim.start(restart);
  // Restarted so that the first tick measures from this call, not from an earlier run.
  _clock.start();
  _timer.start();
  update();
}

// The timer keeps running, so particles still alive go on moving until step() sees the simulation
// finished.
void Particles::stop() { _sim.stop(); }

void Particles::step(double dt) {
  if (dt <= 0.0) return;
  // Has to come before _bounds changes, so that the scene can still find the item by its old
  // rectangle.
  prepareGeometryChange();
  _sim.step(dt);
  QRectF b;
  for (const ParticleEmitter::Particle& p : _sim.particles()) {
    // A full size on each side, twice what paint() covers: size 4 gives an 8 by 8 box, leaving a
    // margin for antialiased edges.
    const double h = p.size;
    b = b.united(QRectF(p.pos.x() - h, p.pos.y() - h, 2 * h, 2 * h));
  }
  _bounds = b;
  update();
  if (_sim.finished()) {
    _timer.stop();
    emit finished();
    // Deletion waits for the event loop, so the object stays valid while step() returns.
    if (_free_when_done) deleteLater();
  }
}

void Particles::_tick() {
  const double dt = _clock.restart() / 1000.0;
  step(std::min(dt, 0.1));  // a stalled frame does not teleport the sparks
}

QRectF Particles::boundingRect() const { return _bounds; }

void Particles::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
  painter->save();
  painter->setPen(Qt::NoPen);
  painter->setRenderHint(QPainter::Antialiasing, _config.round);
  for (const ParticleEmitter::Particle& p : _sim.particles()) {
    painter->setBrush(_sim.color_at(p.age / p.life));
    const QRectF r(p.pos.x() - p.size / 2, p.pos.y() - p.size / 2, p.size, p.size);
    if (_config.round) painter->drawEllipse(r);
    else painter->drawRect(r);
  }
  painter->restore();
}

}  // namespace quorne
