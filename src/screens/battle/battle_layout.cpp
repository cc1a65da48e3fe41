#include "screens/battle/battle_layout.h"

#include <algorithm>
#include <cmath>

#include <QFile>
#include <QPainter>
#include <QPainterPath>

#include "core/card_db.h"
#include "core/loc.h"
#include "screens/battle/battle_controller.h"
#include "services/card_db_service.h"
#include "services/services.h"
#include "services/ui_theme.h"

namespace quorne {

namespace {

QString qs(std::string_view s) { return QString::fromUtf8(s.data(), int(s.size())); }
QString qstr(const std::string& s) { return QString::fromStdString(s); }

const QColor WHITE(0xff, 0xff, 0xff);
const QColor BUFF_GREEN(0x7d, 0xff, 0x8a);
const QColor HURT_RED(0xff, 0x6b, 0x6b);

void number(QPainter* p, QPointF c, int value, const QColor& colour, int size = 12) {
  QRectF r(c.x() - 20, c.y() - 12, 40, 24);
  UITheme::paint_text(p, r, QString::number(value), UITheme::font_num(size), colour, 3, Qt::black,
                      Qt::AlignCenter);
}

QColor health_colour(int health, int max_health, int printed) {
  if (health < max_health) return HURT_RED;
  if (max_health > printed || health > max_health) return BUFF_GREEN;
  return WHITE;
}

}  // namespace

BattleLayout::BattleLayout(BattleController* controller, QGraphicsItem* parent)
    : QGraphicsObject(parent), _c(controller) {
  _board = Services::card_db()->texture("assets/bg/board.png");
  setAcceptedMouseButtons(Qt::NoButton);
}

double BattleLayout::hand_scale(int n) {
  n = std::max(1, n);
  return std::min(HAND_SCALE, (HAND_WIDTH - (n - 1) * HAND_GAP) / (n * CARD_SIZE.width()));
}

double BattleLayout::hand_spacing(int n) { return CARD_SIZE.width() * hand_scale(n) + HAND_GAP; }

QRectF BattleLayout::hero_rect(bool top) { return {30, top ? 8.0 : 500.0, 200, 200}; }

QRectF BattleLayout::portrait_rect(bool top) {
  QRectF h = hero_rect(top);
  return {h.x() + 40, h.y(), 120, 120};
}

QRectF BattleLayout::minion_rect(bool top, int i, int n) {
  double lane = top ? ENEMY_BOARD_Y : PLAYER_BOARD_Y;
  double x = 640 - (n - 1) * BOARD_SPACING / 2 + i * BOARD_SPACING - 50;
  return {x, lane - 62, MINION_SIZE.width(), MINION_SIZE.height()};
}

QRectF BattleLayout::enchant_rect(bool top, int i) {
  return {67.0 + i * 76, top ? 230.0 : 384.0, ENCHANT_SIZE.width(), ENCHANT_SIZE.height()};
}

QRectF BattleLayout::hand_rect(int i, int n) {
  double s = hand_scale(n), sp = hand_spacing(n);
  double left = 640 - (n - 1) * sp / 2 + i * sp - 80;
  double top = HAND_Y + std::abs(i - (n - 1) / 2.0) * 4;
  // Hand cards scale about their bottom centre.
  double cx = left + 80, bottom = top + CARD_SIZE.height();
  return {cx - 80 * s, bottom - CARD_SIZE.height() * s, CARD_SIZE.width() * s, CARD_SIZE.height() * s};
}

QRectF BattleLayout::enemy_hand_rect(int i, int n) {
  return {640 - (n - 1) * 26.0 + i * 52 - 44, -60, CARD_SIZE.width() * 0.55, CARD_SIZE.height() * 0.55};
}

QRectF BattleLayout::option_rect(int i, int n) {
  double w = CARD_SIZE.width() * 1.25, h = CARD_SIZE.height() * 1.25, gap = 56;
  double total = n * w + (n - 1) * gap;
  return {640 - total / 2 + i * (w + gap), 380 - h / 2, w, h};
}

QRectF BattleLayout::keep_rect() { return {420, 380, 200, 48}; }
QRectF BattleLayout::mulligan_rect() { return {660, 380, 200, 48}; }

bool BattleLayout::_top(int seat) const { return seat != _c->me(); }

QPointF BattleLayout::entity_center(int uid) const {
  const GameState& gs = _c->gs;
  for (int seat = 0; seat < 2; ++seat) {
    const Player& pl = gs.me(seat);
    if (pl.hero.uid == uid) return portrait_rect(_top(seat)).center();
    int n = int(pl.board.size());
    for (int i = 0; i < n; ++i)
      if (pl.board[i].uid == uid) return minion_rect(_top(seat), i, n).center();
    for (int i = 0; i < int(pl.enchants.size()); ++i)
      if (pl.enchants[i].uid == uid) return enchant_rect(_top(seat), i).center();
  }
  return {640, 360};
}

BattleHit BattleLayout::hit(QPointF p) const {
  const GameState& gs = _c->gs;
  BattleHit h;
  if (!gs.is_set_up()) return h;
  const int me = _c->me();
  if (_c->can_choose()) {
    int n = int(gs.pending_choice.options.size());
    for (int i = 0; i < n; ++i)
      if (option_rect(i, n).contains(p)) return {BattleHit::Option, me, -1, i};
    return h;
  }
  if (_c->can_decide_hand()) {
    if (keep_rect().contains(p)) return {BattleHit::Keep, me};
    if (mulligan_rect().contains(p)) return {BattleHit::Mulligan, me};
  }
  const Hand& hand = gs.me(me).hand;
  // Later cards draw above earlier ones: test them first.
  for (int i = int(hand.size()) - 1; i >= 0; --i)
    if (hand_rect(i, int(hand.size())).contains(p)) return {BattleHit::HandCard, me, hand[i].uid};
  for (int seat = 0; seat < 2; ++seat) {
    const Player& pl = gs.me(seat);
    int n = int(pl.board.size());
    for (int i = 0; i < n; ++i)
      if (minion_rect(_top(seat), i, n).contains(p)) return {BattleHit::Minion, seat, pl.board[i].uid};
    for (int i = 0; i < int(pl.enchants.size()); ++i)
      if (enchant_rect(_top(seat), i).contains(p)) return {BattleHit::Enchant, seat, pl.enchants[i].uid};
    if (portrait_rect(_top(seat)).contains(p)) return {BattleHit::Hero, seat, pl.hero.uid};
  }
  return h;
}

void BattleLayout::sync() { update(); }

QPixmap BattleLayout::_back(int seat) const {
  nlohmann::json look = _c->look(seat);
  std::string id = look.is_object() && look.value("card_back", nlohmann::json("")).is_string()
                       ? look.value("card_back", std::string())
                       : std::string();
  if (!id.empty() && id != "default") {
    QString path = QString("assets/cosmetics/back_%1.png").arg(QString::fromStdString(id));
    if (QFile::exists(":/" + path)) return Services::card_db()->texture(path);
  }
  return Services::card_db()->texture("assets/ui/card_back.png");
}

void BattleLayout::paint(QPainter* p, const QStyleOptionGraphicsItem*, QWidget*) {
  ++_paints;
  p->setRenderHint(QPainter::SmoothPixmapTransform, false);
  p->drawPixmap(QRectF(0, 0, 1280, 720), _board, _board.rect());
  p->fillRect(QRectF(0, 0, 1280, 720), QColor(0, 0, 0, 110));
  // Lanes and enchant zones.
  for (double lane : {ENEMY_BOARD_Y, PLAYER_BOARD_Y}) {
    p->setPen(QPen(QColor(242, 193, 78, 70), 2));
    p->setBrush(QColor(10, 6, 14, 120));
    p->drawRoundedRect(QRectF(270, lane - 74, 740, 148), 10, 10);
  }
  const GameState& gs = _c->gs;
  for (int seat = 0; seat < 2; ++seat) {
    double line = _top(seat) ? 230 : 384;
    p->setPen(QPen(QColor(178, 124, 255, 80), 2));
    p->setBrush(QColor(20, 8, 30, 110));
    p->drawRoundedRect(QRectF(59, line - 4, 162, 96), 8, 8);
    if (!gs.is_set_up() || gs.me(seat).enchants.empty())
      UITheme::paint_text(p, QRectF(59, line - 4, 162, 96), qstr(Loc::t("Enchantements")), UITheme::font(14),
                          QColor(200, 180, 230, 110), 0, Qt::black, Qt::AlignCenter);
  }
  if (!gs.is_set_up()) return;
  for (int seat = 0; seat < 2; ++seat) {
    const Player& pl = gs.me(seat);
    _paint_hero(p, seat);
    _paint_pile(p, seat);
    int n = int(pl.board.size());
    for (int i = 0; i < n; ++i) {
      const Entity& m = pl.board[i];
      bool ready = seat == _c->me() && _c->can_act() && m.can_attack();
      _paint_minion(p, m, minion_rect(_top(seat), i, n), ready);
    }
    for (int i = 0; i < int(pl.enchants.size()); ++i)
      _paint_enchant(p, pl.enchants[i], enchant_rect(_top(seat), i));
  }
  const Hand& foe = gs.me(_c->opp()).hand;
  for (int i = 0; i < int(foe.size()); ++i) _paint_back(p, _c->opp(), enemy_hand_rect(i, int(foe.size())));
  const Hand& hand = gs.me(_c->me()).hand;
  for (int i = 0; i < int(hand.size()); ++i) {
    bool playable = _c->can_act() && gs.can_play(_c->me(), hand[i].uid);
    _paint_card(p, qs(hand[i].card_id()), hand_rect(i, int(hand.size())), playable);
  }
  _paint_choices(p);
}

void BattleLayout::_paint_hero(QPainter* p, int seat) const {
  const GameState& gs = _c->gs;
  const Player& pl = gs.me(seat);
  const bool top = _top(seat);
  QRectF pr = portrait_rect(top);
  int avatar = _c->portrait(seat);
  QPixmap pic = avatar > 0 ? Services::card_db()->avatar(avatar)
                           : Services::card_db()->card_art(qs(HEROES[seat].portrait));
  p->setPen(QPen(UITheme::GOLD, 4));
  p->setBrush(UITheme::DARK);
  p->drawRect(pr);
  p->drawPixmap(pr.adjusted(4, 4, -4, -4), pic, pic.rect());
  // Health at the portrait's lower right; the Inferno hero shows infinity.
  QPointF hc(pr.right() - 6, pr.bottom() - 6);
  p->setPen(Qt::NoPen);
  p->setBrush(QColor(120, 20, 24));
  p->drawEllipse(hc, 20, 20);
  if (gs.inferno == seat) {
    QPainterPath path;
    for (int i = 0; i <= 48; ++i) {
      double t = 2 * M_PI * i / 48, d = 1 + std::sin(t) * std::sin(t);
      QPointF q = hc + QPointF(std::cos(t) / d * 0.46 * 36, std::sin(t) * std::cos(t) / d * 0.8 * 24);
      i == 0 ? path.moveTo(q) : path.lineTo(q);
    }
    p->setBrush(Qt::NoBrush);
    p->setPen(QPen(QColor(0x2a, 0x0f, 0x08), 7));
    p->drawPath(path);
    p->setPen(QPen(QColor(0xff, 0x8a, 0x3a), 3.5));
    p->drawPath(path);
  } else {
    number(p, hc, pl.hero.health, health_colour(pl.hero.health, pl.hero.max_health, HERO_HEALTH), 14);
  }
  // Energy crystal left of the portrait.
  QPointF ec(pr.left() - 18, pr.top() + 30);
  p->setPen(QPen(QColor(120, 190, 255), 2));
  p->setBrush(pl.energy > 0 ? QColor(40, 110, 220) : QColor(70, 70, 80));
  p->drawEllipse(ec, 17, 17);
  number(p, ec, pl.energy, WHITE, pl.energy >= 10 ? 10 : 12);
  QRectF hr = hero_rect(top);
  QString name = _c->display_name(seat);
  UITheme::paint_text(p, QRectF(hr.x(), pr.bottom() + 2, 200, 24), name, UITheme::font_bold(16), UITheme::GOLD,
                      3, Qt::black, Qt::AlignCenter);
  for (int i = 0; i < MAX_ENERGY; ++i) {
    QRectF g(hr.x() + 10 + i * 18, pr.bottom() + 28, 14, 14);
    p->setPen(Qt::NoPen);
    p->setBrush(i < pl.energy ? QColor(80, 170, 255) : i < pl.max_energy ? QColor(40, 70, 120)
                                                                         : QColor(40, 40, 50, 120));
    p->drawEllipse(g);
  }
  QString piles = QString::fromStdString(Loc::tf("Deck %d", {int(pl.deck.size())})) + "   " +
                  QString::fromStdString(Loc::tf("Main %d", {int(pl.hand.size())})) + "   " +
                  QString::fromStdString(Loc::tf("Cimetière %d", {int(pl.graveyard.size())}));
  UITheme::paint_text(p, QRectF(hr.x() - 20, pr.bottom() + 44, 240, 22), piles, UITheme::font(13),
                      UITheme::LIGHT_TEXT, 2, Qt::black, Qt::AlignCenter);
}

void BattleLayout::_paint_minion(QPainter* p, const Entity& m, const QRectF& r, bool ready) const {
  const Card& card = CardDB::get_card(m.card_id());
  if (m.shield) {
    QRadialGradient g(r.center(), r.width() * 0.9);
    g.setColorAt(0.55, QColor(255, 230, 120, 150));
    g.setColorAt(1.0, QColor(255, 230, 120, 0));
    p->setPen(Qt::NoPen);
    p->setBrush(g);
    p->drawRoundedRect(r.adjusted(-14, -14, 14, 14), 18, 18);
  }
  QColor border = ready ? QColor(0x5f, 0xd0, 0x68) : m.taunt ? QColor(0x9a, 0xa3, 0xad) : UITheme::GOLD;
  int width = ready ? 4 : m.taunt ? 6 : 3;
  p->setPen(Qt::NoPen);
  p->setBrush(QColor(20, 14, 24));
  p->drawRoundedRect(r, 8, 8);
  QPixmap art = Services::card_db()->card_art(qs(m.card_id()));
  p->drawPixmap(r.adjusted(4, 4, -4, -4), art, art.rect());
  p->setBrush(Qt::NoBrush);
  p->setPen(QPen(border, width));
  p->drawRoundedRect(r, 8, 8);
  if (m.taunt) {
    QPixmap icon = Services::card_db()->texture("assets/ui/icon_shield.png");
    p->drawPixmap(QRectF(r.center().x() - 14, r.top() - 14, 28, 28), icon, icon.rect());
  }
  if (m.sleeping && !m.charge)
    UITheme::paint_text(p, QRectF(r.right() - 40, r.top() + 2, 38, 22), "Zzz", UITheme::font_bold(14),
                        QColor(0xcf, 0xe6, 0xff), 3, QColor(0x14, 0x1a, 0x33), Qt::AlignCenter);
  number(p, QPointF(r.left() + 14, r.bottom() - 12), m.attack, m.attack > card.attack ? BUFF_GREEN : WHITE);
  number(p, QPointF(r.right() - 14, r.bottom() - 12), m.health,
         health_colour(m.health, m.max_health, card.health));
}

void BattleLayout::_paint_enchant(QPainter* p, const Entity& e, const QRectF& r) const {
  p->setPen(QPen(QColor(0xb2, 0x7c, 0xff), 3));
  p->setBrush(QColor(0x1e, 0x10, 0x30));
  p->drawRoundedRect(r, 6, 6);
  QPixmap art = Services::card_db()->card_art(qs(e.card_id()));
  p->drawPixmap(r.adjusted(5, 5, -5, -5), art, art.rect());
}

void BattleLayout::_paint_card(QPainter* p, const QString& id, const QRectF& r, bool playable) const {
  const Card& card = CardDB::get_card(id.toStdString());
  const double s = r.width() / CARD_SIZE.width();
  p->save();
  p->translate(r.topLeft());
  p->scale(s, s);
  if (playable) {
    p->setPen(QPen(QColor(0x5f, 0xd0, 0x68), 4));
    p->setBrush(Qt::NoBrush);
    p->drawRoundedRect(QRectF(-5, -5, 170, 234), 12, 12);
  }
  QPixmap art = Services::card_db()->card_art(id);
  p->drawPixmap(QRectF(8, 28, 144, 112), art, art.rect());
  QPixmap frame = Services::card_db()->texture(card.type == CardType::Minion ? "assets/ui/card_frame_minion.png"
                                                                             : "assets/ui/card_frame_spell.png");
  p->drawPixmap(QRectF(0, 0, 160, 224), frame, frame.rect());
  QString name = QString::fromStdString(card.name);
  UITheme::paint_text(p, QRectF(28, 4, 128, 22), name, UITheme::font_bold(name.size() > 16 ? 12 : 14),
                      UITheme::LIGHT_TEXT, 2, Qt::black, Qt::AlignCenter);
  QRectF text(14, 144, 132, 58);
  p->setPen(UITheme::LIGHT_TEXT);
  p->setFont(UITheme::font(card.text.size() > 36 ? 11 : 12));
  p->drawText(text, Qt::AlignCenter | Qt::TextWordWrap, QString::fromStdString(card.text));
  bool affordable = card.cost <= _c->gs.me(_c->me()).energy;
  number(p, QPointF(16, 16), card.cost, affordable ? WHITE : QColor(0xff, 0x80, 0x80), card.cost >= 10 ? 12 : 14);
  if (card.type == CardType::Minion) {
    number(p, QPointF(16, 208), card.attack, WHITE);
    number(p, QPointF(144, 208), card.health, WHITE);
  }
  p->restore();
}

void BattleLayout::_paint_back(QPainter* p, int seat, const QRectF& r) const {
  QPixmap back = _back(seat);
  p->drawPixmap(r, back, back.rect());
}

void BattleLayout::_paint_pile(QPainter* p, int seat) const {
  if (_c->mode() == "replay") return;
  const int n = int(_c->gs.me(seat).deck.size());
  QPointF at = _top(seat) ? QPointF(940, 14) : QPointF(1184, 520);
  int layers = n > 20 ? 3 : n > 5 ? 2 : n > 0 ? 1 : 0;
  for (int l = layers - 1; l >= 0; --l) {
    QRectF r(at.x() + 4 + l * 4, at.y() + 8 + l * 4, 76, 106);
    _paint_back(p, seat, r);
    if (l > 0) p->fillRect(r, QColor(0, 0, 0, 90));
  }
  QString text = QString::fromStdString(n > 1 ? Loc::tf("%d cartes", {n}) : Loc::tf("%d carte", {n}));
  UITheme::paint_text(p, QRectF(at.x() - 8, at.y() + 122, 100, 22), text, UITheme::font(14), UITheme::LIGHT_TEXT,
                      2, Qt::black, Qt::AlignCenter);
}

void BattleLayout::_paint_choices(QPainter* p) const {
  const GameState& gs = _c->gs;
  if (_c->can_decide_hand()) {
    QRectF box(380, 300, 520, 150);
    UITheme::paint_box(p, box, UITheme::panel_style());
    UITheme::paint_text(p, QRectF(box.x(), box.y() + 10, box.width(), 30), qstr(Loc::t("Garder cette main ?")),
                        UITheme::font_bold(20), UITheme::GOLD, 3, Qt::black, Qt::AlignCenter);
    UITheme::paint_box(p, keep_rect(), UITheme::button_style(UITheme::ButtonState::normal));
    UITheme::paint_text(p, keep_rect(), qstr(Loc::t("Garder ma main")), UITheme::font(16), UITheme::LIGHT_TEXT, 2,
                        Qt::black, Qt::AlignCenter);
    UITheme::paint_box(p, mulligan_rect(), UITheme::button_style(UITheme::ButtonState::normal));
    UITheme::paint_text(p, mulligan_rect(), qstr(Loc::t("Changer de main")), UITheme::font(16), UITheme::LIGHT_TEXT, 2,
                        Qt::black, Qt::AlignCenter);
  }
  if (_c->can_choose()) {
    p->fillRect(QRectF(0, 0, 1280, 720), QColor(0, 0, 0, 184));
    UITheme::paint_text(p, QRectF(0, 120, 1280, 50), qstr(Loc::t("Choisissez une carte")), UITheme::font_bold(32),
                        UITheme::GOLD, 4, Qt::black, Qt::AlignCenter);
    int n = int(gs.pending_choice.options.size());
    for (int i = 0; i < n; ++i) {
      QRectF r = option_rect(i, n);
      const Card& c = CardDB::card(gs.pending_choice.options[i]);
      _paint_card(p, qs(c.id), r, c.cost <= gs.me(_c->me()).max_energy);
      UITheme::paint_text(p, QRectF(r.x(), r.bottom() + 4, r.width(), 24), QString("[%1]").arg(i + 1),
                          UITheme::font_bold(18), UITheme::GOLD, 2, Qt::black, Qt::AlignCenter);
    }
  }
}

}  // namespace quorne
