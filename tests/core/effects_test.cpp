// Card play, combat, summons, enchantments, triggers, auras, effects and
// deaths.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/game_state.h"
#include "match_fixture.h"

namespace quorne {
namespace {

using testing::id;
using testing::kinds;
using testing::Table;
using Kinds = std::vector<std::string>;

// Plays single cards, attacks and turn ends on a small prepared match and checks the state left
// behind together with the order of the events. A test usually builds a Table, places minions or
// enchantments on it directly, makes the move under test through play() or the GameState, and then
// reads the events. Events pile up between reads, so a test that compares a full list first drops
// what its set-up produced. Uids 1 and 2 are the heroes of players 0 and 1, and both start at 25
// health, which most of the expected numbers build on.
std::vector<std::string> board_ids(const GameState& gs, int p) {
  std::vector<std::string> out;
  for (const Entity& m : gs.players[p].board) out.emplace_back(m.card_id());
  return out;
}

// Player 1 to move, on a Table whose turn was handed over.
void hand_over(Table& t) {
  // The turn really has to pass, since play and attack are refused to the player who is not on
  // move.
  t.gs.end_turn();
  // Ending the turn can leave player 1 with a draw choice open. It is settled here so that the
  // test starts from a plain turn, and the card it brings is thrown away with the rest of the
  // hand.
  if (t.gs.pending_choice.is_draw_choice()) t.gs.choose_draw(1, 0);
  t.gs.players[1].hand.clear();
  t.gs.players[1].energy = 10;
  // Drops the events of the turn change, so that a later comparison sees only the moves of the
  // test itself.
  t.gs.pop_events();
}

// Runs each refused play on a fresh Table and compares the players with a copy taken just before.
// A refusal has to come before any cost is paid or card moved, because nothing is rolled back for
// the caller.
TEST(Play, RefusalsChangeNothing) {
  struct Case {
    const char* name;
    const char* card;
    int target;  // -2: the first uid of setup()'s own list
    void (*setup)(Table&);
  };
  // The limits show in the set-ups: a board filled to MAX_BOARD, two enchantments already in play,
  // and 6 energy for a dragon that costs 7. Target -1 means no target, and 2 is the enemy hero,
  // which benediction may not pick.
  const std::vector<Case> cases = {
      {"minion on a full board", "ecuyer", -1,
       [](Table& t) { for (int i = 0; i < MAX_BOARD; ++i) t.put(0, "ecuyer"); }},
      {"third enchantment", "forge", -1,
       [](Table& t) { t.enchant(0, "etendard"); t.enchant(0, "autel_vie"); }},
      {"too expensive", "dragon", -1, [](Table& t) { t.gs.players[0].energy = 6; }},
      {"targeted spell without a target", "eclair", -1, [](Table&) {}},
      {"targeted spell on an enchantment", "eclair", 0,
       [](Table& t) { t.enchant(1, "forge"); }},
      {"dissipation without an enemy enchantment", "dissipation", -1,
       [](Table& t) { t.enchant(0, "forge"); }},
      {"benediction on an enemy minion", "benediction", 0, [](Table& t) { t.put(1, "ogre"); }},
      {"benediction with no friendly minion", "benediction", 2, [](Table&) {}},
  };
  for (const Case& c : cases) {
    Table t;
    c.setup(t);
    int target = c.target;
    // Uids exist only after setup has run, so 0 in the table stands for what setup gave player 1:
    // its first enchantment, or else its first minion. A case using 0 must therefore place one of
    // the two, or board[0] would be read from an empty board.
    if (target == 0) {
      const Player& o = t.gs.players[1];
      target = !o.enchants.empty() ? o.enchants[0].uid : o.board[0].uid;
    }
    int uid = t.give(0, c.card);
    // Taken after give(), so the copy already holds the card in hand, and a refusal that lost the
    // card would show as a difference.
    GameState before = t.gs.clone(0);
    EXPECT_FALSE(t.gs.play_card(0, uid, target)) << c.name;
    EXPECT_EQ(t.gs.players, before.players) << c.name;
    EXPECT_TRUE(t.gs.events.empty()) << c.name;
  }
  // This refusal depends on whose turn it is, not on the board, so it stands outside the table of
  // cases.
  Table t;
  int uid = t.give(0, "ecuyer");
  t.gs.end_turn();
  EXPECT_FALSE(t.gs.can_play(0, uid)) << "not the current player";
}

TEST(Play, MinionSpellAndEnchantmentEventsInOrder) {
  Table t;
  int uid = t.give(0, "archer");
  ASSERT_TRUE(t.gs.play_card(0, uid, 555));  // a target given to a card that needs none passes through
  EXPECT_EQ(t.gs.players[0].energy, 9);
  auto ev = t.events();
  // The battlecry's fx and damage come after the summon, so the source uid in the fx event belongs
  // to a minion already announced.
  EXPECT_EQ(kinds(ev), (Kinds{"play", "summon", "fx", "damage"}));
  EXPECT_EQ(ev[0].target, 555);
  EXPECT_EQ(ev[0].hand_uid, uid);
  EXPECT_EQ(ev[1].index, 0);
  EXPECT_EQ(ev[2].fx, "arrow");
  EXPECT_EQ(ev[2].source, ev[1].uid);
  EXPECT_EQ(ev[2].uids, std::vector<int>{2});  // empty board: the hero
  EXPECT_TRUE(t.gs.players[0].board[0].sleeping);

  ASSERT_TRUE(t.play(0, "eclair", 2));
  ev = t.events();
  EXPECT_EQ(kinds(ev), (Kinds{"play", "fx", "damage"}));
  EXPECT_EQ(ev[1].source, 1);  // a spell's source is its caster's hero
  // 25 at the start, less 1 from the archer and 2 from eclair, leaves 22.
  EXPECT_EQ(t.gs.players[1].hero.health, 22);
  EXPECT_EQ(t.gs.players[0].graveyard.back(), id("eclair"));

  ASSERT_TRUE(t.play(0, "etendard"));
  ev = t.events();
  // The aura event is for the archer, which was in play before the enchantment: a new aura reaches
  // minions already on the board, not only later ones.
  EXPECT_EQ(kinds(ev), (Kinds{"play", "enchant", "aura"}));
  EXPECT_EQ(t.gs.players[0].board[0].attack, 2);
}

// Player 1 is the caster on purpose. For player 0, a list by player index and a list with the
// caster's side first would look the same; here the second would start with 2, b, c instead of 1,
// a.
TEST(Play, SpellTargetsAreOrderedByPlayerIndex) {
  Table t;
  hand_over(t);
  int a = t.put(0, "ogre");
  int b = t.put(1, "troll");
  int c = t.put(1, "loup");
  auto targets = t.gs.valid_spell_targets(1, id("eclair"));
  EXPECT_EQ(targets.to_vector(), (std::vector<int>{1, a, 2, b, c}));
  // Only the caster's own minions qualify, so both heroes and the enemy ogre drop out.
  EXPECT_EQ(t.gs.valid_spell_targets(1, id("benediction")).to_vector(), (std::vector<int>{b, c}));
  int e = t.enchant(0, "forge");
  EXPECT_EQ(t.gs.valid_spell_targets(1, id("dissipation")).to_vector(), std::vector<int>{e});
  // A minion card has no spell targets, and asking for them gives an empty list rather than an
  // error.
  EXPECT_TRUE(t.gs.valid_spell_targets(1, id("ogre")).empty());
  EXPECT_TRUE(GameState::needs_target("eclair"));
  EXPECT_FALSE(GameState::needs_target("lumiere"));
  // The archer does deal damage, but its battlecry finds its own target, so the player is not
  // asked for one.
  EXPECT_FALSE(GameState::needs_target("archer"));
}

TEST(Attack, TauntSleepChargeAndAttacksLeft) {
  Table t;
  // Minions placed with put() are ready to attack at once, unlike those played from the hand
  // further down.
  int ogre = t.put(0, "ogre");
  int enemy = t.put(1, "ecuyer");
  EXPECT_EQ(t.gs.valid_attack_targets(ogre).to_vector(), (std::vector<int>{2, enemy}));
  int taunt1 = t.put(1, "gardien");
  int taunt2 = t.put(1, "templier");
  // As soon as one taunt stands, the hero and the plain minion are no longer legal, and with two
  // taunts the attacker may choose between them.
  EXPECT_EQ(t.gs.valid_attack_targets(ogre).to_vector(), (std::vector<int>{taunt1, taunt2}));
  // Refused attacks must not use up the ogre's attack for the turn: the legal one after these two
  // still has to succeed.
  EXPECT_FALSE(t.gs.attack(ogre, 2));
  EXPECT_FALSE(t.gs.attack(ogre, enemy));
  ASSERT_TRUE(t.gs.attack(ogre, taunt1));
  EXPECT_FALSE(t.gs.attack(ogre, taunt2)) << "one attack per turn";
  // Enemy minions cannot attack in their owner's opponent's turn.
  EXPECT_TRUE(t.gs.valid_attack_targets(enemy).empty());
  // Played minions sleep, unless they have charge.
  ASSERT_TRUE(t.play(0, "ecuyer"));
  ASSERT_TRUE(t.play(0, "loup"));
  // The ogre survived its attack and keeps place 0, so the two played minions are at 1 and 2.
  const Board& b = t.gs.players[0].board;
  EXPECT_TRUE(t.gs.valid_attack_targets(b[1].uid).empty());
  EXPECT_FALSE(t.gs.valid_attack_targets(b[2].uid).empty());
  EXPECT_TRUE(t.gs.valid_attack_targets(1).empty()) << "heroes never attack";
  // An unknown uid gives an empty list, so a caller may ask about a minion that has already left
  // the board.
  EXPECT_TRUE(t.gs.valid_attack_targets(12345).empty());
}

// Runs the same fight with either side attacking. The damage events follow the roles, defender
// first, while the deaths follow the player index, so only the first of these orders changes
// between the two rounds.
TEST(Attack, BothStrikeAndDeathsGoPlayerZeroFirst) {
  for (int attacker_side : {0, 1}) {
    Table t;
    // The attacker must belong to the player on move, so the turn is passed before player 1's
    // troll can strike.
    if (attacker_side == 1) hand_over(t);
    int mine = t.put(0, "ogre");       // 5/4
    int theirs = t.put(1, "troll");    // 5/6 -> make both die
    // The ogre deals 5, so a troll with 6 health would survive and there would be only one death
    // to put in order.
    t.at(theirs).health = 5;
    int a = attacker_side == 0 ? mine : theirs;
    int d = attacker_side == 0 ? theirs : mine;
    ASSERT_TRUE(t.gs.attack(a, d));
    auto ev = t.events();
    EXPECT_EQ(kinds(ev), (Kinds{"attack", "damage", "damage", "death", "death"}));
    // Damage to the defender is reported first, but both blows land before any death is handled,
    // so a dying defender still strikes back.
    EXPECT_EQ(ev[1].uid, d);
    EXPECT_EQ(ev[3].uid, mine) << "player 0's minion dies first";
    EXPECT_EQ(ev[4].uid, theirs);
    EXPECT_EQ(t.gs.players[0].graveyard.back(), id("ogre"));
  }
}

TEST(Attack, ShieldAndHeroesAndZeroAttack) {
  Table t;
  int knight = t.put(1, "chevalier");  // 3/2 divine shield
  int ogre = t.put(0, "ogre");
  ASSERT_TRUE(t.gs.attack(ogre, knight));
  EXPECT_FALSE(t.at(knight).shield);
  EXPECT_EQ(t.at(knight).health, 2);
  // The knight's 3 attack takes the ogre from 4 to 1. The popped shield replaces the damage event
  // on the knight's side, which is why the list has a single damage.
  EXPECT_EQ(t.at(ogre).health, 1) << "the attacker still takes the defender's attack";
  EXPECT_EQ(kinds(t.events()), (Kinds{"attack", "shield_pop", "damage"}));

  // A defender without attack does not strike back, so a shield stays up.
  Table u;
  int zero = u.put(1, "ecuyer");
  u.at(zero).attack = 0;
  // Enough health to survive the blow, so that no death event joins the list.
  u.at(zero).health = 5;
  int paladin = u.put(0, "paladine");
  ASSERT_TRUE(u.gs.attack(paladin, zero));
  EXPECT_TRUE(u.at(paladin).shield);
  EXPECT_EQ(kinds(u.events()), (Kinds{"attack", "damage"}));

  // Heroes do not strike back.
  Table h;
  int wolf = h.put(0, "loup");
  ASSERT_TRUE(h.gs.attack(wolf, 2));
  EXPECT_EQ(h.at(wolf).health, 1);
  EXPECT_EQ(h.gs.players[1].hero.health, 23);
}

// The fireball deals 5 to a knight with 2 health, yet only the shield goes and none of the surplus
// carries over. Eclair's 2 then finds no shield and kills, after which looking up the uid gives
// null.
TEST(Damage, ShieldAbsorbsSpellsWholly) {
  Table t;
  int knight = t.put(1, "chevalier");
  ASSERT_TRUE(t.play(0, "boule_feu", knight));
  EXPECT_FALSE(t.at(knight).shield);
  EXPECT_EQ(t.at(knight).health, 2);
  ASSERT_TRUE(t.play(0, "eclair", knight));
  EXPECT_EQ(t.gs.get_entity(knight), nullptr);
}

TEST(Heal, HasNoUpperLimit) {
  Table t;
  ASSERT_TRUE(t.play(0, "lumiere"));
  // Healing 8 on an unhurt hero goes from 25 to 33.
  EXPECT_EQ(t.gs.players[0].hero.health, 33);
  int priest = t.put(0, "pretresse");  // 2/3
  ASSERT_TRUE(t.play(0, "potion", priest));
  // The potion adds 5 to the current 3 and leaves the maximum alone, so code that reads both must
  // accept health above max_health.
  EXPECT_EQ(t.at(priest).health, 8);
  EXPECT_EQ(t.at(priest).max_health, 3);
}

TEST(Summon, FullBoardLosesTheSummonButKeepsTheFx) {
  Table t;
  for (int i = 0; i < 5; ++i) t.put(0, "ecuyer");
  ASSERT_TRUE(t.play(0, "renforts"));
  auto ev = t.events();
  // The board holds six, so one summon fits. A summon that finds no room leaves no event and does
  // not make the play fail.
  EXPECT_EQ(kinds(ev), (Kinds{"play", "fx", "summon"}));
  EXPECT_EQ(t.gs.players[0].board.size(), 6u);
  EXPECT_TRUE(t.gs.players[0].board[5].summoned);
  // With no room at all the spell is still accepted and spent, whereas a minion card would be
  // refused.
  ASSERT_TRUE(t.play(0, "renforts"));
  EXPECT_EQ(kinds(t.events()), (Kinds{"play", "fx"}));
}

TEST(Deaths, DeathrattlesTakeThePlaceOfTheDead) {
  Table t;
  t.put(0, "ecuyer");
  int necro = t.put(0, "necromancien");
  t.put(0, "ogre");
  ASSERT_TRUE(t.play(0, "meteores"));  // 4 to every minion: all three die
  // The dead are taken off the board before the deathrattle summons, so the skeleton stands alone
  // instead of next to minions about to vanish.
  EXPECT_EQ(board_ids(t.gs, 0), (std::vector<std::string>{"squelette"}));
  (void)necro;

  // Liche on a full board: five left after it goes, one skeleton fits.
  Table u;
  u.put(1, "golem");
  u.put(1, "golem");
  int lich = u.put(1, "liche");
  for (int i = 0; i < 3; ++i) u.put(1, "golem");
  // The board is full at six. The liche leaves place 2, which brings it to five, and one skeleton
  // goes in at that same place, so the golems keep their order on both sides.
  ASSERT_TRUE(u.play(0, "boule_feu", lich));
  EXPECT_EQ(board_ids(u.gs, 1),
            (std::vector<std::string>{"golem", "golem", "squelette", "golem", "golem", "golem"}));
  auto ev = u.events();
  EXPECT_EQ(kinds(ev), (Kinds{"play", "fx", "damage", "death", "fx", "summon"}));
  EXPECT_EQ(ev[5].index, 2);
  // The fx still names the liche by uid though it is off the board, and the player is its owner,
  // not the caster who killed it.
  EXPECT_EQ(ev[4].source, lich);
  EXPECT_EQ(ev[4].player, 1);
}

TEST(Deaths, WhereCardsEndUp) {
  Table t;
  t.put(0, "squelette");   // a token vanishes
  int summoned = t.put(0, "ecuyer");
  // The summoned flag, not the card, decides here: the two squires are the same card, and only the
  // one without the flag reaches the graveyard.
  t.at(summoned).summoned = true;  // a summoned copy vanishes
  t.put(0, "ecuyer");      // a card from the deck goes back
  ASSERT_TRUE(t.play(0, "meteores"));
  const Graveyard& g = t.gs.players[0].graveyard;
  // The spell is in the graveyard before the deaths of what it hit.
  EXPECT_EQ(g.to_vector(), (std::vector<CardIndex>{id("meteores"), id("ecuyer")}));
}

TEST(Auras, StandardBearersAndEnchantments) {
  Table t;
  ASSERT_TRUE(t.play(0, "porte_etendard"));
  const Board& b = t.gs.players[0].board;
  EXPECT_EQ(b[0].attack, 2) << "never for itself";
  ASSERT_TRUE(t.play(0, "porte_etendard"));
  // Each bearer gives the other 1 attack, so both go from 2 to 3.
  EXPECT_EQ(b[0].attack, 3);
  EXPECT_EQ(b[1].attack, 3);
  t.gs.players[0].energy = 10;
  ASSERT_TRUE(t.play(0, "forge"));
  EXPECT_EQ(b[0].attack, 4);
  EXPECT_EQ(b[0].health, 4);
  EXPECT_EQ(b[0].max_health, 4);
  // The aura part is kept apart from the base so that it can be taken off again: 2 base plus 1
  // from the other bearer plus 1 from the forge makes 4 attack, of which 2 is aura. The forge
  // alone gives the health.
  EXPECT_EQ(b[0].aura_atk, 2);
  EXPECT_EQ(b[0].aura_hp, 1);
  // The enemy's minions get nothing.
  int enemy = t.put(1, "ogre");
  EXPECT_EQ(t.at(enemy).attack, 5);
}

TEST(Auras, LosingOneNeverKills) {
  Table t;
  t.enchant(1, "forge");
  hand_over(t);
  ASSERT_TRUE(t.play(1, "ecuyer"));  // 1/2 + forge = 2/3
  // The reference stays good to the end of the test because no minion enters or leaves this board.
  Entity& squire = t.gs.players[1].board[0];
  ASSERT_EQ(squire.health, 3);
  squire.health = 1;
  // Dissipation takes only enemy enchantments, so player 0 must be on move, with its draw choice
  // settled, before it can remove player 1's forge.
  t.gs.end_turn();
  t.gs.choose_draw(0, 0);
  t.gs.pop_events();
  ASSERT_TRUE(t.play(0, "dissipation", t.gs.players[1].enchants[0].uid));
  // The maximum falls from 3 to 2. Taking the lost point from the current health too would give 0
  // and kill the squire, so it stays at 1.
  EXPECT_EQ(squire.health, 1);
  EXPECT_EQ(squire.max_health, 2);
  EXPECT_EQ(squire.attack, 1);
  auto ev = t.events();
  EXPECT_EQ(kinds(ev), (Kinds{"play", "fx", "destroy", "enchant_destroyed", "aura"}));
  EXPECT_EQ(ev[4].attack, -1);
  // The event reports the bonus that was lost, not the change in current health, which is 0 here.
  EXPECT_EQ(ev[4].health, -1);
  EXPECT_EQ(t.gs.players[1].graveyard.back(), id("forge"));
}

TEST(Auras, DyingBearerStopsAtOnce) {
  Table t;
  t.put(1, "porte_etendard");
  hand_over(t);
  ASSERT_TRUE(t.play(1, "ecuyer"));
  EXPECT_EQ(t.gs.players[1].board[1].attack, 2);
  t.gs.end_turn();
  t.gs.choose_draw(0, 0);
  ASSERT_TRUE(t.play(0, "boule_feu", t.gs.players[1].board[0].uid));
  // With the bearer gone the squire has moved from place 1 to place 0, and its attack is back from
  // 2 to 1.
  EXPECT_EQ(t.gs.players[1].board[0].attack, 1);
}

// The worked order: a dragon onto a board with a friendly standard bearer,
// which dies of the fire, so the dragon loses its bonus again.
TEST(Effects, DragonWorkedOrder) {
  Table t;
  ASSERT_TRUE(t.play(0, "porte_etendard"));
  ASSERT_TRUE(t.play(0, "ecuyer"));
  const int bearer = t.gs.players[0].board[0].uid;
  const int mine = t.gs.players[0].board[1].uid;
  // Weak enough to die in the fire; without this death the dragon would keep its bonus and the
  // second aura event would be missing.
  t.at(bearer).health = 2;
  const int knight = t.put(1, "chevalier");
  const int necro = t.put(1, "necromancien");
  // The two cards played above cost energy, and the dragon needs 7.
  t.gs.players[0].energy = 10;
  t.gs.pop_events();
  ASSERT_TRUE(t.play(0, "dragon"));
  auto ev = t.events();
  // The dragon gets its aura before its battlecry runs. The four hits follow in target order, with
  // the knight's shield in third place, and deaths come only after the last hit. Then the aura is
  // corrected, and the necromancer's deathrattle summons last. The squire loses the same bonus but
  // is dead by then, so the dragon alone gets an aura event.
  EXPECT_EQ(kinds(ev), (Kinds{"play", "summon", "aura", "fx", "damage", "damage", "shield_pop",
                              "damage", "death", "death", "death", "aura", "fx", "summon"}));
  const int dragon = ev[1].uid;
  EXPECT_EQ(ev[2].uid, dragon);
  EXPECT_EQ(ev[2].attack, 1);
  EXPECT_EQ(ev[3].fx, "dragon_fire");
  EXPECT_EQ(ev[3].uids, (std::vector<int>{bearer, mine, knight, necro}));
  EXPECT_EQ(ev[8].uid, bearer);
  EXPECT_EQ(ev[9].uid, mine);
  EXPECT_EQ(ev[10].uid, necro);
  EXPECT_EQ(ev[11].uid, dragon);
  EXPECT_EQ(ev[11].attack, -1);
  EXPECT_EQ(ev[13].player, 1);
  EXPECT_EQ(t.at(dragon).health, 6) << "never itself";
  // 6 base, 7 while the bearer lived, and 6 again.
  EXPECT_EQ(t.at(dragon).attack, 6);
}

// Several seeds are tried because the target is random: with no minions the hero is the only
// candidate, so each one must give 25 - 2 = 23.
TEST(Effects, RandomEnemyWithAnEmptyBoardHitsTheHero) {
  for (int64_t seed = 1; seed <= 20; ++seed) {
    Table t(seed);
    ASSERT_TRUE(t.play(0, "pyromancienne"));
    EXPECT_EQ(t.gs.players[1].hero.health, 23) << seed;
  }
}

TEST(Effects, RandomEnemyDrawsOverHeroAndMinions) {
  std::vector<int> hits(3);
  for (int64_t seed = 1; seed <= 60; ++seed) {
    Table t(seed);
    int a = t.put(1, "golem");
    int b = t.put(1, "golem");
    ASSERT_TRUE(t.play(0, "archer"));
    if (t.gs.players[1].hero.health == 24) ++hits[0];
    if (t.at(a).health == 6) ++hits[1];
    if (t.at(b).health == 6) ++hits[2];
  }
  // One archer shot per seed hits exactly one of the three, so the hits add up to the 60 seeds.
  EXPECT_EQ(hits[0] + hits[1] + hits[2], 60);
  // An even draw gives about 20 each. The bound is loose, meant to catch a candidate that is left
  // out or hardly picked, and the seeds are fixed, so the counts do not vary between runs.
  for (int h : hits) EXPECT_GT(h, 5);
}

TEST(Effects, BuffTargets) {
  Table t;
  int a = t.put(0, "ecuyer");
  int b = t.put(0, "ecuyer");
  int enemy = t.put(1, "ecuyer");
  ASSERT_TRUE(t.play(0, "capitaine"));
  // The captain's +1/+1 turns a 1/2 squire into a 2/3.
  EXPECT_EQ(t.at(a).attack, 2);
  EXPECT_EQ(t.at(b).max_health, 3);
  const Entity& captain = t.gs.players[0].board[2];
  EXPECT_EQ(captain.attack, 3) << "its own battlecry spares it";
  EXPECT_EQ(t.at(enemy).attack, 1);
  ASSERT_TRUE(t.play(0, "cri_ralliement"));
  EXPECT_EQ(t.at(a).attack, 3);
  EXPECT_EQ(t.gs.players[0].board[2].attack, 4) << "a spell reaches every friendly minion";
  ASSERT_TRUE(t.play(0, "benediction", a));
  // 1 base, 1 from the captain, 1 from the rally and 2 from the blessing. Buffs add up, and the
  // event carries only the last step.
  EXPECT_EQ(t.at(a).attack, 5);
  EXPECT_EQ(t.at(a).health, 6);
  auto ev = t.events();
  EXPECT_EQ(ev.back().kind, EventKind::Buff);
  EXPECT_EQ(ev.back().attack, 2);
}

TEST(Effects, DestroyEnchantments) {
  Table t;
  t.enchant(1, "forge");
  t.enchant(1, "tour_mage");
  ASSERT_TRUE(t.play(0, "purification"));
  EXPECT_TRUE(t.gs.players[1].enchants.empty());
  // Both enchantments are marked as destroyed before either is removed, so the events come in two
  // groups instead of in pairs.
  EXPECT_EQ(kinds(t.events()),
            (Kinds{"play", "fx", "destroy", "destroy", "enchant_destroyed", "enchant_destroyed"}));
  // The spell breaker with nothing to break draws nothing.
  Pcg32 before = t.gs.generator();
  ASSERT_TRUE(t.play(0, "briseur_sorts"));
  // An empty pick must leave the generator untouched, since one extra number drawn would shift the
  // random results after it for the same seed.
  EXPECT_EQ(t.gs.generator(), before);
  t.enchant(1, "forge");
  ASSERT_TRUE(t.play(0, "briseur_sorts"));
  EXPECT_TRUE(t.gs.players[1].enchants.empty());
}

TEST(Effects, Resurrection) {
  // Nothing to raise: no pick, no draw, and the spell itself is no candidate.
  Table t;
  // Too expensive to be raised, so the graveyard is not empty but still offers no candidate.
  t.gs.players[0].graveyard.push_back(id("dragon"));  // costs 7
  Pcg32 before = t.gs.generator();
  ASSERT_TRUE(t.play(0, "resurrection"));
  EXPECT_TRUE(t.gs.players[0].board.empty());
  EXPECT_EQ(t.gs.generator(), before);
  EXPECT_EQ(t.gs.players[0].graveyard.back(), id("resurrection"));

  Table full;
  full.gs.players[0].graveyard.push_back(id("ogre"));
  for (int i = 0; i < MAX_BOARD; ++i) full.put(0, "ecuyer");
  before = full.gs.generator();
  ASSERT_TRUE(full.play(0, "resurrection"));
  // The ogre could be raised, but there is no place for it. The board is checked before the pick,
  // so no random number is spent and the ogre stays in the graveyard beside the spell.
  EXPECT_EQ(full.gs.generator(), before);
  EXPECT_EQ(full.gs.players[0].graveyard.size(), 2u);

  Table ok;
  ok.gs.players[0].graveyard.push_back(id("ogre"));
  ok.gs.players[0].graveyard.push_back(id("eclair"));
  ok.gs.players[0].graveyard.push_back(id("dragon"));
  ASSERT_TRUE(ok.play(0, "resurrection"));
  // Of the three cards the ogre alone qualifies: eclair is a spell and the dragon costs too much.
  // The result therefore does not depend on the seed.
  EXPECT_EQ(board_ids(ok.gs, 0), std::vector<std::string>{"ogre"});
  // A raised minion counts as a real card, not as a summoned copy, so it goes back to the
  // graveyard when it dies again.
  EXPECT_FALSE(ok.gs.players[0].board[0].summoned);
  EXPECT_EQ(kinds(ok.events()), (Kinds{"play", "fx", "resurrect", "summon"}));
  EXPECT_EQ(ok.gs.players[0].graveyard.to_vector(),
            (std::vector<CardIndex>{id("eclair"), id("dragon"), id("resurrection")}));
}

TEST(Effects, RecallTheLastSpell) {
  Table t;
  t.gs.players[0].graveyard.assign(
      std::vector<CardIndex>{id("eclair"), id("boule_feu"), id("ogre")});
  ASSERT_TRUE(t.play(0, "fossoyeur"));
  // The search runs from the newest card back: it passes over the ogre, which is no spell, and
  // stops at the fireball before it reaches the older eclair.
  EXPECT_EQ(t.gs.players[0].hand.back().card, id("boule_feu"));
  EXPECT_EQ(kinds(t.events()), (Kinds{"play", "summon", "fx", "recall", "draw"}));

  // Without a spell in the graveyard nothing comes back. (A full hand cannot
  // meet the recall: playing the gravedigger itself frees a place.)
  Table none;
  none.gs.players[0].graveyard.assign(std::vector<CardIndex>{id("ogre")});
  ASSERT_TRUE(none.play(0, "fossoyeur"));
  EXPECT_TRUE(none.gs.players[0].hand.empty());
  EXPECT_EQ(kinds(none.events()), (Kinds{"play", "summon", "fx"}));
}

TEST(Effects, PurgeDecks) {
  Table t;
  Deck& enemy = t.gs.players[1].deck;
  enemy.assign(std::vector<CardIndex>{id("ecuyer"), id("golem"), id("eclair"), id("hydre")});
  ASSERT_TRUE(t.play(0, "sabotage"));
  EXPECT_EQ(enemy.to_vector(), (std::vector<CardIndex>{id("ecuyer"), id("eclair")}));
  auto ev = t.events();
  EXPECT_EQ(ev.back().kind, EventKind::Purge);
  EXPECT_EQ(ev.back().player, 1);
  EXPECT_EQ(ev.back().cards, (std::vector<CardIndex>{id("golem"), id("hydre")}));
  // Purged cards go to the graveyard of the deck's owner, in deck order.
  EXPECT_EQ(t.gs.players[1].graveyard.to_vector(), ev.back().cards);
  // A second purge finds nothing to remove but still reports itself, with an empty list.
  ASSERT_TRUE(t.play(0, "sabotage"));
  ev = t.events();
  EXPECT_EQ(ev.back().kind, EventKind::Purge);
  EXPECT_TRUE(ev.back().cards.empty());

  Table own;
  own.gs.players[0].deck.assign(std::vector<CardIndex>{id("archer"), id("golem"), id("eclair")});
  ASSERT_TRUE(own.play(0, "tri_archives"));
  // This spell works the other way round on the caster's own deck: the golem stays and the two
  // others go. The spell lands behind them in the graveyard, so it is put away after its effect,
  // though still before the deaths it causes.
  EXPECT_EQ(own.gs.players[0].deck.to_vector(), std::vector<CardIndex>{id("golem")});
  EXPECT_EQ(own.gs.players[0].graveyard.to_vector(),
            (std::vector<CardIndex>{id("archer"), id("eclair"), id("tri_archives")}));
}

TEST(Effects, GraveyardCounts) {
  struct Case {
    const char* name;
    int own_grave, enemy_grave;
    int ghoul_attack;
  };
  for (const Case& c : std::vector<Case>{{"eleven cards: +2/+2", 11, 0, 4},
                                         {"three cards: nothing", 3, 0, 2},
                                         {"the opponent's do not count", 0, 20, 2}}) {
    Table t;
    for (int i = 0; i < c.own_grave; ++i) t.gs.players[0].graveyard.push_back(id("ecuyer"));
    for (int i = 0; i < c.enemy_grave; ++i) t.gs.players[1].graveyard.push_back(id("ecuyer"));
    ASSERT_TRUE(t.play(0, "goule"));
    const Entity& g = t.gs.players[0].board[0];
    EXPECT_EQ(g.attack, c.ghoul_attack) << c.name;
    // The ghoul is 2/2 and becomes 4/4, so one expected number serves for attack and health.
    EXPECT_EQ(g.health, c.ghoul_attack) << c.name;
  }
  // The grave pact does not count itself.
  for (int grave : {7, 8}) {
    Table t;
    for (int i = 0; i < grave; ++i) t.gs.players[0].graveyard.push_back(id("ecuyer"));
    ASSERT_TRUE(t.play(0, "pacte_tombes"));
    // Eight cards give two draws and seven give one. If the pact counted itself, seven would
    // become eight and draw two as well.
    EXPECT_EQ(t.gs.players[0].hand.size(), grave == 8 ? 2u : 1u) << grave;
  }
}

TEST(Triggers, OnlyTheOwnersTurnAndNotTheNewcomers) {
  Table t;
  t.enchant(0, "cimetiere");   // end of turn: a skeleton
  t.enchant(1, "tour_mage");   // the opponent's: silent on player 0's turn
  t.put(0, "tourmenteur");
  t.gs.end_turn();
  auto ev = t.events();
  // Enchantments trigger before minions, and both finish before turn_end. Player 1's turn then
  // opens with its draw choice.
  EXPECT_EQ(kinds(ev), (Kinds{"enchant_trigger", "fx", "summon", "minion_trigger", "fx", "damage",
                              "turn_end", "turn_start", "draw_choice"}));
  EXPECT_EQ(board_ids(t.gs, 0), (std::vector<std::string>{"tourmenteur", "squelette"}));
  EXPECT_TRUE(t.gs.players[0].board[1].summoned);
  EXPECT_EQ(t.gs.players[1].hero.health, 24);
  // Still at full health, so the opponent's tower stayed silent.
  EXPECT_EQ(t.gs.players[0].hero.health, 25);
}

TEST(Triggers, TurnStartEffects) {
  Table t;
  t.enchant(1, "autel_vie");
  t.enchant(1, "bibliotheque");
  t.gs.players[1].hero.health = 10;
  t.gs.end_turn();
  auto ev = t.events();
  // Start-of-turn enchantments run in the order they were placed, after turn_start and before the
  // regular draw is offered, so the library's card comes on top of that draw.
  EXPECT_EQ(kinds(ev), (Kinds{"turn_end", "turn_start", "enchant_trigger", "fx", "heal",
                              "enchant_trigger", "fx", "draw", "draw_choice"}));
  EXPECT_EQ(t.gs.players[1].hero.health, 12);
}

TEST(Inferno, TheHeroKeepsItsHealthAndTheScoreMoves) {
  GameState gs;
  ASSERT_TRUE(gs.setup(0, 9, Bonus{true, 1, 0, 1, true}));
  // The opening hand and the first draw have to be settled before a card can be played.
  gs.keep_hand(0);
  gs.choose_draw(0, 0);
  Player& me = gs.players[0];
  me.energy = 10;
  me.hand.clear();
  // The hand is built by hand with made-up uids, so that play_card can name the cards directly.
  me.hand.push_back(HandCard{900, id("boule_feu")});
  me.hand.push_back(HandCard{901, id("potion")});
  me.hand.push_back(HandCard{902, id("potion")});
  gs.pop_events();
  ASSERT_TRUE(gs.play_card(0, 900, 2));
  EXPECT_EQ(gs.players[1].hero.health, 25);
  // The 5 damage goes to the score instead of the hero, whose health stays at 25.
  EXPECT_EQ(gs.inferno_damage, 5);
  auto ev = gs.pop_events();
  EXPECT_EQ(ev.back().kind, EventKind::Damage);
  EXPECT_EQ(ev.back().inferno, 5);
  EXPECT_TRUE(ev.back().hero);
  ASSERT_TRUE(gs.play_card(0, 901, 2));
  // Healing the same hero lowers the score: 5 - 5 = 0. The second potion has nothing left to take
  // away.
  EXPECT_EQ(gs.inferno_damage, 0);
  ASSERT_TRUE(gs.play_card(0, 902, 2));
  EXPECT_EQ(gs.inferno_damage, 0) << "never below 0";
  EXPECT_EQ(gs.players[1].hero.health, 25);
  ev = gs.pop_events();
  EXPECT_EQ(ev.back().kind, EventKind::Heal);
  EXPECT_EQ(ev.back().inferno, 0);
  // Fatigue raises the score too; only a concession ends it.
  gs.players[1].deck.clear();
  gs.end_turn();
  // Player 1 has not yet decided on its opening hand. Once it keeps it, the turn goes on to draw
  // from the emptied deck, and the first fatigue point moves the score from 0 to 1.
  ASSERT_TRUE(gs.keep_hand(1));
  EXPECT_EQ(gs.inferno_damage, 1);
  EXPECT_FALSE(gs.is_over());
  gs.concede(1);
  EXPECT_EQ(gs.winner, 0);
}

}  // namespace
}  // namespace quorne
