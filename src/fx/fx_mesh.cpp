/*
 * Turns, lights and paints small polygon solids with a 2D painter. On each advance() _project()
 * places the vertices from position() and _orientation(), drops faces that cannot be shown, shades
 * the rest and sorts them by depth into _drawn; paint() replays that list over the bloom. The list
 * is rebuilt from the unchanged local vertices each time, so rounding errors do not add up from
 * frame to frame.
 */
#include "fx/fx_mesh.h"

#include <QPainter>
#include <QTransform>
#include <algorithm>
#include <cmath>

#include "fx/fx_camera.h"
#include "fx/glow_sprites.h"

namespace quorne {

namespace {

constexpr double LIGHT_ENERGY = 1.3;
constexpr double AMBIENT_ENERGY = 0.8;
const QVector3D AMBIENT(0.7f, 0.7f, 0.8f);
constexpr double GLASS_ALPHA = 0.45;
constexpr double GLASS_EMISSION = 0.8;

}  // namespace

FxMesh::FxMesh(std::vector<QVector3D> vertices, std::vector<Face> faces, std::vector<Material> materials,
               const Motion& motion, bool double_sided)
    : _vertices(std::move(vertices)),
      _faces(std::move(faces)),
      _materials(std::move(materials)),
      _motion(motion),
      _double_sided(double_sided) {
  // At least one material must exist: _project() clamps face materials to 0..size - 1, a range
  // that an empty list would turn upside down.
  if (_materials.empty()) _materials.push_back(Material{QColor(255, 255, 255)});
  _motion.duration = std::max(1e-3, _motion.duration);
  _project();
}

QVector3D FxMesh::towards_light() {
  // The light shines along -z turned -40 degrees about x, then 35 about y.
  static const QVector3D dir = (QQuaternion::fromAxisAndAngle(0, 1, 0, 35) *
                                QQuaternion::fromAxisAndAngle(1, 0, 0, -40))
                                   .rotatedVector(QVector3D(0, 0, -1));
  return -dir;
}

// For a white face turned straight to the light, red comes to 0.7 * 0.8 + 1.3 = 1.86 before
// clipping; turned away it keeps the ambient 0.56. Glass gets at least 0.8 emission and at most
// 0.45 alpha, whatever its material says.
QColor FxMesh::shade(const Material& m, QVector3D normal) {
  const double diffuse = std::max(0.0f, QVector3D::dotProduct(normal.normalized(), towards_light())) * LIGHT_ENERGY;
  const double emission = m.glass ? std::max(m.emission, GLASS_EMISSION) : m.emission;
  auto channel = [&](double c, double ambient) {
    // Linear tone mapping: the sum, clipped.
    return c * (ambient * AMBIENT_ENERGY + diffuse) + c * emission;
  };
  const QColor& c = m.colour;
  const double alpha = m.glass ? std::min(m.alpha, GLASS_ALPHA) : m.alpha;
  return fx_colour(channel(c.redF(), AMBIENT.x()), channel(c.greenF(), AMBIENT.y()),
                   channel(c.blueF(), AMBIENT.z()), alpha);
}

double FxMesh::progress() const {
  const double t = std::clamp(_age / _motion.duration, 0.0, 1.0);
  return _motion.ease_in ? t * t : t;
}

QVector3D FxMesh::position() const { return _motion.flight.at(progress()); }

QQuaternion FxMesh::_orientation() const {
  const double t = progress();
  // Quaternion products act from right to left: the roll about local x comes first, then the
  // alignment with the path, then the spin about the world axis. Swapping the factors would change
  // which axes the turns use.
  QQuaternion q = QQuaternion::fromAxisAndAngle(_motion.spin_axis, float(360.0 * _motion.spin_turns * t));
  if (_motion.along_path) {
    const QVector3D dir = _motion.flight.tangent(std::min(t, 0.999)).normalized();
    if (!dir.isNull()) q = q * QQuaternion::rotationTo(QVector3D(1, 0, 0), dir);
  }
  if (_motion.roll_turns != 0.0)
    q = q * QQuaternion::fromAxisAndAngle(1, 0, 0, float(360.0 * _motion.roll_turns * t));
  return q;
}

bool FxMesh::advance(double) {
  _project();
  return !_ended && _age < _motion.duration + _motion.hold;
}

void FxMesh::_project() {
  _drawn.clear();
  _bounds = QRectF();
  const QVector3D at = position();
  const auto centre = FxCamera::project(at);
  _distance = centre ? centre->distance : -1;
  if (!centre) return;
  _centre = centre->at;
  _scale = centre->scale;
  const double end = _motion.duration + _motion.hold;
  // The fade ends with the hold and does not lengthen it: duration 0.5, hold 0.2 and fade 0.4 give
  // (0.7 - 0.5) / 0.4 = 0.5 on arrival.
  _opacity = _motion.fade > 0 ? std::clamp((end - _age) / _motion.fade, 0.0, 1.0) : 1.0;
  const QQuaternion q = _orientation();
  std::vector<QVector3D> world(_vertices.size());
  std::vector<std::optional<FxCamera::Projected>> shown(_vertices.size());
  for (size_t i = 0; i < _vertices.size(); ++i) {
    world[i] = at + q.rotatedVector(_vertices[i]);
    shown[i] = FxCamera::project(world[i]);
  }
  const QVector3D eye(0, 0, float(FxCamera::eye_z()));
  for (size_t f = 0; f < _faces.size(); ++f) {
    const Face& face = _faces[f];
    if (face.v.size() < 3) continue;
    QVector3D mid;
    QPolygonF poly;
    bool visible = true;
    for (int v : face.v) {
      // One bad index or one vertex outside the camera's depth limits drops the whole face; it is
      // not clipped.
      if (v < 0 || v >= int(world.size()) || !shown[v]) {
        visible = false;
        break;
      }
      mid += world[v];
      poly << shown[v]->at;
    }
    if (!visible) continue;
    mid /= float(face.v.size());
    QVector3D n = QVector3D::crossProduct(world[face.v[1]] - world[face.v[0]], world[face.v[2]] - world[face.v[0]]);
    const bool facing = QVector3D::dotProduct(n, eye - mid) > 0;
    const Material& m = _materials[std::clamp(face.material, 0, int(_materials.size()) - 1)];
    // Back faces are left out only when the mesh is single-sided and the material is not glass;
    // the others have their normal turned to the viewer, so the shading is that of the side seen.
    if (!facing) {
      if (!_double_sided && !m.glass) continue;
      n = -n;
    }
    QColor fill = shade(m, n);
    fill.setAlphaF(float(fill.alphaF() * _opacity));
    // The face index travels along because sorting loses the order, and paint() looks for face 0
    // to put the texture on.
    _drawn.push_back({poly, fill, m.glass, double(FxCamera::eye_z() - mid.z()), int(f)});
    _bounds = _bounds.united(poly.boundingRect());
  }
  // Far faces come first, so nearer ones cover them; the stable sort keeps equal depths in face
  // order.
  std::stable_sort(_drawn.begin(), _drawn.end(), [](const Drawn& a, const Drawn& b) { return a.distance > b.distance; });
  if (_bloom_radius > 0) {
    const double r = _bloom_radius * _scale;
    _bounds = _bounds.united(QRectF(_centre.x() - r, _centre.y() - r, 2 * r, 2 * r));
  }
  _bounds.adjust(-2, -2, 2, 2);
}

void FxMesh::paint(QPainter& p, GlowSprites& sprites) const {
  if (_distance < 0 || _opacity <= 0) return;
  p.save();
  if (_bloom_radius > 0) {
    p.setCompositionMode(QPainter::CompositionMode_Plus);
    p.setOpacity(_opacity);
    const QImage& glow = sprites.glow(_bloom, _bloom_radius * _scale);
    p.drawImage(QPoint(int(_centre.x() - glow.width() / 2.0), int(_centre.y() - glow.height() / 2.0)), glow);
    // The fills already carry _opacity in their alpha, so leaving it on the painter would apply
    // the fade twice.
    p.setOpacity(1.0);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
  }
  for (const Drawn& d : _drawn) {
    if (d.face == 0 && !_texture.isNull() && d.polygon.size() == 4) {
      // The picture mapped onto the projected quad by a projective
      // transform, without smoothing, darkened by the flat shading.
      const QRectF src(0, 0, _texture.width(), _texture.height());
      QTransform t;
      if (QTransform::quadToQuad(QPolygonF(src), d.polygon, t)) {
        p.save();
        p.setOpacity(_opacity);
        p.setRenderHint(QPainter::SmoothPixmapTransform, false);
        p.setTransform(t, true);
        p.drawPixmap(QPointF(0, 0), _texture);
        p.restore();
        // A mean channel of 0.6 lays black of alpha 0.5 * 0.4 = 0.2 over the picture, before
        // fading; at 1 or more nothing is laid.
        const double lum = (d.fill.redF() + d.fill.greenF() + d.fill.blueF()) / 3.0;
        if (lum < 1.0) {
          p.setPen(Qt::NoPen);
          p.setBrush(QColor::fromRgbF(0, 0, 0, float(0.5 * (1.0 - lum) * _opacity)));
          p.drawPolygon(d.polygon);
        }
        continue;
      }
    }
    p.setBrush(d.fill);
    if (d.rim) p.setPen(QPen(with_alpha(QColor(235, 250, 255), 0.75 * _opacity), 1.2));
    else p.setPen(Qt::NoPen);
    p.drawPolygon(d.polygon);
  }
  p.restore();
}

FxMesh* FxMesh::ice_shard(const Motion& m) {
  // A pentagon on top, the point at the bottom.
  std::vector<QVector3D> v;
  for (int i = 0; i < 5; ++i) {
    const double a = 2 * M_PI * i / 5;
    v.emplace_back(float(0.2 * std::cos(a)), 0.32f, float(0.2 * std::sin(a)));
  }
  v.emplace_back(0.0f, -0.5f, 0.0f);
  std::vector<Face> f;
  // Vertices 0 to 4 are the rim and 5 the point; the modulo closes the ring, the last side being
  // {4, 5, 0}.
  for (int i = 0; i < 5; ++i) f.push_back({{i, 5, (i + 1) % 5}, 0});
  f.push_back({{4, 3, 2, 1, 0}, 0});
  Material glass{QColor::fromRgbF(0.72f, 0.9f, 1.0f), GLASS_ALPHA, GLASS_EMISSION, true};
  return new FxMesh(std::move(v), std::move(f), {glass}, m);
}

FxMesh* FxMesh::arrow(const Motion& m) {
  std::vector<QVector3D> v;
  // Shaft: a square section from x = -0.45 to 0.3.
  const float s = 0.022f;
  for (float x : {-0.45f, 0.3f})
    for (auto [y, z] : {std::pair{s, s}, {s, -s}, {-s, -s}, {-s, s}}) v.emplace_back(x, y, z);
  // Tip: a four-sided point from x = 0.3 to 0.5.
  const float t = 0.06f;
  for (auto [y, z] : {std::pair{t, t}, {t, -t}, {-t, -t}, {-t, t}}) v.emplace_back(0.3f, y, z);
  v.emplace_back(0.5f, 0.0f, 0.0f);  // 12
  // Fletching: two crossed vanes at the back.
  v.emplace_back(-0.45f, 0.0f, 0.0f);   // 13
  v.emplace_back(-0.3f, 0.0f, 0.0f);    // 14
  v.emplace_back(-0.47f, 0.08f, 0.0f);  // 15
  v.emplace_back(-0.47f, -0.08f, 0.0f); // 16
  v.emplace_back(-0.47f, 0.0f, 0.08f);  // 17
  v.emplace_back(-0.47f, 0.0f, -0.08f); // 18
  std::vector<Face> f;
  // Both shaft ends list their corners in the same order, so i and 4 + i share an edge: the first
  // side is {0, 1, 5, 4}. The tip likewise runs round 8 to 11, joined to point 12.
  for (int i = 0; i < 4; ++i) f.push_back({{i, (i + 1) % 4, 4 + (i + 1) % 4, 4 + i}, 0});
  for (int i = 0; i < 4; ++i) f.push_back({{8 + i, 8 + (i + 1) % 4, 12}, 1});
  f.push_back({{13, 14, 15}, 2});
  f.push_back({{13, 16, 14}, 2});
  f.push_back({{13, 14, 17}, 2});
  f.push_back({{13, 18, 14}, 2});
  std::vector<Material> mats{{QColor(0x8a, 0x5a, 0x2e)},
                             {QColor::fromRgbF(0.78f, 0.84f, 0.92f), 1.0, 1.6},
                             {QColor(0xee, 0xe8, 0xdc)}};
  // Double-sided, because the vanes are flat and must show from behind too.
  auto* mesh = new FxMesh(std::move(v), std::move(f), std::move(mats), m, true);
  mesh->set_bloom(QColor::fromRgbF(0.75f, 0.85f, 1.0f, 0.5f), 0.18);
  return mesh;
}

FxMesh* FxMesh::gold_shard(const Motion& m) {
  std::vector<QVector3D> v{{0.0f, 0.09f, 0.0f}, {0.07f, -0.06f, 0.0f}, {-0.06f, -0.05f, 0.02f}};
  std::vector<Face> f{{{0, 1, 2}, 0}};
  Material gold{QColor::fromRgbF(1.0f, 0.82f, 0.3f), 1.0, 1.2};
  return new FxMesh(std::move(v), std::move(f), {gold}, m, true);
}

FxMesh* FxMesh::card(const Motion& m, QPixmap back) {
  // Corners run clockwise from the top left, like those of the picture, which paint() pairs with
  // them in this order.
  std::vector<QVector3D> v{{-0.4f, 0.56f, 0.0f}, {0.4f, 0.56f, 0.0f}, {0.4f, -0.56f, 0.0f}, {-0.4f, -0.56f, 0.0f}};
  std::vector<Face> f{{{0, 1, 2, 3}, 0}};
  auto* mesh = new FxMesh(std::move(v), std::move(f), {Material{QColor(0x3a, 0x4a, 0x8a)}}, m, true);
  mesh->_texture = std::move(back);
  mesh->_card = true;
  mesh->set_bloom(QColor::fromRgbF(0.35f, 0.55f, 1.0f, 0.45f), 0.9);
  return mesh;
}

}  // namespace quorne
