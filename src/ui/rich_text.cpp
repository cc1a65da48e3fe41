#include "ui/rich_text.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextDocument>
#include <cmath>

#include "services/ui_theme.h"
#include "ui/markup.h"

namespace quorne {

RichText::RichText(const QString& markup, double width, QGraphicsItem* parent)
    : QGraphicsTextItem(parent), _outline_color(UITheme::DARK) {
  setFont(UITheme::font(DEFAULT_SIZE));
  setDefaultTextColor(UITheme::LIGHT_TEXT);
  setTextInteractionFlags(Qt::LinksAccessibleByMouse);
  if (width > 0) setTextWidth(width);
  // Any change of content or layout (width, font) redraws the outline.
  connect(document(), &QTextDocument::contentsChanged, this, [this] { _dirty = true; });
  connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
          [this] { _dirty = true; });
  set_markup(markup);
}

void RichText::set_markup(const QString& markup) {
  _markup = markup;
  setHtml(Markup::to_html(markup));
  _dirty = true;
  update();
}

void RichText::set_outline(int width, const QColor& color) {
  prepareGeometryChange();
  _outline = std::max(0, width);
  _outline_color = color;
  _dirty = true;
  update();
}

QRectF RichText::boundingRect() const {
  return QGraphicsTextItem::boundingRect().adjusted(-_outline, -_outline, _outline, _outline);
}

void RichText::_rebuild_outline() {
  _dirty = false;
  _outline_picture = QPixmap();
  if (_outline <= 0) return;
  const QSizeF size = document()->size();
  const int pad = _outline;
  QImage text(int(std::ceil(size.width())) + 2 * pad, int(std::ceil(size.height())) + 2 * pad,
              QImage::Format_ARGB32_Premultiplied);
  if (text.isNull()) return;
  text.fill(Qt::transparent);
  QPainter p(&text);
  p.translate(pad, pad);
  document()->drawContents(&p);
  p.end();
  // The rendered text's coverage, grown by the outline width.
  QImage coverage(text.size(), QImage::Format_Grayscale8);
  for (int y = 0; y < text.height(); ++y) {
    const auto* src = reinterpret_cast<const QRgb*>(text.constScanLine(y));
    uchar* dst = coverage.scanLine(y);
    for (int x = 0; x < text.width(); ++x) dst[x] = uchar(qAlpha(src[x]));
  }
  _outline_picture = QPixmap::fromImage(UITheme::grow_outline(coverage, pad, _outline_color));
}

void RichText::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) {
  if (_dirty) _rebuild_outline();
  if (!_outline_picture.isNull()) painter->drawPixmap(-_outline, -_outline, _outline_picture);
  QGraphicsTextItem::paint(painter, option, widget);
}

}  // namespace quorne
