#pragma once
#include <QColor>
#include <QElapsedTimer>
#include <QGraphicsObject>
#include <QGradientStops>
#include <QPointF>
#include <QTimer>
#include <vector>

#include "fx/particle_emitter.h"

namespace quorne {

// A small 2D particle emitter for sparks, bursts and sparkles. Particles are
// born at the item's origin (within `emission_radius`), move in `direction`
// within `spread` degrees at a speed drawn between the two bounds, are
// slowed by damping, pulled by gravity, and take their colour along their
// life from a ramp. The simulation is the game's one particle system
// (`ParticleEmitter`, shared with the 3D effects layer), run in the item's
// plane.
class Particles : public QGraphicsObject {
  Q_OBJECT
 public:
  struct Config {
    int amount = 16;            // alive at once (continuous) or per burst
    double lifetime = 1.0;      // seconds
    bool one_shot = false;      // a single burst of `amount`
    double emission_radius = 0; // born within this distance of the origin
    double direction = -90.0;   // degrees, 0 = right, -90 = up (scene y grows down)
    double spread = 180.0;      // half-angle in degrees; 180 = every direction
    double speed_min = 50, speed_max = 100;
    double damping_min = 0, damping_max = 0;  // units per second per second, against motion
    QPointF gravity{0, 0};      // units per second per second
    double size_min = 2, size_max = 4;
    QGradientStops colors{{0.0, Qt::white}, {1.0, QColor(255, 255, 255, 0)}};
    bool round = false;         // discs instead of pixel squares
    // When given, each particle is born at one of these points (drawn at
    // random), within emission_radius of it: sparks along an outline.
    std::vector<QPointF> emission_points;
  };

  explicit Particles(const Config& config, QGraphicsItem* parent = nullptr);

  const Config& config() const { return _config; }
  // Starts emitting (a burst for one-shot emitters); with `restart` the
  // particles alive are dropped first.
  void emit_now(bool restart = true);
  // Stops emitting; the particles alive live out their lives.
  void stop();
  bool emitting() const { return _sim.emitting(); }
  int alive() const { return _sim.alive(); }
  // Advances the simulation by dt seconds (the frame timer calls it).
  void step(double dt);
  // Drops itself once a one-shot burst has ended.
  void set_free_when_done(bool on) { _free_when_done = on; }
  // The colour of the ramp at a fraction of life.
  QColor color_at(double t) const { return _sim.color_at(t); }

  QRectF boundingRect() const override;
  void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

 signals:
  void finished();

 private:
  static ParticleEmitter::Config _simulation(const Config& c);
  void _tick();

  Config _config;
  ParticleEmitter _sim;
  bool _free_when_done = false;
  QRectF _bounds;
  QTimer _timer;
  QElapsedTimer _clock;
};

}  // namespace quorne
