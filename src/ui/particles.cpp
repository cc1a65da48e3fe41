#include "ui/particles.h"

#include <QPainter>
#include <QRandomGenerator>
#include <QtMath>
#include <algorithm>
#include <cmath>

namespace quorne {

namespace {

double uniform(double lo, double hi) {
  if (hi <= lo) return lo;
  return lo + QRandomGenerator::global()->generateDouble() * (hi - lo);
}

QColor mix(const QColor& a, const QColor& b, double t) {
  auto lerp = [t](double x, double y) { return x + (y - x) * t; };
  return QColor::fromRgbF(lerp(a.redF(), b.redF()), lerp(a.greenF(), b.greenF()),
                          lerp(a.blueF(), b.blueF()), lerp(a.alphaF(), b.alphaF()));
}

constexpr int FRAME_MS = 16;

}  // namespace

Particles::Particles(const Config& config, QGraphicsItem* parent)
    : QGraphicsObject(parent), _config(config) {
  setAcceptedMouseButtons(Qt::NoButton);
  _timer.setInterval(FRAME_MS);
  connect(&_timer, &QTimer::timeout, this, &Particles::_tick);
}

void Particles::emit_now(bool restart) {
  if (restart) _particles.clear();
  _emitting = true;
  _spawn_debt = 0.0;
  if (_config.one_shot) {
    for (int i = 0; i < _config.amount; ++i) _spawn();
    _emitting = false;
  }
  _clock.start();
  _timer.start();
  update();
}

void Particles::stop() { _emitting = false; }

void Particles::_spawn() {
  Particle p;
  const double r = _config.emission_radius * std::sqrt(uniform(0.0, 1.0));
  const double a = uniform(0.0, 2.0 * M_PI);
  p.pos = QPointF(r * std::cos(a), r * std::sin(a));
  if (!_config.emission_points.empty()) {
    const auto n = _config.emission_points.size();
    p.pos += _config.emission_points[std::min(n - 1, size_t(uniform(0.0, double(n))))];
  }
  const double dir = qDegreesToRadians(_config.direction + uniform(-_config.spread, _config.spread));
  const double speed = uniform(_config.speed_min, _config.speed_max);
  p.vel = QPointF(speed * std::cos(dir), speed * std::sin(dir));
  p.life = std::max(0.01, _config.lifetime);
  p.size = uniform(_config.size_min, _config.size_max);
  p.damping = uniform(_config.damping_min, _config.damping_max);
  _particles.push_back(p);
}

void Particles::step(double dt) {
  if (dt <= 0.0) return;
  prepareGeometryChange();
  for (Particle& p : _particles) {
    p.age += dt;
    p.vel += _config.gravity * dt;
    const double speed = std::hypot(p.vel.x(), p.vel.y());
    if (p.damping > 0.0 && speed > 0.0) {
      const double slowed = std::max(0.0, speed - p.damping * dt);
      p.vel *= slowed / speed;
    }
    p.pos += p.vel * dt;
  }
  std::erase_if(_particles, [](const Particle& p) { return p.age >= p.life; });
  if (_emitting) {
    // A continuous emitter keeps `amount` alive: one birth every
    // lifetime / amount seconds.
    _spawn_debt += dt * _config.amount / std::max(0.01, _config.lifetime);
    while (_spawn_debt >= 1.0) {
      _spawn();
      _spawn_debt -= 1.0;
    }
  }
  QRectF b;
  for (const Particle& p : _particles) {
    const double h = p.size;
    b = b.united(QRectF(p.pos.x() - h, p.pos.y() - h, 2 * h, 2 * h));
  }
  _bounds = b;
  update();
  if (!_emitting && _particles.empty()) {
    _timer.stop();
    emit finished();
    if (_free_when_done) deleteLater();
  }
}

void Particles::_tick() {
  const double dt = _clock.restart() / 1000.0;
  step(std::min(dt, 0.1));  // a stalled frame does not teleport the sparks
}

QColor Particles::color_at(double t) const {
  const QGradientStops& stops = _config.colors;
  if (stops.isEmpty()) return Qt::white;
  if (t <= stops.first().first) return stops.first().second;
  for (int i = 1; i < stops.size(); ++i) {
    if (t <= stops[i].first) {
      const double span = stops[i].first - stops[i - 1].first;
      const double f = span > 0 ? (t - stops[i - 1].first) / span : 1.0;
      return mix(stops[i - 1].second, stops[i].second, f);
    }
  }
  return stops.last().second;
}

QRectF Particles::boundingRect() const { return _bounds; }

void Particles::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
  painter->save();
  painter->setPen(Qt::NoPen);
  painter->setRenderHint(QPainter::Antialiasing, _config.round);
  for (const Particle& p : _particles) {
    painter->setBrush(color_at(p.age / p.life));
    const QRectF r(p.pos.x() - p.size / 2, p.pos.y() - p.size / 2, p.size, p.size);
    if (_config.round) painter->drawEllipse(r);
    else painter->drawRect(r);
  }
  painter->restore();
}

}  // namespace quorne
