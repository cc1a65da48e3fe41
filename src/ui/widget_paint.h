#pragma once
#include <QColor>
#include <QGraphicsItem>
#include <QFont>
#include <QImage>
#include <QPixmap>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <functional>

class QAbstractAnimation;
class QObject;
class QPainter;

namespace quorne {

// Painting shared by the battle widgets (cards, minions, heroes, enchants).
//
// Everything a widget draws that does not move from frame to frame (a card
// face, a text with its outline, a picture reduced to the size it is shown
// at, a soft glow) is rendered once at the device scale it is shown at and
// kept in one process-wide cache under a key that describes its content, so
// a repaint is a handful of pixel-aligned blits and two widgets showing the
// same thing share their pictures. Keys hold what is drawn (texts, colours,
// card ids), never a widget's identity, so a cached picture can never be
// stale: a new value is a new key.
class WidgetPaint {
 public:
  // How many device pixels one unit of the painter's current coordinates
  // covers (view zoom, item scales and the device pixel ratio together).
  static double device_scale(const QPainter* p);

  // A point of an item in the 1280x720 reference space of the screen: the
  // coordinates of the item's top-level ancestor (the root canvas in the
  // game, the scene in tests and tools).
  static QPointF screen_point(const QGraphicsItem* item, const QPointF& local);
  // A scene position in that same reference space, as seen from an item.
  static QPointF screen_of_scene(const QGraphicsItem* item, const QPointF& scene_pos);

  // Draws through the cache: `paint` draws `rect` (in the painter's current
  // coordinates) and runs only when nothing is cached under `key` at this
  // scale. Under a rotation or a shear the cache is skipped and `paint`
  // draws directly.
  //
  // With `resample_ok` (a widget whose scale is animating), a picture of
  // the same key drawn at the scale used last is resampled instead of
  // drawing anew at every step of the animation; the function then returns
  // false, and the widget should repaint once it has come to rest.
  static bool cached(QPainter* p, const QRectF& rect, const QString& key,
                     const std::function<void(QPainter*)>& paint, bool resample_ok = false);

  // A picture over `target`, reduced with area averaging when it is shown
  // smaller than its pixels (crisp card frames at any hand scale) and
  // enlarged without smoothing (pixel art stays sharp). `source` is the part
  // of the picture to show (all of it when empty); `resample_ok` as for
  // `cached`.
  static void picture(QPainter* p, const QRectF& target, const QPixmap& picture,
                      const QRectF& source = QRectF(), bool resample_ok = false);
  // The part of a picture that covers a target of that size, cropped about
  // the picture's centre.
  static QRectF cover_source(const QSizeF& picture, const QSizeF& target);
  // A picture covering `target` (cropped about its centre).
  static void cover(QPainter* p, const QRectF& target, const QPixmap& picture);

  // Outlined text as UITheme::paint_text lays it out, through the cache.
  static void text(QPainter* p, const QRectF& rect, const QString& text, const QFont& font,
                   const QColor& color, int outline, const QColor& outline_color, int flags);

  // A rounded frame of `width` in `color` with a soft shadow of the same
  // colour fading out over `blur` pixels on both sides of the stroke (the
  // playable glow, the selection halo, the enchant aura). `resample_ok` as
  // for `cached`.
  static void soft_frame(QPainter* p, const QRectF& rect, double radius, const QColor& color,
                         double width, double blur, bool resample_ok = false);
  // A round glow: `color` at the centre fading to nothing at `radius`.
  static void radial_glow(QPainter* p, const QPointF& centre, double radius, const QColor& color);

  // The divine-shield overlay over `rect_size`: a golden light strongest
  // `margin` pixels inside the rectangle's edge, fading on both sides, and
  // a faint sheen inside. `intensity` 1 is the resting glow; above 1 the
  // light is added again on top (over-bright), 0 draws nothing.
  static void shield_glow(QPainter* p, const QRectF& rect_size, double margin, double intensity);
  // The glow's brightness (0..1) at a point of `rect_size`.
  static double shield_alpha(const QRectF& rect_size, double margin, const QPointF& at);

  // A copy of an image whose colour channels are multiplied by r, g and b
  // (over-bright tints above 1), clamped so that the colours stay valid.
  static QImage tinted(const QImage& image, double r, double g, double b);
  // The same picture in greys at the given brightness (a spent crystal).
  static QImage greyed(const QImage& image, double brightness);

  // Small animations the widgets share (Qt animations, so they follow the
  // game's time scale). The caller starts and owns the result.
  //
  // `steps` moves of `step_s` seconds each to random offsets within +-dx and
  // +-dy (the process-wide unseeded generator), then back to (0, 0) in
  // `back_s`, on a QPointF property of `target`.
  static QAbstractAnimation* jitter(QObject* target, const char* property, int steps, double dx,
                                    double dy, double step_s, double back_s);
  // Scale up to `peak` over `up_s` (overshooting ease-out) while a double
  // property `tint` goes from 0 to 1, then both back (scale 1, tint 0)
  // over `down_s`.
  static QAbstractAnimation* pulse(QObject* target, const char* tint, double peak, double up_s,
                                   double down_s);

  // A child item that draws through a callback of its owner: a widget's
  // pieces that must stand above its other children (a hero's health over
  // its animated border). It takes no pointer input.
  class Layer : public QGraphicsItem {
   public:
    Layer(QGraphicsItem* parent, const QRectF& bounds, std::function<void(QPainter*)> paint);
    QRectF boundingRect() const override { return _bounds; }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override;

   private:
    QRectF _bounds;
    std::function<void(QPainter*)> _paint;
  };

  // Forgets every cached picture (tests that switch the asset root).
  static void clear_cache();
  // Pictures cached now, for tests.
  static int cached_count();
};

}  // namespace quorne
