#pragma once
#include <QGraphicsWidget>
#include <QString>
#include <nlohmann/json.hpp>

namespace quorne {

class AvatarBadge;
class OutlinedLabel;

// One place of a room on the multiplayer screen: the player's avatar in
// its border, the caption ("Hôte", "Adversaire"), the name (or "En
// attente..." in grey while the place is free) and the title, when the
// player has one.
class PlayerSlot : public QGraphicsWidget {
  Q_OBJECT
 public:
  static constexpr double WIDTH = 220.0;
  static constexpr double HEIGHT = 188.0;
  static constexpr double AVATAR = 84.0;

  PlayerSlot(const QString& caption, QGraphicsItem* parent = nullptr);

  // A player record, or anything else for a free place.
  void set_player(const nlohmann::json& player);

  bool occupied() const { return _occupied; }
  QString caption_text() const;
  QString name_text() const;
  QColor name_color() const;
  // "" when the player shows no title.
  QString title_text() const;
  AvatarBadge* avatar() const { return _avatar; }

  void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

 private:
  void _centre(OutlinedLabel* label, double y);

  bool _occupied = false;
  AvatarBadge* _avatar = nullptr;
  OutlinedLabel* _caption = nullptr;
  OutlinedLabel* _name = nullptr;
  OutlinedLabel* _title = nullptr;
};

}  // namespace quorne
