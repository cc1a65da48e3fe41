#pragma once
#include <vector>

#include <QColor>
#include <QGraphicsObject>
#include <QPointer>

namespace quorne {

class InviteNotice;
class TimeScale;
class Toast;

// The lobby's column of notices, drawn on its own layer above every screen
// and panel and below the options overlay. Notices (toasts, invitations)
// stack downwards from the top centre in the order they came; when one
// goes, those below move up.
//
// Use:
//   Services::lobby()->toast(Loc::t("..."), UITheme::GOLD, 6.0);
// (Lobby owns one Notices; the window puts it on its layer.)
class Notices : public QGraphicsObject {
  Q_OBJECT
 public:
  static constexpr double TOP = 70.0;
  static constexpr double GAP = 8.0;
  static constexpr double DEFAULT_SECONDS = 4.0;

  explicit Notices(QGraphicsItem* parent = nullptr);

  // A plain text (never markup); an empty text shows nothing (null). An
  // invalid colour is the light text colour.
  Toast* toast(const QString& text, const QColor& color = QColor(), double seconds = DEFAULT_SECONDS);
  // A match invitation (the sound "end_turn"); its life counts on the
  // clock's real time (a real-time timer without a clock).
  InviteNotice* invite(const QString& from, int avatar, const QString& room_id, TimeScale* clock);
  // The toasts shown, oldest first.
  std::vector<Toast*> toasts() const;
  // The invitations shown, oldest first.
  std::vector<InviteNotice*> invites() const;

  QRectF boundingRect() const override { return {}; }
  void paint(QPainter*, const QStyleOptionGraphicsItem*, QWidget*) override {}

 private:
  void _add(QGraphicsObject* notice);
  void _layout();

  std::vector<QPointer<QGraphicsObject>> _items;
};

}  // namespace quorne
