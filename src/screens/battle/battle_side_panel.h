#pragma once
#include <QGraphicsObject>
#include <QStringList>

class QGraphicsTextItem;

namespace quorne {

// The right column's log and chat, in their simplest form: the latest
// lines of each, drawn from the game's bracket markup. Under the autoplay
// flag every log line is also printed ("[name] line" without its tags).
// The tabs, the input line and the notices replace it later.
class BattleSidePanel : public QGraphicsObject {
  Q_OBJECT
 public:
  static constexpr int SHOWN_LINES = 12;
  static constexpr QRectF AREA{1036, 8, 236, 300};

  explicit BattleSidePanel(QGraphicsItem* parent = nullptr);

  // name: the local seat's display name, for the printed copy; print: the
  // autoplay flag.
  void log_line(const QString& markup, const QString& name, bool print);
  void system_chat(const QString& text);
  void chat_line(const QString& sender, const QString& text, bool mine);

  const QStringList& log() const { return _log; }
  const QStringList& chat() const { return _chat; }
  // A line without any of its bracketed tags ("[" to the next "]").
  static QString strip_tags(const QString& markup);

  QRectF boundingRect() const override { return AREA; }
  void paint(QPainter* p, const QStyleOptionGraphicsItem*, QWidget*) override;

 private:
  void _show();

  QStringList _log;
  QStringList _chat;
  QGraphicsTextItem* _text;
};

}  // namespace quorne
