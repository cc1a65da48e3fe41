#pragma once
#include <QGraphicsWidget>
#include <QString>

namespace quorne {

// A round 56 x 56 button with an icon drawn in code: "gear" (the options)
// or "logout". Flat, never takes the keyboard focus, redrawn when the
// pointer enters or leaves.
class IconButton : public QGraphicsWidget {
  Q_OBJECT
 public:
  explicit IconButton(const QString& icon = QStringLiteral("gear"),
                      const QString& tooltip = QString(), QGraphicsItem* parent = nullptr);
  QString icon() const { return _icon; }
  bool hovered() const { return _hovered; }
  void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

 signals:
  void clicked();

 protected:
  void hoverEnterEvent(QGraphicsSceneHoverEvent* event) override;
  void hoverLeaveEvent(QGraphicsSceneHoverEvent* event) override;
  void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
  void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;

 private:
  void _draw_gear(QPainter* p, const QPointF& c, const QColor& icon, const QColor& body);
  void _draw_logout(QPainter* p, const QPointF& c, const QColor& icon);

  QString _icon;
  bool _hovered = false;
  bool _pressed = false;
};

}  // namespace quorne
