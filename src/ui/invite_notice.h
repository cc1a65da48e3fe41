#pragma once
#include <QGraphicsObject>
#include <QPointer>
#include <QString>

namespace quorne {

class OutlinedLabel;
class ThemeButton;
class TimeScale;

// A match invitation in the lobby's column of notices: the inviter's
// avatar, "%s vous invite à une partie !" in gold (the name as plain text)
// and two buttons. "Rejoindre" removes the notice and raises `accepted`,
// "Refuser" only removes it. It goes by itself after LIFE_SECONDS of the
// clock's real time, which runs on while the game is paused (and counts
// faster under --clock-rate); then it fades out over FADE_SECONDS and is
// deleted, `finished` coming just before.
class InviteNotice : public QGraphicsObject {
  Q_OBJECT
 public:
  static constexpr double LIFE_SECONDS = 30.0;
  static constexpr double FADE_SECONDS = 0.4;
  static constexpr double WIDTH = 430.0;
  static constexpr double AVATAR = 64.0;

  // Without a clock (services alone) the life counts on a real-time timer.
  InviteNotice(const QString& from, int avatar, const QString& room_id, TimeScale* clock,
               QGraphicsItem* parent = nullptr);

  QString from() const { return _from; }
  QString room_id() const { return _room; }
  QString text() const;
  ThemeButton* join_button() const { return _join; }
  ThemeButton* refuse_button() const { return _refuse; }
  // Real seconds it has been shown.
  double age() const { return _age_ms / 1000.0; }
  bool expiring() const { return _expiring; }
  // Starts the fade-out now (its time is up).
  void expire();
  // Takes it away at once (either button).
  void remove();

  QRectF boundingRect() const override { return _rect; }
  void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

 signals:
  void accepted(const QString& from, const QString& room_id);
  void finished(QGraphicsObject* notice);

 protected:
  void mousePressEvent(QGraphicsSceneMouseEvent* event) override;

 private:
  void _tick(double real_ms);

  QString _from;
  QString _room;
  OutlinedLabel* _label = nullptr;
  ThemeButton* _join = nullptr;
  ThemeButton* _refuse = nullptr;
  QPixmap _picture;
  QRectF _rect;
  double _age_ms = 0.0;
  bool _expiring = false;
  bool _removed = false;
};

}  // namespace quorne
