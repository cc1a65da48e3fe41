#pragma once
#include <QGraphicsWidget>

namespace quorne {

// A fixed-size window onto a taller item: the content is clipped to the
// box, the mouse wheel scrolls it, and a thin bar on the right shows where
// the view is while the content overflows. The box owns its content.
class ScrollBox : public QGraphicsWidget {
  Q_OBJECT
 public:
  static constexpr double WHEEL_STEP = 48.0;  // per notch of the wheel

  explicit ScrollBox(const QSizeF& size, QGraphicsItem* parent = nullptr);

  // Replaces the content (the previous one is deleted) and scrolls to the top.
  void set_content(QGraphicsItem* content);
  QGraphicsItem* content() const { return _content; }
  // How far the content is scrolled, 0 at the top.
  double offset() const { return _offset; }
  double max_offset() const;
  void scroll_to(double offset);
  // Call after the content changed its height.
  void content_resized();

  void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

 protected:
  void wheelEvent(QGraphicsSceneWheelEvent* event) override;

 private:
  double _content_height() const;

  QGraphicsItem* _content = nullptr;
  double _offset = 0.0;
};

}  // namespace quorne
