// The presentation of events on the real screen, offscreen: whole autoplay
// matches with the presenter instrumented (every event of every action
// shown in order before the next action is applied; widgets and state agree
// after each action), the edge cases of single lists, and screenshots.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include <QDir>

#include "app/game/game_window.h"
#include "battle_test_support.h"
#include "core/card_db.h"
#include "fx/fx3d.h"
#include "screens/battle/battle_controller.h"
#include "screens/battle/battle_layout.h"
#include "screens/battle/battle_presenter.h"
#include "screens/battle/battle_screen.h"
#include "screens/battle/battle_side_panel.h"
#include "services/settings.h"
#include "services/time_scale.h"
#include "ui/card_view.h"
#include "ui/hero_view.h"
#include "ui/minion_view.h"

namespace quorne {
namespace {

// The directory is made first, since saving an image does not create missing folders. A failed
// save is an EXPECT, so the test reports the picture's name and goes on.
void presentation_save_shot(GameWindow* w, const QString& name) {
  QDir().mkpath(QUORNE_BINARY_DIR "/tests/screens");
  EXPECT_TRUE(w->render_image().save(QString(QUORNE_BINARY_DIR "/tests/screens/") + name)) << name.toStdString();
}

// A multiset, so that a uid present twice differs from one present once, while the order on the
// board plays no part in the comparison.
std::multiset<int> board_uids(const Player& p) {
  std::multiset<int> out;
  for (const Entity& e : p.board) out.insert(e.uid);
  return out;
}

std::multiset<int> hand_uids(const Player& p) {
  std::multiset<int> out;
  for (const HandCard& h : p.hand) out.insert(h.uid);
  return out;
}

std::multiset<int> shown(const std::vector<CardView*>& cards) {
  std::multiset<int> out;
  for (CardView* c : cards) out.insert(c->hand_uid());
  return out;
}

// Watches one screen's presenter: order, no action applied while a list is
// shown, registries and values in step with the state.
struct Watch {
  // Plain pointers to the parts of one screen. attach() captures this in its connections, so a
  // Watch must stay where it is while the presenter can still emit.
  BattleController* c;
  BattleLayout* l;
  BattlePresenter* p;
  bool in_list = false;
  // Length of the action record when the current list began; any growth seen while its events are
  // shown means an action was applied too early.
  size_t record_at_start = 0;
  // Index the next presented event must have; back to 0 with each list.
  int next = 0;
  int lists = 0;
  int faults = 0;
  // Events seen per EventKind, over the whole match. Reading a kind that never came gives 0, which
  // the checks at the end of the test rely on.
  std::map<int, int> kinds;
  std::string first_fault;

  // Counts every fault but keeps the text of the first one, as later ones are often its
  // consequences. Nothing is asserted in the callbacks; the test checks the count once the match
  // is over.
  void fault(const std::string& what) {
    if (faults++ == 0) first_fault = what + " (list " + std::to_string(lists) + ", turn " +
                                     std::to_string(c->gs.turn_number) + ")";
  }

  void attach() {
    QObject::connect(p, &BattlePresenter::list_started, [this](int) {
      if (in_list) fault("a list started before the previous one ended");
      in_list = true;
      next = 0;
      ++lists;
      record_at_start = c->record().size();
    });
    // After a mismatch the expected index follows the event that came, so one gap is one fault: if
    // 3 arrives instead of 2, a fault is counted and 4 is expected next.
    QObject::connect(p, &BattlePresenter::event_presented, [this](int index, int kind) {
      if (index != next) fault("event " + std::to_string(index) + " presented, expected " + std::to_string(next));
      next = index + 1;
      ++kinds[kind];
      if (c->record().size() != record_at_start) fault("an action was applied during a presentation");
    });
    QObject::connect(p, &BattlePresenter::list_presented, [this] {
      // A list whose last event is GameOver may end early, because the presenter stops there; any
      // other list must have shown all n events.
      const int n = int(p->current().size());
      const bool over = n > 0 && p->current().back().kind == EventKind::GameOver;
      if (next != n && !over) fault("list ended after " + std::to_string(next) + " of " + std::to_string(n));
      // What the events made and removed matches the end of the action.
      const GameState& gs = c->gs;
      // Summed over both seats, because enchant_count() is compared with the total and not with
      // one side.
      int enchants = 0;
      for (int seat = 0; seat < 2; ++seat) {
        std::multiset<int> widgets;
        for (MinionView* m : l->minions())
          if (l->minion_seat(m->uid()) == seat) widgets.insert(m->uid());
        if (widgets != board_uids(gs.me(seat))) fault("minion widgets differ from the board of seat " + std::to_string(seat));
        for (const Entity& e : gs.me(seat).enchants) {
          ++enchants;
          if (!l->enchant(e.uid)) fault("enchantment without a widget");
        }
      }
      // The loop proved that each enchantment of the state has a widget; equal counts then rule
      // out a surplus widget. With 2 enchantments and 3 widgets, only this line notices.
      if (enchants != l->enchant_count()) fault("enchant widgets left over");
      if (shown(l->hand()) != hand_uids(gs.me(c->me()))) fault("hand widgets differ from the hand");
      if (shown(l->enemy_hand()) != hand_uids(gs.me(c->opp()))) fault("face-down cards differ from the opponent's hand");
    });
    // in_list falls here and not at list_presented, so a list starting between the two signals is
    // a fault too. The numbers on the widgets are compared at this point, whereas list_presented
    // compares which widgets exist.
    QObject::connect(p, &BattlePresenter::list_finished, [this] {
      in_list = false;
      for (MinionView* m : l->minions()) {
        // The lookup can fail for a widget left behind; that is a fault of its own, and the loop
        // moves on because there are no values to compare.
        const Entity* e = c->gs.get_entity(m->uid());
        if (!e) {
          fault("minion widget of a gone entity");
          continue;
        }
        if (m->shown_attack() != e->attack || m->shown_health() != e->health)
          fault("minion " + std::to_string(m->uid()) + " shows " + std::to_string(m->shown_attack()) + "/" +
                std::to_string(m->shown_health()) + ", entity " + std::to_string(e->attack) + "/" +
                std::to_string(e->health));
      }
      // A seat without a hero widget is passed over, and so is the seat held in gs.inferno, whose
      // shown health is not compared with hero.health.
      for (int seat = 0; seat < 2; ++seat)
        if (HeroView* h = l->hero(seat); h && c->gs.inferno != seat && h->shown_health() != c->gs.me(seat).hero.health)
          fault("hero health differs");
    });
  }
};

// The parameter is the match's seed, from which the level and the starting seat are derived too.
class PresentedMatch : public ::testing::TestWithParam<int> {};

TEST_P(PresentedMatch, EveryEventInOrderAndWidgetsMatchTheState) {
  const int seed = GetParam();
  test::BattleGame game;
  // Normal animation speed, scaled up three times by the speed-up key.
  Services::time_scale()->set_anim_speed(1.0);
  Services::time_scale()->set_speed_up_held(true);
  BattleConfig config;
  config.autoplay = 1;
  // Seeds 11, 202 and 3003 give levels 3, 2 and 3, and 1, 0 and 1 for config.first.
  config.level = seed % 4;
  config.seed = seed;
  config.first = seed % 2;
  auto* screen = new BattleScreen(config);
  Services::screens()->change(screen);
  // Attached before the game is stepped, so the set-up list is counted as well; the "+ 1" in the
  // comparison with the record below depends on it. The fields not named here keep their defaults.
  Watch w{screen->controller(), screen->layout(), screen->presenter()};
  w.attach();
  ASSERT_TRUE(test::BattleGame::run_until([&] { return screen->game_over() != nullptr; }, 40000, 50))
      << "turn " << w.c->gs.turn_number;
  EXPECT_EQ(w.faults, 0) << w.first_fault;
  EXPECT_FALSE(w.in_list);
  EXPECT_GT(w.lists, 10);
  // Every action's list was presented: the set-up, then one per action.
  EXPECT_EQ(w.lists, int(w.c->record().size()) + 1);
  // The sum lets either kind satisfy the check; a match need not contain both.
  EXPECT_GT(w.kinds[int(EventKind::Attack)] + w.kinds[int(EventKind::Damage)], 0);
  EXPECT_GT(w.kinds[int(EventKind::Draw)], 0);
  EXPECT_EQ(w.kinds[int(EventKind::GameOver)], 1);
  EXPECT_GT(screen->fx()->started(), 0);
}

INSTANTIATE_TEST_SUITE_P(Seeds, PresentedMatch, ::testing::Values(11, 202, 3003));

// One list presented by hand on a screen whose queue is idle.
class PresenterFixture : public ::testing::Test {
 protected:
  // Plays the opening by hand up to the first moment the player can act, so that each test starts
  // from the same seed with nothing left to present.
  void SetUp() override {
    game = std::make_unique<test::BattleGame>();
    BattleConfig config;
    config.autoplay = 0;
    config.level = 0;
    config.seed = 515;
    config.first = 0;
    screen = new BattleScreen(config);
    Services::screens()->change(screen);
    c = screen->controller();
    l = screen->layout();
    p = screen->presenter();
    ASSERT_TRUE(test::BattleGame::run_until([&] { return c->can_decide_hand(); }, 4000, 50));
    c->submit({{"type", "keep"}});
    // The turn's first draw may offer a choice: take the first card.
    ASSERT_TRUE(test::BattleGame::run_until(
        [&] {
          // This condition acts as well as tests: at each poll an open choice is answered with
          // index 0 before can_act() is read, so several choices in a row are handled too.
          if (c->can_choose()) c->submit({{"type", "choose"}, {"index", 0}});
          return c->can_act();
        },
        4000, 50));
    settle(1000);
  }
  void TearDown() override { game.reset(); }
  // Steps of 10 ms, rounded up: settle(1000) makes 100 steps, settle(25) makes 3.
  static void settle(double ms) {
    for (double t = 0; t < ms; t += 10) test::BattleGame::step(10);
  }
  // Runs a list; returns the game seconds it took.
  double present(std::vector<Event> events) {
    // Read from the game clock, so the duration does not depend on how fast the machine runs the
    // test.
    const double start = Services::time_scale()->game_seconds();
    bool done = false;
    // The counter must rise during the call to present() itself, before any step. ADD_FAILURE is
    // used because ASSERT macros cannot return from a function that yields a double.
    const int before = p->presented();
    // Connected before the list starts, so even an immediate end is seen. Single shot, because the
    // lambda writes to a local: a later list's end must not reach it.
    QObject::connect(p, &BattlePresenter::list_finished, p, [&] { done = true; }, Qt::SingleShotConnection);
    // Held in a named local so that it lives until the list has been run, instead of being
    // destroyed at the end of this statement.
    auto task = p->present(std::move(events), false);
    if (p->presented() == before) ADD_FAILURE() << "not started";
    test::BattleGame::run_until([&] { return done; }, 2000, 5);
    return Services::time_scale()->game_seconds() - start;
  }
  // Builds an undamaged entity with the card's printed values but puts it on no board; the caller
  // does that and picks a uid not in use. The id must be one the catalogue knows, as the index is
  // used unchecked.
  Entity minion_on(int seat, int uid, const char* id) {
    Entity e;
    e.uid = uid;
    e.owner = seat;
    e.card = card_index(id);
    e.attack = CardDB::card(e.card).attack;
    e.health = e.max_health = CardDB::card(e.card).health;
    return e;
  }

  std::unique_ptr<test::BattleGame> game;
  BattleScreen* screen = nullptr;
  BattleController* c = nullptr;
  BattleLayout* l = nullptr;
  BattlePresenter* p = nullptr;
};

// The first fitting card of the catalogue, so the choice is stable. At least 2 health means the
// first of two 1-point hits does not bring it to 0. NO_CARD if none fits; callers do not test for
// it.
CardIndex any_minion() {
  for (const Card& k : CardDB::catalogue())
    if (!k.empty() && !k.token && k.type == CardType::Minion && k.health >= 2) return k.index;
  return NO_CARD;
}

TEST_F(PresenterFixture, SummonedAndDeadInOneListShowsPrintedValuesThenDies) {
  const CardIndex card = any_minion();
  int shown_health = -1;
  // Read at the moment the widget is added, before the hits of the same list. A value still at -1
  // would mean that no widget was ever made.
  QObject::connect(l, &BattleLayout::minion_added, p, [&](MinionView* m) { shown_health = m->shown_health(); });
  Event summon{EventKind::Summon};
  summon.player = 1;
  summon.uid = 990;
  summon.card = card;
  Event hits[2] = {{EventKind::Damage}, {EventKind::Damage}};
  for (Event& h : hits) {
    h.uid = 990;
    h.amount = 1;
  }
  Event death{EventKind::Death};
  death.uid = 990;
  death.card = card;
  death.player = 1;
  // The state never holds uid 990: the entity is gone by the end of the action.
  const double took = present({summon, hits[0], hits[1], death});
  EXPECT_EQ(shown_health, CardDB::card(card).health);
  EXPECT_EQ(l->minion(990), nullptr);
  // Summon 0.25 s, the two damages at once (no wait), the death 0.32 s.
  EXPECT_NEAR(took, BattlePresenter::SUMMON_WAIT + BattlePresenter::REMOVAL_WAIT, 0.06);
}

TEST_F(PresenterFixture, AttackWithoutWidgetStillLogsAndPurgeOfNothingPauses) {
  // The log already holds lines from the opening, so the test counts from here.
  const int lines = int(screen->side_panel()->log().size());
  Event attack{EventKind::Attack};
  // No minion has this uid, so the attack has no widget to move, while the defender is a real
  // hero.
  attack.attacker = 12345;
  attack.defender = c->gs.me(1).hero.uid;
  Event purge{EventKind::Purge};
  purge.player = 1;
  const double took = present({attack, purge});
  EXPECT_EQ(int(screen->side_panel()->log().size()), lines + 2);
  EXPECT_TRUE(screen->side_panel()->log().last().contains("Aucune carte"));
  // Only the purge may take time: an attack that waited in spite of its missing attacker would
  // push the total out of the 0.04 s margin.
  EXPECT_NEAR(took, BattlePresenter::PURGE_WAIT, 0.04);
}

TEST_F(PresenterFixture, QuickSetUpShowsNoFlyInNorDrawLinesButTheFirstBanner) {
  const int lines = int(screen->side_panel()->log().size());
  const int effects = screen->fx()->started();
  Event draw{EventKind::Draw};
  draw.player = 0;
  draw.uid = 950;
  draw.card = any_minion();
  Event turn{EventKind::TurnStart};
  turn.player = 0;
  turn.turn = 1;
  bool presented = false;
  QObject::connect(p, &BattlePresenter::list_finished, p, [&] { presented = true; }, Qt::SingleShotConnection);
  // The second argument asks for the quick set-up. The checks that follow run without a single
  // step, so the card and the banner must be there when the call returns.
  auto task = p->present({draw, turn}, true);
  // The card is in the hand at once, opaque; the banner shows.
  ASSERT_NE(l->hand_card(950), nullptr);
  EXPECT_EQ(l->hand_card(950)->opacity(), 1.0);
  ASSERT_NE(p->banner_label(), nullptr);
  EXPECT_EQ(p->banner_label()->text(), "Votre tour");
  test::BattleGame::run_until([&] { return presented; }, 400, 10);
  EXPECT_EQ(screen->fx()->started(), effects);
  // Starts at the old line count, so draw lines written during the opening do not disturb the
  // check.
  for (int i = lines; i < screen->side_panel()->log().size(); ++i)
    EXPECT_FALSE(screen->side_panel()->log()[i].contains("piochez")) << screen->side_panel()->log()[i].toStdString();
  // Not quick: the same draw flies in and writes its line.
  Event again = draw;
  // A fresh uid, since card 950 is already in the hand.
  again.uid = 951;
  present({again});
  // The quick list started no effect, so the old count still serves as the base and the single new
  // effect is this draw's.
  EXPECT_EQ(screen->fx()->started(), effects + 1);
  EXPECT_TRUE(screen->side_panel()->log().last().contains("piochez"));
}

TEST_F(PresenterFixture, GameOverStopsTheListAndOpensTheEndScreenLater) {
  Event over{EventKind::GameOver};
  over.winner = 0;
  // Placed after GameOver as a bait: if the list went on, its fatigue line would appear in the
  // log.
  Event after{EventKind::Fatigue};
  after.player = 0;
  after.amount = 3;
  const int lines = int(screen->side_panel()->log().size());
  // The events this leaves in the state are popped and dropped next, so that only the handmade
  // list is presented.
  c->gs.concede(1);  // the state is over, as after a real last action
  (void)c->gs.pop_events();
  const double took = present({over, after});
  EXPECT_NE(screen->game_over(), nullptr);
  EXPECT_NEAR(took, BattlePresenter::GAME_OVER_WAIT, 0.04);
  // Nothing after "game_over": only the end line was written.
  for (int i = lines; i < screen->side_panel()->log().size(); ++i)
    EXPECT_FALSE(screen->side_panel()->log()[i].contains("fatigue"));
}

TEST_F(PresenterFixture, ScreenshotsOfDeathAndDrag) {
  const CardIndex card = any_minion();
  Player& foe = c->gs.me(1);
  for (int i = 0; i < 3; ++i) foe.board.push_back(minion_on(1, 970 + i, std::string(CardDB::card(card).id).c_str()));
  // The minions were put straight into the state, without an action or events; sync() is what
  // gives them widgets.
  l->sync();
  settle(500);
  // The middle one dies: its number floats while it squashes.
  foe.board.erase_at(1);
  Event hit{EventKind::Damage};
  // 971 is the middle of 970, 971 and 972, just erased from the state. No sync() follows the
  // erasure, so its widget is still there for the two events to act on, as when a real action has
  // already changed the state.
  hit.uid = 971;
  hit.amount = 7;
  Event death{EventKind::Death};
  death.uid = 971;
  death.card = card;
  death.player = 1;
  bool done = false;
  QObject::connect(p, &BattlePresenter::list_finished, p, [&] { done = true; }, Qt::SingleShotConnection);
  auto task = p->present({hit, death}, false);
  for (int i = 0; i < 15; ++i) test::BattleGame::step(10);  // 0.15 s in
  presentation_save_shot(game->app()->window(), "battle_death.png");
  test::BattleGame::run_until([&] { return done; }, 1000, 10);

  // A drag over the play zone, then over the discard zone.
  c->gs.me(0).energy = 10;
  // The energy was raised so that a card of the hand can be played; the widgets must follow before
  // one is chosen.
  l->sync();
  settle(300);
  // The loop does not stop at the first match, so the last playable card of the hand is taken;
  // null if there is none.
  CardView* dragged = nullptr;
  for (CardView* h : l->hand())
    if (c->gs.can_play(0, h->hand_uid())) dragged = h;
  ASSERT_NE(dragged, nullptr);
  l->set_dragged(dragged);
  l->show_play_zone(dragged);
  dragged->setPos(560, 250);
  l->style_play_zone(true);
  presentation_save_shot(game->app()->window(), "battle_drag_play.png");
  dragged->setPos(1030, 470);
  dragged->setScale(0.6);
  // The play zone's highlight goes off before the discard zone's comes on, so the picture shows
  // one active zone.
  l->style_play_zone(false);
  l->style_discard_zone(true);
  presentation_save_shot(game->app()->window(), "battle_drag_discard.png");
  l->hide_drag_zones();
  l->set_dragged(nullptr);
}

TEST_F(PresenterFixture, ScreenshotsOfBoardAndHands) {
  // Aura cards and plain minions, some damaged, some buffed by the auras.
  std::vector<CardIndex> auras, plain;
  for (const Card& k : CardDB::catalogue()) {
    if (k.empty() || k.token || k.type != CardType::Minion) continue;
    (k.aura ? auras : plain).push_back(k.index);
  }
  // The picks below take an index modulo plain.size(), which must not be zero. An empty auras list
  // is allowed, as it is tested at each slot.
  ASSERT_FALSE(plain.empty());
  int uid = 700;
  for (int seat = 0; seat < 2; ++seat) {
    Board& board = c->gs.me(seat).board;
    while (!board.empty()) board.pop_back();
    // The remainders mix the looks: auras in slots 1 and 4, buffs in 0, 2, 4 and 6, damage in 2
    // and 5. Slot 2 has both, so a card with 4 health shows 3 of 5.
    for (int i = 0; i < 7; ++i) {
      const bool aura = i % 3 == 1 && !auras.empty();
      const CardIndex ci = aura ? auras[(i + seat) % auras.size()] : plain[(i * 7 + seat * 3) % plain.size()];
      Entity e = minion_on(seat, uid++, std::string(CardDB::card(ci).id).c_str());
      // The bonus goes into the aura fields and into the totals alike, since nothing here
      // recomputes one from the other.
      if (i % 2 == 0) {
        e.aura_atk = 1;
        e.aura_hp = 1;
        e.attack += 1;
        e.max_health += 1;
        e.health += 1;
      }
      // Clamped to 1, so a card with little health still stands on the board as a living minion.
      if (i % 3 == 2) e.health = std::max(1, e.health - 2);
      e.sleeping = i == 3;
      e.shield = i == 5;
      e.taunt = i == 6;
      board.push_back(e);
    }
  }
  l->sync();
  settle(800);
  presentation_save_shot(game->app()->window(), "battle_full_board.png");

  // The same seven cards in each order.
  Hand& hand = c->gs.me(0).hand;
  while (!hand.empty()) hand.pop_back();
  // Hand uids start at 600, away from the minions' 700 and up. Ids missing from the catalogue are
  // skipped, hence the minimum of five cards checked below instead of seven.
  int hu = 600;
  for (const char* id : {"boule_feu", "dragon", "ecuyer", "forge", "golem", "eclair", "loup"})
    if (card_index(id) != NO_CARD) hand.push_back(HandCard{hu++, card_index(id)});
  ASSERT_GE(hand.size(), 5u);
  // A copy of the state's hand: sorting may rearrange the widgets but must leave the order in the
  // state untouched.
  const Hand before = hand;
  for (const char* key : {"manual", "cost", "health", "attack"}) {
    l->set_hand_sort(key);
    l->sync();
    settle(400);
    presentation_save_shot(game->app()->window(), QString("battle_hand_%1.png").arg(key));
    EXPECT_TRUE(hand == before) << key;
  }
  l->set_hand_sort("manual");
  // Nine cards, at the reference size and in full HD.
  for (const char* id : {"griffon", "cimetiere"})
    if (card_index(id) != NO_CARD) hand.push_back(HandCard{hu++, card_index(id)});
  while (hand.size() < 9) hand.push_back(HandCard{hu++, hand[0].card});
  // Whatever ids the catalogue lacked, the hand now has nine cards: the gap was filled with copies
  // of the first card under new uids.
  l->sync();
  settle(400);
  EXPECT_EQ(l->hand().size(), 9u);
  presentation_save_shot(game->app()->window(), "battle_hand9_1280.png");
  game->app()->window()->resize(1920, 1080);
  // Lets the resize take effect before the picture is rendered.
  test::BattleGame::flush();
  presentation_save_shot(game->app()->window(), "battle_hand9_1920.png");
  game->app()->window()->resize(1280, 720);
}

}  // namespace
}  // namespace quorne
