#pragma once
#include <QGraphicsObject>
#include <QPointer>
#include <QTimer>

namespace quorne {

class OutlinedLabel;

// One short notice: a dark panel with a thin gold frame holding a plain
// text (never markup) wrapped at WRAP_WIDTH, in the given colour. It lets
// every mouse click through. It stays for its duration in real time
// (counted while the game is paused, whatever screen is current), fades out
// over FADE_SECONDS and deletes itself; `finished` comes just before.
//
// Use: made by Notices::toast, which stacks them in its column.
class Toast : public QGraphicsObject {
  Q_OBJECT
 public:
  static constexpr double WRAP_WIDTH = 380.0;
  static constexpr double PADDING = 12.0;
  static constexpr double FADE_SECONDS = 0.4;

  Toast(const QString& text, const QColor& color, double seconds, QGraphicsItem* parent = nullptr);

  QString text() const;
  QColor color() const;
  double seconds() const { return _seconds; }
  // Starts the fade-out now (its time is up, or its owner removes it).
  void expire();
  bool expiring() const { return _expiring; }

  QRectF boundingRect() const override { return _rect; }
  void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

 signals:
  void finished(Toast* toast);

 private:
  OutlinedLabel* _label = nullptr;
  QRectF _rect;
  double _seconds;
  QTimer _hold;
  bool _expiring = false;
};

}  // namespace quorne
