/*
 * Draws text, frames, reduced pictures and glows for widgets, keeping the finished images in
 * memory so that repainting is mostly a copy. text(), soft_frame() and picture() each build a key
 * from what determines their pixels and pass cached() a callback, which runs only when no usable
 * image exists for that key and scale. shield_glow() computes its pixels itself and has its own
 * cache. The caches are shared by all widgets and have no lock, and clear_cache() empties them
 * together. The remaining functions map coordinates, recolour images and build animations.
 */
#include "ui/widget_paint.h"

#include <QCache>
#include <QHash>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QRandomGenerator>
#include <QSequentialAnimationGroup>
#include <QGraphicsItem>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>

#include "services/ui_theme.h"

namespace quorne {

namespace {

// Enough for every card face, number and frame of a full board at twice the
// reference size several times over; the least recently used go first.
constexpr qsizetype CACHE_BYTES = 96 * 1024 * 1024;

// Costs are given in bytes. The cache owns its images and may delete older ones on any insert, so
// a pointer from object() must not be kept across an insert.
QCache<QString, QImage>& cache() {
  static QCache<QString, QImage> c(CACHE_BYTES);
  return c;
}

// The scale each key was last drawn at (the picture a moving widget
// resamples).
QHash<QString, QString>& last_scale() {
  static QHash<QString, QString> h;
  return h;
}

// Separate from cache(), so shield pictures and the other drawings never push each other out.
QCache<QString, QImage>& shield_cache() {
  static QCache<QString, QImage> c(16 * 1024 * 1024);
  return c;
}

// True for an upright, unmirrored transform with the same scale both ways. Only then does the
// single number m11 describe the size of a cached picture.
bool axis_aligned(const QTransform& t) {
  return t.type() <= QTransform::TxScale && t.m11() > 0 && std::abs(t.m11() - t.m22()) < 1e-9;
}

double device_ratio(const QPainter* p) {
  return p->device() ? p->device()->devicePixelRatioF() : 1.0;
}

// Signed distance from p to a rounded rectangle (negative inside).
double rounded_rect_distance(const QRectF& r, double radius, const QPointF& p) {
  // The box is shrunk by the radius and the distance to that core is measured, then the radius is
  // taken off. For a 100x60 box with radius 10, the centre gives qx = -40 and qy = -20, so -20 -
  // 10 = -30, the depth below the nearest edge. A point 5 beyond the middle of the right edge
  // gives 15 - 10 = 5.
  const QPointF c = r.center();
  const double hx = r.width() / 2.0, hy = r.height() / 2.0;
  const double qx = std::abs(p.x() - c.x()) - hx + radius;
  const double qy = std::abs(p.y() - c.y()) - hy + radius;
  const double ox = std::max(qx, 0.0), oy = std::max(qy, 0.0);
  return std::hypot(ox, oy) + std::min(std::max(qx, qy), 0.0) - radius;
}

// Two fixed decimals keep tiny floating-point differences from making separate keys: 120.001 and
// 120.004 both become "120.00".
QString num(double v) { return QString::number(v, 'f', 2); }

}  // namespace

// Device pixels per local unit, measured as the length of the transformed x axis, so a rotation
// does not change it. A quarter turn has m11 = 0 and m12 = 1 and still gives 1, or 2 on a device
// with ratio 2.
double WidgetPaint::device_scale(const QPainter* p) {
  const QTransform t = p->worldTransform();
  return std::hypot(t.m11(), t.m12()) * device_ratio(p);
}

// Gives the point in the coordinates of the item's topmost ancestor, which takes out that
// ancestor's own position and scale. An item without a parent gets scene coordinates.
QPointF WidgetPaint::screen_point(const QGraphicsItem* item, const QPointF& local) {
  const QPointF scene = item->mapToScene(local);
  const QGraphicsItem* top = item->topLevelItem();
  return top == item ? scene : top->mapFromScene(scene);
}

// Same result as screen_point() for a point already in scene coordinates; the two must stay in
// step.
QPointF WidgetPaint::screen_of_scene(const QGraphicsItem* item, const QPointF& scene_pos) {
  const QGraphicsItem* top = item->topLevelItem();
  return top == item ? scene_pos : top->mapFromScene(scene_pos);
}

// Draws through the cache and returns false only when a picture made for another scale was
// stretched in its place, so a caller can tell that a sharp one is still due. The key must name
// everything that changes the pixels except scale and position: the image is drawn relative to the
// rectangle's corner and is reused wherever the widget moves. The callback runs during this call
// or not at all.
bool WidgetPaint::cached(QPainter* p, const QRectF& rect, const QString& key,
                         const std::function<void(QPainter*)>& paint, bool resample_ok) {
  const QTransform t = p->worldTransform();
  if (rect.isEmpty()) return true;
  // Rotated, mirrored or unevenly scaled drawings go straight to the painter, since a cached
  // picture is made for one upright scale.
  if (!axis_aligned(t)) {
    paint(p);
    return true;
  }
  const double dpr = device_ratio(p);
  const double s = t.m11() * dpr;
  // Three decimals group nearly equal scales: 1.2501 and 1.2504 share the picture "1.250".
  const QString scale_text = QString::number(s, 'f', 3);
  const QString full = key + QLatin1Char('@') + scale_text;
  QImage* img = cache().object(full);
  // While a widget grows or shrinks, its last rendered picture is resampled instead of rendering
  // one per frame. last_scale() is not updated here, so the whole movement reuses one source. Its
  // entry may name a picture already dropped from the cache; the lookup then gives null and a new
  // one is rendered below.
  if (!img && resample_ok) {
    auto it = last_scale().constFind(key);
    if (it != last_scale().constEnd()) {
      if (QImage* near = cache().object(key + QLatin1Char('@') + it.value())) {
        p->save();
        p->setRenderHint(QPainter::SmoothPixmapTransform);
        p->drawImage(rect, *near);
        p->restore();
        return false;
      }
    }
  }
  if (!img) {
    // This table has no size limit of its own, so it is emptied past 4096 keys. That loses only
    // the resampling shortcut, not the pictures.
    if (last_scale().size() > 4096) last_scale().clear();
    last_scale().insert(key, scale_text);
    // Rounded up so the last partial pixel is not cut off: a width of 100.5 at scale 1.5 is 150.75
    // and gets 151 pixels. The minimum of 1 avoids a null image.
    const QSize px(std::max(1, int(std::ceil(rect.width() * s))),
                   std::max(1, int(std::ceil(rect.height() * s))));
    auto* made = new QImage(px, QImage::Format_ARGB32_Premultiplied);
    made->fill(Qt::transparent);
    {
      // The inner scope ends the painter before the image is changed and used. The translation
      // lets the callback draw in the same coordinates as on the real painter.
      QPainter q(made);
      q.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform |
                       QPainter::TextAntialiasing);
      q.scale(s, s);
      q.translate(-rect.topLeft());
      paint(&q);
    }
    // Set only after painting, because s already includes the ratio; set earlier, the painter
    // would apply it a second time.
    made->setDevicePixelRatio(dpr);
    img = made;
    if (!cache().insert(full, made, made->sizeInBytes())) {
      // Larger than the whole cache: draw it once and let it go.
      const QImage once = *made;
      delete made;
      const QPointF dev = t.map(rect.topLeft()) * dpr;
      p->save();
      p->resetTransform();
      p->drawImage(QPointF(std::round(dev.x()) / dpr, std::round(dev.y()) / dpr), once);
      p->restore();
      return true;
    }
  }
  // Whole device pixels: the picture lands on the pixel grid it was drawn for.
  const QPointF dev = t.map(rect.topLeft()) * dpr;
  // With the transform reset, coordinates are still multiplied by the device ratio, hence the
  // division. At ratio 2, a corner at 10.3 is device pixel 20.6, rounds to 21 and is drawn at
  // 10.5.
  p->save();
  p->resetTransform();
  p->drawImage(QPointF(std::round(dev.x()) / dpr, std::round(dev.y()) / dpr), *img);
  p->restore();
  return true;
}

// Chooses between two ways: enlarged pictures are drawn directly, while a picture reduced in
// either direction gets a smooth copy through cached(). An empty source rectangle means the whole
// pixmap.
void WidgetPaint::picture(QPainter* p, const QRectF& target, const QPixmap& pm,
                          const QRectF& source_in, bool resample_ok) {
  if (pm.isNull() || target.isEmpty()) return;
  const QRectF source = source_in.isEmpty() ? QRectF(pm.rect()) : source_in;
  const double s = device_scale(p);
  // The half pixel of tolerance counts 199.6 device pixels for a source of 200 as full size.
  const QSizeF shown = target.size() * s;
  if (shown.width() >= source.width() - 0.5 && shown.height() >= source.height() - 0.5) {
    // Shown at its size or larger: pixel art keeps its hard edges.
    p->save();
    p->setRenderHint(QPainter::SmoothPixmapTransform, false);
    p->drawPixmap(target, pm, source);
    p->restore();
    return;
  }
  // cacheKey() changes when the pixmap's content changes, so an altered pixmap gets a new picture.
  const QString key = QStringLiteral("pic:%1:%2,%3,%4,%5:%6x%7")
                          .arg(pm.cacheKey())
                          .arg(num(source.x()), num(source.y()), num(source.width()),
                               num(source.height()), num(target.width()), num(target.height()));
  cached(p, target, key, [&](QPainter* q) {
    // Measured on q, which is the cache image's painter or, for a rotated item, the real one.
    // Reducing to exactly that size makes the final draw one to one: a 120x160 target at scale 1.5
    // is reduced to 180x240.
    const double sc = device_scale(q);
    const QSize px(std::max(1, int(std::round(target.width() * sc))),
                   std::max(1, int(std::round(target.height() * sc))));
    const QImage part = pm.toImage().copy(source.toAlignedRect());
    const QImage reduced = part.scaled(px, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    q->drawImage(target, reduced);
  }, resample_ok);
}

// The largest centred part of the picture with the target's proportions. For a 640x360 picture and
// a 100x100 target, k is 100/360, the part is 360x360 and it starts at x = 140, y = 0.
QRectF WidgetPaint::cover_source(const QSizeF& picture, const QSizeF& target) {
  if (picture.isEmpty() || target.isEmpty()) return QRectF();
  const double k = std::max(target.width() / picture.width(), target.height() / picture.height());
  const QSizeF part(target.width() / k, target.height() / k);
  // Whole source pixels, so a reduced copy is sampled on the picture's grid.
  const double w = std::round(part.width()), h = std::round(part.height());
  return QRectF(std::floor((picture.width() - w) / 2.0), std::floor((picture.height() - h) / 2.0),
                w, h);
}

void WidgetPaint::cover(QPainter* p, const QRectF& target, const QPixmap& pm) {
  if (pm.isNull()) return;
  picture(p, target, pm, cover_source(pm.size(), target.size()));
}

void WidgetPaint::text(QPainter* p, const QRectF& rect, const QString& text, const QFont& font,
                       const QColor& color, int outline, const QColor& outline_color, int flags) {
  if (text.isEmpty()) return;
  // Glyphs and their outline may stand a little outside the layout box.
  const double pad = outline + 2.0 + font.pixelSize() * 0.25;
  // An outline of 3 with a 20 pixel font gives 3 + 2 + 5 = 10 of room on each side. The larger
  // area is what gets cached, while the text is still laid out in rect.
  const QRectF area = rect.adjusted(-pad, -pad, pad, pad);
  const QString key = QStringLiteral("txt:%1|%2|%3|%4|%5|%6|%7x%8")
                          .arg(text, font.key())
                          .arg(color.rgba())
                          .arg(outline)
                          .arg(outline_color.rgba())
                          .arg(flags)
                          .arg(num(rect.width()), num(rect.height()));
  cached(p, area, key, [&](QPainter* q) {
    UITheme::paint_text(q, rect, text, font, color, outline, outline_color, flags);
  });
}

void WidgetPaint::soft_frame(QPainter* p, const QRectF& rect, double radius, const QColor& color,
                             double width, double blur, bool resample_ok) {
  // The widest stroke reaches width / 2 + blur from the path; the extra 1 leaves room for its
  // smoothed edge. A width of 4 and a blur of 8 give 11.
  const double pad = width / 2.0 + blur + 1.0;
  const QRectF area = rect.adjusted(-pad, -pad, pad, pad);
  const QString key = QStringLiteral("frame:%1x%2|%3|%4|%5|%6")
                          .arg(num(rect.width()), num(rect.height()), num(radius))
                          .arg(color.rgba())
                          .arg(num(width), num(blur));
  cached(p, area, key, [&](QPainter* q) {
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    q->setRenderHint(QPainter::Antialiasing);
    q->setBrush(Qt::NoBrush);
    // The shadow: ever narrower strokes laid over each other, so the light
    // thickens towards the frame.
    constexpr int STEPS = 8;
    // Eight layers at 16 % add up to about 75 % of an opaque colour next to the frame (1 -
    // 0.84^8), fading to a single layer at the outer rim.
    QColor shade = color;
    shade.setAlphaF(color.alphaF() * 0.16);
    for (int i = STEPS; i >= 1; --i) {
      q->setPen(QPen(shade, width + 2.0 * blur * i / STEPS, Qt::SolidLine, Qt::RoundCap,
                     Qt::RoundJoin));
      q->drawPath(path);
    }
    q->setPen(QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    q->drawPath(path);
  }, resample_ok);
}

// Painted directly, without the cache. The middle stop has 45 % of the strength at 45 % of the
// radius, where a straight fade would still have 55 %, so the light gathers at the centre.
void WidgetPaint::radial_glow(QPainter* p, const QPointF& centre, double radius,
                              const QColor& color) {
  if (radius <= 0) return;
  QRadialGradient g(centre, radius);
  QColor clear = color;
  clear.setAlpha(0);
  QColor mid = color;
  mid.setAlphaF(color.alphaF() * 0.45);
  g.setColorAt(0.0, color);
  g.setColorAt(0.45, mid);
  g.setColorAt(1.0, clear);
  p->save();
  p->setPen(Qt::NoPen);
  p->setBrush(g);
  p->drawEllipse(centre, radius, radius);
  p->restore();
}

// Strength of the shield's light at one point, from 0 to 1, for a ring set in from the rectangle
// by the margin. A point 5 outside the ring gets e^-1, about 0.37, and one 5 inside about 0.60.
double WidgetPaint::shield_alpha(const QRectF& rect_size, double margin, const QPointF& at) {
  const QRectF ring = rect_size.adjusted(margin, margin, -margin, -margin);
  const double d = rounded_rect_distance(ring, 10.0, at);
  // Light on the ring, a softer fall inwards than outwards, a sheen inside.
  double a = d > 0 ? std::exp(-(d * d) / (5.0 * 5.0)) : std::exp(-(d * d) / (7.0 * 7.0));
  if (d < 0) a = std::max(a, 0.10);
  // Nothing reaches the rectangle's own edge.
  const double edge = -rounded_rect_distance(rect_size, 12.0, at);
  // Fades over the last 3 units: a point 1.5 from the edge keeps half its light, and one on or
  // beyond the edge gets none, so the rectangle shows no hard border.
  a *= std::clamp(edge / 3.0, 0.0, 1.0);
  return std::clamp(a, 0.0, 1.0);
}

void WidgetPaint::shield_glow(QPainter* p, const QRectF& rect_size, double margin,
                              double intensity) {
  // Written as a negation so that a NaN intensity is refused as well.
  if (!(intensity > 0) || rect_size.isEmpty()) return;
  // The glow is soft, so it is drawn from a picture at a quarter-step scale
  // and resampled: a growing or shrinking shield does not rebuild it.
  const double s = std::clamp(std::ceil(device_scale(p) * 4.0) / 4.0, 0.25, 8.0);
  // The step is rounded up, so a device scale of 1.3 uses the picture made for 1.5. Position is
  // left out of the key because the light depends only on the place within the rectangle.
  const QString key = QStringLiteral("shield:%1x%2|%3@%4")
                          .arg(num(rect_size.width()), num(rect_size.height()), num(margin), num(s));
  QImage* img = shield_cache().object(key);
  if (!img) {
    const int w = std::max(1, int(std::ceil(rect_size.width() * s)));
    const int h = std::max(1, int(std::ceil(rect_size.height() * s)));
    auto* made = new QImage(w, h, QImage::Format_ARGB32_Premultiplied);
    const QColor gold(255, 212, 92), white(255, 246, 196);
    for (int y = 0; y < h; ++y) {
      auto* line = reinterpret_cast<QRgb*>(made->scanLine(y));
      for (int x = 0; x < w; ++x) {
        // Samples the centre of each pixel, converted back to the rectangle's units.
        const QPointF at(rect_size.left() + (x + 0.5) / s, rect_size.top() + (y + 0.5) / s);
        const double a = shield_alpha(rect_size, margin, at);
        // The core of the ring is whiter than its fringe.
        const double k = a * a;
        // At half strength k is 0.25, so the colour moves a quarter of the way from gold to white.
        const double r = gold.red() + (white.red() - gold.red()) * k;
        const double g = gold.green() + (white.green() - gold.green()) * k;
        const double b = gold.blue() + (white.blue() - gold.blue()) * k;
        // The format is premultiplied, so each colour is multiplied by the strength and cannot
        // exceed the alpha.
        line[x] = qRgba(int(r * a + 0.5), int(g * a + 0.5), int(b * a + 0.5), int(255 * a + 0.5));
      }
    }
    img = made;
    shield_cache().insert(key, made, made->sizeInBytes());
  }
  const QImage glow = *img;
  p->save();
  p->setRenderHint(QPainter::SmoothPixmapTransform);
  const double base = p->opacity();
  p->setOpacity(base * std::min(1.0, intensity));
  p->drawImage(rect_size, glow);
  // Over-bright: the light added again on top of itself.
  p->setCompositionMode(QPainter::CompositionMode_Plus);
  // An intensity of 2.5 draws the glow once normally, then adds it at full and at half strength.
  // The painter's own opacity scales every pass.
  for (double extra = intensity - 1.0; extra > 0.0; extra -= 1.0) {
    p->setOpacity(base * std::min(1.0, extra));
    p->drawImage(rect_size, glow);
  }
  p->restore();
}

// Works on a copy; the first scanLine() detaches it, so the caller's image stays as it was.
// Negative factors count as 0.
QImage WidgetPaint::tinted(const QImage& image, double r, double g, double b) {
  QImage out = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  // Channel factors in 1/256 steps, rounded.
  const int kr = int(std::lround(std::max(0.0, r) * 256)), kg = int(std::lround(std::max(0.0, g) * 256)),
            kb = int(std::lround(std::max(0.0, b) * 256));
  for (int y = 0; y < out.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < out.width(); ++x) {
      const QRgb c = line[x];
      const int a = qAlpha(c);
      // For a factor of 1.5, stored as 384, a red of 100 becomes (38400 + 128) >> 8 = 150, or 120
      // if the alpha is only 120.
      if (a == 0) continue;
      // Premultiplied: a channel never exceeds its alpha.
      line[x] = qRgba(std::min(a, (qRed(c) * kr + 128) >> 8), std::min(a, (qGreen(c) * kg + 128) >> 8),
                      std::min(a, (qBlue(c) * kb + 128) >> 8), a);
    }
  }
  return out;
}

QImage WidgetPaint::greyed(const QImage& image, double brightness) {
  QImage out = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  const double k = std::clamp(brightness, 0.0, 1.0);
  for (int y = 0; y < out.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < out.width(); ++x) {
      const QRgb c = line[x];
      // The weights add up to 1 and k is at most 1, so the grey stays within the alpha as the
      // premultiplied format requires. An opaque 200, 100, 50 gives 124.5, which at half
      // brightness is stored as 62.
      const int v = int((0.3 * qRed(c) + 0.59 * qGreen(c) + 0.11 * qBlue(c)) * k);
      line[x] = qRgba(v, v, v, qAlpha(c));
    }
  }
  return out;
}

// Returns an unstarted sequence owned by the target; the caller starts it. The property must be a
// QPointF offset that rests at zero, since the last leg goes back to (0, 0). No leg has a start
// value, so each begins where the property stands and there is no jump.
QAbstractAnimation* WidgetPaint::jitter(QObject* target, const char* property, int steps,
                                        double dx, double dy, double step_s, double back_s) {
  auto* seq = new QSequentialAnimationGroup(target);
  QRandomGenerator* rng = QRandomGenerator::global();
  for (int i = 0; i < steps; ++i) {
    auto* a = new QPropertyAnimation(target, property);
    a->setDuration(int(std::lround(step_s * 1000)));
    // Maps a random number from 0 to 1 onto -1 to 1: 0.75 gives half of dx to the positive side.
    a->setEndValue(QPointF((rng->generateDouble() * 2 - 1) * dx, (rng->generateDouble() * 2 - 1) * dy));
    seq->addAnimation(a);
  }
  auto* back = new QPropertyAnimation(target, property);
  back->setDuration(int(std::lround(back_s * 1000)));
  back->setEndValue(QPointF(0, 0));
  seq->addAnimation(back);
  return seq;
}

// Returns an unstarted sequence owned by the target: scale and tint rise together, then fall
// together to 1 and 0. The tint property must hold a number. Each pair shares one duration, so
// neither part waits for the other.
QAbstractAnimation* WidgetPaint::pulse(QObject* target, const char* tint, double peak,
                                       double up_s, double down_s) {
  auto* seq = new QSequentialAnimationGroup(target);
  auto* up = new QParallelAnimationGroup;
  auto* grow = new QPropertyAnimation(target, "scale");
  grow->setDuration(int(std::lround(up_s * 1000)));
  grow->setEndValue(peak);
  // OutBack runs slightly past the peak before settling on it, so the item is briefly larger than
  // the peak asks.
  grow->setEasingCurve(QEasingCurve::OutBack);
  auto* light = new QPropertyAnimation(target, tint);
  light->setDuration(grow->duration());
  light->setStartValue(0.0);
  light->setEndValue(1.0);
  up->addAnimation(grow);
  up->addAnimation(light);
  auto* down = new QParallelAnimationGroup;
  auto* shrink = new QPropertyAnimation(target, "scale");
  shrink->setDuration(int(std::lround(down_s * 1000)));
  shrink->setEndValue(1.0);
  shrink->setEasingCurve(QEasingCurve::InOutQuad);
  auto* dark = new QPropertyAnimation(target, tint);
  dark->setDuration(shrink->duration());
  dark->setEndValue(0.0);
  down->addAnimation(shrink);
  down->addAnimation(dark);
  seq->addAnimation(up);
  seq->addAnimation(down);
  return seq;
}

// Ignores mouse buttons and hover, so the layer can lie over a widget without taking its clicks.
// The callback is kept and runs at each repaint, so whatever it captures must live as long as the
// layer.
WidgetPaint::Layer::Layer(QGraphicsItem* parent, const QRectF& bounds,
                          std::function<void(QPainter*)> paint)
    : QGraphicsItem(parent), _bounds(bounds), _paint(std::move(paint)) {
  setAcceptedMouseButtons(Qt::NoButton);
  setAcceptHoverEvents(false);
}

void WidgetPaint::Layer::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
  if (_paint) _paint(painter);
}

// last_scale() goes too, as its entries would point to pictures that are gone. The next draw of
// each item renders it afresh.
void WidgetPaint::clear_cache() {
  cache().clear();
  last_scale().clear();
  shield_cache().clear();
}

int WidgetPaint::cached_count() { return int(cache().count() + shield_cache().count()); }

}  // namespace quorne
