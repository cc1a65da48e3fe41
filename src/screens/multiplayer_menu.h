#pragma once
#include <vector>

#include <QPixmap>
#include <QString>
#include <nlohmann/json.hpp>

#include "app/game/screen.h"

class QGraphicsProxyWidget;
class QLineEdit;

namespace quorne {

class FriendInviteRow;
class OutlinedLabel;
class PlayerSlot;
class RoomRow;
class ScrollBox;
class ThemeButton;

// Where online matches are arranged: on the left the rooms the server
// lists (create one, join a waiting one), on the right the player's own
// room (its two places, the start for the host, leaving) and the connected
// friends to invite. It follows the lobby and the peer session: every room
// list, room change, closed room, friends list, connection change and
// opponent coming or going refreshes it. Everything other players typed
// (names, room names) is shown as plain text.
class MultiplayerMenu : public Screen {
  Q_OBJECT
 public:
  static constexpr int ROOM_NAME_MAX = 32;

  explicit MultiplayerMenu(QGraphicsItem* parent = nullptr);
  ~MultiplayerMenu() override;

  // Rebuilds both panels from the lobby's and the session's state.
  void refresh();

  // The list panel.
  QLineEdit* name_field() const { return _name_field; }
  ThemeButton* create_button() const { return _create; }
  QString list_status() const;
  const std::vector<RoomRow*>& room_rows() const { return _room_rows; }
  // The rooms of the last list, as the server sent them.
  const nlohmann::json& rooms() const { return _rooms; }

  // The room panel.
  QString room_status() const;
  PlayerSlot* host_slot() const { return _host_slot; }
  PlayerSlot* guest_slot() const { return _guest_slot; }
  ThemeButton* start_button() const { return _start; }
  ThemeButton* leave_button() const { return _leave_button; }
  ThemeButton* back_button() const { return _back; }
  OutlinedLabel* invite_heading() const { return _invite_heading; }
  const std::vector<FriendInviteRow*>& invite_rows() const { return _invite_rows; }
  // "Aucun ami connecté ..." while no friend is connected, else "".
  QString no_friend_text() const;

  void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

 private:
  void _build_background();
  void _build_list_panel();
  void _build_room_panel();
  void _refresh_list();
  void _refresh_room();
  void _refresh_invites(double top);
  void _create_room();
  void _join(const QString& room_id, const QString& host_name);
  void _invite(const QString& friend_name);
  void _start_match();
  void _leave_room();
  void _back_to_menu();
  bool _in_room() const;
  bool _hosting() const;

  QPixmap _background;
  nlohmann::json _rooms = nlohmann::json::array();

  QLineEdit* _name_field = nullptr;
  QGraphicsProxyWidget* _name_proxy = nullptr;
  ThemeButton* _create = nullptr;
  OutlinedLabel* _list_status = nullptr;
  ScrollBox* _room_list = nullptr;
  std::vector<RoomRow*> _room_rows;

  OutlinedLabel* _room_status = nullptr;
  PlayerSlot* _host_slot = nullptr;
  PlayerSlot* _guest_slot = nullptr;
  OutlinedLabel* _versus = nullptr;
  ThemeButton* _start = nullptr;
  ThemeButton* _leave_button = nullptr;
  OutlinedLabel* _invite_heading = nullptr;
  ScrollBox* _invite_list = nullptr;
  OutlinedLabel* _no_friend = nullptr;
  std::vector<FriendInviteRow*> _invite_rows;
  ThemeButton* _back = nullptr;
};

}  // namespace quorne
