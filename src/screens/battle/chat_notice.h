#pragma once
#include <QGraphicsObject>
#include <QPointer>
#include <QString>

class QAbstractAnimation;

namespace quorne {

// The small dark-red panel over the top of the right column that tells of
// a new chat message while the log shows; a click opens the chat.
class ChatNotice : public QGraphicsObject {
  Q_OBJECT
 public:
  static constexpr QRectF RECT{1040, 10, 228, 62};

  explicit ChatNotice(QGraphicsItem* parent = nullptr);

  // text: rich text (already escaped). Restarts the pop, the stay and the fade.
  void show_text(const QString& html, const QString& plain);
  const QString& plain() const { return _plain; }
  void dismiss();

  QRectF boundingRect() const override { return RECT; }
  void paint(QPainter* p, const QStyleOptionGraphicsItem*, QWidget*) override;

 signals:
  void clicked();

 protected:
  void mousePressEvent(QGraphicsSceneMouseEvent* event) override;

 private:
  QString _html;
  QString _plain;
  QPointer<QAbstractAnimation> _anim;
};

}  // namespace quorne
