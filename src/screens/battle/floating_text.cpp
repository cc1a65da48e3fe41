/*
 * Builds a short-lived label on a graphics layer and leaves the rest of its life to an animation
 * tree that the label itself owns. The kind of text picks the font, then the label is sized,
 * centred and shrunk before the animations start from that state. When the outer group finishes,
 * the label is deleted and its animations go with it, so a caller may not keep the returned
 * pointer beyond that point.
 */
#include "screens/battle/floating_text.h"

#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QSequentialAnimationGroup>

#include "services/ui_theme.h"
#include "ui/outlined_label.h"

namespace quorne {

bool FloatingText::is_numeric(const QString& text) {
  if (text.isEmpty()) return false;
  for (QChar c : text)
    if (!c.isDigit() && c != '+' && c != '-' && c != '/' && c != ' ') return false;
  return true;
}

OutlinedLabel* FloatingText::spawn(QGraphicsItem* layer, QPointF at, const QString& text, const QColor& colour,
                                   int size) {
  auto* label = new OutlinedLabel(text, layer);
  // For numeric text the size is only a threshold: the default 30 gives "+3" a 24 number font, and
  // 20 would give 16. A word, or an empty text, uses the size as given.
  label->set_font(is_numeric(text) ? UITheme::font_num(size >= 28 ? 24 : 16) : UITheme::font_bold(size));
  label->set_color(colour);
  label->set_outline(8, Qt::black);
  label->set_alignment(Qt::AlignCenter);
  label->setAcceptedMouseButtons(Qt::NoButton);
  label->setAcceptHoverEvents(false);
  const QSizeF s = label->effectiveSizeHint(Qt::PreferredSize);
  label->setGeometry(QRectF(at - QPointF(s.width() / 2, s.height() / 2), s));
  // Items scale about their top left corner by default; with the origin in the middle the growth
  // stays centred on the requested point.
  label->setTransformOriginPoint(s.width() / 2, s.height() / 2);
  label->setScale(0.5);

  auto* all = new QSequentialAnimationGroup(label);
  auto* grow = new QPropertyAnimation(label, "scale", all);
  grow->setDuration(150);
  grow->setStartValue(0.5);
  grow->setEndValue(1.0);
  grow->setEasingCurve(QEasingCurve::OutBack);
  auto* away = new QParallelAnimationGroup(all);
  auto* rise = new QPropertyAnimation(label, "pos", away);
  rise->setDuration(800);
  // With no start value set, the rise begins at the position the label has when this animation
  // starts.
  rise->setEndValue(label->pos() - QPointF(0, 50));
  auto* fade = new QSequentialAnimationGroup(away);
  fade->addPause(300);
  auto* out = new QPropertyAnimation(label, "opacity", fade);
  // The fade begins 0.3 s into the rise and lasts 0.8 s.
  out->setDuration(800);
  out->setStartValue(1.0);
  out->setEndValue(0.0);
  QObject::connect(all, &QAbstractAnimation::finished, label, &QObject::deleteLater);
  all->start();
  return label;
}

}  // namespace quorne
