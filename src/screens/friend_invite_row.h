#pragma once
#include <QGraphicsWidget>
#include <QString>
#include <nlohmann/json.hpp>

namespace quorne {

class AvatarBadge;
class OutlinedLabel;
class ThemeButton;

// A connected friend under "Inviter un ami connecté" on the multiplayer
// screen: avatar in its border, name, "● " and the presence in its colour,
// and, when the player may invite (in no room, or hosting one), "Inviter",
// disabled while the friend plays a match.
class FriendInviteRow : public QGraphicsWidget {
  Q_OBJECT
 public:
  static constexpr double HEIGHT = 50.0;
  static constexpr double AVATAR = 40.0;

  FriendInviteRow(const nlohmann::json& friend_record, bool may_invite, double width,
                  QGraphicsItem* parent = nullptr);

  QString friend_name() const { return _friend; }
  QString name_text() const;
  QString status_text() const;
  QColor status_color() const;
  // Null when the player may not invite.
  ThemeButton* invite_button() const { return _invite; }

  void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

 signals:
  void invite_requested(const QString& friend_name);

 private:
  QString _friend;
  AvatarBadge* _avatar = nullptr;
  OutlinedLabel* _name = nullptr;
  OutlinedLabel* _status = nullptr;
  ThemeButton* _invite = nullptr;
};

}  // namespace quorne
