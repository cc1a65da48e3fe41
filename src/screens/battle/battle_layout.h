#pragma once
#include <array>
#include <map>
#include <vector>

#include <QGraphicsObject>
#include <QPixmap>
#include <QPointer>
#include <QRectF>

#include "screens/battle/hand_layout.h"
#include "ui/card_view.h"
#include "ui/keyword_tips.h"

class QGraphicsRectItem;
class QGraphicsPixmapItem;

namespace quorne {

class BattleController;
class EnchantView;
class HeroView;
class MinionView;
class OutlinedLabel;
struct Entity;

// What lies under a point of the board (for the input).
struct BattleHit {
  enum Kind { None, Hero, Minion, Enchant, HandCard, Option, Keep, Mulligan };
  Kind kind = None;
  int seat = -1;
  int uid = -1;    // hero, minion, enchant or hand uid
  int index = -1;  // draw-choice option
};

// The board of the battle screen as widgets: background, lanes, enchant
// zones, the two HeroViews, the MinionViews and EnchantViews by entity uid,
// the local hand's CardViews in display order, the opponent's face-down
// cards, the deck piles with counts, the drag zones and the sort bar.
//
// The registries are what the presentation animates: it creates a widget
// when its entity first shows up and unregisters it when it leaves. sync()
// then reconciles them with the state after each presented list (widgets
// missing or left over are made or dropped, every value is shown as the
// state holds it), so the board never drifts from the match.
//
// The display order of the hand is only shown: sorting or dragging never
// touches Player.hand, which the computer and the verifier read.
class BattleLayout : public QGraphicsObject {
  Q_OBJECT
 public:
  static constexpr double ENEMY_BOARD_Y = 250;
  static constexpr double PLAYER_BOARD_Y = 432;
  static constexpr double BOARD_SPACING = HandLayout::BOARD_SPACING;
  static constexpr double HAND_Y = HandLayout::HAND_Y;
  static constexpr double HAND_SCALE = HandLayout::HAND_SCALE;
  static constexpr double HAND_HOVER_SCALE = HandLayout::HAND_HOVER_SCALE;
  static constexpr double HAND_WIDTH = HandLayout::HAND_WIDTH;
  static constexpr double HAND_GAP = HandLayout::HAND_GAP;
  static constexpr double HAND_ZONE_Y = 520;
  static constexpr QRectF DISCARD_RECT{1040, 500, 132, 164};
  static constexpr QPointF DECK_PILE_POS{1184, 520};
  static constexpr QPointF ENEMY_PILE_POS{940, 14};
  static constexpr QPointF PREVIEW_POS{1076, 440};
  static constexpr QSizeF CARD_SIZE{160, 224};
  static constexpr QSizeF MINION_SIZE{100, 124};
  static constexpr QSizeF ENCHANT_SIZE{70, 88};
  static constexpr QRectF MINION_ZONE{270, 358, 740, 148};
  static constexpr QRectF ENCHANT_ZONE{59, 380, 162, 96};
  static constexpr QRectF SPELL_ZONE{270, 176, 740, 330};
  // Drawing order inside the local hand layer.
  static constexpr int SELECTED_Z = 49, HOVERED_Z = 50, PLAY_ZONE_Z = 30, DISCARD_ZONE_Z = 40, DRAGGED_Z = 60;
  static constexpr double GLIDE_S = 0.2, HAND_GLIDE_S = 0.15;

  explicit BattleLayout(BattleController* controller, QGraphicsItem* parent = nullptr);
  ~BattleLayout() override;

  // The overlay layer of the screen, where the keyword tips live.
  void attach_overlay(QGraphicsItem* overlay);

  // The hand size rule: scale and spacing of n cards.
  static double hand_scale(int n) { return HandLayout::scale(n); }
  static double hand_spacing(int n) { return HandLayout::spacing(n); }
  // Rectangles at rest.
  static QRectF hero_rect(bool top);
  static QRectF portrait_rect(bool top);
  static QRectF minion_rect(bool top, int i, int n);
  static QRectF enchant_rect(bool top, int i);
  static QRectF hand_rect(int i, int n);
  static QRectF enemy_hand_rect(int i, int n);
  static QRectF option_rect(int i, int n);
  static QRectF keep_rect();
  static QRectF mulligan_rect();
  // The play zone's rectangle for a card type.
  static QRectF play_zone_rect(const QString& card_id);

  // Registries.
  HeroView* hero(int seat) const { return _heroes[seat]; }
  MinionView* minion(int uid) const;
  EnchantView* enchant(int uid) const;
  const std::vector<CardView*>& hand() const { return _hand; }
  const std::vector<CardView*>& enemy_hand() const { return _enemy_hand; }
  CardView* hand_card(int hand_uid) const;
  int minion_seat(int uid) const;
  int enchant_seat(int uid) const;
  std::vector<MinionView*> minions() const;
  int enchant_count() const { return int(_enchants.size()); }
  QGraphicsItem* board_layer() const { return _board_layer; }
  QGraphicsItem* hand_layer() const { return _hand_layer; }
  KeywordTips* tips() const { return _tips; }

  // New widgets, registered (minions and enchants below the hand layers,
  // never placed yet).
  MinionView* add_minion(const Entity& e, int seat);
  EnchantView* add_enchant(const Entity& e, int seat);
  CardView* add_hand_card(const QString& card_id, int hand_uid);
  CardView* add_enemy_card(int hand_uid);
  // Unregisters and hands back the widget (the caller animates it away and
  // deletes it); nullptr when there is none.
  MinionView* take_minion(int uid);
  EnchantView* take_enchant(int uid);
  CardView* take_hand_card(int hand_uid);
  CardView* take_enemy_card(int hand_uid);

  void layout_board(int seat);
  void layout_hand();
  void layout_enemy_hand();
  void layout_enchants(int seat);
  // Both heroes with their Player records, and the deck piles.
  void refresh_heroes();

  // Hover, selection and drag of hand cards (each possibly none).
  CardView* hovered() const { return _hovered; }
  CardView* selected() const { return _selected; }
  CardView* dragged() const { return _dragged; }
  void set_hovered(CardView* card);
  void set_selected(CardView* card);
  void set_dragged(CardView* card);
  // While a targeting runs no keyword tips show beside the hovered card.
  void set_targeting(bool on) { _targeting = on; }
  // Moves a hand card to another slot of the display order (a manual
  // arrangement; a sorted hand switches to "manual").
  void move_hand_card(CardView* card, int slot);

  // The drag zones: the discard zone whenever the local seat may act, the
  // play zone (fitted to the card's type) only for a playable card.
  void show_play_zone(CardView* card);
  void style_play_zone(bool hot);
  void style_discard_zone(bool hot);
  void hide_drag_zones();
  bool play_zone_shown() const;
  bool play_zone_hot() const { return _play_hot; }
  bool discard_zone_shown() const;
  bool discard_zone_hot() const { return _discard_hot; }
  QRectF play_zone_rect() const;

  // The sort order ("manual", "cost", "health", "attack").
  QString hand_sort() const { return _sort; }
  void set_hand_sort(const QString& key);

  // Deck piles as shown.
  int pile_layers_shown(int seat) const;
  QString pile_text(int seat) const;
  // The picture behind the board: the board of the local seat's look.
  const QString& background_path() const { return _background_path; }
  bool pile_visible(int seat) const;

  // The screen point effects and texts aim at for an entity uid (hero,
  // minion or enchant); the screen centre when none is shown.
  QPointF entity_center(int uid) const;
  BattleHit hit(QPointF p) const;

  // Reconciles every widget with the state and lays everything out.
  void sync();

  QRectF boundingRect() const override { return {0, 0, 1280, 720}; }
  void paint(QPainter*, const QStyleOptionGraphicsItem*, QWidget*) override {}
  // The mulligan box (drawn above the hand; the draw choice has its own
  // overlay).
  void paint_choices(QPainter* p) const;

 signals:
  // For the input: every new hand card and minion, to connect its
  // notifications; the deck piles pressed.
  void hand_card_added(CardView* card);
  void minion_added(MinionView* view);
  void enchant_added(EnchantView* view);
  void heroes_built();
  // A minion or enchant widget left the registry (its entity died or left).
  void widget_taken(int uid);
  void deck_pile_pressed(int seat);
  void hand_sort_changed(const QString& key);

 private:
  bool _top(int seat) const;
  int _seat_of_hand_uid(int hand_uid) const;
  void _build();
  void _build_heroes();
  void _preload();
  void _build_pile(int seat);
  void _build_sort_bar();
  void _style_sort_bar();
  void _update_pile(int seat);
  void _sync_board(int seat);
  void _sync_enchants(int seat);
  void _sync_hand();
  void _sync_enemy_hand();
  QPixmap _back(int seat) const;
  QString _background_path;

  BattleController* _c;
  QGraphicsItem* _board_layer = nullptr;
  QGraphicsItem* _enemy_hand_layer = nullptr;
  QGraphicsItem* _hand_layer = nullptr;
  QGraphicsItem* _controls_layer = nullptr;
  QGraphicsItem* _choices = nullptr;
  std::array<HeroView*, 2> _heroes{nullptr, nullptr};
  std::map<int, MinionView*> _minions;
  std::map<int, int> _minion_seat;
  std::map<int, EnchantView*> _enchants;
  std::map<int, int> _enchant_seat;
  std::vector<CardView*> _hand;
  std::vector<CardView*> _enemy_hand;
  std::array<OutlinedLabel*, 2> _enchant_labels{nullptr, nullptr};
  struct Pile {
    QGraphicsRectItem* area = nullptr;
    std::array<QGraphicsPixmapItem*, 3> layers{};
    OutlinedLabel* count = nullptr;
  };
  std::array<Pile, 2> _piles;
  QGraphicsRectItem* _play_zone = nullptr;
  OutlinedLabel* _play_label = nullptr;
  QGraphicsRectItem* _discard_zone = nullptr;
  OutlinedLabel* _discard_label = nullptr;
  bool _play_hot = false, _discard_hot = false;
  std::map<QString, QGraphicsRectItem*> _sort_buttons;
  QPointer<KeywordTips> _tips;
  QPointer<CardView> _hovered, _selected, _dragged;
  bool _targeting = false;
  QString _sort = "manual";
};

}  // namespace quorne
