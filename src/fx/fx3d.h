#pragma once
#include <functional>
#include <memory>
#include <vector>

#include <QColor>
#include <QElapsedTimer>
#include <QGraphicsObject>
#include <QPixmap>
#include <QPointF>
#include <QPointer>
#include <QString>
#include <QVector3D>
#ifndef Q_MOC_RUN  // moc cannot parse the C++20 library headers
#include <qcoro/qcorotask.h>
#endif

#include "fx/glow_sprites.h"
#include "fx/particle_emitter.h"

namespace quorne {

class FxPiece;
class TimeScale;

// The layer of 3D effects drawn over a screen: projectiles, explosions,
// heal and buff glows, frost, lightning, portals, shield breaks, card
// draws, embers and fireworks. Callers give positions in the 1280 x 720
// reference space; the layer maps them into a small 3D world of its own
// (FxCamera) and draws it with QPainter, sorted back to front.
//
// It runs on the game clock: its pieces and particles move with the scaled,
// pausable time, and an operation that has a length returns after it, in
// scaled seconds (ScaledWait). Every piece frees itself at its time; only
// the embers emitter stays until the layer goes. Decoration only: all its
// randomness comes from the process-wide unseeded generator.
//
// With drawing off (the "--no-fx" flag, or set_drawing(false)) the
// operations create nothing and draw nothing, but play their sounds and
// keep their waits, so a match runs the same either way.
class Fx3D : public QGraphicsObject {
  Q_OBJECT
 public:
  static constexpr int MAX_PARTICLES = 3000;
  // At most this many repaints a second while only ambient emitters live:
  // the idle menu's embers drift slowly, and each of their frames costs
  // the view a repaint of ninety scattered spots (measured at 16 a second:
  // about 4 % of a core, 7 % at 21; 12 a second saved little).
  static constexpr int AMBIENT_FPS = 16;

  // `clock` defaults to the game's; tests pass their own.
  explicit Fx3D(QGraphicsItem* parent = nullptr, TimeScale* clock = nullptr);
  ~Fx3D() override;

  // The reference point (x, y) at depth z in the effects' own world:
  // 100 pixels per unit, y up, the screen centre at the origin.
  static QVector3D to3d(QPointF p, double depth = 0.0);

  // Each operation returns after the time a caller waits for it (the
  // visuals may go on a little longer).
  QCoro::Task<> impact(QPointF at, QColor colour = QColor::fromRgbF(1.0, 0.9, 0.6));
  QCoro::Task<> explosion(QPointF at, std::vector<QColor> colours, double scale = 1.0);
  QCoro::Task<> fireball(QPointF from, QPointF to);
  QCoro::Task<> lightning(QPointF from, QPointF to);
  QCoro::Task<> heal(QPointF at);
  QCoro::Task<> buff(QPointF at);
  QCoro::Task<> frost(std::vector<QPointF> targets);
  QCoro::Task<> arrow(QPointF from, QPointF to);
  QCoro::Task<> summon(QPointF at);
  QCoro::Task<> shield_pop(QPointF at);
  QCoro::Task<> death(QPointF at);
  QCoro::Task<> dragon_fire(QPointF from, std::vector<QPointF> targets);
  QCoro::Task<> draw_cards(QPointF from, QPointF to, int count = 1, QPixmap back = QPixmap());
  QCoro::Task<> fireworks(int count = 6);
  // The effect an effect record names, from the source to its targets;
  // an unknown name plays nothing.
  QCoro::Task<> play_card_fx(QString fx, QPointF source, std::vector<QPointF> targets);
  // A continuous rise of embers from below the screen, already full. The
  // layer owns the emitter; it lives until the layer goes.
  ParticleEmitter* ambient_embers();

  // The building blocks the effects are made of (public for the tools
  // that measure the layer). A burst's particles are small cubes of
  // CUBE units times a size between 0.5 and 1.2 times `size`, shrinking
  // after 70 % of their life, spinning up to 540 degrees a second, damped
  // by 1 to 3; a one-shot burst releases 90 % at once. The effects write
  // their looks with designated initializers, so the fields keep this order.
  struct BurstLook {
    int amount = 20;
    double life = 1.0, size = 1.0, radius = 0.1, spread = 180;
    double speed_min = 2, speed_max = 5;
    QVector3D direction{0, 1, 0};
    QVector3D gravity{0, -6, 0};
    std::vector<QColor> colours{};
    bool one_shot = true;
    double explosiveness = 0.9;
    QVector3D box{};
  };
  ParticleEmitter* burst(QVector3D at, const BurstLook& look);
  FxPiece* add(FxPiece* piece);
  void ring(QVector3D centre, QColor colour, double tilt, double from, double to, double duration,
             double rise = 0, double turns = 0, double thickness = 0.08);
  void flash(QVector3D at, QColor colour, double energy, double duration);
  void projectile(QPointF from, QPointF to, double radius, QColor colour, double seconds, double arc_depth);

  // Drawing on or off (off: operations create nothing, waits unchanged).
  bool drawing() const { return _drawing; }
  void set_drawing(bool on);

  // What lives now: particles of every emitter, pieces (rings, flashes,
  // meshes, ...), emitters, and actions scheduled for later.
  int live_particles() const;
  int live_pieces() const { return int(_pieces.size()); }
  int live_emitters() const { return int(_emitters.size()); }
  int scheduled() const { return int(_later.size()); }
  // Effects started so far (tests check that callers reach the layer).
  int started() const { return _started; }
  // The cards of draw_cards shown now, in reference pixels, and whether
  // each has landed.
  struct CardShown {
    QPointF at;
    bool landed;
  };
  std::vector<CardShown> flying_cards() const;
  // Frames prepared so far (each one a repaint request).
  int frames() const { return _frames; }
  // The area drawn last frame (what was repainted around it).
  QRectF drawn_area() const { return _drawn_area; }

  // Moves the layer's world by dt scaled seconds (the clock's ticks call
  // it; tools that drive frames by hand may too).
  void step(double dt);

  QRectF boundingRect() const override;
  void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override;

 private:
  struct Later {
    double at;
    std::function<void()> run;
  };
  TimeScale* _time() const;
  void _on_tick(double real_ms);
  void _advance(double dt);
  void _after(double seconds, std::function<void()> run);
  void _sound(const char* name) const;
  bool _begin(const char* sound = nullptr);

  // Steps the effects share: a moving piece with the trail it carries,
  // and sparks with a ring growing from the point they burst from.
  FxPiece* _trailed(FxPiece* piece, QVector3D at, BurstLook trail);
  void _hit(QVector3D at, const BurstLook& sparks, QColor colour, double tilt, double reach, double duration);
  void _impact_now(QPointF at, QColor colour);
  void _explosion_now(QPointF at, const std::vector<QColor>& colours, double scale);
  void _firework_now();

  void _enforce_cap();
  void _prepare();
  void _repaint();
  bool _ambient_only() const;

  // A particle as drawn this frame: a small cube seen as a turned square.
  struct Dot {
    QPointF corners[4];
    QColor colour;
    float distance;
    bool square;  // drawn unturned
    uint64_t birth;
  };
  struct Spot {
    uint64_t birth;
    QRectF rect;
  };

  QPointer<TimeScale> _clock;
  bool _drawing = true;
  int _started = 0;
  double _now = 0.0;         // the layer's own scaled, pausable time
  double _last_clock = -1.0;
  double _ambient_real_ms = 0.0;
  std::vector<std::unique_ptr<FxPiece>> _pieces;
  std::vector<std::unique_ptr<ParticleEmitter>> _emitters;
  std::vector<ParticleEmitter*> _ambient;  // kept for the layer's life
  std::vector<Later> _later;
  GlowSprites _sprites;
  QPixmap _default_back;
  std::vector<Dot> _dots;
  QRectF _drawn_area;
  double _pending_dt = 0.0;
  int _frames = 0;
  std::vector<Spot> _last_spots;  // the embers' spots of the last frame, by birth
};

}  // namespace quorne
