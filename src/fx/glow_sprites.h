#pragma once
#include <QColor>
#include <QHash>
#include <QImage>

namespace quorne {

// Pre-rendered soft glows for the effects layer: a radial fall-off in one
// colour, drawn unscaled with additive composition (CompositionMode_Plus),
// which stands in for the lights and the bloom of a 3D renderer at the
// cost of one blit. Sizes are kept in steps of a few pixels so a light
// that changes size slowly reuses its picture.
class GlowSprites {
 public:
  // A glow of the given radius in pixels, premultiplied, its centre at
  // (radius, radius). The core is `core` times brighter than the colour
  // (clamped), falling off as the square of the distance to the edge.
  const QImage& glow(QColor colour, double radius);
  // A glowing ring: the tube (`thickness` of the ring's radius) with a
  // soft bloom on both sides, on a square picture of RING_SIZE pixels
  // whose ring radius is RING_RADIUS. Drawn scaled to any ring's ellipse.
  static constexpr int RING_SIZE = 256;
  static constexpr double RING_RADIUS = 96.0;
  const QImage& ring(QColor colour, double thickness);
  // A column of light: bright rims, a faint centre, fading at both ends.
  const QImage& column(QColor colour);
  int cached() const { return int(_glows.size()); }

 private:
  QHash<quint64, QImage> _glows;
  QHash<QRgb, QImage> _columns;
  QHash<quint64, QImage> _rings;
};

}  // namespace quorne
