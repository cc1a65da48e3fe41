/*
 * Simulates particles held by value in one vector, each keeping the position, speed and life drawn
 * for it at birth. An emitter is idle until start(), which releases the first share of a one-shot
 * burst; step() then moves the live particles, removes the dead and adds new births, in that
 * order. Continuous emitters carry a fractional debt of births between steps, while bursts compare
 * the time since start() with a release window. The birth counter is shared by all emitters, so
 * ages can be compared between them.
 */
#include "fx/particle_emitter.h"

#include <QRandomGenerator>
#include <QtMath>
#include <algorithm>
#include <atomic>
#include <cmath>

namespace quorne {

namespace {

double uniform(double lo, double hi) {
  // Equal or reversed bounds give `lo`, so a fixed value needs no special case.
  if (hi <= lo) return lo;
  return lo + QRandomGenerator::global()->generateDouble() * (hi - lo);
}

QColor mix(const QColor& a, const QColor& b, double t) {
  auto lerp = [t](double x, double y) { return x + (y - x) * t; };
  return QColor::fromRgbF(float(lerp(a.redF(), b.redF())), float(lerp(a.greenF(), b.greenF())),
                          float(lerp(a.blueF(), b.blueF())), float(lerp(a.alphaF(), b.alphaF())));
}

// Births are numbered across every emitter so that a layer over its cap
// can drop the oldest particles first, whichever emitter holds them.
std::atomic<uint64_t> next_birth{1};

constexpr double FRAME_S = 1.0 / 60.0;
constexpr double SHRINK_FROM = 0.7;

}  // namespace

ParticleEmitter::ParticleEmitter(const Config& config, QVector3D position)
    : _config(config), _position(position) {}

void ParticleEmitter::start(bool restart) {
  if (restart) _particles.clear();
  _emitting = true;
  _spawn_debt = 0.0;
  _age = 0.0;
  if (_config.one_shot) {
    const double share = std::clamp(_config.explosiveness, 0.0, 1.0);
    // The small subtraction stops rounding noise from adding a particle: 100 * 0.07 comes out just
    // above 7 and would otherwise round up to 8.
    const int now = int(std::ceil(_config.amount * share - 1e-9));
    for (int i = 0; i < now; ++i) _spawn();
    _burst_left = _config.amount - now;
    if (_burst_left <= 0) _emitting = false;
  }
}

QVector3D ParticleEmitter::_random_direction() const {
  const double spread = qDegreesToRadians(std::clamp(_config.spread, 0.0, 180.0));
  QVector3D dir = _config.direction.normalized();
  if (dir.isNull()) dir = QVector3D(0, 1, 0);
  if (_config.planar) {
    // Planar emitters turn the xy angle of the direction by up to `spread` either way; its z is
    // ignored.
    const double a = std::atan2(dir.y(), dir.x()) + uniform(-spread, spread);
    return QVector3D(float(std::cos(a)), float(std::sin(a)), 0.0f);
  }
  // Uniform over the spherical cap of half-angle `spread` around dir.
  const double cos_t = uniform(std::cos(spread), 1.0);
  // Rounding can push cos_t * cos_t slightly past 1, hence the floor before the root.
  const double sin_t = std::sqrt(std::max(0.0, 1.0 - cos_t * cos_t));
  const double phi = uniform(0.0, 2.0 * M_PI);
  // The helper must not be parallel to dir, or the cross product would vanish and leave no axes to
  // spread along; near the vertical the x axis takes over.
  const QVector3D helper = std::abs(dir.y()) < 0.9f ? QVector3D(0, 1, 0) : QVector3D(1, 0, 0);
  const QVector3D u = QVector3D::crossProduct(dir, helper).normalized();
  const QVector3D v = QVector3D::crossProduct(dir, u);
  return dir * float(cos_t) + u * float(sin_t * std::cos(phi)) + v * float(sin_t * std::sin(phi));
}

void ParticleEmitter::_spawn() {
  Particle p;
  QVector3D offset;
  const QVector3D& box = _config.emission_box;
  if (!box.isNull()) {
    offset = QVector3D(float(uniform(-box.x(), box.x())), float(uniform(-box.y(), box.y())),
                       float(uniform(-box.z(), box.z())));
  } else if (_config.emission_radius > 0) {
    // Uniform within the ball (or the disc): the radius grows as the
    // cube (square) root of a uniform draw.
    const double r = _config.emission_radius * (_config.planar ? std::sqrt(uniform(0.0, 1.0))
                                                               : std::cbrt(uniform(0.0, 1.0)));
    QVector3D d;
    if (_config.planar) {
      const double a = uniform(0.0, 2.0 * M_PI);
      d = QVector3D(float(std::cos(a)), float(std::sin(a)), 0.0f);
    } else {
      // Drawing the height z and the angle uniformly spreads points evenly over a sphere; drawing
      // two angles would crowd them at the poles.
      const double z = uniform(-1.0, 1.0), a = uniform(0.0, 2.0 * M_PI), s = std::sqrt(1.0 - z * z);
      d = QVector3D(float(s * std::cos(a)), float(s * std::sin(a)), float(z));
    }
    offset = d * float(r);
  }
  if (!_config.emission_points.empty()) {
    const auto n = _config.emission_points.size();
    // The point is added to the box or radius offset, so both apply together. The min guards the
    // index should rounding bring the draw up to n.
    offset += _config.emission_points[std::min(n - 1, size_t(uniform(0.0, double(n))))];
  }
  p.pos = _position + offset;
  p.vel = _random_direction() * float(uniform(_config.speed_min, _config.speed_max));
  // The floor keeps the life above zero, since size_at() divides by it.
  p.life = float(std::max(0.01, _config.lifetime));
  p.size = float(uniform(_config.size_min, _config.size_max));
  p.damping = float(uniform(_config.damping_min, _config.damping_max));
  if (_config.spin_max > 0) {
    p.angle = float(uniform(0.0, 360.0));
    p.spin = float(uniform(-_config.spin_max, _config.spin_max));
  }
  p.birth = next_birth++;
  _particles.push_back(p);
}

void ParticleEmitter::step(double dt) {
  // Written as a negation so that a NaN dt is turned away too, along with zero and negative steps.
  if (!(dt > 0.0)) return;
  _age += dt;
  const QVector3D pull = _config.gravity * float(dt);
  for (Particle& p : _particles) {
    p.age += float(dt);
    p.vel += pull;
    if (p.damping > 0.0f) {
      const float speed = p.vel.length();
      // Damping takes a fixed amount of speed and keeps the direction: speed 5, damping 4 and dt
      // 0.5 leave 3, a factor of 0.6. The floor at 0 stops a particle instead of reversing it.
      if (speed > 0.0f) p.vel *= std::max(0.0f, speed - p.damping * float(dt)) / speed;
    }
    p.pos += p.vel * float(dt);
    p.angle += p.spin * float(dt);
  }
  // The dead go before new births, so a newborn stays unmoved at its birth place until the next
  // step.
  std::erase_if(_particles, [](const Particle& p) { return p.age >= p.life; });
  if (!_emitting) return;
  const double life = std::max(0.01, _config.lifetime);
  if (_config.one_shot) {
    // The rest of a burst comes out over the first part of the lifetime.
    const double window = std::max(FRAME_S, life * (1.0 - std::clamp(_config.explosiveness, 0.0, 1.0)));
    const int total_rest = _config.amount - int(std::ceil(_config.amount * _config.explosiveness - 1e-9));
    const int released = total_rest - _burst_left;
    // With amount 16, explosiveness 0.5 and a lifetime of 1 s, start() releases 8 and the window
    // is 0.5 s; at age 0.25 s half of the other 8 are due, less those already released.
    const int due = int(total_rest * std::min(1.0, _age / window)) - released;
    for (int i = 0; i < due; ++i) _spawn();
    _burst_left -= std::max(0, due);
    if (_burst_left <= 0) _emitting = false;
    return;
  }
  // A continuous emitter keeps `amount` alive: one birth every
  // lifetime / amount seconds.
  _spawn_debt += dt * _config.amount / life;
  // The fraction left over is kept, so the rate does not depend on the frame length: 16 per second
  // over 0.1 s adds 1.6, giving one birth and 0.6 carried on.
  while (_spawn_debt >= 1.0) {
    _spawn();
    _spawn_debt -= 1.0;
  }
}

void ParticleEmitter::prerun(double seconds) {
  // Rounds up to whole frames: 0.04 s runs three steps. It emits only if start() was called
  // before.
  for (double done = 0; done < seconds; done += FRAME_S) step(FRAME_S);
}

int ParticleEmitter::drop_born_before(uint64_t birth) {
  const auto before = _particles.size();
  std::erase_if(_particles, [birth](const Particle& p) { return p.birth < birth; });
  return int(before - _particles.size());
}

QColor ParticleEmitter::color_at(double t) const {
  const QGradientStops& stops = _config.colors;
  if (stops.isEmpty()) return Qt::white;
  if (t <= stops.first().first) return stops.first().second;
  // Takes the first stop at or past t, so the stops must be in ascending order; outside the ramp
  // the end colours hold.
  for (int i = 1; i < stops.size(); ++i) {
    if (t <= stops[i].first) {
      const double span = stops[i].first - stops[i - 1].first;
      const double f = span > 0 ? (t - stops[i - 1].first) / span : 1.0;
      return mix(stops[i - 1].second, stops[i].second, f);
    }
  }
  return stops.last().second;
}

double ParticleEmitter::size_at(const Particle& p) const {
  if (!_config.shrink_tail) return p.size;
  const double t = p.age / p.life;
  if (t <= SHRINK_FROM) return p.size;
  // At t = 0.85 half of the shrinking stretch is over, so the size is halved.
  return p.size * std::max(0.0, 1.0 - (t - SHRINK_FROM) / (1.0 - SHRINK_FROM));
}

}  // namespace quorne
