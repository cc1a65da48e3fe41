#pragma once
#include <QVector3D>

#include "fx/fx_piece.h"

namespace quorne {

// A translucent column of light (a cylinder about the vertical axis,
// centred on its point) that opens, stays and closes: its radius grows
// from 0 over `open`, holds for `stay` and shrinks back over `close`.
// Drawn additively as a pre-rendered rim-lit strip, the cylinder seen
// from the front.
class FxColumn : public FxPiece {
 public:
  FxColumn(QVector3D centre, QColor colour, double radius, double height, double open, double stay,
           double close);

  // 0..1: how far open the column is now.
  double openness() const;

  double distance() const override { return _distance; }
  void paint(QPainter& painter, GlowSprites& sprites) const override;
  QRectF bounds() const override { return _full; }

 protected:
  bool advance(double) override { return _age < _open + _stay + _close; }

 private:
  QColor _colour;
  double _open, _stay, _close;
  double _distance = -1;
  QRectF _full;  // the column wide open
};

}  // namespace quorne
