// The board and hand layout: the formulas on their own, then the real screen
// offscreen with a state set up by hand (widgets follow the state, the hand
// order is only shown).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "battle_test_support.h"
#include "core/card_db.h"
#include "screens/battle/battle_controller.h"
#include "screens/battle/battle_layout.h"
#include "screens/battle/battle_screen.h"
#include "screens/battle/hand_layout.h"
#include "services/settings.h"
#include "ui/card_view.h"
#include "ui/minion_view.h"

namespace quorne {
namespace {

using Entry = HandLayout::Entry;

TEST(HandLayout, SizeRuleKeepsTheRowWithinItsWidth) {
  struct Case {
    int n;
    double scale;
  };
  // Up to five cards at 0.8; six shrink to about 0.71, nine to about 0.46.
  const Case cases[] = {{0, 0.8}, {1, 0.8}, {5, 0.8}, {6, 0.7083}, {9, 0.4597}, {10, 0.4100}};
  for (const Case& k : cases) EXPECT_NEAR(HandLayout::scale(k.n), k.scale, 1e-3) << k.n;
  for (int n = 1; n <= 10; ++n) {
    const double s = HandLayout::scale(n);
    const double first = HandLayout::left_x(0, n) + 80 - 80 * s;
    const double last = HandLayout::left_x(n - 1, n) + 80 + 80 * s;
    EXPECT_LE(last - first, HandLayout::HAND_WIDTH + 1e-9) << n;
    // Centred on x = 640, each step one spacing apart.
    EXPECT_NEAR((first + last) / 2, 640, 1e-9) << n;
    if (n > 1) EXPECT_NEAR(HandLayout::left_x(1, n) - HandLayout::left_x(0, n), HandLayout::spacing(n), 1e-9);
  }
  // The arc: the middle card highest, 4 px lower per step away from it.
  EXPECT_DOUBLE_EQ(HandLayout::rest_y(2, 5), 476);
  EXPECT_DOUBLE_EQ(HandLayout::rest_y(0, 5), 484);
  EXPECT_DOUBLE_EQ(HandLayout::rest_y(0, 4), 482);
}

TEST(HandLayout, MinionRowIsCentred) {
  EXPECT_DOUBLE_EQ(HandLayout::minion_left_x(0, 1) + 50, 640);
  EXPECT_DOUBLE_EQ(HandLayout::minion_left_x(0, 6) + 50, 640 - 280);
  EXPECT_DOUBLE_EQ(HandLayout::minion_left_x(5, 6) + 50, 640 + 280);
  EXPECT_DOUBLE_EQ(BattleLayout::minion_rect(true, 0, 1).top(), 250 - 62);
  EXPECT_DOUBLE_EQ(BattleLayout::minion_rect(false, 0, 1).top(), 432 - 62);
  EXPECT_DOUBLE_EQ(HandLayout::enemy_left_x(0, 1), 640 - 44);
}

// Minions of a chosen cost and values, a spell and an enchantment.
CardIndex find_card(const std::function<bool(const Card&)>& pred) {
  for (const Card& c : CardDB::catalogue())
    if (!c.empty() && !c.token && pred(c)) return c.index;
  return NO_CARD;
}

TEST(HandLayout, SortOrders) {
  const CardIndex spell = find_card([](const Card& c) { return c.type == CardType::Spell; });
  const CardIndex enchant = find_card([](const Card& c) { return c.type == CardType::Enchantment; });
  const Card* low = nullptr;
  const Card* high = nullptr;
  const Card* twin = nullptr;  // same health as low, other cost
  for (const Card& c : CardDB::catalogue()) {
    if (c.empty() || c.token || c.type != CardType::Minion) continue;
    if (!low || c.health < low->health) low = &c;
    if (!high || c.health > high->health) high = &c;
  }
  for (const Card& c : CardDB::catalogue())
    if (!c.empty() && !c.token && c.type == CardType::Minion && c.health == low->health && c.cost != low->cost)
      twin = &c;
  ASSERT_NE(spell, NO_CARD);
  ASSERT_NE(enchant, NO_CARD);
  ASSERT_TRUE(low && high && twin);
  // Hand uids in drawing order; a second copy of `high` drawn later.
  const std::vector<Entry> hand = {{spell, 3}, {high->index, 4}, {enchant, 5}, {twin->index, 6},
                                   {low->index, 7}, {high->index, 8}};
  auto order = [&](const QString& key) {
    std::vector<Entry> h = hand;
    HandLayout::sort(h, key);
    std::vector<int> uids;
    for (const Entry& e : h) uids.push_back(e.hand_uid);
    return uids;
  };
  EXPECT_EQ(order("manual"), (std::vector<int>{3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(order("unknown"), (std::vector<int>{3, 4, 5, 6, 7, 8}));
  // Health: minions lowest first (equal health by cost), then spell and
  // enchantment in the order of drawing (neither has health).
  const bool twin_first = twin->cost < low->cost;
  std::vector<int> health = twin_first ? std::vector<int>{6, 7, 4, 8} : std::vector<int>{7, 6, 4, 8};
  const Card& s = CardDB::card(spell);
  const Card& en = CardDB::card(enchant);
  if (std::tie(s.health, s.cost) <= std::tie(en.health, en.cost)) health.insert(health.end(), {3, 5});
  else health.insert(health.end(), {5, 3});
  EXPECT_EQ(order("health"), health);
  // Cost: the whole order by cost then uid, whatever the type.
  std::vector<int> cost = order("cost");
  for (size_t i = 1; i < cost.size(); ++i) {
    auto at = [&](int uid) { return *std::find_if(hand.begin(), hand.end(), [uid](const Entry& e) { return e.hand_uid == uid; }); };
    const Entry a = at(cost[i - 1]), b = at(cost[i]);
    EXPECT_TRUE(std::pair(CardDB::card(a.card).cost, a.hand_uid) < std::pair(CardDB::card(b.card).cost, b.hand_uid));
  }
  // Attack: the spells still at the end.
  std::vector<int> attack = order("attack");
  EXPECT_TRUE((attack[4] == 3 || attack[4] == 5) && (attack[5] == 3 || attack[5] == 5));
}

TEST(HandLayout, PilesAndCountTexts) {
  struct Case {
    int n, layers;
    const char* text;
  };
  const Case cases[] = {{21, 3, "21 cartes"}, {20, 2, "20 cartes"}, {6, 2, "6 cartes"}, {5, 1, "5 cartes"},
                        {1, 1, "1 carte"},    {0, 0, "0 carte"}};
  for (const Case& k : cases) {
    EXPECT_EQ(HandLayout::pile_layers(k.n), k.layers) << k.n;
    EXPECT_EQ(HandLayout::count_text(k.n), QString::fromUtf8(k.text)) << k.n;
  }
  EXPECT_EQ(HandLayout::remaining_text(1), "1 carte restante");
  EXPECT_EQ(HandLayout::remaining_text(2), "2 cartes restantes");
}

// The real screen, its opening over and the local seat deciding its hand.
class BattleLayoutScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    game = std::make_unique<test::BattleGame>();
    BattleConfig config;
    config.autoplay = 0;
    config.level = 0;
    config.seed = 4242;
    config.first = 0;
    screen = new BattleScreen(config);
    Services::screens()->change(screen);
    c = screen->controller();
    l = screen->layout();
    ASSERT_TRUE(test::BattleGame::run_until([&] { return c->can_decide_hand(); }, 4000, 50));
    settle();
  }
  void TearDown() override { game.reset(); }
  static void settle() { test::BattleGame::run_until([] { return false; }, 20, 50); }
  std::vector<int> shown_uids() const {
    std::vector<int> out;
    for (CardView* card : l->hand()) out.push_back(card->hand_uid());
    return out;
  }

  std::unique_ptr<test::BattleGame> game;
  BattleScreen* screen = nullptr;
  BattleController* c = nullptr;
  BattleLayout* l = nullptr;
};

TEST_F(BattleLayoutScreen, SortingChangesOnlyTheShownOrder) {
  const Hand before = c->gs.me(0).hand;
  ASSERT_GE(before.size(), 3u);
  for (const char* key : {"cost", "health", "attack", "manual"}) {
    l->set_hand_sort(key);
    EXPECT_EQ(Services::settings()->hand_sort, key);
    EXPECT_TRUE(c->gs.me(0).hand == before) << key;
    std::vector<Entry> expected;
    for (const HandCard& h : before) expected.push_back({h.card, h.uid});
    // "manual" after a sort keeps the sorted order it had.
    if (std::string(key) != "manual") {
      HandLayout::sort(expected, key);
      std::vector<int> uids;
      for (const Entry& e : expected) uids.push_back(e.hand_uid);
      EXPECT_EQ(shown_uids(), uids) << key;
    }
  }
  // Moving a card in a sorted hand turns the order manual.
  l->set_hand_sort("cost");
  CardView* last = l->hand().back();
  l->move_hand_card(last, 0);
  EXPECT_EQ(l->hand_sort(), "manual");
  EXPECT_EQ(l->hand().front(), last);
  EXPECT_TRUE(c->gs.me(0).hand == before);
}

TEST_F(BattleLayoutScreen, HandCardsGlideToTheSizeRuleAndHoverLifts) {
  CardView* hovered = l->hand()[1];
  l->set_hovered(hovered);
  // A card arrives while another is hovered: the hovered one stays lifted.
  c->gs.me(0).hand.push_back(HandCard{900, c->gs.me(0).hand[0].card});
  l->sync();
  settle();
  const int n = int(l->hand().size());
  for (int i = 0; i < n; ++i) {
    CardView* card = l->hand()[i];
    if (card == hovered) {
      EXPECT_DOUBLE_EQ(card->pos().y(), HandLayout::HOVERED_Y);
      EXPECT_DOUBLE_EQ(card->scale(), HandLayout::HAND_HOVER_SCALE);
      EXPECT_EQ(card->zValue(), BattleLayout::HOVERED_Z);
    } else {
      EXPECT_NEAR(card->pos().x(), HandLayout::left_x(i, n), 1e-6) << i;
      EXPECT_NEAR(card->pos().y(), HandLayout::rest_y(i, n), 1e-6) << i;
      EXPECT_NEAR(card->scale(), HandLayout::scale(n), 1e-9);
      EXPECT_EQ(card->zValue(), i);
    }
  }
  // The card goes: the registry forgets the hover.
  c->gs.me(0).hand.erase_at(1);
  l->sync();
  EXPECT_EQ(l->hovered(), nullptr);
}

TEST_F(BattleLayoutScreen, BoardFollowsTheStateAndPilesShowTheDeck) {
  Player& foe = c->gs.me(1);
  const CardIndex card = find_card([](const Card& k) { return k.type == CardType::Minion; });
  for (int i = 0; i < 6; ++i) {
    Entity e;
    e.uid = 800 + i;
    e.owner = 1;
    e.card = card;
    e.attack = 2 + i;
    e.health = e.max_health = 3;
    foe.board.push_back(e);
  }
  l->sync();
  settle();
  for (int i = 0; i < 6; ++i) {
    MinionView* m = l->minion(800 + i);
    ASSERT_NE(m, nullptr);
    EXPECT_NEAR(m->center().x(), 640 - 280 + i * 112, 1e-6);
    EXPECT_NEAR(m->center().y(), 250, 1e-6);
    EXPECT_EQ(m->shown_attack(), 2 + i);
    EXPECT_EQ(l->entity_center(800 + i), m->center());
    EXPECT_EQ(l->hit(m->center()).uid, 800 + i);
  }
  // One leaves: the others close up, centred again.
  foe.board.erase_at(0);
  l->sync();
  settle();
  EXPECT_EQ(l->minion(800), nullptr);
  EXPECT_NEAR(l->minion(801)->center().x(), 640 - 224, 1e-6);
  struct Case {
    int deck, layers;
  };
  for (Case k : {Case{21, 3}, Case{6, 2}, Case{1, 1}, Case{0, 0}}) {
    Deck& deck = c->gs.me(0).deck;
    while (int(deck.size()) > k.deck) deck.pop_back();
    while (int(deck.size()) < k.deck) deck.push_back(card);
    l->refresh_heroes();
    EXPECT_EQ(l->pile_layers_shown(0), k.layers) << k.deck;
    EXPECT_EQ(l->pile_text(0), HandLayout::count_text(k.deck));
  }
  EXPECT_TRUE(l->pile_visible(0));
}

TEST_F(BattleLayoutScreen, DragZonesFollowTheCardType) {
  // Deciding the hand: the seat may not act, nothing shows.
  l->show_play_zone(l->hand()[0]);
  EXPECT_FALSE(l->play_zone_shown());
  EXPECT_FALSE(l->discard_zone_shown());
  c->submit({{"type", "keep"}});
  // The turn's first draw may offer a choice: take the first card.
    ASSERT_TRUE(test::BattleGame::run_until(
        [&] {
          if (c->can_choose()) c->submit({{"type", "choose"}, {"index", 0}});
          return c->can_act();
        },
        4000, 50));
  for (CardView* card : l->hand()) {
    l->show_play_zone(card);
    EXPECT_EQ(l->play_zone_shown(), c->gs.can_play(0, card->hand_uid()));
    if (l->play_zone_shown()) EXPECT_EQ(l->play_zone_rect(), BattleLayout::play_zone_rect(card->card_id()));
    EXPECT_TRUE(l->discard_zone_shown());
    l->style_play_zone(true);
    l->style_discard_zone(true);
    EXPECT_TRUE(l->play_zone_hot() && l->discard_zone_hot());
    l->hide_drag_zones();
  }
  EXPECT_EQ(BattleLayout::play_zone_rect(QString()), BattleLayout::SPELL_ZONE);
}

}  // namespace
}  // namespace quorne
