#pragma once
#include <QGraphicsObject>
#include <QPointer>
#include <QString>

class QAbstractAnimation;
class QTextDocument;

namespace quorne {

// The small dark-red panel over the top of the right column that tells of
// a new chat message while the log shows; a click opens the chat.
class ChatNotice : public QGraphicsObject {
  Q_OBJECT
 public:
  static constexpr QRectF RECT{1040, 10, 228, 62};
  static constexpr int TEXT_PX = 12;

  explicit ChatNotice(QGraphicsItem* parent = nullptr);

  // text: rich text (already escaped). Restarts the pop, the stay and the fade.
  void show_text(const QString& html, const QString& plain);
  const QString& plain() const { return _plain; }
  // The height the text takes as drawn (at most three lines fit the panel).
  double text_height() const;
  void dismiss();

  QRectF boundingRect() const override { return RECT; }
  void paint(QPainter* p, const QStyleOptionGraphicsItem*, QWidget*) override;

 signals:
  void clicked();

 protected:
  void mousePressEvent(QGraphicsSceneMouseEvent* event) override;

 private:
  void _lay_out(QTextDocument& doc) const;

  QString _html;
  QString _plain;
  QPointer<QAbstractAnimation> _anim;
};

}  // namespace quorne
