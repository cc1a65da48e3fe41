#pragma once
#include <QColor>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <cstdint>

class QPainter;

namespace quorne {

// Drawing helpers shared by every painter of the generator: a seeded noise
// source, emoji emblems turned into outlined pixel-art sprites, lighting,
// grain and the final nearest-neighbour enlargement. Everything is
// deterministic for a given seed, so a rerun reproduces the same files.
class ArtKit {
 public:
  // Loads the emblem font (Debian's Noto Color Emoji); false when missing.
  static bool load_emblem_font(const QString& path);

  // 64-bit FNV-1a of a text, used to seed per-picture randomness.
  static uint64_t hash(const QString& text);

  explicit ArtKit(uint64_t seed) : _state(seed * 2862933555777941757ULL + 3037000493ULL) {}
  // Uniform in [0, 1).
  double real();
  double range(double a, double b) { return a + (b - a) * real(); }

  // An emblem: the glyph sequence drawn, cropped to its ink, fitted into a
  // box of the given size, with hard alpha and a one-pixel dark outline, so
  // that it sits in the pixel-art scenes like a sprite. Tint mixes every
  // pixel towards a colour by amount (0 = none).
  static QImage emblem(const QString& glyphs, QSizeF box, QColor tint = QColor(), double amount = 0.0,
                       QColor outline = QColor(0x1a, 0x12, 0x20));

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
