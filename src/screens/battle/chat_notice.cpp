#include "screens/battle/chat_notice.h"

#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QSequentialAnimationGroup>
#include <QTextDocument>

#include "core/loc.h"
#include "services/services.h"
#include "services/ui_theme.h"

namespace quorne {

ChatNotice::ChatNotice(QGraphicsItem* parent) : QGraphicsObject(parent) {
  setAcceptedMouseButtons(Qt::LeftButton);
  setCursor(Qt::PointingHandCursor);
  setToolTip(QString::fromStdString(Loc::t("Cliquez pour ouvrir la discussion")));
  setTransformOriginPoint(RECT.center());
  hide();
}

void ChatNotice::show_text(const QString& html, const QString& plain) {
  _html = html;
  _plain = plain;
  if (_anim) _anim->stop();
  setOpacity(1);
  setScale(1);
  show();
  update();
  // Pop, stay 6 s, fade out over 0.5 s, hide (on the game clock, as every
  // property animation).
  auto* seq = new QSequentialAnimationGroup(this);
  auto* up = new QPropertyAnimation(this, "scale");
  up->setDuration(120);
  up->setEndValue(1.05);
  auto* down = new QPropertyAnimation(this, "scale");
  down->setDuration(120);
  down->setEndValue(1.0);
  seq->addAnimation(up);
  seq->addAnimation(down);
  seq->addPause(6000);
  auto* fade = new QPropertyAnimation(this, "opacity");
  fade->setDuration(500);
  fade->setEndValue(0.0);
  seq->addAnimation(fade);
  connect(seq, &QAbstractAnimation::finished, this, [this] { hide(); });
  _anim = seq;
  seq->start(QAbstractAnimation::DeleteWhenStopped);
}

void ChatNotice::dismiss() {
  if (_anim) _anim->stop();
  hide();
}

void ChatNotice::mousePressEvent(QGraphicsSceneMouseEvent* event) {
  event->accept();
  emit clicked();
}

void ChatNotice::paint(QPainter* p, const QStyleOptionGraphicsItem*, QWidget*) {
  p->setPen(QPen(QColor(0xff, 0x9a, 0x7a), 2));
  p->setBrush(QColor(0x5a, 0x12, 0x14, 235));
  p->drawRoundedRect(RECT, 6, 6);
  // At most three lines: the document is clipped to the panel.
  QTextDocument doc;
  _lay_out(doc);
  p->save();
  p->setClipRect(RECT.adjusted(4, 3, -4, -3));
  p->translate(RECT.topLeft() + QPointF(6, 3));
  doc.drawContents(p);
  p->restore();
}

void ChatNotice::_lay_out(QTextDocument& doc) const {
  // No document margin and 12 px: three lines of the longer English notice
  // fit the panel (the last one was cut at 13 px with the margin).
  doc.setDocumentMargin(0);
  doc.setDefaultFont(UITheme::font(TEXT_PX));
  doc.setDefaultStyleSheet("body { color: #f4e6c8; }");
  doc.setHtml("<body>" + _html + "</body>");
  doc.setTextWidth(RECT.width() - 12);
}

double ChatNotice::text_height() const {
  QTextDocument doc;
  _lay_out(doc);
  return doc.size().height();
}

}  // namespace quorne
