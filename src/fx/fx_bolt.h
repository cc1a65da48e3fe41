#pragma once
#include <vector>

#include <QPointF>
#include <QVector3D>

#include "fx/fx_piece.h"

namespace quorne {

// One flicker of a lightning bolt: a chain of glowing cylinders through
// `points`, the i-th of radius radii[i % size], shown for `duration`.
// Drawn as projected strokes: a wide additive glow under a white-violet
// core.
class FxBolt : public FxPiece {
 public:
  FxBolt(std::vector<QVector3D> points, std::vector<double> radii, QColor colour, double duration);

  // A zigzag of `segments` from a to b: inner points shifted at random by
  // up to +-side across the line and up to `towards` towards the viewer,
  // most in the middle.
  static std::vector<QVector3D> zigzag(QVector3D a, QVector3D b, int segments, double side, double towards);

  double distance() const override { return _distance; }
  void paint(QPainter& painter, GlowSprites& sprites) const override;
  QRectF bounds() const override { return _bounds; }

 protected:
  bool advance(double) override { return _age < _duration; }

 private:
  struct Stroke {
    QPointF a, b;
    double width;
  };
  std::vector<Stroke> _strokes;
  QColor _colour;
  double _duration, _distance = -1;
  QRectF _bounds;
};

}  // namespace quorne
