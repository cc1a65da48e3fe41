/*
 * Converts between reference-screen pixels and world units; at depth 0 project() undoes to3d().
 */
#include "fx/fx_camera.h"

#include <cmath>

namespace quorne {

double FxCamera::eye_z() {
  static const double z = HALF_HEIGHT / std::tan(FOV_DEGREES / 2.0 * M_PI / 180.0);
  return z;
}

double FxCamera::focal() {
  static const double f = (HEIGHT / 2.0) / std::tan(FOV_DEGREES / 2.0 * M_PI / 180.0);
  return f;
}

QVector3D FxCamera::to3d(QPointF p, double depth) {
  return QVector3D(float((p.x() - WIDTH / 2) / 100.0), float(-(p.y() - HEIGHT / 2) / 100.0), float(depth));
}

std::optional<FxCamera::Projected> FxCamera::project(QVector3D world) {
  // At z = 0 the distance is about 7.72 and the scale 772 / 7.72 = 100; at z = 1 the scale grows
  // to about 115.
  const double d = eye_z() - world.z();
  if (d < NEAR || d > FAR) return std::nullopt;
  const double s = focal() / d;
  return Projected{QPointF(WIDTH / 2 + world.x() * s, HEIGHT / 2 - world.y() * s), s, d};
}

}  // namespace quorne
