#pragma once
#include <QColor>
#include <QFont>
#include <QGraphicsWidget>
#include <QString>

namespace quorne {

// A line (or, with word wrap, a block) of text drawn with an outline around
// its glyphs, the theme's label. It sizes itself to its text unless a fixed
// size is given; alignment places the text within its rectangle.
class OutlinedLabel : public QGraphicsWidget {
  Q_OBJECT
 public:
  explicit OutlinedLabel(const QString& text = QString(), QGraphicsItem* parent = nullptr);

  QString text() const { return _text; }
  void set_text(const QString& text);
  QFont text_font() const { return _font; }
  void set_font(const QFont& font);
  QColor color() const { return _color; }
  void set_color(const QColor& color);
  int outline() const { return _outline; }
  QColor outline_color() const { return _outline_color; }
  void set_outline(int width, const QColor& color);
  Qt::Alignment alignment() const { return _alignment; }
  void set_alignment(Qt::Alignment alignment);
  // Wraps at the given width (0: one line per paragraph, no wrapping).
  void set_wrap_width(double width);

  void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

 protected:
  QSizeF sizeHint(Qt::SizeHint which, const QSizeF& constraint) const override;

 private:
  void _changed();
  QString _text;
  QFont _font;
  QColor _color = Qt::white;
  QColor _outline_color = Qt::black;
  int _outline = 0;
  Qt::Alignment _alignment = Qt::AlignLeft | Qt::AlignVCenter;
  double _wrap_width = 0.0;
};

}  // namespace quorne
