#pragma once
#include <cstdint>
#include <vector>

#include <QColor>
#include <QGradientStops>
#include <QVector3D>

namespace quorne {

// The game's one particle simulation: the 2D sparks of the widgets
// (`Particles`) and the bursts, trails, smoke and embers of the 3D effects
// layer (`Fx3D`) are both emitters of this class. Particles live in the
// emitter's world space, so moving `position` leaves a trail behind.
//
// Each particle is born within `emission_radius` of the emitter (a ball, or
// a disc when `planar`), or within the box `emission_box` when it is not
// empty, moves in `direction` within `spread` degrees (half-angle of the
// cone; 180 = every direction) at a speed between the two bounds, is slowed
// by a damping drawn between its bounds, pulled by gravity, coloured along
// the ramp by its age and turned by its spin. Every draw comes from the
// process-wide unseeded generator: particles are decoration and never touch
// a match's generator.
class ParticleEmitter {
 public:
  struct Config {
    int amount = 16;             // alive at once (continuous) or per burst
    double lifetime = 1.0;       // seconds
    bool one_shot = false;       // a single burst of `amount`
    // Of a burst, the share released at once; the rest follows over the
    // first (1 - explosiveness) of the lifetime.
    double explosiveness = 1.0;
    double emission_radius = 0;
    QVector3D emission_box;      // half extents; zero: use the radius
    std::vector<QVector3D> emission_points;  // born around one of these, drawn at random
    bool planar = false;         // directions and the emission disc in the xy plane
    QVector3D direction{0, 1, 0};
    double spread = 180.0;
    double speed_min = 2, speed_max = 5;
    QVector3D gravity;
    double damping_min = 0, damping_max = 0;  // speed lost per second
    double size_min = 1, size_max = 1;
    bool shrink_tail = false;    // full size until 70 % of the life, then down to 0
    double spin_max = 0;         // degrees per second, either way
    QGradientStops colors{{0.0, Qt::white}, {1.0, QColor(255, 255, 255, 0)}};
  };

  struct Particle {
    QVector3D pos, vel;
    float age = 0, life = 1, size = 1, damping = 0, angle = 0, spin = 0;
    uint64_t birth = 0;  // order of birth over the whole process: the oldest go first
  };

  explicit ParticleEmitter(const Config& config, QVector3D position = {});

  const Config& config() const { return _config; }
  QVector3D position() const { return _position; }
  void set_position(QVector3D p) { _position = p; }

  // Starts emitting (the burst of a one-shot emitter); with `restart` the
  // live particles are dropped first.
  void start(bool restart = true);
  // Stops emitting; the live particles live out their lives.
  void stop() { _emitting = false; }
  // Stops and drops every particle.
  void reset() {
    _emitting = false;
    _particles.clear();
  }
  bool emitting() const { return _emitting; }
  // Nothing more will come from it: emission over and no particle alive.
  bool finished() const { return !_emitting && _particles.empty(); }

  // Advances by dt seconds: ages, moves, drops the dead, emits.
  void step(double dt);
  // Runs the simulation for `seconds` in steps of a frame (an emitter that
  // starts already full).
  void prerun(double seconds);

  int alive() const { return int(_particles.size()); }
  const std::vector<Particle>& particles() const { return _particles; }
  // Drops every particle born before `birth`; returns how many went.
  int drop_born_before(uint64_t birth);

  // The colour of the ramp at a fraction of life, and a particle's size
  // factor at its age (the shrinking tail).
  QColor color_at(double t) const;
  double size_at(const Particle& p) const;

  // Set by the owner once it no longer needs the emitter: a layer frees a
  // released emitter when it has finished.
  bool released() const { return _released; }
  void release() { _released = true; }

 private:
  void _spawn();
  QVector3D _random_direction() const;

  Config _config;
  QVector3D _position;
  std::vector<Particle> _particles;
  bool _emitting = false;
  bool _released = false;
  double _spawn_debt = 0.0;
  double _age = 0.0;     // since start()
  int _burst_left = 0;   // of a one-shot burst, particles still to release
};

}  // namespace quorne
