#pragma once
#include <QColor>
#include <QRectF>
#include <QVector3D>

class QPainter;

namespace quorne {

class GlowSprites;
class ParticleEmitter;

// One visible thing of the effects layer other than its particles: a ring,
// a flash, a projectile, a bolt, a column of light, a mesh. The layer steps
// it each frame on the game clock, draws the pieces and the particles
// together from the farthest to the nearest, and frees a piece once its
// step says it is over.
class FxPiece {
 public:
  virtual ~FxPiece() = default;

  // Advances by dt seconds; false once the piece is over.
  bool step(double dt) {
    _age += dt;
    return advance(dt);
  }
  double age() const { return _age; }

  // The camera distance that orders the drawing (larger first), or a
  // negative value when nothing shows this frame.
  virtual double distance() const = 0;
  // Draws in reference-screen pixels; `bounds` afterwards covers it.
  virtual void paint(QPainter& painter, GlowSprites& sprites) const = 0;
  virtual QRectF bounds() const = 0;
  // Where a moving piece is now (a trail follows it).
  virtual QVector3D position() const { return {}; }

  // A trail that follows the piece: its emitter is moved with the piece,
  // and stopped and released by the layer when the piece ends.
  ParticleEmitter* trail = nullptr;

 protected:
  virtual bool advance(double dt) = 0;
  double _age = 0.0;
};

// Colour helpers shared by the pieces.
QColor fx_colour(double r, double g, double b, double a = 1.0);
QColor with_alpha(QColor c, double alpha);
// Towards white by k in 0..1: how an emissive surface above the glow
// threshold reads once tone-mapped.
QColor towards_white(QColor c, double k);

}  // namespace quorne
