/*
 * Draws a captioned button and turns mouse and keyboard input into clicked(). The event handlers
 * change a few flags and ask for a repaint; paint and text_color then work out the look from those
 * flags together with the enabled and focus states, so nothing about the look is stored. A mouse
 * click needs a press and a release inside the button, while a key emits at once on the key press.
 */
#include "ui/theme_button.h"

#include <QFontMetricsF>
#include <QGraphicsSceneMouseEvent>
#include <QKeyEvent>
#include <QPainter>

#include "services/ui_theme.h"

namespace quorne {

namespace {
constexpr int TEXT_SIZE = 20;
constexpr int TEXT_OUTLINE = 4;
}  // namespace

ThemeButton::ThemeButton(const QString& text, QGraphicsItem* parent)
    : QGraphicsWidget(parent), _text(text) {
  setAcceptHoverEvents(true);
  setAcceptedMouseButtons(Qt::LeftButton);
  setFlag(ItemIsFocusable);
  setFocusPolicy(Qt::StrongFocus);
  setCursor(UITheme::hand_cursor());
  resize(preferredSize());
}

void ThemeButton::set_text(const QString& text) {
  _text = text;
  // Announces the changed size hint to a layout; the resize to the preferred size done in the
  // constructor is not repeated here.
  updateGeometry();
  update();
}

void ThemeButton::show_state(bool hovered, bool pressed) {
  // These are the flags the pointer events write, so the next real hover or press event replaces
  // the look set here.
  _hovered = hovered;
  _pressed = pressed;
  update();
}

void ThemeButton::set_latched(bool on) {
  _latched = on;
  update();
}

QColor ThemeButton::text_color() const {
  // The first match wins: a latched button under the pointer stays theme gold even when it has a
  // hover colour of its own.
  if (!isEnabled()) return QColor::fromRgbF(0.6, 0.55, 0.5);
  if (_pressed) return QColor(0xff, 0xe9, 0xa8);
  if (_latched) return UITheme::GOLD;
  if (_hovered || hasFocus()) return _own_hover.isValid() ? _own_hover : UITheme::GOLD;
  return _own_normal.isValid() ? _own_normal : UITheme::LIGHT_TEXT;
}

void ThemeButton::set_text_colors(const QColor& normal, const QColor& hover) {
  _own_normal = normal;
  _own_hover = hover;
  update();
}

QSizeF ThemeButton::sizeHint(Qt::SizeHint which, const QSizeF& constraint) const {
  if (which != Qt::PreferredSize) return QGraphicsWidget::sizeHint(which, constraint);
  const QFontMetricsF fm(UITheme::font(TEXT_SIZE));
  const QMargins c = UITheme::button_style(UITheme::ButtonState::normal).content;
  // The outline adds 4 units on each side of the caption, 8 in all. Margins come from the normal
  // style whatever the state, so the preferred size does not change on hover or press.
  QSizeF s(fm.horizontalAdvance(_text) + c.left() + c.right() + 2 * TEXT_OUTLINE,
           fm.height() + c.top() + c.bottom());
  return s;  // the layout system keeps it within the minimum size
}

void ThemeButton::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
  using S = UITheme::ButtonState;
  const bool enabled = isEnabled();
  // Focus is not one of these states: its frame is painted separately, over whichever box is
  // chosen here.
  const S state = !enabled              ? S::disabled
                  : _pressed || _latched ? S::pressed
                  : _hovered             ? S::hover
                                         : S::normal;
  UITheme::paint_box(painter, rect(), UITheme::button_style(state), !enabled);
  if (_latched && enabled) {
    // The pressed texture alone is close to the raised one: sink the face
    // and edge it in gold so that the toggle reads as held down.
    const QRectF face = rect().adjusted(3, 3, -3, -3);
    painter->fillRect(face, QColor(0, 0, 0, 70));
    painter->setPen(QPen(UITheme::GOLD, 2));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(face.adjusted(1, 1, -1, -1));
  }
  if (enabled && hasFocus()) UITheme::paint_box(painter, rect(), UITheme::focus_style());
  const QMargins c = UITheme::button_style(state).content;
  UITheme::paint_text(painter, rect().marginsRemoved(c.toMarginsF()), _text,
                      UITheme::font(TEXT_SIZE), text_color(), TEXT_OUTLINE, UITheme::DARK,
                      Qt::AlignCenter);
}

void ThemeButton::hoverEnterEvent(QGraphicsSceneHoverEvent* event) {
  _hovered = true;
  if (isEnabled()) UITheme::play_sound("click", 0.15, -14.0);
  update();
  QGraphicsWidget::hoverEnterEvent(event);
}

void ThemeButton::hoverLeaveEvent(QGraphicsSceneHoverEvent* event) {
  _hovered = false;
  update();
  QGraphicsWidget::hoverLeaveEvent(event);
}

void ThemeButton::mousePressEvent(QGraphicsSceneMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return event->ignore();
  // The base handler is deliberately not called: it ignores presses on an item that is neither
  // movable nor selectable, and the release would then not be delivered here.
  _pressed = true;
  UITheme::play_sound("click", 0.05, -4.0);
  update();
}

void ThemeButton::mouseReleaseEvent(QGraphicsSceneMouseEvent* event) {
  const bool was_pressed = _pressed;
  // Cleared before clicked() is emitted, so a slot already sees the button as released.
  _pressed = false;
  update();
  // A press that is let go outside the button does not count.
  if (was_pressed && rect().contains(event->pos())) emit clicked();
}

void ThemeButton::keyPressEvent(QKeyEvent* event) {
  const int k = event->key();
  if (k != Qt::Key_Return && k != Qt::Key_Enter && k != Qt::Key_Space)
    return QGraphicsWidget::keyPressEvent(event);
  UITheme::play_sound("click", 0.05, -4.0);
  emit clicked();
}

void ThemeButton::focusInEvent(QFocusEvent* event) {
  update();
  QGraphicsWidget::focusInEvent(event);
}

void ThemeButton::focusOutEvent(QFocusEvent* event) {
  update();
  QGraphicsWidget::focusOutEvent(event);
}

void ThemeButton::changeEvent(QEvent* event) {
  if (event->type() == QEvent::EnabledChange) {
    // A button disabled in the middle of a press forgets it, so the release that follows emits
    // nothing.
    _pressed = false;
    update();
  }
  QGraphicsWidget::changeEvent(event);
}

}  // namespace quorne
