#pragma once
#include <QGraphicsObject>
#include <QPointF>
#include <QPointer>
#include <QTimer>
#include <deque>
#include <functional>
#include <nlohmann/json.hpp>

#include "ui/unlock_reveal.h"

namespace quorne {

// The celebration layer, above everything: gold coins that burst from a
// point and fly to a gold counter, and the reveal of each newly unlocked
// cosmetic, one after the other and never during a match. It keeps running
// while the game is paused. The lobby client owns one.
class RewardFx : public QGraphicsObject {
  Q_OBJECT
 public:
  explicit RewardFx(QGraphicsItem* parent = nullptr);

  // The coin burst from `from` to `to` with the label "+%d PO"; nothing
  // when amount is 0 or less.
  void coins(int amount, const QPointF& from, const QPointF& to);
  // How many coins a burst of that amount has: amount / 4 within 8..28.
  static int coin_count(int amount);
  // Appends items ({"kind", "id"}) to the reveal queue.
  void reveal(const nlohmann::json& items);

  // Tells whether a match is running (the current screen's
  // is_game_running); reveals wait while it says true.
  void set_match_running(std::function<bool()> running) { _match_running = std::move(running); }
  // The player's avatar, shown in the preview of a border.
  void set_player_avatar(std::function<int()> avatar) { _player_avatar = std::move(avatar); }

  int queued() const { return int(_queue.size()); }
  bool revealing() const { return _current != nullptr; }
  UnlockReveal* current_reveal() const { return _current; }
  int coins_flying() const { return _coins_flying; }
  // Checks the queue now instead of at the next frame.
  void poll();

  QRectF boundingRect() const override { return QRectF(); }
  void paint(QPainter*, const QStyleOptionGraphicsItem*, QWidget*) override {}

 signals:
  void reveal_started(const QString& kind);
  void reveal_closed();

 private:
  void _fly_coin(int index, const QPointF& from, const QPointF& to);
  void _amount_label(int amount, const QPointF& from);

  std::deque<nlohmann::json> _queue;
  QPointer<UnlockReveal> _current;
  QTimer _frame;
  std::function<bool()> _match_running;
  std::function<int()> _player_avatar;
  int _coins_flying = 0;
};

}  // namespace quorne
