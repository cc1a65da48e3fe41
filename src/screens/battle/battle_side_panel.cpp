#include "screens/battle/battle_side_panel.h"

#include <cstdio>

#include <QGraphicsTextItem>
#include <QPainter>
#include <QRegularExpression>

#include "services/ui_theme.h"
#include "ui/markup.h"

namespace quorne {

BattleSidePanel::BattleSidePanel(QGraphicsItem* parent) : QGraphicsObject(parent) {
  _text = new QGraphicsTextItem(this);
  _text->setPos(AREA.topLeft() + QPointF(6, 4));
  _text->setTextWidth(AREA.width() - 12);
  _text->setDefaultTextColor(UITheme::LIGHT_TEXT);
  _text->setFont(UITheme::font(13));
  setAcceptedMouseButtons(Qt::NoButton);
  // Only the latest lines show; older ones are cut at the panel's edge.
  setFlag(ItemClipsChildrenToShape);
}

QString BattleSidePanel::strip_tags(const QString& markup) {
  static const QRegularExpression tag(QStringLiteral("\\[[^\\]]*\\]"));
  return QString(markup).remove(tag);
}

void BattleSidePanel::log_line(const QString& markup, const QString& name, bool print) {
  _log.append(markup);
  if (print) {
    std::printf("[%s] %s\n", name.toUtf8().constData(), strip_tags(markup).toUtf8().constData());
    std::fflush(stdout);
  }
  _show();
}

void BattleSidePanel::system_chat(const QString& text) {
  _chat.append("[i][color=#c9b79a]" + Markup::escape(text) + "[/color][/i]");
  _show();
}

void BattleSidePanel::chat_line(const QString& sender, const QString& text, bool mine) {
  _chat.append(QString("[b][color=%1]%2[/color][/b] : %3")
                   .arg(mine ? "#7fc8ff" : "#ff9a7a", Markup::escape(sender), Markup::escape(text)));
  _show();
}

void BattleSidePanel::_show() {
  QStringList shown = _log.mid(std::max<qsizetype>(0, _log.size() - SHOWN_LINES + 4));
  QStringList chat = _chat.mid(std::max<qsizetype>(0, _chat.size() - 4));
  QString html;
  for (const QString& l : shown) html += Markup::to_html(l) + "<br>";
  html += "<hr>";
  for (const QString& l : chat) html += Markup::to_html(l) + "<br>";
  _text->setHtml(html);
}

void BattleSidePanel::paint(QPainter* p, const QStyleOptionGraphicsItem*, QWidget*) {
  p->setPen(QPen(QColor(242, 193, 78, 110), 2));
  p->setBrush(QColor(12, 8, 16, 190));
  p->drawRoundedRect(AREA, 8, 8);
}

}  // namespace quorne
