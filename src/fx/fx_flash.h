#pragma once
#include <QVector3D>

#include "fx/fx_piece.h"

namespace quorne {

// A point light of range 4 one unit in front of a point, its energy falling
// to 0 over `duration`. There is no lit surface to shade in a 2D scene, so
// it shows as what it does to the widgets under it: an additive glow
// (a pre-rendered sprite) brightest at the light, half its range wide.
class FxFlash : public FxPiece {
 public:
  static constexpr double RANGE = 4.0;

  FxFlash(QVector3D at, QColor colour, double energy, double duration);

  double energy() const;
  double distance() const override { return _distance; }
  void paint(QPainter& painter, GlowSprites& sprites) const override;
  QRectF bounds() const override { return _bounds; }

 protected:
  bool advance(double) override { return _age < _duration; }

 private:
  QVector3D _at;
  QColor _colour;
  double _energy, _duration;
  double _distance = -1, _radius = 0;
  QRectF _bounds;
};

}  // namespace quorne
