#pragma once
#include <QGraphicsWidget>

namespace quorne {

class AvatarBadge;
class GoldCoin;
class OutlinedLabel;

// The main menu's corner card of the player: avatar in the border of the
// player's look, name (or "Profil à créer"), equipped title, a status line
// (online record, or the connection and the local record against the
// computer) and the gold. It follows the gold, the profile, the connection
// and the settings for as long as it exists. A flat button without
// keyboard focus: a click opens the options on the profile tab.
class ProfileBadge : public QGraphicsWidget {
  Q_OBJECT
 public:
  static constexpr double WIDTH = 380.0, HEIGHT = 100.0;

  explicit ProfileBadge(QGraphicsItem* parent = nullptr);

  // The status line's text for the given record (pure, for tests).
  static QString status_line(bool online, const QString& connection, int wins, int losses);

  QString name_text() const;
  QString title_text() const;
  QString status_text() const;
  QString gold_text() const;
  void refresh();

  void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

 signals:
  void clicked();

 protected:
  void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
  void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
  void hoverEnterEvent(QGraphicsSceneHoverEvent* event) override;
  void hoverLeaveEvent(QGraphicsSceneHoverEvent* event) override;

 private:
  bool _hover = false;
  AvatarBadge* _avatar = nullptr;
  OutlinedLabel* _name = nullptr;
  OutlinedLabel* _title = nullptr;
  OutlinedLabel* _status = nullptr;
  GoldCoin* _coin = nullptr;
  OutlinedLabel* _gold = nullptr;
};

}  // namespace quorne
