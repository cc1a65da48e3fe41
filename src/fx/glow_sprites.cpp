/*
 * Paints soft glows, rings and columns of light once with gradients, then hands out the stored
 * pictures by reference. Each request is reduced to a key of the colour and, for glows and rings,
 * a rounded size; a hit returns at once and a miss paints and stores. The reference points into
 * the hash, which a later miss may clear or grow, so draw with it before asking for another
 * picture.
 */
#include "fx/glow_sprites.h"

#include "fx/fx_piece.h"

#include <QLinearGradient>
#include <QPen>
#include <QPainter>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>

namespace quorne {

namespace {

constexpr int RADIUS_STEP = 6;
constexpr int MAX_RADIUS = 900;
constexpr int MAX_CACHED = 96;

}  // namespace

const QImage& GlowSprites::glow(QColor colour, double radius) {
  // Rounds to the nearest multiple of the step, so 20 becomes 18, and the picture is 36 pixels
  // wide with its centre at (18, 18).
  const int r = std::clamp(int(std::lround(radius / RADIUS_STEP)) * RADIUS_STEP, RADIUS_STEP, MAX_RADIUS);
  // r is at most 900 and so fits in the 16 bits below the colour: two different pairs never share
  // a key.
  const quint64 key = (quint64(colour.rgba()) << 16) | quint64(r);
  auto it = _glows.find(key);
  if (it != _glows.end()) return *it;
  // The whole cache goes at once when full, which bounds its memory; a picture still in use is
  // painted again at its next request.
  if (_glows.size() >= MAX_CACHED) _glows.clear();
  QImage img(2 * r, 2 * r, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  QPainter p(&img);
  QRadialGradient g(QPointF(r, r), r);
  // Square fall-off from the centre to the edge, sampled in a few stops.
  for (int i = 0; i <= 8; ++i) {
    const double t = i / 8.0;
    // Halfway out, t = 0.5 gives k = 0.25, a quarter of the colour's alpha.
    const double k = (1.0 - t) * (1.0 - t);
    QColor c = colour;
    c.setAlphaF(float(std::clamp(colour.alphaF() * k, 0.0, 1.0)));
    g.setColorAt(t, c);
  }
  p.fillRect(img.rect(), g);
  p.end();
  return *_glows.insert(key, img);
}

const QImage& GlowSprites::ring(QColor colour, double thickness) {
  const int per_mille = std::clamp(int(std::lround(thickness * 1000)), 10, 600);
  const quint64 key = (quint64(colour.rgba()) << 16) | quint64(per_mille);
  auto it = _rings.find(key);
  if (it != _rings.end()) return *it;
  if (_rings.size() >= MAX_CACHED) _rings.clear();
  QImage img(RING_SIZE, RING_SIZE, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  const QPointF c(RING_SIZE / 2.0, RING_SIZE / 2.0);
  // Half the tube's width in pixels: a thickness of 0.1 gives 96 * 0.1 / 2 = 4.8.
  const double half = RING_RADIUS * per_mille / 1000.0 / 2;
  // The first bound keeps the bloom's outer edge at least a pixel inside the picture, or thick
  // rings would be cut off square.
  const double glow = std::min(RING_SIZE / 2.0 - RING_RADIUS - half - 1, half * 3 + 4);
  // The bloom: transparent, the colour where the tube is, transparent.
  const double outer = RING_RADIUS + half + glow;
  QRadialGradient band(c, outer);
  auto at = [outer](double r) { return std::clamp(r / outer, 0.0, 1.0); };
  // Stops are fractions of `outer`, not pixels. The gradient extends its first stop inwards, so
  // the hole of the ring stays transparent.
  band.setColorAt(at(RING_RADIUS - half - glow), with_alpha(colour, 0));
  band.setColorAt(at(RING_RADIUS - half), with_alpha(colour, 0.55));
  band.setColorAt(at(RING_RADIUS + half), with_alpha(colour, 0.55));
  band.setColorAt(1.0, with_alpha(colour, 0));
  p.setPen(Qt::NoPen);
  p.setBrush(band);
  p.drawEllipse(c, outer, outer);
  // The tube, white-hot at its core like an emissive surface above the
  // glow threshold.
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(towards_white(colour, 0.2), 2 * half));
  p.drawEllipse(c, RING_RADIUS, RING_RADIUS);
  p.setPen(QPen(towards_white(colour, 0.7), std::max(1.0, half * 0.6)));
  p.drawEllipse(c, RING_RADIUS, RING_RADIUS);
  p.end();
  return *_rings.insert(key, img);
}

const QImage& GlowSprites::column(QColor colour) {
  auto it = _columns.find(colour.rgba());
  if (it != _columns.end()) return *it;
  QImage img(64, 256, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  QPainter p(&img);
  // Rim-lit: a translucent cylinder is brightest where the eye looks
  // through the most of its wall.
  QLinearGradient across(0, 0, 64, 0);
  QColor edge = colour, mid = colour;
  edge.setAlphaF(0.85f);
  mid.setAlphaF(0.28f);
  across.setColorAt(0.0, QColor(0, 0, 0, 0));
  across.setColorAt(0.08, edge);
  across.setColorAt(0.5, mid);
  across.setColorAt(0.92, edge);
  across.setColorAt(1.0, QColor(0, 0, 0, 0));
  p.fillRect(img.rect(), across);
  // Fading towards both ends.
  p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
  // DestinationIn multiplies what is already painted by the new alpha, so only the alpha of these
  // stops matters, not their black.
  QLinearGradient along(0, 0, 0, 256);
  along.setColorAt(0.0, QColor(0, 0, 0, 0));
  along.setColorAt(0.2, QColor(0, 0, 0, 255));
  along.setColorAt(0.8, QColor(0, 0, 0, 255));
  along.setColorAt(1.0, QColor(0, 0, 0, 0));
  p.fillRect(img.rect(), along);
  p.end();
  return *_columns.insert(colour.rgba(), img);
}

}  // namespace quorne
