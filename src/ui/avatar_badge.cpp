/*
 * Draws a square avatar badge: the picture, a pixelated frame ring computed cell by cell, and for
 * some borders a pulsing crown above it. setup and set_border store the size and style and end in
 * _restyle, which decides between two modes. A still border gets its frame rendered once into
 * _still; a moving or crowned one leaves _still null, and a timer requests repaints in which paint
 * renders the frame for the current clock time. The crown's animation only feeds _glow, which the
 * next repaint picks up.
 */
#include "ui/avatar_badge.h"

#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>
#include <algorithm>
#include <cmath>

#include "services/picture_cache.h"

namespace quorne {

namespace {

constexpr int FRAME_MS = 33;

// Signed distance from p to a rounded rectangle centred at the origin with
// half-size h and corner radius r (negative inside).
double rounded_box(double px, double py, double h, double r) {
  // abs folds the four quadrants into one. With h = 30 and r = 6 the point (30, 0) gives qx = 6
  // and qy = -24, so 6 + 0 - 6 = 0, on the edge; the corner (30, 30) gives 8.49 - 6 = 2.49,
  // outside.
  const double qx = std::abs(px) - h + r;
  const double qy = std::abs(py) - h + r;
  const double ox = std::max(qx, 0.0), oy = std::max(qy, 0.0);
  return std::hypot(ox, oy) + std::min(std::max(qx, qy), 0.0) - r;
}

// A stable pseudo-random value in [0, 1) for a cell and a moment: the
// sparkles twinkle in place without drawing from any generator.
double cell_hash(int x, int y, int t) {
  // Unsigned arithmetic wraps by definition, which the mixing relies on. Dividing by 2 to the 32nd
  // keeps the result below 1.
  uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + uint32_t(t) * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return double(h ^ (h >> 16)) / 4294967296.0;
}

QColor brighten(const QColor& c, double r, double g, double b) {
  return QColor::fromRgbF(std::min(1.0, c.redF() * r), std::min(1.0, c.greenF() * g),
                          std::min(1.0, c.blueF() * b), c.alphaF());
}

}  // namespace

AvatarBadge::AvatarBadge(QGraphicsItem* parent) : QGraphicsWidget(parent) {
  setAcceptedMouseButtons(Qt::NoButton);
  _timer.setInterval(FRAME_MS);
  connect(&_timer, &QTimer::timeout, this, [this] { update(); });
  _clock.start();
  setup(0, "none", _side);
}

double AvatarBadge::frame_thickness(double side) { return std::clamp(side * 0.09, 3.0, 10.0); }

int AvatarBadge::pixel_size(double side) { return side >= 60.0 ? 2 : 1; }

QRectF AvatarBadge::crown_rect(double side) {
  // For a side of 100 the crown is 42 wide and 26.04 high and starts at y = -18.75: 72% of it
  // stands above the badge and the rest overlaps it.
  const double w = std::clamp(side * 0.42, 14.0, 44.0);
  const double h = 0.62 * w;
  return QRectF((side - w) / 2.0, -0.72 * h, w, h);
}

AvatarBadge* AvatarBadge::setup(int avatar_id, const QString& border_id, double side,
                                const QPixmap& texture) {
  // Has to come before _side changes, as boundingRect depends on it and the scene would keep a
  // stale area.
  prepareGeometryChange();
  _side = std::max(1.0, side);
  const QSizeF s(_side, _side);
  // Equal limits stop a layout from stretching the badge; resize obeys them, so it comes last.
  setMinimumSize(s);
  setPreferredSize(s);
  setMaximumSize(s);
  resize(s);
  if (!texture.isNull()) _picture = texture;
  else if (avatar_id > 0) _picture = PictureCache::shared().avatar(avatar_id);
  else _picture = QPixmap();
  set_border(border_id);
  return this;
}

void AvatarBadge::set_texture(const QPixmap& texture) {
  _picture = texture;
  update();
}

void AvatarBadge::set_border(const QString& border_id) {
  prepareGeometryChange();
  _border = border_id.isEmpty() ? QStringLiteral("none") : border_id;
  _style = Cosmetics::border_style(_border.toStdString());
  _restyle();
}

void AvatarBadge::_restyle() {
  const bool moving = _style.speed > 0.0 || has_crown();
  _still = moving ? QImage() : frame_image(0.0);
  if (moving) _timer.start();
  else _timer.stop();
  if (has_crown()) {
    // Created and connected once, then reused, so a change of border never adds a second
    // connection.
    if (!_pulse) {
      // Brightens and back, 0.8 s each way, without end.
      _pulse = new QVariantAnimation(this);
      _pulse->setKeyValueAt(0.0, 0.0);
      _pulse->setKeyValueAt(0.5, 1.0);
      _pulse->setKeyValueAt(1.0, 0.0);
      _pulse->setDuration(1600);
      _pulse->setEasingCurve(QEasingCurve::InOutSine);
      _pulse->setLoopCount(-1);
      connect(_pulse, &QVariantAnimation::valueChanged, this,
              [this](const QVariant& v) { _glow = v.toDouble(); });
    }
    _pulse->start();
  } else if (_pulse) {
    _pulse->stop();
    _glow = 0.0;
  }
  update();
}

QImage AvatarBadge::frame_image(double time) const {
  struct Rgb {
    double r, g, b;
  };
  const auto rgb_of = [](uint32_t v) {
    return Rgb{((v >> 16) & 0xff) / 255.0, ((v >> 8) & 0xff) / 255.0, (v & 0xff) / 255.0};
  };
  const auto mix3 = [](const Rgb& a, const Rgb& b, double t) {
    t = std::clamp(t, 0.0, 1.0);
    return Rgb{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
  };
  // Hue to a pale rainbow colour (saturation 0.55, value 1).
  const auto rainbow_of = [](double hue) {
    // Hue 0.5 gives h = 3 and f = 0, so p = 0.45 and q = 1: case 3, a pale cyan (0.45, 1, 1).
    const double h = hue * 6.0, f = h - std::floor(h), s = 0.55;
    const double p = 1.0 - s, q = 1.0 - s * f, t = 1.0 - s * (1.0 - f);
    switch (int(h) % 6) {
      case 0: return Rgb{1, t, p};
      case 1: return Rgb{q, 1, p};
      case 2: return Rgb{p, 1, t};
      case 3: return Rgb{p, q, 1};
      case 4: return Rgb{t, p, 1};
      default: return Rgb{1, p, q};
    }
  };
  const int px = pixel_size(_side);
  // Rounded up so that the cells cover the side: 65 with cells of 2 takes 33. paint scales the
  // image back to the exact side.
  const int n = std::max(1, int(std::ceil(_side / px)));
  const double t = frame_thickness(_side);
  const double half = _side / 2.0;
  const double radius = corner_radius(_side);
  const Rgb main = rgb_of(_style.main), shade = rgb_of(_style.shade);
  const Rgb white{1, 1, 1}, glint{1, 1, 240 / 255.0}, edge{0x1a / 255.0, 0x12 / 255.0, 0x20 / 255.0};
  const bool rainbow = _border == "champion";
  // Counted in turns: a speed of 1 takes two seconds to go around the ring.
  const double phase_shift = time * _style.speed * 0.5;
  const int twinkle = int(std::floor(time * 6.0));

  QImage img(n, n, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  for (int y = 0; y < n; ++y) {
    auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
    for (int x = 0; x < n; ++x) {
      const double cx = (x + 0.5) * px - half, cy = (y + 0.5) * px - half;
      const double d = rounded_box(cx, cy, half, radius);
      if (d > 0.0 || d < -t) continue;
      // Depth across the ring: 0 at the outer edge, 1 at the inner edge.
      const double depth = -d / t;
      // A bevel: lit along the outer middle, in shade at both edges, and
      // light from the top left.
      const double bevel = 1.0 - std::abs(depth - 0.4) * 1.6;
      const double light = 0.5 - 0.5 * (cx + cy) / (2.0 * half);
      Rgb c = mix3(shade, main, 0.25 + 0.5 * bevel + 0.35 * (light - 0.5));
      const double angle = std::atan2(cy, cx) / (2.0 * M_PI);
      // The angle runs from -0.5 to 0.5 turns; the added 1.0 keeps fmod's argument positive. The
      // colours go round once in four seconds.
      if (rainbow) c = mix3(c, rainbow_of(std::fmod(angle + 1.0 + time * 0.25, 1.0)), 0.45);
      if (_style.speed > 0.0) {
        // The shimmer: a bright band running around the ring.
        const double k = std::max(0.0, std::cos(2.0 * M_PI * (angle - phase_shift)));
        // The high power narrows the band: 30 degrees from its middle k is 0.866 and its 12th
        // power 0.18, so white gets about 10% there.
        const double k2 = k * k, k4 = k2 * k2;
        c = mix3(c, white, 0.55 * k4 * k4 * k4);  // k to the 12th
      }
      if (_style.sparkle > 0.0 && cell_hash(x, y, twinkle) < _style.sparkle * 0.05)
        c = mix3(c, glint, 0.85);
      // The outermost cells are darker: a crisp edge on any background.
      if (depth < 0.12 || depth > 0.88) c = mix3(c, edge, 0.35);
      // qRgb sets full alpha, so the colours need no multiplying for the premultiplied format.
      line[x] = qRgb(int(std::lround(c.r * 255)), int(std::lround(c.g * 255)),
                     int(std::lround(c.b * 255)));
    }
  }
  return img;
}

QRectF AvatarBadge::boundingRect() const {
  QRectF r(0, 0, _side, _side);
  if (has_crown()) {
    // The crown and its enlarged dark outline stand above the badge.
    const QRectF c = crown_rect(_side);
    // The outline is 1.18 times the crown, 0.09 of its size beyond each side, so a margin of 0.1
    // contains it; a larger outline needs a larger margin here.
    r = r.united(c.adjusted(-0.1 * c.width(), -0.1 * c.height(), 0.1 * c.width(), 0.1 * c.height()));
  }
  return r;
}

void AvatarBadge::paint(QPainter* p, const QStyleOptionGraphicsItem*, QWidget*) {
  const double t = frame_thickness(_side);
  p->save();
  p->setRenderHint(QPainter::SmoothPixmapTransform, false);
  if (!_picture.isNull()) {
    // Inset by 0.6 t, covering its square, pixel art kept sharp.
    const double inset = 0.6 * t;
    const QRectF box(inset, inset, _side - 2 * inset, _side - 2 * inset);
    // The larger ratio covers the box: a 32 x 16 picture in a 64 x 64 box gets k = 4, is drawn 128
    // x 64 around the centre and loses its sides to the clip.
    const double k = std::max(box.width() / _picture.width(), box.height() / _picture.height());
    const QSizeF drawn(_picture.width() * k, _picture.height() * k);
    QPainterPath clip;
    clip.addRoundedRect(box, std::max(0.0, corner_radius(_side) - inset),
                        std::max(0.0, corner_radius(_side) - inset));
    p->setClipPath(clip);
    p->drawPixmap(QRectF(box.center() - QPointF(drawn.width() / 2, drawn.height() / 2), drawn),
                  _picture, _picture.rect());
    // The frame lies partly outside the clip, so the clip ends before it is drawn.
    p->setClipping(false);
  }
  const QImage frame = _still.isNull() ? frame_image(_clock.elapsed() / 1000.0) : _still;
  p->drawImage(QRectF(0, 0, _side, _side), frame);
  if (has_crown()) _paint_crown(p);
  p->restore();
}

void AvatarBadge::_paint_crown(QPainter* p) const {
  const QRectF cr = crown_rect(_side);
  const double w = cr.width(), h = cr.height();
  const QPointF o = cr.topLeft();
  const QPolygonF crown{o + QPointF(0, h),        o + QPointF(0, 0.25 * h),
                        o + QPointF(0.25 * w, 0.6 * h), o + QPointF(0.5 * w, 0),
                        o + QPointF(0.75 * w, 0.6 * h), o + QPointF(w, 0.25 * h),
                        o + QPointF(w, h)};
  // The dark outline: the same polygon enlarged 1.18 times around its centre.
  const QPointF centre = crown.boundingRect().center();
  QPolygonF outline;
  for (const QPointF& pt : crown) outline << centre + (pt - centre) * 1.18;
  const double g = _glow;
  // At full glow red grows by 35% and green by 25% while blue stays, which warms the gold;
  // brighten caps each at 1.
  const auto pulse = [g](const QColor& c) {
    return brighten(c, 1.0 + 0.35 * g, 1.0 + 0.25 * g, 1.0);
  };
  // The restore at the end of paint undoes the antialiasing, pen and brush set from here on.
  p->setRenderHint(QPainter::Antialiasing);
  p->setPen(Qt::NoPen);
  p->setBrush(pulse(QColor(0x5a, 0x30, 0x00)));
  p->drawPolygon(outline);
  p->setBrush(pulse(QColor(0xff, 0xd2, 0x4a)));
  p->drawPolygon(crown);
  const double gem = std::max(2.0, 0.1 * w);
  const QColor gems[3] = {QColor(0xe0, 0x30, 0x3a), QColor(0x30, 0xa0, 0xff), QColor(0xe0, 0x30, 0x3a)};
  const double xs[3] = {0.2, 0.5, 0.8};
  for (int i = 0; i < 3; ++i) {
    p->setBrush(pulse(gems[i]));
    p->drawRect(QRectF(o + QPointF(xs[i] * w - gem / 2, 0.72 * h - gem / 2), QSizeF(gem, gem)));
  }
}

}  // namespace quorne
