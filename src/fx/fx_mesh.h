#pragma once
#include <vector>

#include <QPixmap>
#include <QQuaternion>
#include <QVector3D>

#include "fx/curved_flight.h"
#include "fx/fx_piece.h"

namespace quorne {

// A small solid of flat polygons moved along a curved flight: the ice
// shards, the arrow, the golden shards of a broken shield and the tumbling
// card of a draw. Each frame its vertices are turned and placed, every
// face is shaded flat from the scene's lights (a directional light turned
// -40 degrees about x and 35 about y, energy 1.3, and an ambient light
// (0.7, 0.7, 0.8) at 0.8), and the faces are drawn from the farthest to
// the nearest. Glass is translucent with lit edges; glowing faces add their
// colour and a bloom sprite around the mesh.
class FxMesh : public FxPiece {
 public:
  struct Material {
    QColor colour;
    double alpha = 1.0;
    double emission = 0.0;  // added light, in units of the colour
    bool glass = false;     // translucent with bright rims, seen from both sides
  };
  struct Face {
    std::vector<int> v;
    int material = 0;
  };
  struct Motion {
    CurvedFlight flight;
    double duration = 0.5;
    bool ease_in = false;              // accelerating (falling) rather than linear
    QVector3D spin_axis{0, 1, 0};      // world axis of the turning
    double spin_turns = 0;             // over the flight
    bool along_path = false;           // the local +x axis follows the direction of travel
    double roll_turns = 0;             // about the local +x axis, over the flight
    double hold = 0;                   // seconds shown at the end before it goes
    double fade = 0;                   // of the flight's end (and hold), seconds of fading
  };

  FxMesh(std::vector<QVector3D> vertices, std::vector<Face> faces, std::vector<Material> materials,
         const Motion& motion, bool double_sided = false);

  // The solids of the effects, in local units.
  static FxMesh* ice_shard(const Motion& m);       // a five-sided cone, point down
  static FxMesh* arrow(const Motion& m);           // wooden shaft, glowing steel tip, fletching on -x
  static FxMesh* gold_shard(const Motion& m);      // a small flat triangle
  static FxMesh* card(const Motion& m, QPixmap back);  // 0.8 x 1.12, the picture on both sides

  bool is_card() const { return _card; }
  // Where it is on its flight, 0..1.
  double progress() const;
  QVector3D position() const override;
  // Over: the flight, the hold and the fade have passed, or ended early.
  void end() { _ended = true; }
  // A bloom around the mesh (glowing materials), radius in units.
  void set_bloom(QColor colour, double radius) {
    _bloom = colour;
    _bloom_radius = radius;
  }

  double distance() const override { return _distance; }
  void paint(QPainter& painter, GlowSprites& sprites) const override;
  QRectF bounds() const override { return _bounds; }

  // The light direction (pointing towards the light) and the flat shading
  // of a face of that normal, exposed for the tests of the shading.
  static QVector3D towards_light();
  static QColor shade(const Material& m, QVector3D normal);

 protected:
  bool advance(double) override;

 private:
  struct Drawn {
    QPolygonF polygon;
    QColor fill;
    bool rim;
    double distance;
    int face;
  };
  QQuaternion _orientation() const;
  void _project();

  std::vector<QVector3D> _vertices;
  std::vector<Face> _faces;
  std::vector<Material> _materials;
  Motion _motion;
  bool _double_sided;
  bool _ended = false;
  bool _card = false;
  QPixmap _texture;  // drawn on face 0 (a quad) when set
  QColor _bloom;
  double _bloom_radius = 0;

  std::vector<Drawn> _drawn;
  QPointF _centre;
  double _scale = 0, _distance = -1, _opacity = 1;
  QRectF _bounds;
};

}  // namespace quorne
