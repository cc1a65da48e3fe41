/*
 * Turns the local player's mouse and keys into actions for the controller, and keeps the board's
 * hints (glows, arrow, preview, end-turn button) in step with what may be played. Signals from the
 * layout's widgets, a filter on the scene and direct calls lead to the same handlers, which ask
 * the controller's gates before they call submit; the game state is read here but never changed
 * directly. Card presses, drags and attacks share one targeting state (_aim, _source, _valid),
 * which cancel_targeting clears. refresh recomputes the hints and must run after the state or the
 * gates change. The two timed coroutines check the situation again after waiting.
 */
#include "screens/battle/battle_input.h"

#include <algorithm>
#include <cmath>

#include <QCheckBox>
#include <QGraphicsProxyWidget>
#include <QLabel>
#include <QVBoxLayout>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QKeyEvent>

#include "services/loc_text.h"
#include "ui/overlay_stack.h"
#include "core/card_db.h"
#include "core/loc.h"
#include "screens/battle/battle_controller.h"
#include "screens/battle/battle_layout.h"
#include "screens/battle/battle_side_panel.h"
#include "screens/battle/draw_choice_overlay.h"
#include "screens/battle/floating_text.h"
#include "screens/battle/hand_layout.h"
#include "screens/battle/targeting_arrow.h"
#include "services/audio.h"
#include "services/pause_menu.h"
#include "services/scaled_wait.h"
#include "services/services.h"
#include "services/settings.h"
#include "services/spawn.h"
#include "services/ui_theme.h"
#include "ui/card_view.h"
#include "ui/enchant_view.h"
#include "ui/hero_view.h"
#include "ui/keyword_tips.h"
#include "ui/minion_view.h"
#include "ui/outlined_label.h"
#include "ui/pile_viewer.h"
#include "ui/theme_button.h"
#include "ui/widget_paint.h"

namespace quorne {

using nlohmann::json;

namespace {

// A string_view need not end in a null byte, so the length is passed along.
QString input_qs(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

template <class List>
bool has_uid(const List& list, int uid) {
  return std::find(list.begin(), list.end(), uid) != list.end();
}

}  // namespace

BattleInput::BattleInput(BattleController* controller, BattleLayout* layout, QGraphicsItem* parent,
                         QGraphicsItem* overlay)
    : QGraphicsObject(parent), _c(controller), _layout(layout), _overlay(overlay ? overlay : parent) {
  // Under the board: only the clicks that no widget took arrive here.
  setZValue(-1);
  setAcceptedMouseButtons(Qt::LeftButton | Qt::RightButton);
  _end_turn = UITheme::button(loc_text("Fin du tour"), int(END_TURN_RECT.width()));
  // A sibling of this item, not a child: a child would be stacked together with this item at z -1,
  // under the board.
  _end_turn->setParentItem(parentItem());
  _end_turn->setGeometry(END_TURN_RECT);
  _end_turn->setZValue(3);
  connect(_end_turn, &ThemeButton::clicked, this, &BattleInput::end_turn_pressed);
  _arrow = new TargetingArrow(_overlay);
  _arrow->setZValue(5);
  _build_column();

  // The signals cover widgets made from now on, and the loops below cover those that already
  // exist. The helpers use unique connections, so a widget met both ways still reacts once.
  connect(_layout, &BattleLayout::hand_card_added, this, &BattleInput::_connect_hand_card);
  connect(_layout, &BattleLayout::minion_added, this, &BattleInput::_connect_minion);
  connect(_layout, &BattleLayout::enchant_added, this, &BattleInput::_connect_enchant);
  connect(_layout, &BattleLayout::heroes_built, this, &BattleInput::_connect_heroes);
  connect(_layout, &BattleLayout::deck_pile_pressed, this, &BattleInput::_on_deck);
  connect(_layout, &BattleLayout::widget_taken, this, &BattleInput::_on_widget_taken);
  // What the layout built before the input existed.
  for (CardView* card : _layout->hand()) _connect_hand_card(card);
  for (MinionView* m : _layout->minions()) _connect_minion(m);
  _connect_heroes();
  // The settings can also change outside the two check boxes. Switching the confirmation off
  // releases a button that is waiting for its second press, and a newly enabled automatic end is
  // tried at once.
  connect(Services::settings(), &Settings::settings_changed, this, [this] {
    if (!Services::settings()->confirm_end_turn && _end_confirm) {
      _end_confirm = false;
      _style_end_turn();
    }
    _try_auto_end();
  });
  // Last, because refresh uses the button, the arrow and the preview made above.
  refresh();
}

BattleInput::~BattleInput() {
  if (_filtered_scene) _filtered_scene->removeEventFilter(this);
}

QVariant BattleInput::itemChange(GraphicsItemChange change, const QVariant& value) {
  // The filter follows the item from scene to scene: it is taken off the old one before it goes on
  // the new one, which may be null when the item is removed.
  if (change == ItemSceneHasChanged) {
    if (_filtered_scene) _filtered_scene->removeEventFilter(this);
    _filtered_scene = scene();
    if (_filtered_scene) _filtered_scene->installEventFilter(this);
  }
  return QGraphicsObject::itemChange(change, value);
}

void BattleInput::_build_column() {
  // Under the end-turn button: the key hint, then (below the clock) the
  // two check boxes, all hidden in a replay.
  auto* column = new QWidget();
  column->setAttribute(Qt::WA_TranslucentBackground);
  // 13 px: "Confirm the end of turn" must end before the window's edge.
  column->setStyleSheet(
      "QLabel { color: #c9b79a; font-size: 10px; } QCheckBox { color: #f4e6c8; font-size: 13px; }");
  column->setFont(UITheme::font(13));
  auto* rows = new QVBoxLayout(column);
  rows->setContentsMargins(0, 0, 0, 0);
  rows->setSpacing(2);
  auto* hint = new QLabel(QString::fromStdString(
      Loc::tf("[%s] fin du tour · [Échap] menu", {Services::settings()->key_label("end_turn").toStdString()})));
  hint->setWordWrap(true);
  hint->setAlignment(Qt::AlignCenter);
  rows->addWidget(hint);
  rows->addSpacing(26);  // the clock and the turn label are painted here
  _auto_box = new QCheckBox(loc_text("Fin du tour automatique"));
  _auto_box->setToolTip(loc_text("Termine votre tour dès que vous n'avez plus rien à jouer (plus de carte jouable ni "
                           "d'attaque possible)."));
  _auto_box->setChecked(Services::settings()->auto_end_turn);
  _confirm_box = new QCheckBox(loc_text("Confirmer la fin du tour"));
  _confirm_box->setToolTip(loc_text("Demande une confirmation si vous terminez votre tour alors qu'il vous reste des "
                              "cartes jouables ou des attaques."));
  _confirm_box->setChecked(Services::settings()->confirm_end_turn);
  rows->addWidget(_auto_box);
  rows->addWidget(_confirm_box);
  column->resize(236, 100);
  auto* proxy = new QGraphicsProxyWidget(parentItem());
  proxy->setWidget(column);
  proxy->setPos(COLUMN_LEFT, END_TURN_RECT.bottom() + 4);
  proxy->setZValue(3);
  proxy->setVisible(!_c->is_replay());
  // Connected after the first setChecked calls, so that showing the stored values does not write
  // them back to the settings.
  connect(_auto_box, &QCheckBox::toggled, this, &BattleInput::set_auto_end);
  connect(_confirm_box, &QCheckBox::toggled, this, &BattleInput::set_confirm);

  _preview = new CardView(_overlay);
  _preview->set_mouse_transparent(true);
  _preview->setPos(BattleLayout::PREVIEW_POS);
  _preview->setZValue(4);
  _preview->hide();
}

void BattleInput::set_auto_end(bool on) {
  Services::settings()->set_auto_end_turn(on);
  // This is the box's own slot but can also be called directly. In that case setChecked sends
  // toggled and enters here once more, and the test then finds the box already right and ends the
  // loop.
  if (_auto_box->isChecked() != on) _auto_box->setChecked(on);
  // Turning it on tries at once.
  _try_auto_end();
}

void BattleInput::set_confirm(bool on) {
  Services::settings()->set_confirm_end_turn(on);
  if (_confirm_box->isChecked() != on) _confirm_box->setChecked(on);
  // A button showing "Confirmer" would make no sense once confirmation is off, so it returns to
  // its normal text.
  if (!on && _end_confirm) {
    _end_confirm = false;
    _style_end_turn();
  }
}

void BattleInput::preview_card(const QString& card_id, bool from_log) {
  KeywordTips* tips = _layout->tips();
  // A preview starts without a uid, which is how one opened from the log stays. The hover handlers
  // set _preview_uid after this call; setting it before would lose it here.
  _preview_uid = -1;
  if (card_id.isEmpty() || CardDB::get_card(card_id.toStdString()).empty()) {
    _hide_preview();
    return;
  }
  _preview->setup(card_id);
  // A log link shows it just left of the chat panel, at the top.
  _preview->setPos(from_log ? QPointF(866, 8) : BattleLayout::PREVIEW_POS);
  _preview->show();
  // After the preview has its card and place, because the tips are put beside its rectangle,
  // converted to the coordinates of the parent item.
  if (tips) {
    tips->show_card(card_id);
    tips->place_beside(_preview->mapRectToItem(parentItem(), _preview->boundingRect()));
  }
}

void BattleInput::_hide_preview() {
  _preview_uid = -1;
  _preview->hide();
  _preview->setPos(BattleLayout::PREVIEW_POS);
  // The tips beside a hovered hand card stay; those of the preview go.
  if (KeywordTips* tips = _layout->tips(); tips && !_layout->hovered()) tips->hide_tips();
}

void BattleInput::hide_tips() {
  // Unlike _hide_preview alone, this also removes the tips of a hand card that is still hovered.
  _hide_preview();
  if (KeywordTips* tips = _layout->tips()) tips->hide_tips();
}

void BattleInput::_on_widget_taken(int uid) {
  // The uid is compared so that taking one widget away does not close the preview of another.
  if (_preview_uid == uid && _preview->isVisible()) _hide_preview();
}

void BattleInput::_drop_stale_preview() {
  // A preview tied to a widget is closed when that widget has left the board or no longer lies
  // under the last known pointer position. One opened from the log has uid -1 and is left alone.
  if (_preview->isVisible() && _preview_uid >= 0) {
    const BattleHit hit = _layout->hit(_pointer);
    const bool gone = !_layout->minion(_preview_uid) && !_layout->enchant(_preview_uid);
    if (gone || hit.uid != _preview_uid) _hide_preview();
  }
  // Tips with nothing to explain: no preview and no hovered hand card.
  KeywordTips* tips = _layout->tips();
  if (tips && tips->isVisible() && !_preview->isVisible() && !_layout->hovered()) tips->hide_tips();
}

// ---------------------------------------------------------------- refresh

void BattleInput::refresh() {
  // The order matters: targeting and selection are dropped first when the seat may not act, then
  // the hand and board are examined to set _any_action, which the button's style and the automatic
  // end both read. The draw choice comes last.
  const bool act = _c->can_act();
  const int me = _c->me();
  GameState& gs = _c->gs;
  if (!act) cancel_targeting();
  if (!act && _layout->selected()) _layout->set_selected(nullptr);
  _sync_widgets();
  _drop_stale_preview();
  if (!_layout->selected()) _drop_select_hint();
  bool playable = false;
  for (CardView* card : _layout->hand()) {
    const bool ok = act && gs.can_play(me, card->hand_uid());
    card->set_playable(ok);
    const Card& rec = CardDB::get_card(card->card_id().toStdString());
    // Depends on cost and energy alone, so it also shows which cards are affordable while the seat
    // cannot act.
    card->set_cost_color(rec.cost <= gs.me(me).energy);
    playable = playable || ok;
  }
  bool attack = false;
  if (act && gs.current == me)
    for (const Entity& m : gs.me(me).board) attack = attack || m.can_attack();
  _any_action = act && (playable || attack);
  // Each refresh withdraws a pending confirmation, because the actions it warned about may have
  // changed.
  _end_confirm = false;
  _end_turn->setEnabled(act);
  _end_turn->setVisible(!_c->is_replay());
  _style_end_turn();
  _try_auto_end();
  _open_draw_choice();
}

void BattleInput::_sync_widgets() {
  // Ready glows: the local seat's minions that may attack now.
  const bool act = _c->can_act();
  for (MinionView* view : _layout->minions()) {
    const Entity* e = _c->gs.get_entity(view->uid());
    // A view can still be on screen when its entity has left the state, since actions are applied
    // before they are presented. Such a view keeps its last look.
    if (!e) continue;
    view->sync(*e, act && _layout->minion_seat(view->uid()) == _c->me() && e->can_attack());
  }
}

void BattleInput::_style_end_turn() {
  const bool mine = _c->gs.is_set_up() && _c->gs.current == _c->me();
  if (_end_confirm) {
    _end_turn->set_text(loc_text("Confirmer"));
    _end_turn->set_text_colors(QColor(0xff, 0x8a, 0x7a), QColor(0xff, 0xb0, 0xa0));
  } else {
    _end_turn->set_text(mine ? loc_text("Fin du tour") : loc_text("Tour adverse"));
    // Gold when the button may be pressed and nothing is left to do.
    const bool glow = _end_turn->isEnabled() && !_any_action;
    _end_turn->set_text_colors(glow ? UITheme::GOLD : UITheme::LIGHT_TEXT, UITheme::GOLD);
  }
}

// --------------------------------------------------------------- widgets

void BattleInput::_connect_hand_card(CardView* card) {
  if (!card) return;
  connect(card, &CardView::hovered, this, &BattleInput::_on_card_hovered, Qt::UniqueConnection);
  connect(card, &CardView::pressed, this, &BattleInput::_on_card_pressed, Qt::UniqueConnection);
  connect(card, &CardView::drag_moved, this, &BattleInput::_on_card_drag, Qt::UniqueConnection);
  connect(card, &CardView::drag_released, this, &BattleInput::_on_card_released, Qt::UniqueConnection);
}

void BattleInput::_connect_minion(MinionView* view) {
  if (!view) return;
  connect(view, &MinionView::pressed, this, &BattleInput::_on_minion_pressed, Qt::UniqueConnection);
  connect(view, &MinionView::hovered, this, &BattleInput::_on_minion_hovered, Qt::UniqueConnection);
}

void BattleInput::_connect_enchant(EnchantView* view) {
  if (!view) return;
  connect(view, &EnchantView::pressed, this, &BattleInput::_on_enchant_pressed, Qt::UniqueConnection);
  connect(view, &EnchantView::hovered, this, &BattleInput::_on_enchant_hovered, Qt::UniqueConnection);
}

void BattleInput::_connect_heroes() {
  for (int seat = 0; seat < 2; ++seat) {
    HeroView* hero = _layout->hero(seat);
    if (!hero) continue;
    // Member slots: a unique connection needs one.
    connect(hero, &HeroView::pressed, this, &BattleInput::_on_hero_pressed, Qt::UniqueConnection);
    connect(hero, &HeroView::deck_pressed, this, &BattleInput::_on_hero_deck, Qt::UniqueConnection);
    connect(hero, &HeroView::grave_pressed, this, &BattleInput::_on_hero_grave, Qt::UniqueConnection);
  }
}

// Heroes and enchantments react to a press just as targets; without targeting, _on_target_pressed
// returns at once.
void BattleInput::_on_hero_pressed(HeroView* h) { _on_target_pressed(h->uid()); }
void BattleInput::_on_hero_deck(HeroView* h) { _on_deck(h->player_index()); }
void BattleInput::_on_hero_grave(HeroView* h) { _on_grave(h->player_index()); }
void BattleInput::_on_enchant_pressed(EnchantView* v) { _on_target_pressed(v->uid()); }
void BattleInput::_on_minion_hovered(MinionView* v, bool on) {
  if (on) {
    preview_card(v->card_id(), false);
    // Set after preview_card, which resets it to -1.
    _preview_uid = v->uid();
  } else if (_preview_uid == v->uid()) {
    // Closes the preview only for the widget that owns it. If the pointer has entered B before the
    // leave of A arrives, the uid is already B's and B's preview stays.
    _hide_preview();
  }
}

void BattleInput::_on_enchant_hovered(EnchantView* v, bool on) {
  if (on) {
    preview_card(v->card_id(), false);
    _preview_uid = v->uid();
  } else if (_preview_uid == v->uid()) {
    _hide_preview();
  }
}

void BattleInput::_on_card_hovered(CardView* card, bool on) {
  if (on) {
    _layout->set_hovered(card);
    Services::audio()->play_sfx("click", 0.2, -18);
  } else if (_layout->hovered() == card) {
    // The same guard as for minions: a late leave from one card must not clear the hover of the
    // next.
    _layout->set_hovered(nullptr);
  }
}

bool BattleInput::_playable(int hand_uid) const { return _c->can_act() && _c->gs.can_play(_c->me(), hand_uid); }

void BattleInput::_on_card_pressed(CardView* card) {
  if (!_c->can_act()) return;
  // While aiming, a click on a hand card just ends the aiming; it neither selects nor plays that
  // card.
  if (targeting()) {
    cancel_targeting();
    return;
  }
  if (!_playable(card->hand_uid())) {
    _say_why_not(card);
    return;
  }
  // The first click selects and the second one plays. Clicking another card moves the selection,
  // so a card is never played by its first click.
  if (_layout->selected() != card) {
    Services::audio()->play_sfx("click", 0.1);
    _layout->set_selected(card);
    // The old hint goes before _select_hint is overwritten, or its label could no longer be
    // removed from here.
    _drop_select_hint();
    _select_hint = _message(loc_text("Cliquez à nouveau pour jouer (ou glissez-la sur le plateau)"),
                            _to_screen(card->mapToScene(QPointF(CardView::SIZE.width() / 2, -20))),
                            FloatingText::HINT, 18);
    return;
  }
  _layout->set_selected(nullptr);
  _drop_select_hint();
  _play_from_hand(card);
}

void BattleInput::_say_why_not(CardView* card) {
  const GameState& gs = _c->gs;
  const Player& me = gs.me(_c->me());
  const Card& rec = CardDB::get_card(card->card_id().toStdString());
  QString why;
  // The cause is worked out by elimination, since can_play has already refused the card. Cost is
  // tested first: a minion costing 5 with 3 energy reports the missing energy even if the board is
  // full too. What remains is a full zone for minions and enchantments, and a lack of targets for
  // other cards.
  if (rec.cost > me.energy) why = loc_text("Pas assez d'énergie !");
  else if (rec.type == CardType::Minion) why = loc_text("Plateau plein !");
  else if (rec.type == CardType::Enchantment)
    why = QString::fromStdString(Loc::tf("Zone d'enchantements pleine (%d max) !", {MAX_ENCHANTS}));
  else why = loc_text("Aucune cible valide !");
  _message(why, _to_screen(card->mapToScene(QPointF(CardView::SIZE.width() / 2, 0))), FloatingText::REFUSAL, 22);
}

void BattleInput::_play_from_hand(CardView* card) {
  const int uid = card->hand_uid();
  // Checked again because a card dropped on the board arrives here without the test that a click
  // makes.
  if (!_playable(uid)) {
    _say_why_not(card);
    return;
  }
  const HandCard hc = _c->gs.hand_card(_c->me(), uid);
  if (GameState::needs_target(hc.card)) {
    const UidList t = _c->gs.valid_spell_targets(_c->me(), hc.card);
    // Set before targeting starts, because the arrow is drawn at once and _arrow_start takes its
    // origin from this card. Nothing is submitted yet: the action goes out when a valid target is
    // pressed.
    _aim_card = card;
    _start_targeting(Aim::Spell, uid, std::vector<int>(t.begin(), t.end()));
    return;
  }
  // A target of -1 stands for a card played without one.
  _c->submit(json{{"type", "play"}, {"hand_uid", uid}, {"target", -1}});
}

void BattleInput::_on_card_drag(CardView* card, QPointF at) {
  const bool act = _c->can_act();
  if (_layout->dragged() != card) {
    // The first motion of a new drag.
    _layout->set_selected(nullptr);
    cancel_targeting();
    _layout->set_dragged(card);
    _hide_preview();
    // The discard zone shows whenever the seat may act: an unplayable card
    // is exactly the one a player wants to discard. The play zone shows
    // only for a playable card (show_play_zone decides both).
    if (act) _layout->show_play_zone(card);
  }
  // Kept for _on_card_released, which receives no position of its own.
  _drag_pos = at;
  const bool over_discard = act && BattleLayout::DISCARD_RECT.contains(at);
  card->setZValue(BattleLayout::DRAGGED_Z);
  const double s = over_discard ? 0.4 : BattleLayout::hand_scale(int(_layout->hand().size()));
  card->setScale(s);
  card->setOpacity(over_discard ? 0.8 : 1.0);
  // Centred on the pointer (the card scales about its bottom centre in the hand).
  const QPointF origin = card->transformOriginPoint();
  // Finds where the card's centre falls after scaling about its origin. For a card of 100 x 140
  // with its origin at (50, 140) and a scale of 0.4, the centre (50, 70) moves to (50, 140 - 70 *
  // 0.4) = (50, 112); subtracting that point puts the centre under the pointer.
  const QPointF centre_offset = origin + (QPointF(CardView::SIZE.width() / 2, CardView::SIZE.height() / 2) - origin) * s;
  QGraphicsItem* layer = card->parentItem();
  // setPos counts in the coordinates of the card's own parent, while the pointer comes in those of
  // this item's parent.
  const QPointF local = layer ? layer->mapFromItem(parentItem(), at) : at;
  card->setPos(local - centre_offset);
  if (act) {
    _layout->style_discard_zone(over_discard);
    _layout->style_play_zone(!over_discard && at.y() < PLAY_LINE_Y && at.x() < BOARD_RIGHT);
  }
  // Reordering: below the board line and outside the discard zone.
  if (at.y() >= PLAY_LINE_Y && !BattleLayout::DISCARD_RECT.contains(at)) {
    const auto& hand = _layout->hand();
    const int n = int(hand.size());
    const double first_centre = HandLayout::left_x(0, n) + CardView::SIZE.width() / 2;
    // The nearest slot to the pointer: with 5 cards spaced 100 px apart, a pointer 230 px right of
    // the first centre gives 2.3, so slot 2. Positions beyond either end are held to 0 and 4.
    const int slot = std::clamp(int(std::lround((at.x() - first_centre) / HandLayout::spacing(n))), 0, n - 1);
    const int place = int(std::find(hand.begin(), hand.end(), card) - hand.begin());
    // A card that is no longer in the hand gives place == n and is not moved. The second test
    // avoids a move when the card already has its slot.
    if (place < n && slot != place) _layout->move_hand_card(card, slot);
  }
}

void BattleInput::_on_card_released(CardView* card) {
  // A release without a drag was a plain click, already handled by the press, so the hand is just
  // laid out again.
  if (_layout->dragged() != card) {
    _layout->layout_hand();
    return;
  }
  // Cleared before an action is submitted, because _try_auto_end does nothing while a card counts
  // as dragged.
  _layout->set_dragged(nullptr);
  _layout->hide_drag_zones();
  card->setOpacity(1.0);
  const QPointF p = _drag_pos;
  const bool act = _c->can_act();
  // The discard zone is tested before the play area, the same priority that the drag gives when it
  // styles the zones.
  if (act && BattleLayout::DISCARD_RECT.contains(p)) {
    _layout->layout_hand();
    _c->submit(json{{"type", "discard"}, {"hand_uid", card->hand_uid()}});
    return;
  }
  if (act && p.y() < PLAY_LINE_Y && p.x() < BOARD_RIGHT) {
    _layout->layout_hand();
    // Goes through the same path as a second click, so a dropped spell that needs a target starts
    // aiming instead of being played, and an unplayable card gets its reason.
    _play_from_hand(card);
    return;
  }
  Services::audio()->play_sfx("card_draw", 0.1, -8);
  _layout->layout_hand();
}

void BattleInput::_on_minion_pressed(MinionView* view) {
  // Comes before the ownership test, since a target may be a minion of either seat.
  if (targeting()) {
    _on_target_pressed(view->uid());
    return;
  }
  if (!_c->can_act() || _layout->minion_seat(view->uid()) != _c->me()) return;
  const Entity* m = _c->gs.get_entity(view->uid());
  if (!m) return;
  if (!m->can_attack()) {
    // The first cause that applies is shown: a minion with 0 attack is told so even if it has no
    // attacks left. If neither holds, the minion is taken to have just arrived.
    QString why = m->attack <= 0          ? loc_text("0 attaque : ne peut pas attaquer.")
                  : m->attacks_left <= 0 ? loc_text("Ce serviteur a déjà attaqué.")
                                         : loc_text("Il vient d'arriver (Zzz).");
    _message(why, _to_screen(view->center()), FloatingText::NOTE, 18);
    return;
  }
  const UidList t = _c->gs.valid_attack_targets(view->uid());
  _start_targeting(Aim::Attack, view->uid(), std::vector<int>(t.begin(), t.end()));
}

void BattleInput::_on_target_pressed(int uid) {
  if (!_c->can_act() || !targeting()) return;
  // Copied first because cancel_targeting clears all three. Cancelling comes before submit, so no
  // arrow or mark remains while the action runs, and a press on an invalid target ends the aiming
  // too.
  const Aim aim = _aim;
  const int source = _source;
  const bool valid = has_uid(_valid, uid);
  cancel_targeting();
  if (!valid) {
    const Entity* e = _c->gs.get_entity(uid);
    // Just a refused attack on the opponent's side is explained; a spell on an invalid target and
    // an attack on one's own side end without a message.
    if (aim == Aim::Attack && e && e->owner == _c->opp()) {
      const bool enchant = _layout->enchant(uid) != nullptr;
      _message(enchant ? loc_text("Seule une carte de destruction peut le retirer") : loc_text("Provocation !"),
               _layout->entity_center(uid), FloatingText::NOTE, enchant ? 16 : 20);
    }
    return;
  }
  if (aim == Aim::Attack) _c->submit(json{{"type", "attack"}, {"attacker", source}, {"defender", uid}});
  else _c->submit(json{{"type", "play"}, {"hand_uid", source}, {"target", uid}});
}

void BattleInput::_on_deck(int seat) {
  Services::audio()->play_sfx("click", 0.1);
  const Player& pl = _c->gs.me(seat);
  // The opponent's deck gives away its number of cards and nothing else; the list opens for the
  // local seat alone.
  if (seat != _c->me()) {
    QPointF at = _layout->entity_center(pl.hero.uid) + QPointF(0, 90);
    _message(QString::fromStdString(Loc::tf("%d cartes dans sa bibliothèque", {int(pl.deck.size())})), at,
             FloatingText::NOTE, 18);
    return;
  }
  QStringList cards;
  for (CardIndex c : pl.deck) cards << input_qs(card_key(c));
  (new PileViewer(_overlay))
      ->setup(loc_text("Votre bibliothèque"),
              QString::fromStdString(Loc::tf("%s, triées par coût (l'ordre de pioche reste secret)",
                                             {HandLayout::remaining_text(int(cards.size())).toStdString()})),
              cards, true);
}

void BattleInput::_on_grave(int seat) {
  Services::audio()->play_sfx("click", 0.1);
  // Either seat's graveyard can be opened, unlike the deck.
  const Player& pl = _c->gs.me(seat);
  QStringList cards;
  for (CardIndex c : pl.graveyard) cards << input_qs(card_key(c));
  const QString title = seat == _c->me() ? loc_text("Votre cimetière")
                                         : QString::fromStdString(Loc::tf(
                                               "Cimetière de %s", {_c->display_name(seat).toStdString()}));
  const QString sub = cards.isEmpty()
                          ? loc_text("Aucune carte pour l'instant.")
                          : QString::fromStdString(Loc::tf("%s, de la plus récente à la plus ancienne",
                                                           {HandLayout::count_text(int(cards.size())).toStdString()}));
  (new PileViewer(_overlay))->setup(title, sub, cards, false);
}

// ------------------------------------------------------------- targeting

void BattleInput::_start_targeting(Aim aim, int source, std::vector<int> valid) {
  // The fields are filled before the marks and the arrow are drawn, since _set_marks walks _valid
  // and the arrow's start depends on _aim and _source. The list of targets is not computed again
  // until the next aiming.
  _aim = aim;
  _source = source;
  _valid = std::move(valid);
  _layout->set_targeting(true);
  _set_marks(true);
  _arrow->set_colour(aim == Aim::Attack ? TargetingArrow::ATTACK : TargetingArrow::SPELL);
  _update_arrow(_pointer);
  _arrow->show();
}

void BattleInput::cancel_targeting() {
  // The marks come off while _valid still names the marked targets. Calling this when nothing is
  // aimed does no harm, and many handlers do so as a plain reset.
  if (_aim != Aim::None) _set_marks(false);
  _aim = Aim::None;
  _source = -1;
  _aim_card = nullptr;
  _valid.clear();
  _layout->set_targeting(false);
  _arrow->hide();
}

void BattleInput::_set_marks(bool on) {
  // A uid does not tell what kind of target it is, so minions are looked up first, then
  // enchantments, then the two heroes. One found nowhere is skipped, which lets this run after a
  // target has left the board.
  for (int uid : _valid) {
    if (MinionView* m = _layout->minion(uid)) m->set_targetable(on);
    else if (EnchantView* e = _layout->enchant(uid)) e->set_targetable(on);
    else
      for (int seat = 0; seat < 2; ++seat)
        if (HeroView* h = _layout->hero(seat); h && h->uid() == uid) h->set_targetable(on);
  }
}

QPointF BattleInput::_arrow_start() const {
  if (_aim == Aim::Attack) return _layout->entity_center(_source);
  if (_aim_card) {
    const QPointF top = _aim_card->mapToScene(QPointF(CardView::SIZE.width() / 2, 0));
    // Starts 20 px below the card's top edge, so that the arrow seems to come out of the card.
    return _to_screen(top) + QPointF(0, 20);
  }
  return {640, 600};
}

int BattleInput::_target_under(QPointF p) const {
  // Looks just at valid targets, and decides how the arrow looks rather than what a click hits. A
  // minion centred on (400, 300) covers x from 350 to 450 and y from 238 to 362; enchantments get
  // a smaller box and heroes a square one.
  for (int uid : _valid) {
    QRectF r;
    if (MinionView* m = _layout->minion(uid)) r = QRectF(m->center() - QPointF(50, 62), QSizeF(100, 124));
    else if (EnchantView* e = _layout->enchant(uid)) r = QRectF(e->center() - QPointF(35, 44), QSizeF(70, 88));
    else r = QRectF(_layout->entity_center(uid) - QPointF(60, 60), QSizeF(120, 120));
    if (r.contains(p)) return uid;
  }
  return -1;
}

void BattleInput::_update_arrow(QPointF pointer) {
  // Recorded even when nothing is aimed: _start_targeting draws its first arrow to this point and
  // _drop_stale_preview tests what lies under it.
  _pointer = pointer;
  if (!targeting()) return;
  _arrow->set_ends(_arrow_start(), pointer);
  _arrow->set_on_target(_target_under(pointer) >= 0);
}

// ------------------------------------------------------------------ keys

bool BattleInput::eventFilter(QObject* watched, QEvent* event) {
  if (watched != _filtered_scene) return false;
  if (!isVisible() || !parentItem() || !parentItem()->isVisible()) return false;
  if (event->type() == QEvent::GraphicsSceneMouseMove) {
    auto* m = static_cast<QGraphicsSceneMouseEvent*>(event);
    _update_arrow(_to_screen(m->scenePos()));
    // Returning false lets the move go on to the widgets, which still need it for hovering and
    // dragging.
    return false;
  }
  if (event->type() == QEvent::KeyPress) {
    // The chat input ignores the Enter that sends (and drops its focus):
    // the press is still the input's when it comes back unused.
    _chat_focus_at_press = _chat_has_focus && _chat_has_focus();
  }
  if (event->type() == QEvent::GraphicsSceneMousePress || event->type() == QEvent::KeyPress) {
    // Above the options overlay or a modal panel, the board takes nothing.
    if (Services::pause_menu()->is_open()) return false;
    if (OverlayStack* overlays = Services::overlays(); overlays && overlays->count() > 0) return false;
    return _first_stage(event);
  }
  return false;
}

bool BattleInput::_first_stage(QEvent* event) {
  const KeyBindings& keys = Services::settings()->key_bindings();
  bool cancel = false;
  if (event->type() == QEvent::GraphicsSceneMousePress)
    cancel = static_cast<QGraphicsSceneMouseEvent*>(event)->button() == Qt::RightButton;
  auto* key = event->type() == QEvent::KeyPress ? static_cast<QKeyEvent*>(event) : nullptr;
  if (key) cancel = keys.matches("pause", *key);
  // A cancel undoes one thing at a time and is used up by it. With nothing selected or aimed it
  // passes on, so the pause key and the right button keep their other uses.
  if (cancel && _layout->selected() && !targeting()) {
    _layout->set_selected(nullptr);
    return true;
  }
  const bool in_text = _chat_has_focus && _chat_has_focus();
  // Caught before the scene sees it, because Qt uses Tab to move the focus. While the chat has the
  // focus, the key is left to it.
  if (key && key->key() == Qt::Key_Tab && !key->isAutoRepeat() && _choice && !in_text) {
    _choice->toggle_peek();
    return true;
  }
  if (cancel && targeting()) {
    cancel_targeting();
    return true;
  }
  return false;
}

bool BattleInput::unused_key(QKeyEvent* key) {
  // The chat input keeps its own keys.
  if (_chat_focus_at_press || (_chat_has_focus && _chat_has_focus())) return false;
  const KeyBindings& keys = Services::settings()->key_bindings();
  // The keypad's Enter opens the chat as the main Enter does.
  const bool keypad_enter = key->key() == Qt::Key_Enter && keys.code("open_chat") == KeyBindings::KEY_ENTER;
  if (keys.matches("open_chat", *key) || keypad_enter) {
    if (_open_chat) _open_chat();
    return true;
  }
  if (keys.matches("end_turn", *key)) {
    // A held key is swallowed but not obeyed: its repeats would otherwise serve as the second
    // press and confirm the end of turn by themselves.
    if (!key->isAutoRepeat()) end_turn_pressed();
    return true;
  }
  if (key->key() == Qt::Key_V && !key->isAutoRepeat() && _choice) {
    _choice->toggle_peek();
    return true;
  }
  if (key->key() >= Qt::Key_1 && key->key() <= Qt::Key_3 && !key->isAutoRepeat() && _choice &&
      _choice->choice_visible()) {
    // Keys 1 to 3 become indexes 0 to 2. With two options on offer, 3 is used up but picks
    // nothing.
    const int i = key->key() - Qt::Key_1;
    if (i < _choice->count()) pick_option(i);
    return true;
  }
  return false;
}

void BattleInput::mousePressEvent(QGraphicsSceneMouseEvent* event) {
  event->accept();
  if (event->button() != Qt::LeftButton) return;
  const BattleHit hit = _layout->hit(_to_screen(event->scenePos()));
  // These two choices are found through the layout's hit test, as no widget of their own took the
  // press.
  if (hit.kind == BattleHit::Keep || hit.kind == BattleHit::Mulligan) {
    decide_hand(hit.kind == BattleHit::Keep);
    return;
  }
  // The empty board.
  cancel_targeting();
  _layout->set_selected(nullptr);
  // Takes the focus away from a text field such as the chat, so that the board's keys work again.
  if (scene() && scene()->focusItem()) scene()->focusItem()->clearFocus();
}

void BattleInput::board_clicked(QPointF at, Qt::MouseButton button) {
  if (button == Qt::RightButton) {
    // The same order as in _first_stage: a selection is dropped when nothing is aimed, otherwise
    // the aiming ends.
    if (_layout->selected() && !targeting()) _layout->set_selected(nullptr);
    else cancel_targeting();
    return;
  }
  const BattleHit hit = _layout->hit(at);
  switch (hit.kind) {
    case BattleHit::Option:
      // pick_option needs the overlay, so it is opened first in case no refresh has done so yet.
      _open_draw_choice();
      pick_option(hit.index);
      return;
    case BattleHit::Keep: decide_hand(true); return;
    case BattleHit::Mulligan: decide_hand(false); return;
    case BattleHit::HandCard:
      // The lookup can fail if the card has gone, and the handlers check for themselves whether
      // the seat may act.
      if (CardView* card = _layout->hand_card(hit.uid)) _on_card_pressed(card);
      return;
    case BattleHit::Minion:
      if (MinionView* m = _layout->minion(hit.uid)) _on_minion_pressed(m);
      return;
    case BattleHit::Hero:
    case BattleHit::Enchant: _on_target_pressed(hit.uid); return;
    case BattleHit::None: break;
  }
  cancel_targeting();
  _layout->set_selected(nullptr);
}

// -------------------------------------------------------- choices, turn

void BattleInput::_open_draw_choice() {
  // Handles three cases in order: an overlay whose choice is over is removed, one whose pick was
  // refused accepts a pick again, and a new one opens if a choice is waiting and none is shown.
  if (_choice) {
    const PendingChoice& pending = _c->gs.pending_choice;
    if (!pending.is_draw_choice() || pending.player != _c->me()) {
      // Chosen (or the match ended): the overlay goes.
      _choice->deleteLater();
      // Cleared at once although the object is deleted later, so that a following choice can open
      // its own overlay within this same call.
      _choice = nullptr;
    } else if (_choice->picked() && _c->can_choose()) {
      // The pick was refused (a guest whose host said no): pick again.
      _choice->set_picked(false);
    }
  }
  if (!_c->can_choose() || _choice) return;
  cancel_targeting();
  std::vector<QString> ids;
  std::vector<bool> playable;
  const Player& me = _c->gs.me(_c->me());
  for (CardIndex c : _c->gs.pending_choice.options) {
    ids.push_back(input_qs(card_key(c)));
    // Judged by the full energy of a turn, not by what is left: with 1 of 3 energy remaining, a
    // card costing 3 still counts as playable.
    playable.push_back(CardDB::card(c).cost <= me.max_energy);
  }
  _choice = new DrawChoiceOverlay(ids, playable, parentItem());
  connect(_choice, &DrawChoiceOverlay::option_pressed, this, &BattleInput::pick_option);
}

void BattleInput::pick_option(int index) {
  if (!_c->can_choose() || !_choice || _choice->picked()) return;
  if (index < 0 || index >= _choice->count()) return;
  // Set before submitting, so a second click or key cannot send another choice. _open_draw_choice
  // lifts it if the choice is still open and the seat may choose again.
  _choice->set_picked(true);
  Services::audio()->play_sfx("card_play", 0.05, -4);
  _c->submit(json{{"type", "choose"}, {"index", index}});
}

void BattleInput::decide_hand(bool keep) {
  if (!_c->can_decide_hand()) return;
  _c->submit(json{{"type", keep ? "keep" : "mulligan"}});
}

void BattleInput::end_turn_pressed() {
  if (!_c->can_act()) return;
  cancel_targeting();
  // The first press arms the button when actions remain, and the second one passes because
  // _end_confirm is set. With nothing left to do, the turn ends on the first press.
  if (Services::settings()->confirm_end_turn && _any_action && !_end_confirm) {
    _end_confirm = true;
    _style_end_turn();
    Services::audio()->play_sfx("click", 0.1);
    _message(loc_text("Il vous reste des actions !"), END_TURN_RECT.center() - QPointF(0, 44), QColor(0xff, 0xcf, 0x6b),
             18);
    // The new serial identifies this arming, so that an older countdown cannot undo it.
    spawn(_confirm_lapse(_c->gs.turn_number, ++_confirm_serial), this, "Battle", [this] {
      _end_confirm = false;
      _style_end_turn();
    });
    return;
  }
  _end_confirm = false;
  _c->submit(json{{"type", "end_turn"}});
}

QCoro::Task<> BattleInput::_confirm_lapse(int turn, int serial) {
  QPointer<BattleInput> self = this;
  co_await ScaledWait::seconds(CONFIRM_LAPSE);
  // After the wait the item may be gone, so everything is reached through the guarded pointer. The
  // serial covers a button released and armed again in the same turn: the countdown of arming 1
  // wakes, finds serial 2 and leaves the newer one its full time.
  if (!self || !self->_end_confirm || self->_confirm_serial != serial || self->_c->gs.turn_number != turn) co_return;
  self->_end_confirm = false;
  self->_style_end_turn();
}

void BattleInput::_try_auto_end() {
  // One countdown runs at a time, and none starts in a replay, under autoplay, or while the player
  // is dragging or aiming.
  if (!Services::settings()->auto_end_turn || _c->is_replay() || _auto_end_pending) return;
  if (!_c->can_act() || _any_action || _c->autoplay() || _layout->dragged() || targeting()) return;
  spawn(_auto_end_countdown(), this, "Battle", [this] { _auto_end_pending = false; });
}

QCoro::Task<> BattleInput::_auto_end_countdown() {
  QPointer<BattleInput> self = this;
  // A QCoro task runs at once up to its first co_await, so the flag is up before _try_auto_end
  // returns and a second refresh cannot start another countdown.
  _auto_end_pending = true;
  const int turn = _c->gs.turn_number;
  co_await ScaledWait::seconds(AUTO_END_WAIT);
  if (!self) co_return;
  // Lowered before the checks, so a countdown that gives up leaves the way free for the next
  // attempt.
  self->_auto_end_pending = false;
  BattleController* c = self->_c;
  // The wait gives the player time to act, so the conditions are tested again. The turn number
  // stops a countdown begun in turn 7 from ending turn 9.
  if (!Services::settings()->auto_end_turn || c->gs.turn_number != turn || !c->can_act() || self->_any_action ||
      self->_layout->dragged() || self->targeting())
    co_return;
  self->_message(loc_text("Fin du tour automatique"), END_TURN_RECT.center() - QPointF(0, 44), FloatingText::NOTE, 16);
  c->submit(json{{"type", "end_turn"}});
}

OutlinedLabel* BattleInput::_message(const QString& text, QPointF at, const QColor& colour, int size) {
  _last_message = text;
  return FloatingText::show(_overlay, text, at, colour, size);
}

void BattleInput::_drop_select_hint() {
  // Clearing the pointer makes a second call harmless.
  if (_select_hint) _select_hint->deleteLater();
  _select_hint = nullptr;
}

QPointF BattleInput::_to_screen(QPointF scene_point) const {
  // Converts scene coordinates to those of the parent item, in which the layout's positions and
  // the fixed rectangles are compared. Without a parent the point is used as it is.
  return parentItem() ? parentItem()->mapFromScene(scene_point) : scene_point;
}

}  // namespace quorne
