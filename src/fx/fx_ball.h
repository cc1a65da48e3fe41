#pragma once
#include "fx/curved_flight.h"
#include "fx/fx_piece.h"

namespace quorne {

// A projectile: a glowing sphere (emission 6) inside a translucent shell of
// 1.6 times its radius that spins and pulses (1 +- 0.15), carrying a point
// light (energy 3, range 3), flying along a curved flight with an easing
// in. In 2D: the light and the bloom are additive sprites, the shell a
// translucent disc with a turning highlight, the sphere a radial gradient
// that is white at its heart.
class FxBall : public FxPiece {
 public:
  FxBall(const CurvedFlight& flight, double radius, QColor colour, double duration);

  QVector3D position() const override;
  bool arrived() const { return _age >= _duration; }

  double distance() const override { return _distance; }
  void paint(QPainter& painter, GlowSprites& sprites) const override;
  QRectF bounds() const override { return _bounds; }

 protected:
  bool advance(double) override;

 private:
  void _project();

  CurvedFlight _flight;
  double _radius;
  QColor _colour;
  double _duration;
  QPointF _at;
  double _scale = 0, _distance = -1;
  QRectF _bounds;
};

}  // namespace quorne
