#pragma once
#include <QGraphicsWidget>
#include <QColor>
#include <QString>

namespace quorne {

// The theme's button: a nine-slice box (flat with a gold border when the
// textures are missing) whose look follows hover, press, focus and the
// disabled state, an outlined caption, the pointing-hand cursor, and the
// interface clicks on hover and press. Enter or Space presses it when it has
// the keyboard focus.
class ThemeButton : public QGraphicsWidget {
  Q_OBJECT
 public:
  explicit ThemeButton(const QString& text = QString(), QGraphicsItem* parent = nullptr);

  QString text() const { return _text; }
  void set_text(const QString& text);
  bool hovered() const { return _hovered; }
  bool pressed() const { return _pressed; }
  // Shows a hover or press look without the pointer (the theme gallery).
  void show_state(bool hovered, bool pressed);
  // Held down: a toggle that is on (the current filter of a list) keeps
  // the pressed look, sunk and gold-edged, with a gold caption.
  void set_latched(bool on);
  bool latched() const { return _latched; }
  // The caption's colour in the current state.
  QColor text_color() const;
  // Caption colours of their own instead of the theme's (the menu's
  // Inferno button); invalid colours go back to the theme's.
  void set_text_colors(const QColor& normal, const QColor& hover);

  void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

 signals:
  void clicked();

 protected:
  QSizeF sizeHint(Qt::SizeHint which, const QSizeF& constraint) const override;
  void hoverEnterEvent(QGraphicsSceneHoverEvent* event) override;
  void hoverLeaveEvent(QGraphicsSceneHoverEvent* event) override;
  void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
  void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  QString _text;
  QColor _own_normal, _own_hover;
  bool _hovered = false;
  bool _pressed = false;
  bool _latched = false;
};

}  // namespace quorne
