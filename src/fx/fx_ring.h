#pragma once
#include <QPointF>
#include <QVector3D>

#include "fx/fx_piece.h"

namespace quorne {

// A thin glowing torus (outer radius 0.5, inner 0.5 - thickness, in units
// before scaling) lying in the xz plane, tilted about x by `tilt` degrees
// (90 faces the camera), scaled from `from` to `to` with a fast-then-slow
// exponential ease over `duration` seconds while its opacity and glow fall
// to 0; removed 0.1 s after. It may rise and turn about its own axis.
// Drawn as the torus seen from the camera, an ellipse: a soft additive
// band for the glow (a gradient, so no antialiasing is needed) under the
// antialiased band of the tube.
class FxRing : public FxPiece {
 public:
  struct Look {
    QVector3D centre;
    QColor colour;
    double tilt = 70, from = 0.2, to = 1.6, duration = 0.3;
    double thickness = 0.08, energy = 4.0;
    double rise = 0.0;   // units gained over the duration
    double turns = 0.0;  // about its own axis over the duration
  };
  static constexpr double LINGER = 0.1;

  explicit FxRing(const Look& look) : _look(look) { _project(); }

  const Look& look() const { return _look; }
  // The current scale factor (from .. to) and opacity.
  double size() const;
  double opacity() const;

  double distance() const override { return _distance; }
  void paint(QPainter& painter, GlowSprites& sprites) const override;
  QRectF bounds() const override { return _bounds; }

 protected:
  bool advance(double) override;

 private:
  void _project();
  double _glow_width() const;

  Look _look;
  QPointF _centre;
  double _rx = 0, _ry = 0, _pen = 0, _turn = 0, _distance = -1;
  QRectF _bounds;
};

}  // namespace quorne
