/*
 * Draws outlined text as a graphics widget whose size hint is computed from the text, font,
 * outline width and wrap width. Setters that alter one of these go through _changed(), which
 * measures again and resizes, while text colour and alignment only ask for a repaint. sizeHint()
 * and paint() use the same outline and wrap width, so the measured room matches the painted
 * rectangle.
 */
#include "ui/outlined_label.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>
#include <cmath>

#include "services/ui_theme.h"

namespace quorne {

OutlinedLabel::OutlinedLabel(const QString& text, QGraphicsItem* parent)
    : QGraphicsWidget(parent), _text(text), _font(UITheme::font()) {
  setAcceptedMouseButtons(Qt::NoButton);
  resize(preferredSize());
}

void OutlinedLabel::set_text(const QString& text) {
  if (text == _text) return;
  _text = text;
  _changed();
}

void OutlinedLabel::set_font(const QFont& font) {
  _font = font;
  _changed();
}

void OutlinedLabel::set_color(const QColor& color) {
  _color = color;
  update();
}

void OutlinedLabel::set_outline(int width, const QColor& color) {
  _outline = std::max(0, width);
  _outline_color = color;
  _changed();
}

void OutlinedLabel::set_alignment(Qt::Alignment alignment) {
  _alignment = alignment;
  update();
}

void OutlinedLabel::set_wrap_width(double width) {
  _wrap_width = std::max(0.0, width);
  _changed();
}

void OutlinedLabel::_changed() {
  // Drops the cached size hints first; otherwise preferredSize() below could still return the old
  // size.
  updateGeometry();
  // A label that was never given a size follows its text.
  resize(preferredSize());
  update();
}

QSizeF OutlinedLabel::sizeHint(Qt::SizeHint which, const QSizeF& constraint) const {
  if (which != Qt::PreferredSize && which != Qt::MinimumSize)
    return QGraphicsWidget::sizeHint(which, constraint);
  const QFontMetricsF fm(_font);
  double w = 0.0;
  int lines = 0;
  for (const QString& paragraph : _text.split('\n')) {
    // An empty paragraph adds no width but still takes a line: "a\n\nb" counts three.
    if (_wrap_width <= 0.0 || paragraph.isEmpty()) {
      w = std::max(w, fm.horizontalAdvance(paragraph));
      ++lines;
      continue;
    }
    QTextLayout layout(paragraph, _font);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
      line.setLineWidth(_wrap_width);
      w = std::max(w, line.naturalTextWidth());
      ++lines;
    }
    layout.endLayout();
  }
  // A wrapped label keeps the full wrap width even when its lines are shorter: 200 with an outline
  // of 3 gives 206, which paint() insets back to 200.
  if (_wrap_width > 0.0) w = _wrap_width;
  // Room for the outline on every side.
  const double pad = 2.0 * _outline;
  return QSizeF(std::ceil(w + pad), std::ceil(fm.height() * std::max(1, lines) + pad));
}

void OutlinedLabel::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
  int flags = int(_alignment);
  if (_wrap_width > 0.0) flags |= Qt::TextWordWrap;
  const QRectF r = rect().adjusted(_outline, _outline, -_outline, -_outline);
  UITheme::paint_text(painter, r, _text, _font, _color, _outline, _outline_color, flags);
}

}  // namespace quorne
