#pragma once
#include <QElapsedTimer>
#include <QGraphicsWidget>
#include <QImage>
#include <QPixmap>
#include <QString>
#include <QTimer>

#include "core/cosmetics.h"

class QVariantAnimation;

namespace quorne {

// An avatar picture in the animated frame of a border (one piece of the
// look other players see), with a pulsing crown over the champion's. The frame is
// a rounded, pixelated ring shaded between the border's two colours, with a
// shimmer that runs around it at the border's speed, sparkles in proportion
// to its sparkle amount and, for "champion", a rainbow sweep. A badge with
// no picture is a bare frame (the battle's hero rings).
class AvatarBadge : public QGraphicsWidget {
  Q_OBJECT
 public:
  explicit AvatarBadge(QGraphicsItem* parent = nullptr);

  // Sizes the badge to side x side, sets the picture (the given texture when
  // there is one, else avatar `avatar_id` of the catalogue, none when it is
  // 0 or less) and the border; returns the badge.
  AvatarBadge* setup(int avatar_id, const QString& border_id, double side = 84.0,
                     const QPixmap& texture = QPixmap());
  // "" counts as "none"; "champion" adds the crown, any other removes it.
  void set_border(const QString& border_id);
  void set_texture(const QPixmap& texture);

  QString border() const { return _border; }
  double side() const { return _side; }
  bool has_crown() const { return _border == "champion"; }
  bool has_picture() const { return !_picture.isNull(); }
  // Frame thickness: side x 0.09 within 3..10.
  static double frame_thickness(double side);
  // Pixel size of the frame: 2 from side 60, else 1.
  static int pixel_size(double side);
  static double corner_radius(double side) { return side * 0.12; }
  // The crown's rectangle relative to the badge (its top is above it).
  static QRectF crown_rect(double side);
  // The frame at animation time `time` (seconds), as drawn.
  QImage frame_image(double time) const;

  QRectF boundingRect() const override;
  void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

 private:
  void _restyle();
  void _paint_crown(QPainter* p) const;

  double _side = 84.0;
  QString _border = "none";
  QPixmap _picture;
  BorderStyle _style;
  QImage _still;  // the frame of a border that does not move
  QTimer _timer;
  QElapsedTimer _clock;
  QVariantAnimation* _pulse = nullptr;
  double _glow = 0.0;  // crown pulse 0..1
};

}  // namespace quorne
