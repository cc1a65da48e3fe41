/*
 * Keeps the board's widgets in step with the game state held by the controller and places them on
 * a 1280 by 720 screen. The main path is sync(): it drops widgets whose uid has left the state,
 * creates the missing ones, refreshes the rest, then lets the layout functions glide each row to
 * rest. The take functions unregister a widget and hand it to the caller, which then owns it.
 * Hover, selection, drag and sort order are shared state read by layout_hand, so their setters end
 * by calling it. The static rectangles serve both placement and hit testing, so drawing and
 * clicking agree.
 */
#include "screens/battle/battle_layout.h"

#include "screens/battle/draw_choice_overlay.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include <QCursor>
#include <QFile>
#include <QFontMetricsF>
#include <QGraphicsDropShadowEffect>
#include <QGraphicsPixmapItem>
#include <QGraphicsRectItem>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>

#include "core/card_db.h"
#include "core/cosmetics.h"
#include "core/json_read.h"
#include "core/loc.h"
#include "screens/battle/battle_controller.h"
#include "services/audio.h"
#include "services/card_db_service.h"
#include "services/loc_text.h"
#include "services/services.h"
#include "services/settings.h"
#include "services/ui_theme.h"
#include "ui/card_view.h"
#include "ui/enchant_view.h"
#include "ui/hero_view.h"
#include "ui/keyword_tips.h"
#include "ui/minion_view.h"
#include "ui/outlined_label.h"

namespace quorne {

namespace {

QString layout_qs(std::string_view s) { return QString::fromUtf8(s.data(), int(s.size())); }
// Object name given to the running glide, by which stop_glide finds it again. A widget has at most
// one child of this name, since glide() stops the old one before it adds another.
const char* GLIDE_NAME = "layout_glide";
// Dynamic property set on a widget at its first placement. Until it is set, glide() jumps to the
// target, because a new widget has no meaningful place to glide from.
const char* PLACED = "layout_placed";

// A drawing layer: draws nothing itself.
class Layer : public QGraphicsObject {
 public:
  using QGraphicsObject::QGraphicsObject;
  // Empty, so the layer itself is hit by no click. Its children have their own rectangles and are
  // drawn all the same, because a parent's rectangle does not clip them.
  QRectF boundingRect() const override { return {}; }
  void paint(QPainter*, const QStyleOptionGraphicsItem*, QWidget*) override {}
};

// A rectangle that calls back on a left click.
class ClickArea : public QGraphicsRectItem {
 public:
  // The rectangle is given in the parent's coordinates and the item itself stays at the origin.
  // Children of a ClickArea are therefore positioned in those same coordinates, not relative to
  // the rectangle's corner.
  ClickArea(const QRectF& r, std::function<void()> on_click, QGraphicsItem* parent)
      : QGraphicsRectItem(r, parent), _click(std::move(on_click)) {
    setAcceptedMouseButtons(Qt::LeftButton);
    setCursor(UITheme::hand_cursor());
  }

 protected:
  // Accepting the press makes this item the mouse grabber. Without it the release would not be
  // delivered here and the click would be lost.
  void mousePressEvent(QGraphicsSceneMouseEvent* e) override { e->accept(); }
  void mouseReleaseEvent(QGraphicsSceneMouseEvent* e) override {
    // The grabber also receives a release made elsewhere, so leaving the area before letting go
    // cancels the click. An empty function is skipped, as calling it would throw.
    if (boundingRect().contains(e->pos()) && _click) _click();
  }

 private:
  std::function<void()> _click;
};

// The mulligan box and the draw choice, painted by the layout above the hand.
class ChoicesItem : public QGraphicsObject {
 public:
  ChoicesItem(const BattleLayout* layout, QGraphicsItem* parent) : QGraphicsObject(parent), _layout(layout) {
    // The item covers the whole screen above everything else in the layout, so it must let every
    // press through to what lies below.
    setAcceptedMouseButtons(Qt::NoButton);
  }
  QRectF boundingRect() const override { return {0, 0, 1280, 720}; }
  void paint(QPainter* p, const QStyleOptionGraphicsItem*, QWidget*) override { _layout->paint_choices(p); }

 private:
  const BattleLayout* _layout;
};

// Stops the previous layout glide of a widget and starts one to pos and
// scale (a scale <= 0 keeps the scale).
void stop_glide(QGraphicsObject* w) {
  // Only direct children are searched, so an animation that belongs to a child of the widget keeps
  // running.
  if (auto* old = w->findChild<QAbstractAnimation*>(GLIDE_NAME, Qt::FindDirectChildrenOnly)) {
    old->stop();
    // Deleted at once rather than left to the deferred deletion that stop() triggers through
    // DeleteWhenStopped. Otherwise the next search by name could still find the finished
    // animation.
    delete old;
  }
}

// Moves a widget to its resting place. A glide that is interrupted leaves the widget where it was
// on the way, and the new one goes on from there, so repeated layouts cause no jump.
void glide(QGraphicsObject* w, QPointF pos, double scale, double seconds) {
  stop_glide(w);
  if (!w->property(PLACED).toBool()) {
    // Never placed yet: put it there at once.
    w->setProperty(PLACED, true);
    w->setPos(pos);
    if (scale > 0) w->setScale(scale);
    return;
  }
  auto* group = new QParallelAnimationGroup(w);
  group->setObjectName(GLIDE_NAME);
  // No start value is set, so the animation begins at the widget's current position. The same
  // holds for the scale below.
  auto* move = new QPropertyAnimation(w, "pos", group);
  move->setDuration(int(seconds * 1000));
  move->setEndValue(pos);
  move->setEasingCurve(QEasingCurve::OutQuad);
  if (scale > 0) {
    auto* grow = new QPropertyAnimation(w, "scale", group);
    grow->setDuration(int(seconds * 1000));
    grow->setEndValue(scale);
    grow->setEasingCurve(QEasingCurve::OutQuad);
  }
  group->start(QAbstractAnimation::DeleteWhenStopped);
}

// The board picture of a look: a catalogue board's, else the default one
// (an id from a peer that the catalogue lacks names no picture).
QString board_picture(const nlohmann::json& look) {
  const nlohmann::json& id = JsonRead::member(look, "board");
  if (Cosmetics::item("board", id).empty()) return QString::fromStdString(Cosmetics::board_texture(""));
  return QString::fromStdString(Cosmetics::board_texture(id));
}

// Returns a picture of exactly 1280 by 720 whatever the source size; a null source gives plain
// black. For example, a 1920 by 1200 source is scaled to 1280 by 800 and drawn at y = -40, so 40
// px are cut at the top and at the bottom.
QPixmap darkened(const QPixmap& src) {
  QPixmap out(1280, 720);
  out.fill(Qt::black);
  QPainter p(&out);
  if (!src.isNull()) {
    // Cover the screen, aspect kept.
    QSizeF s = QSizeF(src.size()).scaled(1280, 720, Qt::KeepAspectRatioByExpanding);
    p.drawPixmap(QRectF((1280 - s.width()) / 2, (720 - s.height()) / 2, s.width(), s.height()), src, src.rect());
  }
  // Multiplying scales each colour channel instead of laying a veil over it: a white pixel of 255,
  // 255, 255 becomes about 128, 120, 120, and black stays black.
  p.setCompositionMode(QPainter::CompositionMode_Multiply);
  p.fillRect(out.rect(), QColor::fromRgbF(0.5, 0.47, 0.47));
  return out;
}

}  // namespace

BattleLayout::BattleLayout(BattleController* controller, QGraphicsItem* parent)
    : QGraphicsObject(parent), _c(controller) {
  setAcceptedMouseButtons(Qt::NoButton);
  // A stored key is taken over only when HandLayout knows it; otherwise _sort keeps its initial
  // value. This comes before _build(), which styles the sort buttons from _sort.
  if (Services::settings() && HandLayout::is_sort_key(Services::settings()->hand_sort))
    _sort = Services::settings()->hand_sort;
  _build();
}

BattleLayout::~BattleLayout() = default;

void BattleLayout::attach_overlay(QGraphicsItem* overlay) {
  // Only the first overlay counts. Until this has been called _tips is null, which is why every
  // use of it elsewhere is guarded.
  if (_tips) return;
  _tips = new KeywordTips(overlay);
  _tips->hide_tips();
}

// The local player is shown at the bottom whatever their seat number, so places on screen are
// chosen through this test and not by the seat itself.
bool BattleLayout::_top(int seat) const { return seat != _c->me(); }

// Creates the fixed parts of the screen. Stacking goes by z among the layout's children:
// background -10, lanes and enchant boxes -5, board 0, enemy hand 5, own hand 6, controls 7,
// choices 8. A widget's own z counts only inside its layer, so a raised hand card still lies below
// the controls.
void BattleLayout::_build() {
  _background_path = board_picture(_c->look(_c->me()));
  auto* bg = new QGraphicsPixmapItem(darkened(Services::card_db()->texture(_background_path)), this);
  bg->setZValue(-10);
  bg->setAcceptedMouseButtons(Qt::NoButton);
  for (double lane : {ENEMY_BOARD_Y, PLAYER_BOARD_Y}) {
    auto* r = new QGraphicsRectItem(270, lane - 74, 740, 148, this);
    r->setPen(QPen(QColor(242, 193, 78, 70), 2));
    r->setBrush(QColor(10, 6, 14, 120));
    r->setZValue(-5);
    r->setAcceptedMouseButtons(Qt::NoButton);
  }
  for (int top = 0; top < 2; ++top) {
    // The same 230 and 384 as in enchant_rect, with the frame starting 4 px higher and 8 px
    // further left than the first enchant. The two places must be changed together.
    const double line = top ? 230 : 384;
    auto* z = new QGraphicsRectItem(59, line - 4, 162, 96, this);
    z->setPen(QPen(QColor(178, 124, 255, 80), 2));
    z->setBrush(QColor(20, 8, 30, 110));
    z->setZValue(-5);
    z->setAcceptedMouseButtons(Qt::NoButton);
    auto* label = UITheme::label(loc_text("Enchantements"), 14, QColor(200, 180, 230, 110), 0);
    label->setParentItem(z);
    label->set_alignment(Qt::AlignCenter);
    label->setGeometry(QRectF(59, line - 4, 162, 96));
    label->setAcceptedMouseButtons(Qt::NoButton);
    // Index 1 is the top side and 0 the bottom side, not the seat. layout_enchants uses the same
    // index to show the word only while that side has no enchants.
    _enchant_labels[top] = label;
  }
  _board_layer = new Layer(this);
  _enemy_hand_layer = new Layer(this);
  _enemy_hand_layer->setZValue(5);
  _hand_layer = new Layer(this);
  _hand_layer->setZValue(6);
  _controls_layer = new Layer(this);
  _controls_layer->setZValue(7);
  // The piles are children of the controls layer, so this has to come after that layer is created.
  for (int seat = 0; seat < 2; ++seat) _build_pile(seat);
  // The drag zones live in the hand layer, between the resting cards and
  // the dragged one.
  _play_zone = new QGraphicsRectItem(_hand_layer);
  _play_zone->setZValue(PLAY_ZONE_Z);
  _play_zone->setAcceptedMouseButtons(Qt::NoButton);
  _play_label = UITheme::label(loc_text("Déposez ici pour jouer"), 22, UITheme::GOLD, 4);
  _play_label->setParentItem(_play_zone);
  _play_label->set_alignment(Qt::AlignCenter);
  auto* glow = new QGraphicsDropShadowEffect;
  glow->setOffset(0, 0);
  glow->setColor(UITheme::GOLD);
  // The item takes ownership of the effect. style_play_zone casts it back to a drop shadow without
  // a check, so an effect of another type must not be set here.
  _play_zone->setGraphicsEffect(glow);
  _play_zone->hide();
  _discard_zone = new QGraphicsRectItem(DISCARD_RECT, _hand_layer);
  _discard_zone->setZValue(DISCARD_ZONE_Z);
  _discard_zone->setAcceptedMouseButtons(Qt::NoButton);
  _discard_label = UITheme::label(loc_text("Défausser"), 18, UITheme::LIGHT_TEXT, 3);
  _discard_label->setParentItem(_discard_zone);
  _discard_label->set_alignment(Qt::AlignHCenter | Qt::AlignTop);
  _discard_label->setGeometry(QRectF(DISCARD_RECT.x(), DISCARD_RECT.y() + 8, DISCARD_RECT.width(), 28));
  _discard_zone->hide();
  // Styling comes after the label and the glow exist, because style_play_zone changes both.
  style_play_zone(false);
  style_discard_zone(false);
  _build_sort_bar();
  _choices = new ChoicesItem(this, this);
  _choices->setZValue(8);
}

void BattleLayout::_build_pile(int seat) {
  // Seats are known once the controller has them; the pile of the local
  // seat sits bottom right, the opponent's at the top.
  const bool top = _top(seat);
  const QPointF at = top ? ENEMY_PILE_POS : DECK_PILE_POS;
  Pile& pile = _piles[seat];
  // The seat is captured by value, as the caller's loop variable is gone by the time of a click.
  pile.area = new ClickArea(QRectF(at, QSizeF(84, 150)), [this, seat] { emit deck_pile_pressed(seat); },
                            _controls_layer);
  pile.area->setPen(Qt::NoPen);
  pile.area->setBrush(Qt::NoBrush);
  pile.area->setToolTip(top ? loc_text("Bibliothèque de l'adversaire")
                            : loc_text("Votre bibliothèque : cliquez pour voir les cartes qui restent (sans l'ordre de pioche)"));
  // Layer 0 on top; each lower layer 4 px down and right, darkened.
  for (int l = 2; l >= 0; --l) {
    auto* item = new QGraphicsPixmapItem(pile.area);
    item->setPos(at + QPointF(4 + l * 4, 8 + l * 4));
    item->setTransformationMode(Qt::FastTransformation);
    item->setAcceptedMouseButtons(Qt::NoButton);
    if (l > 0) {
      auto* shade = new QGraphicsRectItem(0, 0, 76, 106, item);
      shade->setPen(Qt::NoPen);
      shade->setBrush(QColor(0, 0, 0, 40 + 40 * l));
    }
    pile.layers[l] = item;
  }
  pile.count = UITheme::label(HandLayout::count_text(0), 14, UITheme::LIGHT_TEXT, 2);
  pile.count->setParentItem(pile.area);
  pile.count->set_alignment(Qt::AlignCenter);
  pile.count->setGeometry(QRectF(at.x() - 8, at.y() + 122, 100, 22));
  pile.count->setAcceptedMouseButtons(Qt::NoButton);
  // In a replay the piles are hidden, which also hides their layers and counts and stops their
  // clicks.
  pile.area->setVisible(!_c->is_replay());
}

void BattleLayout::_build_sort_bar() {
  struct Key {
    const char* key;
    const char* text;
    const char* tip;
  };
  // The first column is the key that is stored in the settings and compared with _sort, so it must
  // not be translated. The two texts go through loc_text where they are used.
  static const Key keys[] = {
      {"manual", Loc::key("Manuel"), Loc::key("Rangement libre : glissez les cartes pour les déplacer")},
      {"cost", Loc::key("Coût"), Loc::key("Du plus petit au plus grand coût d'énergie")},
      {"health", Loc::key("PV"), Loc::key("Par points de vie (les sorts à la fin)")},
      {"attack", Loc::key("Attaque"), Loc::key("Par attaque (les sorts à la fin)")},
  };
  // Right-aligned on the screen's edge, each button as wide as its text.
  std::vector<double> widths;
  // Must be the font size of the button labels below, or the widths would not fit the text. A text
  // 40.3 px wide gives 41 + 12 = 53 px, followed by a gap of 3.
  const QFontMetricsF metrics(UITheme::font(12));
  double total = 0;
  for (const Key& k : keys) {
    widths.push_back(std::ceil(metrics.horizontalAdvance(loc_text(k.text))) + 12);
    total += widths.back() + 3;
  }
  // The total includes the gap after the last button, so the row ends at 1277 - 3 = 1274.
  double x = 1277 - total;
  auto* label = UITheme::label(loc_text("Main :"), 14, UITheme::LIGHT_TEXT, 2);
  label->setParentItem(_controls_layer);
  label->setGeometry(QRectF(x - 52, 682, 50, 26));
  label->set_alignment(Qt::AlignVCenter | Qt::AlignRight);
  for (size_t i = 0; i < std::size(keys); ++i) {
    const Key& k = keys[i];
    const QString key = k.key;
    auto* b = new ClickArea(QRectF(x, 684, widths[i], 24), [this, key] {
      Services::audio()->play_sfx("click", 0.1);
      set_hand_sort(key);
    }, _controls_layer);
    b->setToolTip(loc_text(k.tip));
    auto* text = UITheme::label(loc_text(k.text), 12, UITheme::LIGHT_TEXT, 0);
    text->setParentItem(b);
    text->set_alignment(Qt::AlignCenter);
    text->setGeometry(b->rect());
    // The label lies on top of its button and must not take the press meant for it.
    text->setAcceptedMouseButtons(Qt::NoButton);
    _sort_buttons[key] = b;
    x += widths[i] + 3;
  }
  _style_sort_bar();
}

void BattleLayout::_style_sort_bar() {
  for (auto& [key, b] : _sort_buttons) {
    const bool on = key == _sort;
    b->setBrush(on ? QColor(0x5a, 0x3a, 0x1e) : QColor(0x1a, 0x12, 0x20, 220));
    b->setPen(QPen(on ? UITheme::GOLD : QColor(0x6a, 0x48, 0x28), on ? 2 : 1));
    // The button keeps no pointer to its label, so the label is looked up among the children by
    // type.
    for (QGraphicsItem* child : b->childItems())
      if (auto* l = dynamic_cast<OutlinedLabel*>(child)) l->set_color(on ? UITheme::GOLD : UITheme::LIGHT_TEXT);
  }
}

// Changes the order of the hand and stores the choice. An unknown key becomes "manual", which
// leaves the cards in their present order, since layout_hand then does not sort. The signal comes
// last, so receivers already see the new order.
void BattleLayout::set_hand_sort(const QString& key) {
  const QString k = HandLayout::is_sort_key(key) ? key : QString("manual");
  _sort = k;
  if (Services::settings()) Services::settings()->set_hand_sort(k);
  _style_sort_bar();
  layout_hand();
  emit hand_sort_changed(k);
}

// --- geometry at rest ------------------------------------------------------

QRectF BattleLayout::hero_rect(bool top) { return {30, top ? 8.0 : 500.0, 200, 200}; }

QRectF BattleLayout::portrait_rect(bool top) {
  QRectF h = hero_rect(top);
  // The portrait is centred across the 200 px hero area: 40 + 120 + 40.
  return {h.x() + 40, h.y(), 120, 120};
}

QRectF BattleLayout::minion_rect(bool top, int i, int n) {
  double lane = top ? ENEMY_BOARD_Y : PLAYER_BOARD_Y;
  return {HandLayout::minion_left_x(i, n), lane - 62, MINION_SIZE.width(), MINION_SIZE.height()};
}

QRectF BattleLayout::enchant_rect(bool top, int i) {
  // Enchants run to the right in steps of 76 px: x is 67, then 143, then 219. The row is not
  // centred and i has no upper limit here.
  return {67.0 + i * 76, top ? 230.0 : 384.0, ENCHANT_SIZE.width(), ENCHANT_SIZE.height()};
}

// The resting rectangle of card i of n, ignoring hover and selection. 80 is half a card's width.
// It is computed about the bottom centre because add_hand_card sets the transform origin there; a
// change to one needs the same change to the other.
QRectF BattleLayout::hand_rect(int i, int n) {
  const double s = hand_scale(n);
  const double cx = HandLayout::left_x(i, n) + 80, bottom = HandLayout::rest_y(i, n) + CARD_SIZE.height();
  // Hand cards scale about their bottom centre.
  return {cx - 80 * s, bottom - CARD_SIZE.height() * s, CARD_SIZE.width() * s, CARD_SIZE.height() * s};
}

QRectF BattleLayout::enemy_hand_rect(int i, int n) {
  // Face-down cards scale about their centre.
  const double s = HandLayout::ENEMY_HAND_SCALE;
  // -60 is the y that layout_enemy_hand gives these cards and 112 is half a card's height, so the
  // centre lies at y = 52 whatever the scale.
  const QPointF c(HandLayout::enemy_left_x(i, n) + 80, -60 + 112);
  return {c.x() - 80 * s, c.y() - 112 * s, CARD_SIZE.width() * s, CARD_SIZE.height() * s};
}

// Options are centred as a row on x = 640. If a scaled card were 200 wide and the gap 20, three
// options would take 640 px and start at x = 320, 540 and 760. The sizes come from
// DrawChoiceOverlay, so that hits follow its constants.
QRectF BattleLayout::option_rect(int i, int n) {
  double w = CARD_SIZE.width() * DrawChoiceOverlay::CARD_SCALE, h = CARD_SIZE.height() * DrawChoiceOverlay::CARD_SCALE;
  double gap = DrawChoiceOverlay::GAP;
  double total = n * w + (n - 1) * gap;
  return {640 - total / 2 + i * (w + gap), DrawChoiceOverlay::ROW_Y - h / 2, w, h};
}

// These two rectangles are both painted by paint_choices and tested by hit(). They lie
// symmetrically about x = 640, inside the box that paint_choices draws.
QRectF BattleLayout::keep_rect() { return {420, 380, 200, 48}; }
QRectF BattleLayout::mulligan_rect() { return {660, 380, 200, 48}; }

QRectF BattleLayout::play_zone_rect(const QString& card_id) {
  const Card& card = CardDB::get_card(card_id.toStdString());
  // An id that the card database lacks falls back to the spell zone, so a rectangle is always
  // returned.
  if (card.empty()) return SPELL_ZONE;
  if (card.type == CardType::Minion) return MINION_ZONE;
  if (card.type == CardType::Enchantment) return ENCHANT_ZONE;
  return SPELL_ZONE;
}

// --- registries --------------------------------------------------------------

MinionView* BattleLayout::minion(int uid) const {
  // Null when no widget shows this uid. Callers use that to tell a missing widget from one that
  // needs only a refresh.
  auto it = _minions.find(uid);
  return it == _minions.end() ? nullptr : it->second;
}

EnchantView* BattleLayout::enchant(int uid) const {
  auto it = _enchants.find(uid);
  return it == _enchants.end() ? nullptr : it->second;
}

CardView* BattleLayout::hand_card(int hand_uid) const {
  for (CardView* c : _hand)
    if (c->hand_uid() == hand_uid) return c;
  return nullptr;
}

int BattleLayout::minion_seat(int uid) const {
  // -1 when the uid has no widget, so a result must be checked before it is used as a seat.
  auto it = _minion_seat.find(uid);
  return it == _minion_seat.end() ? -1 : it->second;
}

int BattleLayout::enchant_seat(int uid) const {
  auto it = _enchant_seat.find(uid);
  return it == _enchant_seat.end() ? -1 : it->second;
}

std::vector<MinionView*> BattleLayout::minions() const {
  std::vector<MinionView*> out;
  for (auto& [uid, m] : _minions) out.push_back(m);
  return out;
}

MinionView* BattleLayout::add_minion(const Entity& e, int seat) {
  // A uid has one widget at most: an older one is unregistered, which emits widget_taken, and then
  // deleted. The new one is registered before minion_added is emitted, so receivers can already
  // look it up.
  if (MinionView* old = take_minion(e.uid)) delete old;
  auto* m = (new MinionView(_board_layer))->setup(e);
  m->setZValue(1);
  _minions[e.uid] = m;
  _minion_seat[e.uid] = seat;
  emit minion_added(m);
  return m;
}

// Works as add_minion does, with its own maps and signal. Neither function places the widget; that
// is left to the next layout call, which puts it at its place without a glide.
EnchantView* BattleLayout::add_enchant(const Entity& e, int seat) {
  if (EnchantView* old = take_enchant(e.uid)) delete old;
  auto* v = (new EnchantView(_board_layer))->setup(e);
  v->setZValue(1);
  _enchants[e.uid] = v;
  _enchant_seat[e.uid] = seat;
  emit enchant_added(v);
  return v;
}

CardView* BattleLayout::add_hand_card(const QString& card_id, int hand_uid) {
  auto* card = (new CardView(_hand_layer))->setup(card_id, hand_uid);
  card->set_draggable(true);
  // With its origin at the bottom centre, a card grows upwards and to both sides when hovered
  // while its lower edge stays put.
  card->setTransformOriginPoint(CARD_SIZE.width() / 2, CARD_SIZE.height());
  card->setScale(HAND_SCALE);
  connect(card, &CardView::hovered, this, [this](CardView* c, bool on) {
    if (on) set_hovered(c);
    else if (_hovered == c) set_hovered(nullptr);
  });
  _hand.push_back(card);
  emit hand_card_added(card);
  return card;
}

CardView* BattleLayout::add_enemy_card(int hand_uid) {
  // The card id is empty, so the widget holds nothing about which card the opponent has. Only the
  // uid ties it to the state.
  auto* card = (new CardView(_enemy_hand_layer))->setup("", hand_uid, true);
  card->set_back_texture(_back(_c->opp()));
  card->set_mouse_transparent(true);
  card->setScale(HandLayout::ENEMY_HAND_SCALE);
  _enemy_hand.push_back(card);
  return card;
}

// Removes a minion from the registry without deleting it. The glide is stopped so that it cannot
// fight with whatever the caller does next. An unknown uid returns null and emits nothing.
MinionView* BattleLayout::take_minion(int uid) {
  MinionView* m = minion(uid);
  if (m) stop_glide(m);
  _minions.erase(uid);
  _minion_seat.erase(uid);
  // Emitted after the maps are cleared: a receiver that looks up the uid finds nothing, though the
  // widget itself still exists.
  if (m) emit widget_taken(uid);
  return m;
}

EnchantView* BattleLayout::take_enchant(int uid) {
  EnchantView* v = enchant(uid);
  if (v) stop_glide(v);
  _enchants.erase(uid);
  _enchant_seat.erase(uid);
  if (v) emit widget_taken(uid);
  return v;
}

CardView* BattleLayout::take_hand_card(int hand_uid) {
  auto it = std::find_if(_hand.begin(), _hand.end(), [&](CardView* c) { return c->hand_uid() == hand_uid; });
  if (it == _hand.end()) return nullptr;
  CardView* card = *it;
  stop_glide(card);
  _hand.erase(it);
  // Every pointer to the card is cleared here, because the caller may delete it right away and
  // layout_hand would otherwise use it. The tips go too, but only when they belonged to this card.
  if (_hovered == card) {
    _hovered = nullptr;
    if (_tips) _tips->hide_tips();
  }
  if (_selected == card) _selected = nullptr;
  if (_dragged == card) _dragged = nullptr;
  card->set_selected(false);
  return card;
}

CardView* BattleLayout::take_enemy_card(int hand_uid) {
  auto it = std::find_if(_enemy_hand.begin(), _enemy_hand.end(),
                         [&](CardView* c) { return c->hand_uid() == hand_uid; });
  if (it == _enemy_hand.end()) return nullptr;
  CardView* card = *it;
  stop_glide(card);
  _enemy_hand.erase(it);
  return card;
}

// --- layout ------------------------------------------------------------------

void BattleLayout::layout_board(int seat) {
  if (!_c->gs.is_set_up()) return;
  const Board& board = _c->gs.me(seat).board;
  std::vector<MinionView*> row;
  // The order comes from the state, not from the map. Entities that have no widget yet are left
  // out of n as well, so the row stays centred without a hole.
  for (const Entity& e : board)
    if (MinionView* m = minion(e.uid)) row.push_back(m);
  const int n = int(row.size());
  for (int i = 0; i < n; ++i) glide(row[i], minion_rect(_top(seat), i, n).topLeft(), -1, GLIDE_S);
}

void BattleLayout::layout_enchants(int seat) {
  if (!_c->gs.is_set_up()) return;
  const Enchants& list = _c->gs.me(seat).enchants;
  int i = 0;
  for (const Entity& e : list)
    if (EnchantView* v = enchant(e.uid)) glide(v, enchant_rect(_top(seat), i++).topLeft(), -1, GLIDE_S);
  _enchant_labels[_top(seat) ? 1 : 0]->setVisible(i == 0);
}

// Puts every card of the local hand at its place, size and depth, from the order in _hand and the
// hover, selection and drag state. It can be called at any time, since each call replaces the
// glides of the one before.
void BattleLayout::layout_hand() {
  if (_selected && !hand_card(_selected->hand_uid())) _selected = nullptr;
  if (_dragged && !hand_card(_dragged->hand_uid())) _dragged = nullptr;
  if (_hand.empty()) return;
  // No sorting while a card is held, so the slots do not change under the pointer. The uid is
  // passed along with the card index, which lets copies of the same card be told apart.
  if (_sort != "manual" && !_dragged) {
    std::stable_sort(_hand.begin(), _hand.end(), [this](CardView* a, CardView* b) {
      return HandLayout::sort_less(_sort, {CardDB::get_card(a->card_id().toStdString()).index, a->hand_uid()},
                                   {CardDB::get_card(b->card_id().toStdString()).index, b->hand_uid()});
    });
  }
  const int n = int(_hand.size());
  const double s = hand_scale(n);
  for (int i = 0; i < n; ++i) {
    CardView* card = _hand[i];
    // The held card is skipped but still counted in n, so its slot stays open as a gap in the row.
    if (card == _dragged) continue;
    QPointF at(HandLayout::left_x(i, n), HandLayout::rest_y(i, n));
    double scale = s;
    // A higher slot lies on top, so each card overlaps its left neighbour. Selection and hover
    // replace this value, and hover is tested last, so a card that is both gets the hovered height
    // and depth.
    int z = i;
    if (card == _selected) {
      at.setY(HandLayout::SELECTED_Y);
      scale = HAND_HOVER_SCALE;
      z = SELECTED_Z;
    }
    if (card == _hovered && !_dragged) {
      at.setY(HandLayout::HOVERED_Y);
      scale = HAND_HOVER_SCALE;
      z = HOVERED_Z;
      // While aiming, a hovered card is still raised but shows no tips.
      if (!_targeting && _tips) {
        // The rectangle the card will occupy at that scale.
        const QPointF bottom = at + QPointF(80, CARD_SIZE.height());
        const QRectF r(bottom.x() - 80 * scale, bottom.y() - CARD_SIZE.height() * scale,
                       CARD_SIZE.width() * scale, CARD_SIZE.height() * scale);
        _tips->show_card(card->card_id());
        _tips->place_beside(r);
      }
    }
    card->setZValue(z);
    card->setOpacity(card->opacity());
    glide(card, at, scale, HAND_GLIDE_S);
  }
}

void BattleLayout::layout_enemy_hand() {
  const int n = int(_enemy_hand.size());
  for (int i = 0; i < n; ++i)
    glide(_enemy_hand[i], QPointF(HandLayout::enemy_left_x(i, n), -60), HandLayout::ENEMY_HAND_SCALE, GLIDE_S);
}

// The slot is counted without the moved card. With A B C D, moving A to slot 2 first leaves B C D,
// then gives B C A D; a slot of 9 is cut to 3, the end. A card that is not in the hand is ignored.
void BattleLayout::move_hand_card(CardView* card, int slot) {
  auto it = std::find(_hand.begin(), _hand.end(), card);
  if (it == _hand.end()) return;
  _hand.erase(it);
  slot = std::clamp(slot, 0, int(_hand.size()));
  _hand.insert(_hand.begin() + slot, card);
  // A move by hand ends the automatic order, or the next layout would sort the card back.
  // set_hand_sort lays the hand out itself, hence the else.
  if (_sort != "manual") set_hand_sort("manual");
  else layout_hand();
}

void BattleLayout::set_hovered(CardView* card) {
  // Repeated reports of the same card stop here, so they do not restart the glides of the whole
  // hand.
  if (_hovered == card) return;
  _hovered = card;
  if (!card && _tips) _tips->hide_tips();
  layout_hand();
}

void BattleLayout::set_selected(CardView* card) {
  // The old card is cleared first, so that selecting the same card again leaves it marked. Null
  // just clears the selection.
  if (_selected) _selected->set_selected(false);
  _selected = card;
  if (card) card->set_selected(true);
  layout_hand();
}

void BattleLayout::set_dragged(CardView* card) {
  // Set before the layout below, which leaves the held card alone. With null, that layout makes
  // the released card glide from where it was dropped back to its slot.
  _dragged = card;
  if (card) {
    // The held card follows the pointer alone: a glide still running would
    // pull it away; the tips would cover the zones' labels.
    stop_glide(card);
    card->setScale(hand_scale(int(_hand.size())));
    card->setZValue(DRAGGED_Z);
    if (_tips) _tips->hide_tips();
  }
  layout_hand();
}

// --- heroes and piles ----------------------------------------------------------

void BattleLayout::_build_heroes() {
  for (int seat = 0; seat < 2; ++seat) {
    // An avatar number of 0 or less means no picture, and the hero view then gets a null pixmap.
    const int avatar = _c->portrait(seat);
    QPixmap portrait = avatar > 0 ? Services::card_db()->avatar(avatar) : QPixmap();
    auto* h = (new HeroView(_board_layer))
                  ->setup(seat, _c->gs.me(seat).hero.uid, _c->display_name(seat), portrait, _c->look(seat));
    h->set_infinite(_c->gs.inferno == seat);
    h->setPos(hero_rect(_top(seat)).topLeft());
    _heroes[seat] = h;
  }
  _preload();
  emit heroes_built();
}

void BattleLayout::_preload() {
  // Every picture the match can show, decoded once while the coin spins,
  // so that no first play or summon stalls a frame on a decode.
  std::vector<bool> seen(CARD_COUNT, false);
  auto touch = [&](CardIndex ci) {
    if (ci >= CARD_COUNT || seen[ci]) return;
    seen[ci] = true;
    Services::card_db()->card_art(layout_qs(card_key(ci)));
  };
  for (int seat = 0; seat < 2; ++seat) {
    const Player& pl = _c->gs.me(seat);
    for (CardIndex ci : pl.deck) touch(ci);
    for (const HandCard& h : pl.hand) touch(h.card);
  }
  // Tokens are added from the whole catalogue, because a summoned token need not be in either deck
  // or hand.
  for (const Card& card : CardDB::catalogue())
    if (card.token) touch(card.index);
}

void BattleLayout::refresh_heroes() {
  if (!_c->gs.is_set_up()) return;
  // The heroes are built on the first refresh after the game is set up, since their uids are not
  // known earlier. Both are made together, so testing the first is enough.
  if (!_heroes[0]) _build_heroes();
  for (int seat = 0; seat < 2; ++seat) {
    _heroes[seat]->sync(_c->gs.me(seat));
    _update_pile(seat);
  }
}

void BattleLayout::_update_pile(int seat) {
  Pile& pile = _piles[seat];
  const int n = int(_c->gs.me(seat).deck.size());
  pile.count->set_text(HandLayout::count_text(n));
  const int shown = HandLayout::pile_layers(n);
  const QPixmap back = _back(seat).scaled(76, 106, Qt::IgnoreAspectRatio, Qt::FastTransformation);
  // The topmost layers stay; the lower ones vanish first.
  for (int l = 0; l < 3; ++l) {
    pile.layers[l]->setPixmap(back);
    // Layer 0 is the top one: with two layers shown, 0 and 1 stay and 2 goes. An empty result
    // hides all three.
    pile.layers[l]->setVisible(l < shown);
  }
}

int BattleLayout::pile_layers_shown(int seat) const {
  int n = 0;
  // isVisible() is also false when the parent is hidden, so in a replay this returns 0 whatever
  // the deck holds.
  for (auto* l : _piles[seat].layers) n += l->isVisible() ? 1 : 0;
  return n;
}

QString BattleLayout::pile_text(int seat) const { return _piles[seat].count->text(); }
bool BattleLayout::pile_visible(int seat) const { return _piles[seat].area->isVisible(); }

// The card back of a seat's look. An empty id, "default", or an id with no picture in the
// resources gives the standard back, so an unknown id from the other player still shows a card.
QPixmap BattleLayout::_back(int seat) const {
  nlohmann::json look = _c->look(seat);
  const std::string id = JsonRead::text(look, "card_back");
  if (!id.empty() && id != "default") {
    QString path = QString("assets/cosmetics/back_%1.png").arg(QString::fromStdString(id));
    if (QFile::exists(":/" + path)) return Services::card_db()->texture(path);
  }
  return Services::card_db()->texture("assets/ui/card_back.png");
}

// --- drag zones ------------------------------------------------------------------

void BattleLayout::show_play_zone(CardView* card) {
  if (!card) return;
  // Both conditions are needed for the play zone, while the discard zone below asks only whether
  // the player can act: a card that cannot be played now may still be discarded.
  const bool may = _c->can_act() && _c->gs.can_play(_c->me(), card->hand_uid());
  if (may) {
    // The zone depends on the type of the card, so its rectangle is set anew for each drag.
    const QRectF r = play_zone_rect(card->card_id());
    _play_zone->setRect(r);
    // Inside the zone: the enchant zone (162 wide) takes the words on two
    // lines.
    _play_label->set_wrap_width(r.width() - 16);
    _play_label->setGeometry(r);
    style_play_zone(false);
    _play_zone->show();
  }
  if (_c->can_act()) {
    style_discard_zone(false);
    _discard_zone->show();
  }
}

void BattleLayout::style_play_zone(bool hot) {
  _play_hot = hot;
  QColor fill = UITheme::GOLD, border = UITheme::GOLD;
  fill.setAlphaF(hot ? 0.10 : 0.04);
  border.setAlphaF(hot ? 1.0 : 0.6);
  _play_zone->setBrush(fill);
  _play_zone->setPen(QPen(border, hot ? 4 : 3));
  _play_label->setOpacity(hot ? 1.0 : 0.7);
  if (auto* glow = static_cast<QGraphicsDropShadowEffect*>(_play_zone->graphicsEffect()))
    glow->setBlurRadius(hot ? 36 : 16);
}

void BattleLayout::style_discard_zone(bool hot) {
  _discard_hot = hot;
  _discard_zone->setBrush(hot ? QColor(0xc0, 0x30, 0x28, 150) : QColor(0x50, 0x10, 0x0c, 150));
  _discard_zone->setPen(QPen(hot ? QColor(0xff, 0x7a, 0x5a) : QColor(0xa0, 0x48, 0x3a), hot ? 3 : 2));
}

void BattleLayout::hide_drag_zones() {
  _play_zone->hide();
  _discard_zone->hide();
}

bool BattleLayout::play_zone_shown() const { return _play_zone->isVisible(); }
bool BattleLayout::discard_zone_shown() const { return _discard_zone->isVisible(); }
QRectF BattleLayout::play_zone_rect() const { return _play_zone->rect(); }

// --- lookups -----------------------------------------------------------------------

QPointF BattleLayout::entity_center(int uid) const {
  for (HeroView* h : _heroes)
    if (h && h->uid() == uid) return h->center();
  if (MinionView* m = minion(uid)) return m->center();
  if (EnchantView* e = enchant(uid)) return e->center();
  // Before the hero views exist, a hero's place is worked out from the state and the portrait
  // rectangle.
  if (!_heroes[0] && _c->gs.is_set_up())
    for (int seat = 0; seat < 2; ++seat)
      if (_c->gs.me(seat).hero.uid == uid) return portrait_rect(_top(seat)).center();
  return {640, 360};
}

// Finds what lies at a board point by testing from the top down; the first match wins. Before the
// game is set up, or when nothing matches, the default hit is returned.
BattleHit BattleLayout::hit(QPointF p) const {
  const GameState& gs = _c->gs;
  BattleHit h;
  if (!gs.is_set_up()) return h;
  const int me = _c->me();
  if (_c->can_choose()) {
    int n = int(gs.pending_choice.options.size());
    for (int i = 0; i < n; ++i)
      if (option_rect(i, n).contains(p)) return {BattleHit::Option, me, -1, i};
    // A pending draw choice blocks the board: a point beside the options hits nothing, even if a
    // card or minion lies there.
    return h;
  }
  // The opening hand box is less strict: only its two buttons are tested, and any other point goes
  // on to the cards and the board.
  if (_c->can_decide_hand()) {
    if (keep_rect().contains(p)) return {BattleHit::Keep, me};
    if (mulligan_rect().contains(p)) return {BattleHit::Mulligan, me};
  }
  // The card drawn on top wins: highest drawing order first.
  std::vector<CardView*> cards = _hand;
  // Sorts a copy, because _hand holds the slot order. Hovered and selected cards have the highest
  // z, so they win over the neighbours they cover.
  std::stable_sort(cards.begin(), cards.end(), [](CardView* a, CardView* b) { return a->zValue() > b->zValue(); });
  for (CardView* c : cards)
    if (c->mapRectToItem(this, c->boundingRect()).contains(p)) return {BattleHit::HandCard, me, c->hand_uid()};
  // A hand card also answers at its resting place (a glide may still run).
  const int n = int(_hand.size());
  // From right to left, as a resting card overlaps the one on its left.
  for (int i = n - 1; i >= 0; --i)
    if (hand_rect(i, n).contains(p)) return {BattleHit::HandCard, me, _hand[i]->hand_uid()};
  // The widget's current place is used, even in the middle of a glide. The nominal size is taken
  // instead of the bounding rectangle, so anything drawn beyond it does not count.
  for (auto& [uid, m] : _minions)
    if (m->mapRectToItem(this, QRectF(QPointF(0, 0), MINION_SIZE)).contains(p))
      return {BattleHit::Minion, minion_seat(uid), uid};
  for (auto& [uid, e] : _enchants)
    if (e->mapRectToItem(this, QRectF(QPointF(0, 0), ENCHANT_SIZE)).contains(p))
      return {BattleHit::Enchant, enchant_seat(uid), uid};
  // Only the portrait counts as the hero, not the whole 200 by 200 area around it.
  for (int seat = 0; seat < 2; ++seat)
    if (portrait_rect(_top(seat)).contains(p)) return {BattleHit::Hero, seat, gs.me(seat).hero.uid};
  return h;
}

// --- reconciliation -------------------------------------------------------------------

void BattleLayout::sync() {
  // Requested before the set-up test, so the choices are repainted on every sync. This item has no
  // other trigger here for showing or removing the mulligan box.
  _choices->update();
  if (!_c->gs.is_set_up()) return;
  refresh_heroes();
  for (int seat = 0; seat < 2; ++seat) {
    _sync_board(seat);
    _sync_enchants(seat);
  }
  _sync_hand();
  _sync_enemy_hand();
}

void BattleLayout::_sync_board(int seat) {
  const Board& board = _c->gs.me(seat).board;
  const bool mine = seat == _c->me();
  // Only the local player's minions can be marked as ready, and only while the controller accepts
  // actions.
  const bool act = mine && _c->can_act();
  // The uids are collected first, since take_minion erases from the map and must not do so while
  // the loop walks through it.
  std::vector<int> gone;
  for (auto& [uid, m] : _minions) {
    const int id = uid;
    // The map holds the minions of both seats. Without this test the other side's would look gone
    // and be deleted.
    if (_minion_seat[id] != seat) continue;
    bool there = std::any_of(board.begin(), board.end(), [id](const Entity& e) { return e.uid == id; });
    if (!there) gone.push_back(id);
  }
  for (int uid : gone) delete take_minion(uid);
  for (const Entity& e : board) {
    MinionView* m = minion(e.uid);
    if (!m) m = add_minion(e, seat);
    m->sync(e, act && e.can_attack());
  }
  layout_board(seat);
}

// The same three steps as _sync_board: drop, create and refresh, then lay out. An enchant has no
// ready mark, so its sync needs only the entity.
void BattleLayout::_sync_enchants(int seat) {
  const Enchants& list = _c->gs.me(seat).enchants;
  std::vector<int> gone;
  for (auto& [uid, v] : _enchants) {
    const int id = uid;
    if (_enchant_seat[id] != seat) continue;
    bool there = std::any_of(list.begin(), list.end(), [id](const Entity& e) { return e.uid == id; });
    if (!there) gone.push_back(id);
  }
  for (int uid : gone) delete take_enchant(uid);
  for (const Entity& e : list) {
    EnchantView* v = enchant(e.uid);
    if (!v) v = add_enchant(e, seat);
    v->sync(e);
  }
  layout_enchants(seat);
}

void BattleLayout::_sync_hand() {
  const Player& pl = _c->gs.me(_c->me());
  std::vector<int> gone;
  for (CardView* c : _hand) {
    bool there = std::any_of(pl.hand.begin(), pl.hand.end(), [c](const HandCard& h) { return h.uid == c->hand_uid(); });
    if (!there) gone.push_back(c->hand_uid());
  }
  for (int uid : gone) delete take_hand_card(uid);
  // New cards join at the end and the others keep their slots, so an order the player made by hand
  // survives. The state's own order is not copied.
  for (const HandCard& h : pl.hand)
    if (!hand_card(h.uid)) add_hand_card(layout_qs(h.card_id()), h.uid);
  const bool act = _c->can_act();
  for (CardView* c : _hand) {
    c->setOpacity(1.0);
    const Card& card = CardDB::get_card(c->card_id().toStdString());
    // Playable follows the full rules and the turn, while the cost colour compares only cost and
    // energy. A card of cost 3 with 3 energy therefore keeps its affordable colour when the player
    // cannot act.
    c->set_playable(act && _c->gs.can_play(_c->me(), c->hand_uid()));
    c->set_cost_color(card.cost <= pl.energy);
  }
  layout_hand();
}

void BattleLayout::_sync_enemy_hand() {
  const Player& pl = _c->gs.me(_c->opp());
  std::vector<int> gone;
  for (CardView* c : _enemy_hand) {
    bool there = std::any_of(pl.hand.begin(), pl.hand.end(), [c](const HandCard& h) { return h.uid == c->hand_uid(); });
    if (!there) gone.push_back(c->hand_uid());
  }
  for (int uid : gone) delete take_enemy_card(uid);
  for (const HandCard& h : pl.hand)
    if (std::none_of(_enemy_hand.begin(), _enemy_hand.end(), [&](CardView* c) { return c->hand_uid() == h.uid; }))
      add_enemy_card(h.uid);
  for (CardView* c : _enemy_hand) c->setOpacity(1.0);
  layout_enemy_hand();
}

// --- the mulligan box, drawn above the hand -----------------------------------------------

void BattleLayout::paint_choices(QPainter* p) const {
  const GameState& gs = _c->gs;
  if (!gs.is_set_up()) return;
  if (_c->can_decide_hand()) {
    // Centred on x = 640 and 150 px high, from 300 to 450, which leaves room for the buttons at
    // 380 to 428. Moving it means moving keep_rect and mulligan_rect too.
    QRectF box(380, 300, 520, 150);
    UITheme::paint_box(p, box, UITheme::panel_style());
    UITheme::paint_text(p, QRectF(box.x(), box.y() + 10, box.width(), 30), loc_text("Garder cette main ?"),
                        UITheme::font_bold(20), UITheme::GOLD, 3, Qt::black, Qt::AlignCenter);
    p->setPen(UITheme::LIGHT_TEXT);
    p->setFont(UITheme::font(12));
    p->drawText(QRectF(box.x() + 16, box.y() + 40, box.width() - 32, 36), Qt::AlignCenter | Qt::TextWordWrap,
                loc_text("Avant votre première pioche. Changer de main : toute la main part au cimetière, nouvelle main d'une carte de moins."));
    // The buttons are only painted, with no widget behind them, so they have one look and their
    // clicks are resolved through hit().
    UITheme::paint_box(p, keep_rect(), UITheme::button_style(UITheme::ButtonState::normal));
    UITheme::paint_text(p, keep_rect(), loc_text("Garder ma main"), UITheme::font(16), UITheme::LIGHT_TEXT, 2, Qt::black,
                        Qt::AlignCenter);
    UITheme::paint_box(p, mulligan_rect(), UITheme::button_style(UITheme::ButtonState::normal));
    UITheme::paint_text(p, mulligan_rect(), loc_text("Changer de main"), UITheme::font(16), UITheme::LIGHT_TEXT, 2,
                        Qt::black, Qt::AlignCenter);
  }
  // The draw choice has its own overlay (input).
}

}  // namespace quorne
