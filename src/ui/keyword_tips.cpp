#include "ui/keyword_tips.h"

#include <QGraphicsTextItem>
#include <QPainter>
#include <QTextDocument>
#include <algorithm>

#include "core/card_text.h"
#include "services/ui_theme.h"
#include "ui/markup.h"
#include "ui/outlined_label.h"

namespace quorne {

namespace {

constexpr int TITLE_SIZE = 17;
constexpr int BODY_SIZE = 15;
const QColor BUBBLE_BG(0x16, 0x10, 0x1a, 235);

}  // namespace

KeywordTips::KeywordTips(QGraphicsItem* parent) : QGraphicsObject(parent) {
  setAcceptedMouseButtons(Qt::NoButton);
  setAcceptHoverEvents(false);
  setVisible(false);
}

void KeywordTips::_clear() {
  for (Bubble& b : _bubbles) {
    delete b.title;
    delete b.body;
  }
  _bubbles.clear();
  _height = 0.0;
}

void KeywordTips::show_card(const QString& id) {
  prepareGeometryChange();
  _clear();
  double y = 0.0;
  for (const Tip& tip : CardText::tips(id.toStdString())) {
    Bubble b;
    b.title = UITheme::label(QString::fromStdString(tip.title), TITLE_SIZE, UITheme::GOLD, 3);
    b.title->set_font(UITheme::font_bold(TITLE_SIZE));
    b.title->set_wrap_width(TEXT_WIDTH);
    b.title->setParentItem(this);
    b.title->setPos(MARGIN - 3, y + MARGIN - 3);
    const double title_h = b.title->size().height() - 6;

    const QString body = QString::fromStdString(tip.body);
    b.plain = Markup::plain(body);
    b.body = new QGraphicsTextItem(this);
    b.body->setAcceptedMouseButtons(Qt::NoButton);
    b.body->setAcceptHoverEvents(false);
    b.body->setFont(UITheme::font(BODY_SIZE));
    b.body->setDefaultTextColor(UITheme::LIGHT_TEXT);
    b.body->document()->setDocumentMargin(0);
    b.body->setTextWidth(TEXT_WIDTH);
    // Markup converts and escapes: a tip never carries raw HTML.
    b.body->setHtml(Markup::to_html(body));
    b.body->setPos(MARGIN, y + MARGIN + title_h + 2);
    const double body_h = b.body->boundingRect().height();

    const double h = MARGIN + title_h + 2 + body_h + MARGIN;
    b.rect = QRectF(0, y, WIDTH, h);
    _bubbles.push_back(b);
    y += h + GAP;
  }
  _height = _bubbles.empty() ? 0.0 : y - GAP;
  setVisible(true);
  update();
}

QPointF KeywordTips::position_beside(const QRectF& rect, double height, const QSizeF& screen) {
  double x = rect.right() + SIDE_GAP;
  if (x + WIDTH > screen.width() - SCREEN_MARGIN) x = rect.left() - WIDTH - SIDE_GAP;
  // The top, kept on the screen; never above the margin, even for a column
  // taller than the screen.
  const double y = std::max(SCREEN_MARGIN,
                            std::min(rect.top(), screen.height() - height - SCREEN_MARGIN));
  return QPointF(std::max(SCREEN_MARGIN, x), y);
}

void KeywordTips::place_beside(const QRectF& rect, const QSizeF& screen) {
  // The bubbles are laid out as soon as they are made, so the height is
  // final already.
  setPos(position_beside(rect, _height, screen));
}

void KeywordTips::hide_tips() { setVisible(false); }

QStringList KeywordTips::titles() const {
  QStringList out;
  for (const Bubble& b : _bubbles) out << b.title->text();
  return out;
}

QStringList KeywordTips::bodies() const {
  QStringList out;
  for (const Bubble& b : _bubbles) out << b.plain;
  return out;
}

QRectF KeywordTips::boundingRect() const { return QRectF(0, 0, WIDTH, _height); }

void KeywordTips::paint(QPainter* p, const QStyleOptionGraphicsItem*, QWidget*) {
  for (const Bubble& b : _bubbles)
    UITheme::paint_box(p, b.rect, UITheme::flat_style(BUBBLE_BG, UITheme::GOLD, 2, 6));
}

}  // namespace quorne
