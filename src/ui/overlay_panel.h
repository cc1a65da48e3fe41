#pragma once
#include <QGraphicsObject>
#include <QPainterPath>
#include <QPointer>

namespace quorne {

class OutlinedLabel;
class ThemeButton;

// A modal panel over the current screen: a screen-wide dimming (black at
// 70 %) that takes every mouse event, a centred panel with a title, and the
// button "Fermer". Opened on the modal layer of the overlay stack, so the
// pause key (Escape) closes the topmost one; "Fermer" closes it the same way.
// Subclasses put their content in `content_rect()`.
class OverlayPanel : public QGraphicsObject {
  Q_OBJECT
 public:
  static constexpr double DIM_OPACITY = 0.7;

  OverlayPanel(const QString& title, int title_size, const QSizeF& panel_size,
               QGraphicsItem* parent = nullptr);

  // Shows the panel on the window's modal layer (or as it is, when there is
  // no window: tests that add it to a scene themselves).
  void open();
  // Closes through the overlay stack when the panel is on it.
  void close();
  bool closing() const { return _closing; }

  QRectF panel_rect() const { return _panel; }
  // The room below the title and above the button.
  QRectF content_rect() const;
  ThemeButton* close_button() const { return _close; }
  OutlinedLabel* title() const { return _title; }

  // Called by the overlay stack: hides and discards the panel.
  Q_INVOKABLE void close_overlay();

  QRectF boundingRect() const override;
  // The panel's box: its texture and its flat fallback cover it whole, so
  // what lies under it is hidden (the menu's embers are not repainted there).
  QPainterPath opaqueArea() const override;
  void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
  // How many times the panel itself was drawn rather than copied from its
  // cache: what moves under it (the menu's embers) must not draw it again.
  int drawings() const { return _drawings; }

 signals:
  void closed();

 protected:
  void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
  void wheelEvent(QGraphicsSceneWheelEvent* event) override;
  // Every paint of a subclass counts itself here.
  void count_drawing() { ++_drawings; }

 private:
  QRectF _panel;
  OutlinedLabel* _title = nullptr;
  ThemeButton* _close = nullptr;
  bool _closing = false;
  int _drawings = 0;
};

}  // namespace quorne
