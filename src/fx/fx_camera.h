#pragma once
#include <optional>

#include <QPointF>
#include <QVector3D>

namespace quorne {

// The effects layer's camera: a perspective camera on the axis through the
// screen centre, looking towards -z, with a vertical field of view of 50
// degrees, placed so that the plane z = 0 fills the 720-pixel height of
// the 1280 x 720 reference screen exactly (100 pixels per unit there).
class FxCamera {
 public:
  static constexpr double FOV_DEGREES = 50.0;
  static constexpr double HALF_HEIGHT = 3.6;  // units the plane z = 0 shows above the centre
  static constexpr double FAR = 100.0;
  static constexpr double NEAR = 0.05;
  static constexpr double WIDTH = 1280.0, HEIGHT = 720.0;

  struct Projected {
    QPointF at;        // reference-screen pixels
    double scale;      // pixels per world unit at that depth
    double distance;   // from the camera along its axis: the sort key
  };

  // The camera's height above the plane z = 0: 3.6 / tan 25 degrees.
  static double eye_z();
  // Pixels per unit at distance 1 from the camera.
  static double focal();

  // The reference point (x, y) at depth z: 100 pixels per unit, y up,
  // the screen centre at the origin, positive depths towards the viewer.
  static QVector3D to3d(QPointF p, double depth = 0.0);
  // Where a world point shows, or nothing behind the near plane or beyond
  // the far limit.
  static std::optional<Projected> project(QVector3D world);
};

}  // namespace quorne
