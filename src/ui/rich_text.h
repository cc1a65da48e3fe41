#pragma once
#include <QColor>
#include <QGraphicsTextItem>
#include <QPixmap>
#include <QString>

namespace quorne {

// The theme's rich text: bracket markup shown as Qt rich text in
// LIGHT_TEXT, size 17 (bold in the bold face), with a DARK outline of 3
// around every glyph, links hoverable and clickable. The outline is a
// dilated copy of the rendered text drawn under it, rebuilt only when the
// text or its layout changes.
class RichText : public QGraphicsTextItem {
  Q_OBJECT
 public:
  static constexpr int DEFAULT_SIZE = 17;
  static constexpr int DEFAULT_OUTLINE = 3;

  // width: the wrapping width (0 or less: no wrapping).
  explicit RichText(const QString& markup = QString(), double width = 0.0,
                    QGraphicsItem* parent = nullptr);

  void set_markup(const QString& markup);
  QString markup() const { return _markup; }
  void set_outline(int width, const QColor& color);
  int outline() const { return _outline; }

  QRectF boundingRect() const override;
  void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

 private:
  void _rebuild_outline();

  QString _markup;
  int _outline = DEFAULT_OUTLINE;
  QColor _outline_color;
  QPixmap _outline_picture;
  bool _dirty = true;
};

}  // namespace quorne
