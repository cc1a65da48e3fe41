// The computer's heuristic policy (levels 0 and 1): its steps, its scores
// and the order in which it breaks ties.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/ai_player.h"
#include "core/computer_turn.h"
#include "core/match_check.h"
#include "match_fixture.h"

namespace quorne {
namespace {

using testing::Table;

constexpr int ME = 0;
constexpr int OPP = 1;

Action ask(GameState& gs, int level = 1, int me = ME) {
  AIPlayer ai(me, level, 5);
  return ai.next_action(gs);
}

TEST(AIPolicy, EveryLevelKeepsItsHandWithoutDrawing) {
  for (int level = 0; level < AI_LEVEL_COUNT; ++level) {
    for (int first = 0; first < 2; ++first) {
      GameState gs;
      gs.setup(first, 31);
      ASSERT_TRUE(gs.pending_choice.is_mulligan());
      AIPlayer ai(first, level, 99);
      const Pcg32 before = ai.generator();
      EXPECT_EQ(ai.next_action(gs), Action::keep()) << "level " << level;
      EXPECT_EQ(ai.generator(), before) << "level " << level << " drew for a mulligan offer";
    }
  }
}

TEST(AIPolicy, EndsWhenItIsNotItsTurnOrTheMatchIsOver) {
  for (int level = 0; level < AI_LEVEL_COUNT; ++level) {
    Table t;
    t.put(ME, "ogre");
    EXPECT_EQ(ask(t.gs, level, OPP), Action::end()) << "not its turn, level " << level;
    t.gs.concede(OPP);
    EXPECT_EQ(ask(t.gs, level, ME), Action::end()) << "match over, level " << level;
  }
}

TEST(AIPolicy, LethalCheck) {
  struct Case {
    std::string name;
    std::vector<std::string> own_board, opp_board, hand;
    int opp_health;
    int energy;
    // Expected: attack with own minion #attacker at the hero, or play hand
    // card #card at the hero, or nothing (both -1).
    int attacker, card;
  };
  const std::vector<Case> cases = {
      {"taunt blocks even a hero at 1", {"ogre"}, {"gardien"}, {"eclair"}, 1, 10, -1, -1},
      {"ready attack reaches the hero", {"milicien", "ogre"}, {}, {}, 7, 0, 1, -1},
      {"burn completes the attack", {"ogre"}, {"milicien"}, {"ecuyer", "eclair"}, 7, 1, -1, 1},
      {"burn that does not fit the energy", {"ogre"}, {}, {"boule_feu"}, 9, 3, -1, -1},
      {"burn alone", {}, {}, {"boule_feu"}, 5, 4, -1, 0},
      {"not enough", {"milicien"}, {}, {"eclair"}, 6, 1, -1, -1},
  };
  for (const Case& c : cases) {
    Table t;
    std::vector<int> board, hand;
    for (auto& k : c.own_board) board.push_back(t.put(ME, k));
    for (auto& k : c.opp_board) t.put(OPP, k);
    for (auto& k : c.hand) hand.push_back(t.give(ME, k));
    t.gs.players[OPP].hero.health = c.opp_health;
    t.gs.players[ME].energy = c.energy;
    Action want;
    if (c.attacker >= 0) want = Action::attack_with(board[c.attacker], HERO_UIDS[OPP]);
    if (c.card >= 0) want = Action::play(hand[c.card], HERO_UIDS[OPP]);
    EXPECT_EQ(AIPlayer::lethal_check(t.gs, ME), want) << c.name;
  }
}

TEST(AIPolicy, LethalAttackUsesTheLeftmostOfEqualAttackers) {
  Table t;
  int left = t.put(ME, "ogre");
  int right = t.put(ME, "ogre");
  for (int uid : {left, right}) t.at(uid).attack = 3;
  t.gs.players[OPP].hero.health = 6;
  EXPECT_EQ(ask(t.gs), Action::attack_with(left, HERO_UIDS[OPP]));
}

TEST(AIPolicy, ReadyMinionsByAttackKeepBoardOrderAmongEquals) {
  Table t;
  int a = t.put(ME, "milicien");  // 2
  int b = t.put(ME, "ogre");      // 5
  int asleep = t.put(ME, "troll");
  t.at(asleep).sleeping = true;
  int c = t.put(ME, "loup");  // 2
  int d = t.put(ME, "ogre");  // 5
  std::vector<int> order;
  for (const Entity* m : AIPlayer::ready_minions(t.gs, ME)) order.push_back(m->uid);
  EXPECT_EQ(order, (std::vector<int>{b, d, a, c}));
}

TEST(AIPolicy, MinionValue) {
  Table t;
  struct Case {
    const char* card;
    double value;
  };
  // 1.5 x attack + health, + 2 with taunt, + attack with a shield.
  for (Case c : {Case{"ogre", 11.5}, Case{"gardien", 7.5}, Case{"chevalier", 9.5},
                 Case{"paladine", 9.0}}) {
    int uid = t.put(ME, c.card);
    EXPECT_DOUBLE_EQ(AIPlayer::minion_value(t.at(uid)), c.value) << c.card;
  }
}

// A table of single cards in hand: the score the policy gives them on a
// given board, and their target (by role).
TEST(AIPolicy, PlayScores) {
  enum Target { NONE, OWN_HERO, OPP_HERO, OPP_MINION_0, OPP_MINION_1, OWN_MINION_1, OPP_ENCH_1 };
  struct Case {
    std::string name;
    std::string card;
    std::vector<std::string> own_board, opp_board, opp_enchants;
    double score;
    Target target;
    int own_health = 25, opp_health = 25;
  };
  const std::vector<Case> cases = {
      {"plain minion", "ogre", {}, {}, {}, 10 + 16 + 5 + 4, NONE},
      {"ongoing minion", "tourmenteur", {}, {}, {}, 10 + 8 + 1 + 3 + 4, NONE},
      // Area 2: killed archer 2.5 (x3), damage 1 + 2 (x2).
      {"area spell", "blizzard", {}, {"archer", "ogre"}, {}, 3 * 2.5 + 2 * 3.0, NONE},
      {"area below the threshold", "blizzard", {}, {"ogre"}, {}, 0, NONE},
      {"area spares shields", "blizzard", {}, {"chevalier", "chevalier"}, {}, 0, NONE},
      {"area on the hero, lethal", "pluie_fleches", {}, {}, {}, 999, NONE, 25, 1},
      // Meteors kill the own ogre too: 2 x 4 - 3 x 11.5 < 0.
      {"area that hurts its own side", "meteores", {"ogre"}, {"troll"}, {}, 0, NONE},
      // Dragon: 10 + 28 + 12 = 50, + 0.7 x Area(2, own side): killed
      // archer 2.5 and loup 4, damage 1 + 1 -> 3 x 6.5 + 2 x 2 = 23.5; its
      // own milicien (value 4) dies: - 12.
      {"area battlecry", "dragon", {"milicien"}, {"archer", "loup"}, {},
       50 + 0.7 * (3 * 6.5 + 2 * 2.0 - 3 * 4.0), NONE},
      {"destroy battlecry without enchantment", "briseur_sorts", {}, {}, {}, 10 + 12 + 5 - 4, NONE},
      // Threat of tour_mage (3) and forge (5): 15 + 21.
      {"destroy battlecry", "briseur_sorts", {}, {}, {"tour_mage", "forge"},
       10 + 12 + 5 + 0.8 * 36, NONE},
      {"buff battlecry", "capitaine", {"ecuyer", "ecuyer"}, {}, {}, 10 + 16 + 6 + 8, NONE},
      {"chosen destroy, highest cost", "dissipation", {}, {}, {"tour_mage", "forge"}, 14 + 20,
       OPP_ENCH_1},
      {"destroy all", "purification", {}, {}, {"tour_mage"}, 8 + 15, NONE},
      {"destroy all with nothing to destroy", "purification", {}, {}, {}, 0, NONE},
      // Best damage target: archer 10 + 3 x 2.5 beats nothing else.
      {"damage to the best killable minion", "tir_precis", {}, {"ogre", "archer"}, {}, 17.5,
       OPP_MINION_1},
      {"damage with nothing to kill", "tir_precis", {}, {"ogre"}, {}, 0, NONE},
      {"damage that kills the hero", "tir_precis", {}, {"archer"}, {}, 999, OPP_HERO, 25, 3},
      {"heal missing 4", "potion", {}, {}, {}, 0, NONE, 21},
      {"heal missing 5", "potion", {}, {}, {}, 17, OWN_HERO, 20},
      {"untargeted heal names the hero", "lumiere", {}, {}, {}, 22, OWN_HERO, 15},
      {"buff all with one minion", "cri_ralliement", {"ecuyer"}, {}, {}, 0, NONE},
      {"buff all", "cri_ralliement", {"ecuyer", "ecuyer"}, {}, {}, 20, NONE},
      {"summon with room", "renforts", {"ecuyer", "ecuyer", "ecuyer", "ecuyer", "ecuyer"}, {}, {},
       18, NONE},
      // Sleeping milicien (4) vs ready ecuyer (3.5 + 5 > 4): the ecuyer.
      {"chosen buff goes to the ready minion", "benediction", {"milicien", "ecuyer"}, {}, {},
       22 + 1, OWN_MINION_1},
      {"enchantment with aura", "etendard", {"ecuyer", "ecuyer"}, {}, {}, 12 + 12 + 6 - 6, NONE},
      {"enchantment with aura, empty board", "etendard", {}, {}, {}, 12 + 12 + 0 - 6, NONE},
      {"purge of the enemy's big cards", "sabotage", {}, {}, {}, -1, NONE},
      {"own purge before turn 8", "tri_archives", {}, {}, {}, 0, NONE},
  };
  for (const Case& c : cases) {
    Table t;
    std::vector<int> own, opp, ench;
    for (auto& k : c.own_board) own.push_back(t.put(ME, k));
    for (auto& k : c.opp_board) opp.push_back(t.put(OPP, k));
    for (auto& k : c.opp_enchants) ench.push_back(t.enchant(OPP, k));
    if (c.name == "chosen buff goes to the ready minion") t.at(own[0]).sleeping = true;
    t.gs.players[ME].hero.health = c.own_health;
    t.gs.players[OPP].hero.health = c.opp_health;
    int uid = t.give(ME, c.card);
    double want = c.score;
    if (c.card == "sabotage") {
      int hits = 0;
      for (CardIndex ci : t.gs.players[OPP].deck) hits += CardDB::card(ci).cost >= 6;
      ASSERT_GT(hits, 0);
      want = 6 + 4.0 * hits;
    }
    AIPlayer::Scored s = AIPlayer::score_play(t.gs, ME, *t.gs.players[ME].find_hand(uid));
    EXPECT_DOUBLE_EQ(s.score, want) << c.name;
    int target = -1;
    switch (c.target) {
      case NONE: target = -1; break;
      case OWN_HERO: target = HERO_UIDS[ME]; break;
      case OPP_HERO: target = HERO_UIDS[OPP]; break;
      case OPP_MINION_0: target = opp[0]; break;
      case OPP_MINION_1: target = opp[1]; break;
      case OWN_MINION_1: target = own[1]; break;
      case OPP_ENCH_1: target = ench[1]; break;
    }
    if (s.score > 0) {
      EXPECT_EQ(s.action, Action::play(uid, target)) << c.name;
    }
  }
}

TEST(AIPolicy, OwnPurgeLateInTheMatchAndGraveyardCards) {
  Table t;
  int purge = t.give(ME, "tri_archives");
  t.gs.turn_number = 8;
  EXPECT_DOUBLE_EQ(AIPlayer::score_play(t.gs, ME, *t.gs.me(ME).find_hand(purge)).score, 8);

  // goule grows by one per 4 cards in its owner's graveyard: 9 cards, +2.
  int goule = t.give(ME, "goule");
  for (int i = 0; i < 9; ++i) t.gs.players[ME].graveyard.push_back(card_index("ecuyer"));
  for (int i = 0; i < 8; ++i) t.gs.players[OPP].graveyard.push_back(card_index("ecuyer"));
  EXPECT_DOUBLE_EQ(AIPlayer::score_play(t.gs, ME, *t.gs.me(ME).find_hand(goule)).score,
                   10 + 12 + 4 + 3 * 2);

  // Resurrection needs a minion of cost 5 at most in the graveyard.
  int res = t.give(ME, "resurrection");
  EXPECT_DOUBLE_EQ(AIPlayer::score_play(t.gs, ME, *t.gs.me(ME).find_hand(res)).score, 24);
  t.gs.players[ME].graveyard.clear();
  t.gs.players[ME].graveyard.push_back(card_index("golem"));
  EXPECT_DOUBLE_EQ(AIPlayer::score_play(t.gs, ME, *t.gs.me(ME).find_hand(res)).score, 0);

  // fossoyeur wants a spell to bring back.
  int fos = t.give(ME, "fossoyeur");
  EXPECT_DOUBLE_EQ(AIPlayer::score_play(t.gs, ME, *t.gs.me(ME).find_hand(fos)).score, 27);
  t.gs.players[ME].graveyard.push_back(card_index("eclair"));
  EXPECT_DOUBLE_EQ(AIPlayer::score_play(t.gs, ME, *t.gs.me(ME).find_hand(fos)).score, 31);
}

TEST(AIPolicy, InfernoHealCountsTheScore) {
  Table t;
  t.gs.inferno = ME;
  t.gs.inferno_damage = 30;
  int potion = t.give(ME, "potion");
  // The smaller of the score (30) and the amount (5).
  EXPECT_DOUBLE_EQ(AIPlayer::score_play(t.gs, ME, *t.gs.me(ME).find_hand(potion)).score, 17);
  t.gs.inferno_damage = 4;
  EXPECT_DOUBLE_EQ(AIPlayer::score_play(t.gs, ME, *t.gs.me(ME).find_hand(potion)).score, 0);
}

TEST(AIPolicy, LevelOneHoldsAPotionWhenTheHeroMissesFour) {
  Table t;
  t.give(ME, "potion");
  t.gs.players[ME].hero.health = 21;
  EXPECT_EQ(ask(t.gs), Action::end());
  int m = t.put(ME, "ecuyer");
  EXPECT_EQ(ask(t.gs), Action::attack_with(m, HERO_UIDS[OPP]));
}

TEST(AIPolicy, LevelOneDoesNotWasteAPreciseShot) {
  Table t;
  t.give(ME, "tir_precis");
  t.put(OPP, "ogre");
  t.gs.players[OPP].hero.health = 4;
  EXPECT_EQ(ask(t.gs), Action::end());
}

TEST(AIPolicy, EqualScoresPlayTheEarlierCard) {
  // ecuyer 1/2 and milicien 2/1 both score 10 + 4 + 3.
  for (auto order : {std::vector<std::string>{"ecuyer", "milicien"},
                     std::vector<std::string>{"milicien", "ecuyer"}}) {
    Table t;
    int first = t.give(ME, order[0]);
    t.give(ME, order[1]);
    EXPECT_EQ(ask(t.gs), Action::play(first, -1)) << order[0] << " first";
  }
}

TEST(AIPolicy, PlaysBeforeAttacking) {
  Table t;
  int m = t.put(ME, "ogre");
  int card = t.give(ME, "ecuyer");
  EXPECT_EQ(ask(t.gs), Action::play(card, -1));
  t.gs.players[ME].energy = 0;
  EXPECT_EQ(ask(t.gs), Action::attack_with(m, HERO_UIDS[OPP]));
}

TEST(AIPolicy, AttackTargets) {
  struct Case {
    std::string name;
    std::string attacker;
    std::vector<std::string> opp_board;
    int defender;  // index on the opponent's board, -1 the hero
  };
  const std::vector<Case> cases = {
      // hero 4 + 2.5 = 6.5 against troll: no kill, -10 + 2.5.
      {"hero over a minion it cannot kill", "ogre", {"troll"}, -1},
      // archer: kill without dying, 8 + 2 x 2.5 = 13.
      {"a free kill", "ogre", {"archer"}, 0},
      // shield: 3 when it survives; the hero's 6.5 is better.
      {"hero over a shield", "ogre", {"chevalier"}, -1},
      // trade with an ogre: 2 x 11.5 - 1.5 x 11.5 + 6 = 11.75 > 6.5.
      {"an even trade with a big minion", "ogre", {"ogre"}, 0},
      // 2/8 taunt: -10 + 0.5, still attacked.
      {"a taunt it cannot hurt is still attacked", "ecuyer", {"templier"}, 0},
      // archer 8 + 2 x 2.5 = 13, loup 8 + 2 x 4 = 16.
      {"the best kill", "ogre", {"archer", "loup"}, 1},
      // milicien 2/1 dies to either: archer 2 x 2.5 - 1.5 x 4 = -1, loup
      // 2 x 4 - 6 = 2; the hero's 4 + 1 wins.
      {"no trade worth the hero", "milicien", {"archer", "loup"}, -1},
  };
  for (const Case& c : cases) {
    Table t;
    int a = t.put(ME, c.attacker);
    std::vector<int> opp;
    for (auto& k : c.opp_board) opp.push_back(t.put(OPP, k));
    if (c.opp_board == std::vector<std::string>{"templier"}) {
      t.at(opp[0]).attack = 2;
      t.at(opp[0]).health = t.at(opp[0]).max_health = 8;
      t.at(a).attack = 1;
      t.at(a).health = 1;
    }
    int want = c.defender < 0 ? HERO_UIDS[OPP] : opp[c.defender];
    EXPECT_EQ(ask(t.gs), Action::attack_with(a, want)) << c.name;
  }
}

TEST(AIPolicy, DrawChoice) {
  struct Case {
    std::string name;
    std::vector<std::string> options;
    int energy;
    std::vector<std::string> own_board, opp_board;
    int want;
  };
  const std::vector<Case> cases = {
      // ogre: 4 - 2 = 2 + 9 + 3 = 14; chevalier: 16 + 5 + 3 = 24; eclair 12.
      {"affordable minion", {"ogre", "chevalier", "eclair"}, 3, {}, {}, 1},
      {"equal scores keep the first", {"ecuyer", "milicien"}, 1, {}, {}, 0},
      // eclair 12 + 4 x 2 killable minions = 20 beats ecuyer 12 + 3 + 3.
      {"damage with targets", {"ecuyer", "eclair"}, 1, {}, {"archer", "loup"}, 1},
      // buff without minion: 14 - 6; ecuyer 12 + 3 + 3 = 18.
      {"buff without a minion", {"benediction", "ecuyer"}, 2, {}, {}, 1},
  };
  for (const Case& c : cases) {
    Table t;
    for (auto& k : c.own_board) t.put(ME, k);
    for (auto& k : c.opp_board) t.put(OPP, k);
    t.gs.players[ME].energy = c.energy;
    t.gs.pending_choice.player = ME;
    t.gs.pending_choice.mulligan = false;
    t.gs.pending_choice.options.clear();
    for (auto& k : c.options) t.gs.pending_choice.options.push_back(card_index(k));
    EXPECT_EQ(AIPlayer::best_choice(t.gs, ME), c.want) << c.name;
    for (int level = 1; level < AI_LEVEL_COUNT; ++level)
      EXPECT_EQ(ask(t.gs, level), Action::choose(c.want)) << c.name << ", level " << level;
  }
}

TEST(AIPolicy, LevelZeroDrawsOnePickPerDrawChoice) {
  Table t;
  t.gs.pending_choice.player = ME;
  for (auto k : {"ecuyer", "ogre", "golem"})
    t.gs.pending_choice.options.push_back(card_index(k));
  AIPlayer ai(ME, 0, 42);
  Pcg32 twin(42);
  for (int i = 0; i < 20; ++i) {
    int want = int(twin.range(0, 2));
    EXPECT_EQ(ai.next_action(t.gs), Action::choose(want));
  }
}

// Level 0 draws one real per decision; below 0.45 it goes random, drawing
// a target for each playable targeted card, a defender for each minion that
// can attack, and then the pick.
TEST(AIPolicy, LevelZeroRandomActionDrawsAsItBuildsItsList) {
  Table t;
  int shot = t.give(ME, "eclair");  // targets: heroes 1, 2
  int ecuyer = t.give(ME, "ecuyer");
  int m = t.put(ME, "ogre");
  int opp = t.put(OPP, "troll");
  for (int64_t seed = 0; seed < 60; ++seed) {
    AIPlayer ai(ME, 0, seed);
    Pcg32 twin(seed);
    Action got = ai.next_action(t.gs);
    if (twin.real() >= AI_RANDOM_RATE) {
      // The heuristic: ecuyer scores 10 + 4 + 3, the shot 0.
      EXPECT_EQ(got, Action::play(ecuyer, -1)) << seed;
      EXPECT_EQ(ai.generator(), twin) << seed;
      continue;
    }
    // The shot's targets: player 0's hero and minions, then player 1's.
    const int spell_targets[] = {HERO_UIDS[0], m, HERO_UIDS[1], opp};
    int shot_target = spell_targets[twin.range(0, 3)];
    const int attack_targets[] = {HERO_UIDS[OPP], opp};
    int attack_target = attack_targets[twin.range(0, 1)];
    Action options[] = {Action::play(shot, shot_target), Action::play(ecuyer, -1),
                        Action::attack_with(m, attack_target)};
    EXPECT_EQ(got, options[twin.range(0, 2)]) << seed;
    EXPECT_EQ(ai.generator(), twin) << seed;
  }
}

TEST(AIPolicy, Bonuses) {
  Bonus c = AIPlayer::challenger_bonus(1);
  EXPECT_TRUE(c.present);
  EXPECT_EQ(c.player, 1);
  EXPECT_EQ(c.health, 5);
  EXPECT_EQ(c.cards, 1);
  EXPECT_FALSE(c.inferno);
  Bonus i = AIPlayer::inferno_bonus(0);
  EXPECT_TRUE(i.present);
  EXPECT_EQ(i.player, 0);
  EXPECT_EQ(i.health, 0);
  EXPECT_EQ(i.cards, 1);
  EXPECT_TRUE(i.inferno);
  EXPECT_EQ(AIPlayer::level_name(2), "Seigneur de guerre");
  EXPECT_EQ(AIPlayer::level_name(5), "");
}

// The one rule the battle screen, the verifier and the tools share for the
// bonus of a level: Challenger's at 3, Inferno's at 4 for the computer's
// seat, nothing below (and nothing for an unknown level).
TEST(AIPolicy, LevelBonusIsTheLevelsOwnForTheComputersSeat) {
  const struct {
    int level, seat;
    Bonus want;
  } cases[] = {
      {0, 1, Bonus{}},
      {1, 0, Bonus{}},
      {2, 1, Bonus{}},
      {3, 1, AIPlayer::challenger_bonus(1)},
      {3, 0, AIPlayer::challenger_bonus(0)},
      {4, 0, AIPlayer::inferno_bonus(0)},
      {4, 1, AIPlayer::inferno_bonus(1)},
      {5, 1, Bonus{}},
      {-1, 1, Bonus{}},
  };
  for (const auto& c : cases) {
    const Bonus got = AIPlayer::level_bonus(c.level, c.seat);
    EXPECT_EQ(got, c.want) << "level " << c.level << ", seat " << c.seat;
  }
}

// "end" is played as "end_turn"; a refused move is followed by one
// "end_turn", a refused "end_turn" by nothing.
TEST(AIPolicy, ComputerTurnPlaysEndAsEndTurnAndEndsTheTurnAfterARefusal) {
  const struct {
    const char* name;
    Action answer;
    std::vector<bool> verdicts;  // the rules' answers, in order
    std::vector<Action> tried;
    std::optional<Action> played;
  } cases[] = {
      {"accepted play", Action::play(12), {true}, {Action::play(12)}, Action::play(12)},
      {"end", Action::end(), {true}, {Action::end_turn()}, Action::end_turn()},
      {"refused attack", Action::attack_with(3, 1), {false, true}, {Action::attack_with(3, 1), Action::end_turn()},
       Action::end_turn()},
      {"refused end_turn", Action::end_turn(), {false}, {Action::end_turn()}, std::nullopt},
      {"refused end", Action::end(), {false}, {Action::end_turn()}, std::nullopt},
      {"refused play, refused end", Action::play(5), {false, false}, {Action::play(5), Action::end_turn()},
       std::nullopt},
  };
  for (const auto& c : cases) {
    std::vector<Action> tried;
    auto got = ComputerTurn::play(c.answer, [&](const Action& a) {
      tried.push_back(a);
      return tried.size() <= c.verdicts.size() && c.verdicts[tried.size() - 1];
    });
    EXPECT_EQ(tried, c.tried) << c.name;
    EXPECT_EQ(got, c.played) << c.name;
    EXPECT_EQ(ComputerTurn::move(c.answer), c.tried.front()) << c.name;
  }
}

}  // namespace
}  // namespace quorne

namespace quorne {
namespace {

// Whole matches at every level: each answer is one of the four kinds the
// computer gives (or "end"), and the rules accept every one of them, so
// the driver's "refused answer -> end_turn" never has to step in.
TEST(AIPolicy, EveryAnswerIsAcceptedByTheRules) {
  for (int level = 0; level < AI_LEVEL_COUNT; ++level) {
    const int matches = level >= AI_SEARCH_LEVEL ? 2 : 10;
    for (int k = 0; k < matches; ++k) {
      GameState gs;
      gs.setup(k % 2, 9000 + 31 * level + k);
      AIPlayer players[2] = {AIPlayer(0, level, k), AIPlayer(1, level, k + 100)};
      int answers = 0;
      while (!gs.is_over()) {
        const int p = gs.current;
        Action a = players[p].next_action(gs);
        ASSERT_TRUE(a.type == ActionType::Play || a.type == ActionType::Attack ||
                    a.type == ActionType::Choose || a.type == ActionType::Keep ||
                    a.type == ActionType::End)
            << MatchCheck::action_text(a);
        a = ComputerTurn::move(a);
        ASSERT_TRUE(MatchCheck::apply_action(gs, p, a))
            << "level " << level << ", match " << k << ", answer " << answers << ": "
            << MatchCheck::action_text(a);
        ++answers;
      }
    }
  }
}

}  // namespace
}  // namespace quorne
