/*
 * Draws one lightning flicker whose shape is fixed when it is built. The constructor projects
 * neighbouring points into screen strokes and gathers depth and bounds, so paint() has only lines
 * to draw; zigzag() makes a jagged point list that can be passed in.
 */
#include "fx/fx_bolt.h"

#include <QPainter>
#include <QRandomGenerator>
#include <algorithm>
#include <cmath>

#include "fx/fx_camera.h"

namespace quorne {

namespace {

double bolt_uniform(double lo, double hi) { return lo + QRandomGenerator::global()->generateDouble() * (hi - lo); }

}  // namespace

FxBolt::FxBolt(std::vector<QVector3D> points, std::vector<double> radii, QColor colour, double duration)
    : _colour(colour), _duration(std::max(1e-3, duration)) {
  if (radii.empty()) radii.push_back(0.04);
  double far = 0;
  for (size_t i = 0; i + 1 < points.size(); ++i) {
    const auto a = FxCamera::project(points[i]), b = FxCamera::project(points[i + 1]);
    if (!a || !b) continue;
    // Diameter times the mean scale of both ends: radius 0.04 at 100 pixels per unit gives 8
    // pixels. The modulo reuses the radii in turn, which is why an empty list gets a default
    // above.
    const double w = 2 * radii[i % radii.size()] * (a->scale + b->scale) / 2;
    _strokes.push_back({a->at, b->at, std::max(1.0, w)});
    far = std::max(far, (a->distance + b->distance) / 2);
    _bounds = _bounds.united(QRectF(a->at, b->at).normalized().adjusted(-4 * w, -4 * w, 4 * w, 4 * w));
  }
  if (!_strokes.empty()) _distance = far;
}

std::vector<QVector3D> FxBolt::zigzag(QVector3D a, QVector3D b, int segments, double side, double towards) {
  std::vector<QVector3D> out;
  QVector3D across = QVector3D::crossProduct(b - a, QVector3D(0, 0, 1)).normalized();
  // A line straight along z has a null cross product with z, so the x axis stands in.
  if (across.isNull()) across = QVector3D(1, 0, 0);
  for (int i = 0; i <= segments; ++i) {
    const double t = double(i) / segments;
    QVector3D p = a + (b - a) * float(t);
    if (i > 0 && i < segments) {
      const double middle = std::sin(M_PI * t);
      p += across * float(bolt_uniform(-side, side));
      p += QVector3D(0, 0, float(bolt_uniform(0.0, towards) * middle));
    }
    out.push_back(p);
  }
  return out;
}

void FxBolt::paint(QPainter& p, GlowSprites&) const {
  p.setCompositionMode(QPainter::CompositionMode_Plus);
  // The glows all go down before the first core, so no glow brightens a core already drawn.
  for (const Stroke& s : _strokes) {
    p.setPen(QPen(with_alpha(_colour, 0.35), s.width * 5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(s.a, s.b);
  }
  p.setCompositionMode(QPainter::CompositionMode_SourceOver);
  const QColor core = towards_white(_colour, 0.7);
  for (const Stroke& s : _strokes) {
    p.setPen(QPen(core, s.width, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(s.a, s.b);
  }
}

}  // namespace quorne
