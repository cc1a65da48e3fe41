#pragma once
#include <functional>
#include <vector>

#include <QGraphicsObject>
#include <QPointer>
#include <QString>
#ifndef Q_MOC_RUN  // moc cannot parse the C++20 library headers
#include <qcoro/qcorotask.h>
#endif

#include "screens/battle/draw_choice_overlay.h"
#include "ui/card_view.h"

class QCheckBox;
class QKeyEvent;

namespace quorne {

class BattleController;
class BattleLayout;
class EnchantView;
class FloatingText;
class HeroView;
class MinionView;
class OutlinedLabel;
class TargetingArrow;
class ThemeButton;

// The local player's clicks, drags and keys, turned into actions for the
// controller (always through submit, only while its gates are open):
// a card is played by two clicks or by a drag onto the board, discarded by
// a drag onto the discard zone; attacks and aimed spells go through the
// targeting arrow; the draw choice and the opening hand have their own
// boxes; the end-turn button (or its key) ends the turn, with an optional
// confirmation and an optional automatic end.
//
// The board's widgets (hand cards, minions, enchants, heroes) tell it what
// happens to them; this item lies under the board and only receives the
// clicks that no widget took ("the empty board"). Escape, Tab and right
// clicks are seen first through a filter on the scene, so that Escape
// cancels what is under way before it opens the options; the other keys
// come through unused_key, only when no widget took them.
class BattleInput : public QGraphicsObject {
  Q_OBJECT
 public:
  static constexpr double CONFIRM_LAPSE = 4.0;  // scaled seconds
  static constexpr double AUTO_END_WAIT = 0.9;
  static constexpr QRectF END_TURN_RECT{1054, 320, 200, 52};
  static constexpr double PLAY_LINE_Y = 520;  // above: the board
  static constexpr double BOARD_RIGHT = 1036;
  static constexpr double COLUMN_LEFT = 1036;  // the key hint and check boxes

  enum class Aim { None, Attack, Spell };

  // overlay: the screen's overlay layer (arrow, floating texts); the
  // parent when none is given.
  BattleInput(BattleController* controller, BattleLayout* layout, QGraphicsItem* parent = nullptr,
              QGraphicsItem* overlay = nullptr);
  ~BattleInput() override;

  // The refresh of the controls after every queue run and presentation.
  void refresh();
  void cancel_targeting();

  // The paths of the buttons and keys.
  void end_turn_pressed();
  // The check boxes of the right column ("Fin du tour automatique",
  // "Confirmer la fin du tour"), stored in Settings.
  void set_auto_end(bool on);
  void set_confirm(bool on);
  QCheckBox* auto_end_box() const { return _auto_box; }
  QCheckBox* confirm_box() const { return _confirm_box; }
  // The large card preview (hovered minions and enchants, log links).
  CardView* preview() const { return _preview; }
  void preview_card(const QString& card_id, bool from_log);
  // The preview and every keyword tip go (the end of the match).
  void hide_tips();
  void pick_option(int index);
  void decide_hand(bool keep);
  // A left click at a board point as the widgets there would take it (the
  // same paths as the mouse; for tests without a view).
  void board_clicked(QPointF at, Qt::MouseButton button = Qt::LeftButton);
  // The second key stage, for the presses that no widget and no modal
  // overlay consumed (the window hands them over): "open_chat",
  // "end_turn", V and 1-3 for the draw choice. True when consumed.
  bool unused_key(QKeyEvent* key);
  // The chat panel's input has the keyboard (its keys are its own).
  void set_chat_focus_check(std::function<bool()> has_focus) { _chat_has_focus = std::move(has_focus); }
  // "open_chat" asks for the chat.
  void set_open_chat(std::function<void()> open) { _open_chat = std::move(open); }

  // State, for the screen and the tests.
  Aim aim() const { return _aim; }
  bool targeting() const { return _aim != Aim::None; }
  int aim_source() const { return _source; }
  const std::vector<int>& valid_targets() const { return _valid; }
  bool any_action() const { return _any_action; }
  bool end_confirm() const { return _end_confirm; }
  bool auto_end_pending() const { return _auto_end_pending; }
  ThemeButton* end_turn_button() const { return _end_turn; }
  TargetingArrow* arrow() const { return _arrow; }
  DrawChoiceOverlay* draw_choice() const { return _choice; }
  // The last floating text shown by the input (refusals, hints, notes).
  QString last_message() const { return _last_message; }

  QRectF boundingRect() const override { return {0, 0, 1280, 720}; }
  void paint(QPainter*, const QStyleOptionGraphicsItem*, QWidget*) override {}

 protected:
  void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
  QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Widgets of the board.
  void _connect_hand_card(CardView* card);
  void _connect_minion(MinionView* view);
  void _connect_enchant(EnchantView* view);
  void _connect_heroes();
  void _on_card_hovered(CardView* card, bool on);
  void _on_card_pressed(CardView* card);
  void _on_card_drag(CardView* card, QPointF at);
  void _on_card_released(CardView* card);
  void _on_minion_pressed(MinionView* view);
  void _on_target_pressed(int uid);
  void _on_hero_pressed(HeroView* h);
  void _on_hero_deck(HeroView* h);
  void _on_hero_grave(HeroView* h);
  void _on_enchant_pressed(EnchantView* v);
  void _on_minion_hovered(MinionView* v, bool on);
  void _on_enchant_hovered(EnchantView* v, bool on);
  void _on_deck(int seat);
  // The preview and its tips go when their entity leaves the board, and on
  // a refresh while the pointer is over no minion or enchant.
  void _on_widget_taken(int uid);
  void _drop_stale_preview();
  void _hide_preview();
  void _on_grave(int seat);

  // Playing and aiming.
  bool _playable(int hand_uid) const;
  void _say_why_not(CardView* card);
  void _play_from_hand(CardView* card);
  void _start_targeting(Aim aim, int source, std::vector<int> valid);
  void _set_marks(bool on);
  void _update_arrow(QPointF pointer);
  QPointF _arrow_start() const;
  int _target_under(QPointF screen_point) const;

  // Keys (true when consumed).
  bool _first_stage(QEvent* event);
  bool _chat_focus_at_press = false;

  void _build_column();
  void _style_end_turn();
  void _sync_widgets();
  void _open_draw_choice();
  void _try_auto_end();
  QCoro::Task<> _confirm_lapse(int turn, int serial);
  QCoro::Task<> _auto_end_countdown();
  OutlinedLabel* _message(const QString& text, QPointF at, const QColor& colour, int size);
  // The "click again" hint goes once its card is no longer selected.
  void _drop_select_hint();
  QPointF _to_screen(QPointF scene_point) const;

  BattleController* _c;
  BattleLayout* _layout;
  QGraphicsItem* _overlay;
  ThemeButton* _end_turn = nullptr;
  QCheckBox* _auto_box = nullptr;
  QCheckBox* _confirm_box = nullptr;
  CardView* _preview = nullptr;
  TargetingArrow* _arrow = nullptr;
  QPointer<DrawChoiceOverlay> _choice;
  QPointer<QObject> _filtered_scene;
  std::function<bool()> _chat_has_focus;
  std::function<void()> _open_chat;

  Aim _aim = Aim::None;
  int _source = -1;             // attacker uid or hand uid
  QPointer<CardView> _aim_card;  // the card a spell is aimed with
  std::vector<int> _valid;
  QPointF _drag_pos;
  bool _any_action = false;
  bool _end_confirm = false;
  int _confirm_serial = 0;
  bool _auto_end_pending = false;
  QPointF _pointer{640, 360};
  int _preview_uid = -1;  // the minion or enchant previewed, -1 for none or a log link
  QString _last_message;
  QPointer<OutlinedLabel> _select_hint;
};

}  // namespace quorne
