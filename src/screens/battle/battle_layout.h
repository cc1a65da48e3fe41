#pragma once
#include <QGraphicsObject>
#include <QPixmap>
#include <QRectF>

namespace quorne {

class BattleController;
struct Entity;
struct HandCard;

// What lies under a point of the board (for the input).
struct BattleHit {
  enum Kind { None, Hero, Minion, Enchant, HandCard, Option, Keep, Mulligan };
  Kind kind = None;
  int seat = -1;
  int uid = -1;    // hero, minion, enchant or hand uid
  int index = -1;  // draw-choice option
};

// The board as the simplest picture of the match state: background, lanes,
// the two heroes with health, energy and pile counts, the minions, the
// enchants, the local hand face up, the opponent's hand face down, the deck
// piles, the mulligan box and the draw choice. It is drawn from the state on
// every repaint (sync() asks for one), so it is always the state itself, not
// an animation of it. The placement follows the board's layout formulas
// (lanes on y 250 and 432, 112 px between minions, the hand's size rule), so
// the widgets that replace these drawings land in the same places.
class BattleLayout : public QGraphicsObject {
  Q_OBJECT
 public:
  static constexpr double ENEMY_BOARD_Y = 250;
  static constexpr double PLAYER_BOARD_Y = 432;
  static constexpr double BOARD_SPACING = 112;
  static constexpr double HAND_Y = 476;
  static constexpr double HAND_SCALE = 0.8;
  static constexpr double HAND_WIDTH = 710;
  static constexpr double HAND_GAP = 6;
  static constexpr QSizeF CARD_SIZE{160, 224};
  static constexpr QSizeF MINION_SIZE{100, 124};
  static constexpr QSizeF ENCHANT_SIZE{70, 88};

  explicit BattleLayout(BattleController* controller, QGraphicsItem* parent = nullptr);

  // The hand size rule: scale and spacing of n cards.
  static double hand_scale(int n);
  static double hand_spacing(int n);
  // Rectangles as drawn.
  static QRectF hero_rect(bool top);
  static QRectF portrait_rect(bool top);
  static QRectF minion_rect(bool top, int i, int n);
  static QRectF enchant_rect(bool top, int i);
  static QRectF hand_rect(int i, int n);
  static QRectF enemy_hand_rect(int i, int n);
  static QRectF option_rect(int i, int n);
  static QRectF keep_rect();
  static QRectF mulligan_rect();

  // The screen point effects and texts aim at for an entity uid (hero,
  // minion or enchant); the screen centre when none is shown.
  QPointF entity_center(int uid) const;
  BattleHit hit(QPointF p) const;

  // Redraw from the state.
  void sync();
  // Rounds drawn so far (tests of the frame cost).
  int paints() const { return _paints; }

  QRectF boundingRect() const override { return {0, 0, 1280, 720}; }
  void paint(QPainter* p, const QStyleOptionGraphicsItem*, QWidget*) override;

 private:
  bool _top(int seat) const;
  void _paint_hero(QPainter* p, int seat) const;
  void _paint_minion(QPainter* p, const Entity& m, const QRectF& r, bool ready) const;
  void _paint_enchant(QPainter* p, const Entity& e, const QRectF& r) const;
  void _paint_card(QPainter* p, const QString& id, const QRectF& r, bool playable) const;
  void _paint_back(QPainter* p, int seat, const QRectF& r) const;
  void _paint_pile(QPainter* p, int seat) const;
  void _paint_choices(QPainter* p) const;
  QPixmap _back(int seat) const;

  BattleController* _c;
  QPixmap _board;
  int _paints = 0;
};

}  // namespace quorne
