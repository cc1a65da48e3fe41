#pragma once
#include <vector>

#include <QGraphicsObject>

namespace quorne {

class BattleController;
class BattleLayout;
class ThemeButton;

// The local player's input in its simplest form, enough to play a match by
// hand: a click plays a hand card (a card that needs a target, and an
// attacking minion, then wait for a click on one of their valid targets),
// a click picks a draw-choice option or answers the mulligan box, the
// "Fin du tour" button ends the turn, a right click cancels. Every action
// goes through BattleController::submit, and only while its gates are open.
// Drag and drop, selection, the targeting arrow, confirmation and the
// automatic end of turn replace it later.
class BattleInput : public QGraphicsObject {
  Q_OBJECT
 public:
  BattleInput(BattleController* controller, BattleLayout* layout, QGraphicsItem* parent = nullptr);

  // Follows the gates: the end-turn button's state and text.
  void refresh();
  void cancel_targeting();
  bool targeting() const { return _source >= 0; }

  // The same paths as the mouse, for tests.
  void end_turn_pressed();
  void board_clicked(QPointF at, Qt::MouseButton button = Qt::LeftButton);

  ThemeButton* end_turn_button() const { return _end_turn; }

  QRectF boundingRect() const override { return {0, 0, 1036, 720}; }
  void paint(QPainter* p, const QStyleOptionGraphicsItem*, QWidget*) override;

 protected:
  void mousePressEvent(QGraphicsSceneMouseEvent* event) override;

 private:
  enum class Aim { None, Attack, Spell };

  BattleController* _c;
  BattleLayout* _layout;
  ThemeButton* _end_turn;
  Aim _aim = Aim::None;
  int _source = -1;  // attacker uid or hand uid
  std::vector<int> _valid;
};

}  // namespace quorne
