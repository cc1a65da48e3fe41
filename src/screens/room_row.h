#pragma once
#include <QColor>
#include <QGraphicsWidget>
#include <QString>
#include <nlohmann/json.hpp>

#include "core/loc.h"

namespace quorne {

class AvatarBadge;
class OutlinedLabel;
class ThemeButton;

// One room of the multiplayer screen's list: the host's avatar in its
// border, the room's name and the line "host · players · state" in the
// state's colour; the player's own room is framed and named in gold and
// says so, every other room has "Rejoindre". Names come from other players
// and are drawn as plain text on one line.
class RoomRow : public QGraphicsWidget {
  Q_OBJECT
 public:
  static constexpr double HEIGHT = 72.0;
  static constexpr double AVATAR = 52.0;
  static inline const QColor AMBER{0xff, 0xb3, 0x47};
  static inline const QColor GREY{0x9a, 0x94, 0x8c};
  struct State {
    const char* state;
    const char* text;  // French, through the translation lookup
    QColor color;
  };
  // A state not in the table reads as "waiting" (the first entry).
  static inline const State STATES[] = {
      {"waiting", Loc::key("En attente d'un joueur"), QColor(0x5f, 0xd0, 0x68)},
      {"full", Loc::key("Complète"), AMBER},
      {"in_game", Loc::key("En cours"), GREY},
  };
  static const State& state_of(const QString& state);

  // `summary` is a room summary of the "rooms" message; `own`: the player's
  // own room; `can_join`: the "Rejoindre" button is enabled (the room is
  // waiting, the player is in no room and online).
  RoomRow(const nlohmann::json& summary, bool own, bool can_join, double width,
          QGraphicsItem* parent = nullptr);

  QString room_id() const { return _id; }
  QString host_name() const { return _host; }
  bool own() const { return _own; }
  QString name_text() const;
  QColor name_color() const;
  QString line_text() const;
  QColor line_color() const;
  OutlinedLabel* name_label() const { return _name; }
  OutlinedLabel* line_label() const { return _line; }
  // Null on the player's own row.
  ThemeButton* join_button() const { return _join; }
  // "Votre partie" on the own row, null elsewhere.
  OutlinedLabel* own_label() const { return _own_label; }
  AvatarBadge* avatar() const { return _avatar; }

  void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

 signals:
  void join_requested(const QString& room_id, const QString& host_name);

 private:
  QString _id;
  QString _host;
  bool _own;
  AvatarBadge* _avatar = nullptr;
  OutlinedLabel* _name = nullptr;
  OutlinedLabel* _line = nullptr;
  ThemeButton* _join = nullptr;
  OutlinedLabel* _own_label = nullptr;
};

}  // namespace quorne
