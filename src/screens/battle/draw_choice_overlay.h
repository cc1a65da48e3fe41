#pragma once
#include <vector>

#include <QGraphicsObject>
#include <QString>

class QVariantAnimation;

namespace quorne {

class CardView;
class KeywordTips;
class ThemeButton;

// The draw choice of the local seat, above the board: a dark dim, the
// title, the revealed cards at scale 1.25 with their keys [1] [2] [3]
// under them, and "Voir le plateau (Tab)", which hides the choice and shows
// a small panel instead so that the player can look at the board (without
// acting) before coming back to the choice.
class DrawChoiceOverlay : public QGraphicsObject {
  Q_OBJECT
 public:
  static constexpr int Z = 70;
  static constexpr double CARD_SCALE = 1.25;
  static constexpr double HOVER_SCALE = 1.35;
  // Where the key "[i]" of option i of n is drawn, under its card.
  static QRectF key_rect(int i, int n);
  static constexpr double GAP = 56;
  // Centre of the row: high enough that the keys under the cards clear the
  // hand's card names behind the dim.
  static constexpr double ROW_Y = 350;
  static constexpr double HOVER_S = 0.1;  // the growth on hover

  // options: card ids; playable: per option, its cost fits the seat's
  // maximum energy.
  DrawChoiceOverlay(const std::vector<QString>& options, const std::vector<bool>& playable,
                    QGraphicsItem* parent = nullptr);

  // Centre of option i of n.
  static QPointF option_center(int i, int n);

  int count() const { return int(_cards.size()); }
  CardView* card(int i) const { return _cards[size_t(i)]; }
  // The choice is showing (not peeking at the board).
  bool choice_visible() const { return !_peeking; }
  bool peeking() const { return _peeking; }
  bool picked() const { return _picked; }
  void set_picked(bool on) { _picked = on; }
  ThemeButton* peek_button() const { return _peek_button; }
  ThemeButton* back_button() const { return _back_button; }
  bool back_pulsing() const;
  KeywordTips* tips() const { return _tips; }

  // Between the choice and the board peek.
  void toggle_peek();

  QRectF boundingRect() const override;
  void paint(QPainter* p, const QStyleOptionGraphicsItem*, QWidget*) override;

 signals:
  void option_pressed(int index);

 protected:
  void mousePressEvent(QGraphicsSceneMouseEvent* event) override;

 private:
  std::vector<CardView*> _cards;
  ThemeButton* _peek_button;
  ThemeButton* _back_button;
  QVariantAnimation* _back_pulse;
  QGraphicsObject* _peek_panel;
  KeywordTips* _tips = nullptr;
  bool _peeking = false;
  bool _picked = false;
};

}  // namespace quorne
