#pragma once
#include <QColor>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <cstdint>

class QPainter;

namespace quorne {
class IconSet;
}

namespace quorne {

// Drawing helpers shared by every painter of the generator: a seeded noise
// source, icon silhouettes turned into lit, outlined pixel-art sprites, lighting,
// grain and the final nearest-neighbour enlargement. Everything is
// deterministic for a given seed, so a rerun reproduces the same files.
class ArtKit {
 public:
  // The icon set every painter draws its emblems from (kept, not owned).
  static void use_icons(const IconSet* icons);
  // The named icon of that set as a sprite (icon_sprite) fitted into the
  // box; a null image when the set lacks it.
  static QImage icon(const QString& name, QSizeF box, QColor body, QColor light);

  // 64-bit FNV-1a of a text, used to seed per-picture randomness.
  static uint64_t hash(const QString& text);

  explicit ArtKit(uint64_t seed) : _state(seed * 2862933555777941757ULL + 3037000493ULL) {}
  // Uniform in [0, 1).
  double real();
  double range(double a, double b) { return a + (b - a) * real(); }

  // A silhouette (white on transparency, as IconSet draws it) turned into a
  // pixel-art sprite fitted into the box: solid pixels in four tones of the
  // body colour lit from the top left, the edge that faces the light caught
  // by the scene's light colour, the icon's cut-out detail lines and holes
  // in the darkest tone, and a one-pixel outline around it all.
  static QImage icon_sprite(const QImage& silhouette, QSizeF box, QColor body, QColor light,
                            QColor outline = QColor(0x1a, 0x12, 0x20));

  // Draws an image centred at a point.
  static void draw_centered(QPainter& p, const QImage& img, QPointF centre);

  // A soft radial light of the colour, alpha at the centre, fading to nothing.
  static void glow(QPainter& p, QPointF centre, double radius, QColor colour, int alpha);

  // Per-pixel brightness grain of the given strength (0..1), seeded.
  void grain(QImage& img, double strength);
  // Darkens the corners; strength 0..1.
  static void vignette(QImage& img, double strength);
  // Light from the top left, shade to the bottom right.
  static void side_light(QImage& img, double strength);
  // Quantizes every channel to the given number of levels (pixel-art palette).
  static void posterize(QImage& img, int levels);

  // Reduces the picture to at most 256 colours (median cut, alpha kept as a
  // colour component) so that the committed PNG files stay small.
  static QImage quantize(const QImage& img, int colours = 256);

  // Nearest-neighbour enlargement by an integer factor.
  static QImage enlarge(const QImage& img, int factor);

  static QColor mix(QColor a, QColor b, double t);

 private:
  uint64_t _state;
};

}  // namespace quorne
