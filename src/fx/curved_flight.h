#pragma once
#include <QVector3D>

namespace quorne {

// A quadratic Bezier curve from `from` to `to` through the control point
// `control`: the path of the effects' projectiles, arrows and cards.
struct CurvedFlight {
  QVector3D from, control, to;

  QVector3D at(double t) const {
    const float u = float(1.0 - t), s = float(t);
    return from * (u * u) + control * (2 * u * s) + to * (s * s);
  }
  // The direction of travel at t (not normalised).
  QVector3D tangent(double t) const {
    const float u = float(1.0 - t), s = float(t);
    return (control - from) * (2 * u) + (to - control) * (2 * s);
  }
};

}  // namespace quorne
