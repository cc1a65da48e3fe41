/*
 * Fills a 1280x720 QGraphicsScene with a fixed battle: board, heroes, minions, enchantments and
 * both hands. The constructor makes the player data first, then the views for it, and ends with
 * refresh(0). refresh(round) derives new figures from the round number and passes them to the
 * views, so the same round gives the same figures. It finds the minion views by their order in
 * _minions, which is seat 0's board followed by seat 1's.
 */
#include "battle_mock.h"

#include <QGraphicsPixmapItem>
#include <QGraphicsRectItem>
#include <QPen>
#include <algorithm>
#include <cmath>

#include "services/picture_cache.h"
#include "ui/card_view.h"
#include "ui/enchant_view.h"
#include "ui/hero_view.h"
#include "ui/minion_view.h"
#include "ui/widget_paint.h"

namespace quorne {

namespace {

// Changes laid over a card's printed values; make_minion() takes taunt and charge from the card
// itself.
struct MinionSpec {
  const char* id;
  int attack_bonus, damage, health_bonus;
  bool shield, sleeping;
};

// Six a side: shields, taunts (golem, gardien, templier), sleepers, damage
// and buffs.
const MinionSpec LOCAL[6] = {{"golem", 0, 2, 0, false, false},  {"paladine", 1, 0, 1, true, false},
                             {"gardien", 0, 0, 0, false, true}, {"dragon", 0, 3, 0, false, false},
                             {"loup", 2, 0, 2, false, true},    {"templier", 0, 0, 0, true, false}};
const MinionSpec ENEMY[6] = {{"troll", 0, 1, 0, false, false},   {"liche", 0, 0, 0, true, false},
                             {"gardien", 1, 0, 0, false, false}, {"hydre", 0, 4, 0, false, false},
                             {"squelette", 0, 0, 0, false, true}, {"golem", 0, 0, 3, true, false}};
const char* HAND[9] = {"boule_feu", "ecuyer",     "forge",   "chevalier", "eclair",
                       "griffon",   "benediction", "dragon", "cimetiere"};
const char* ENCHANTS[2][2] = {{"forge", "etendard"}, {"autel_vie", "tour_mage"}};

// Indexed by seat, 0 being the local side at the bottom. LANE_Y is the middle of a minion lane,
// while ZONE_Y is the top of the enchantment views.
constexpr double LANE_Y[2] = {432, 250};
constexpr double ZONE_Y[2] = {384, 230};

Entity make_minion(int uid, int owner, const MinionSpec& s) {
  Entity e;
  e.uid = uid;
  e.owner = owner;
  e.card = card_index(s.id);
  const Card& c = CardDB::card(e.card);
  e.attack = c.attack + s.attack_bonus;
  e.max_health = c.health + s.health_bonus;
  // The bonus raises the maximum and the damage lowers the current health alone, so a damaged
  // minion shows less than its maximum.
  e.health = e.max_health - s.damage;
  e.taunt = c.has_keyword(Keyword::Taunt);
  e.charge = c.has_keyword(Keyword::Charge);
  e.shield = s.shield;
  e.sleeping = s.sleeping;
  return e;
}

Entity make_enchant(int uid, int owner, const char* id) {
  Entity e;
  e.uid = uid;
  e.owner = owner;
  e.card = card_index(id);
  e.is_enchant = true;
  e.health = e.max_health = 1;
  return e;
}

}  // namespace

BattleMock::BattleMock() {
  _scene.setSceneRect(0, 0, 1280, 720);
  _scene.setItemIndexMethod(QGraphicsScene::NoIndex);
  // The board picture, covering the screen and darkened, made once at the
  // screen's size as the battle screen does.
  QImage board = PictureCache::shared().texture("assets/bg/board.png").toImage();
  // Expanding keeps the proportions and may overshoot one side: a square picture becomes
  // 1280x1280, and its lower 560 rows fall outside the scene rectangle.
  board = board.scaled(1280, 720, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
  board = WidgetPaint::tinted(board, 0.5, 0.47, 0.47);
  _scene.addPixmap(QPixmap::fromImage(board))->setZValue(-10);
  for (double y : LANE_Y) {
    auto* lane = _scene.addRect(QRectF(270, y - 74, 740, 148), QPen(QColor(242, 193, 78, 60), 1),
                                QColor(10, 6, 14, 120));
    lane->setZValue(-9);
  }
  for (double y : ZONE_Y) {
    auto* zone = _scene.addRect(QRectF(59, y - 4, 162, 96), QPen(QColor(178, 124, 255, 70), 1),
                                QColor(10, 6, 14, 110));
    zone->setZValue(-9);
  }

  // Keeps the numbers apart: heroes take 1 and 2, minions and enchantments 10 to 25, and the hand
  // views start at 100.
  int uid = 10;
  for (int seat = 0; seat < 2; ++seat) {
    Player& pl = _players[seat];
    pl.index = seat;
    pl.hero.uid = seat + 1;
    pl.hero.is_hero = true;
    pl.hero.health = pl.hero.max_health = 25;
    const MinionSpec* specs = seat == 0 ? LOCAL : ENEMY;
    for (int i = 0; i < 6; ++i) pl.board.push_back(make_minion(uid++, seat, specs[i]));
    for (int i = 0; i < 2; ++i) pl.enchants.push_back(make_enchant(uid++, seat, ENCHANTS[seat][i]));
  }
  nlohmann::json look = {{"border", "or"}, {"title", "champion"}};
  _heroes[0] = (new HeroView)->setup(0, 1, "Aldric", QPixmap(), look);
  _heroes[1] = (new HeroView)->setup(1, 2);
  _heroes[1]->set_infinite(true);
  _heroes[0]->setPos(30, 500);
  _heroes[1]->setPos(30, 8);
  for (HeroView* h : _heroes) _scene.addItem(h);

  for (int seat = 0; seat < 2; ++seat) {
    const Player& pl = _players[seat];
    const int n = int(pl.board.size());
    for (int i = 0; i < n; ++i) {
      auto* m = (new MinionView)->setup(pl.board[size_t(i)]);
      // Centres the row on x = 640 with a step of 112. For six minions x runs from 310 to 870.
      m->setPos(640 - (n - 1) * 112 / 2.0 + i * 112 - 50, LANE_Y[seat] - 62);
      _scene.addItem(m);
      _minions.push_back(m);
    }
    for (int i = 0; i < int(pl.enchants.size()); ++i) {
      auto* e = (new EnchantView)->setup(pl.enchants[size_t(i)]);
      e->setPos(67 + i * 76, ZONE_Y[seat]);
      _scene.addItem(e);
      _enchants.push_back(e);
    }
  }

  // The local hand by the hand size rule: nine cards at about 0.46.
  constexpr int N = 9;
  // Nine cards and eight gaps of 6 have to fit in 710 units: (710 - 48) / 1440 is about 0.46. The
  // cap of 0.8 takes over for small hands.
  const double scale = std::min(0.8, (710.0 - (N - 1) * 6) / (N * 160.0));
  const double spacing = 160 * scale + 6;
  for (int i = 0; i < N; ++i) {
    auto* c = (new CardView)->setup(HAND[i], 100 + i);
    c->set_draggable(true);
    // Scaling around the bottom middle of the 160x224 card keeps its foot in place, so the
    // selected card grows upwards.
    c->setTransformOriginPoint(80, 224);
    c->setScale(scale);
    c->setPos(640 - (N - 1) * spacing / 2 + i * spacing - 80, 476 + std::abs(i - (N - 1) / 2.0) * 4);
    c->setZValue(20 + i);
    _scene.addItem(c);
    _hand.push_back(c);
  }
  // The selected card rises.
  _hand[3]->setScale(1.3);
  _hand[3]->setY(436);
  _hand[3]->setZValue(20 + 49);
  _hand[3]->set_selected(true);

  constexpr int M = 6;
  for (int i = 0; i < M; ++i) {
    auto* c = (new CardView)->setup("", -1, true);
    c->set_mouse_transparent(true);
    c->setTransformOriginPoint(0, 0);
    c->setScale(0.55);
    c->setPos(640 - (M - 1) * 26 + i * 52 - 44, -60);
    c->setZValue(10 + i);
    _scene.addItem(c);
    _enemy_hand.push_back(c);
  }
  refresh(0);
}

void BattleMock::refresh(int round) {
  for (int seat = 0; seat < 2; ++seat) {
    Player& pl = _players[seat];
    // Stays within 0 to 10 for rounds from zero up; round 0 gives 4 to the local seat and 7 to the
    // enemy.
    pl.energy = (round + 3 * seat + 4) % 11;
    pl.max_energy = std::max(pl.energy, 7);
    pl.hero.health = 25 - (round + seat) % 9;
    pl.deck.clear();
    for (int i = 0; i < 60 - round % 40; ++i) pl.deck.push_back(CardIndex(i % CARD_COUNT));
    pl.graveyard.clear();
    for (int i = 0; i < 5 + round % 30; ++i) pl.graveyard.push_back(CardIndex(i % CARD_COUNT));
    pl.hand.clear();
    for (int i = 0; i < 9 - seat * 3; ++i) pl.hand.push_back(HandCard{200 + i, CardIndex(i)});
    _heroes[seat]->sync(pl);
  }
  size_t k = 0;
  for (int seat = 0; seat < 2; ++seat) {
    for (size_t i = 0; i < _players[seat].board.size(); ++i, ++k) {
      // Works on a copy, so the changes don't add up from round to round. The floor of 1 below
      // keeps each minion alive.
      Entity e = _players[seat].board[i];
      e.health = std::max(1, e.health - int((round + i) % 3));
      e.attack += int((round + i) % 2);
      // The flag is set for every other local minion that isn't asleep: in round 0 just the golem,
      // in round 1 the minions at 1, 3 and 5.
      _minions[k]->sync(e, seat == 0 && (round + i) % 2 == 0 && !e.sleeping);
    }
  }
  const int energy = _players[0].energy;
  for (size_t i = 0; i < _hand.size(); ++i) {
    const int cost = CardDB::get_card(_hand[i]->card_id().toStdString()).cost;
    _hand[i]->set_cost_color(cost <= energy);
    // Every fourth card is held back even when affordable, at 0, 4 and 8 in round 0, so the
    // playable state also changes between rounds.
    _hand[i]->set_playable(cost <= energy && (round + i) % 4 != 0);
  }
}

}  // namespace quorne
