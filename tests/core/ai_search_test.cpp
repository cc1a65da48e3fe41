// The look-ahead of levels 2 to 4: candidates, fair copies, the position
// score, the choice among candidates, and its reproducibility.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/ai_player.h"
#include "core/ai_search.h"
#include "core/match_check.h"
#include "match_fixture.h"

namespace quorne {
namespace {

using testing::Table;

constexpr int SEARCH_ME = 0;
constexpr int SEARCH_OPP = 1;

// Takes its argument by value, so the pile it is given keeps its order. Comparing two sorted
// copies ignores order but still counts duplicates, which a set would lose.
std::vector<CardIndex> sorted(std::vector<CardIndex> v) {
  std::sort(v.begin(), v.end());
  return v;
}

// A mid-game table: both sides with minions and cards, player 0 to act.
Table busy_table() {
  Table t(11);
  for (auto k : {"eclair", "tir_precis", "benediction", "ogre", "blizzard", "potion"}) t.give(SEARCH_ME, k);
  for (auto k : {"chevalier", "loup", "gardien"}) t.put(SEARCH_ME, k);
  for (auto k : {"templier", "archer", "necromancien"}) t.put(SEARCH_OPP, k);
  for (auto k : {"ecuyer", "eclair", "troll", "boule_feu"}) t.give(SEARCH_OPP, k);
  t.enchant(SEARCH_OPP, "tour_mage");
  t.gs.players[SEARCH_ME].energy = 6;
  t.gs.players[SEARCH_ME].hero.health = 17;
  t.gs.players[SEARCH_OPP].hero.health = 14;
  return t;
}

// Order is checked as strictly as content, because pick resolves near ties in favour of the
// earlier candidate: a changed order could change the move played.
TEST(AISearch, CandidatesEndFirstThenPlaysByTargetThenAttacks) {
  Table t;
  int shot = t.give(SEARCH_ME, "eclair");
  int ecuyer = t.give(SEARCH_ME, "ecuyer");
  t.give(SEARCH_ME, "golem");  // too expensive
  t.gs.players[SEARCH_ME].energy = 3;
  int m = t.put(SEARCH_ME, "ogre");
  int opp = t.put(SEARCH_OPP, "archer");
  std::vector<Action> got;
  for (const Action& a : AISearch::candidates(t.gs, SEARCH_ME)) got.push_back(a);
  // For the shot, the targets run own hero, own minion, opposing hero, opposing minion. The minion
  // play carries -1, meaning no target, and the attacks name the opposing hero before the minion.
  std::vector<Action> want = {
      Action::end(),
      Action::play(shot, HERO_UIDS[0]),
      Action::play(shot, m),
      Action::play(shot, HERO_UIDS[1]),
      Action::play(shot, opp),
      Action::play(ecuyer, -1),
      Action::attack_with(m, HERO_UIDS[SEARCH_OPP]),
      Action::attack_with(m, opp),
  };
  EXPECT_EQ(got, want);
}

TEST(AISearch, FairCloneRedrawsOnlyWhatTheComputerCannotSee) {
  Table t = busy_table();
  const GameState& gs = t.gs;
  const Player& own = gs.me(SEARCH_ME);
  const Player& opp = gs.opponent(SEARCH_ME);
  // The opponent's deck and hand form one pool, gathered from the original before copying. A fair
  // copy may move cards between the two, so neither is compared alone.
  std::vector<CardIndex> hidden(opp.deck.begin(), opp.deck.end());
  for (const HandCard& hc : opp.hand) hidden.push_back(hc.card);

  // A redraw could by chance reproduce the old order. With a fixed seed the outcome of the
  // inequality checks below is the same on each run.
  GameState g = AISearch::fair_clone(gs, SEARCH_ME, 1234);
  EXPECT_FALSE(g.record_events);
  EXPECT_TRUE(g.events.empty());
  EXPECT_EQ(g.me(SEARCH_ME).hand, own.hand);
  EXPECT_EQ(g.me(SEARCH_ME).board, own.board);
  EXPECT_EQ(g.opponent(SEARCH_ME).board, opp.board);
  EXPECT_EQ(g.opponent(SEARCH_ME).enchants, opp.enchants);
  EXPECT_EQ(g.me(SEARCH_ME).hero, own.hero);
  ASSERT_EQ(g.opponent(SEARCH_ME).hand.size(), opp.hand.size());
  std::vector<CardIndex> redrawn(g.opponent(SEARCH_ME).deck.begin(), g.opponent(SEARCH_ME).deck.end());
  for (size_t i = 0; i < opp.hand.size(); ++i) {
    EXPECT_EQ(g.opponent(SEARCH_ME).hand[i].uid, opp.hand[i].uid);
    redrawn.push_back(g.opponent(SEARCH_ME).hand[i].card);
  }
  EXPECT_EQ(sorted(redrawn), sorted(hidden));
  EXPECT_EQ(sorted(g.me(SEARCH_ME).deck.to_vector()), sorted(own.deck.to_vector()));
  EXPECT_NE(g.me(SEARCH_ME).deck, own.deck);
  EXPECT_NE(g.opponent(SEARCH_ME).deck, opp.deck);

  // The same seed gives the same world; another seed another one.
  GameState again = AISearch::fair_clone(gs, SEARCH_ME, 1234);
  EXPECT_EQ(again.players, g.players);
  EXPECT_EQ(again.generator(), g.generator());
  GameState other = AISearch::fair_clone(gs, SEARCH_ME, 1235);
  EXPECT_NE(other.players, g.players);
}

TEST(AISearch, PositionScore) {
  struct Case {
    std::string name;
    std::vector<std::string> own_board, opp_board, own_enchants, opp_enchants;
    int own_health, opp_health, own_hand, opp_hand;
    double want;
  };
  // Health value of a hero: each point counts 1, and the first 12 count 0.8 more. H(5) is 5 + 4 =
  // 9 and H(25) is 25 + 9.6 = 34.6, so losses at low health weigh more.
  auto H = [](int h) { return h + 0.8 * std::min(h, 12); };
  // The opponent's hero is weighted 1.1 and its minions 1.15, so two equal empty boards score
  // below zero: 34.6 - 38.06 = -3.46. Opposing ogre and loup bring 7 attack against 7 health,
  // which costs 400, or 60 with a taunt in front. Own lethal adds 300, and nothing when a taunt
  // blocks it.
  const std::vector<Case> cases = {
      {"empty boards", {}, {}, {}, {}, 25, 25, 0, 0, H(25) - 1.1 * H(25)},
      {"low health", {}, {}, {}, {}, 5, 30, 0, 0, H(5) - 1.1 * H(30)},
      // hands capped at 8: + 2 x 8 - 0.5 x 3.
      {"hands", {}, {}, {}, {}, 25, 25, 9, 3, H(25) - 1.1 * H(25) + 16 - 1.5},
      // ogre 11.5; tourmenteur 4.5 + turn_end 4; porte_etendard 6 + aura 3.
      {"minions with ongoing bonuses", {"ogre", "tourmenteur"}, {"porte_etendard"}, {}, {}, 25,
       25, 0, 0, H(25) - 1.1 * H(25) + 11.5 + 8.5 - 1.15 * (6.0 + 3)},
      {"enchantments", {}, {}, {"forge"}, {"tour_mage"}, 25, 25, 0, 0,
       H(25) - 1.1 * H(25) + 4 + 10 - (4 + 6)},
      // The opponent's ogre and loup (7) reach an own hero at 7.
      {"lethal threat", {}, {"ogre", "loup"}, {}, {}, 7, 25, 0, 0,
       H(7) - 1.1 * H(25) - 1.15 * 11.5 - 1.15 * 4 - 400},
      {"lethal threat held by a taunt", {"gardien"}, {"ogre", "loup"}, {}, {}, 7, 25, 0, 0,
       H(7) - 1.1 * H(25) + 7.5 - 1.15 * 11.5 - 1.15 * 4 - 60},
      {"own lethal", {"ogre"}, {}, {}, {}, 25, 5, 0, 0, H(25) - 1.1 * H(5) + 11.5 + 300},
      {"own lethal blocked by a taunt", {"ogre"}, {"gardien"}, {}, {}, 25, 5, 0, 0,
       H(25) - 1.1 * H(5) + 11.5 - 1.15 * 7.5},
  };
  for (const Case& c : cases) {
    Table t;
    for (auto& k : c.own_board) t.put(SEARCH_ME, k);
    for (auto& k : c.opp_board) t.put(SEARCH_OPP, k);
    for (auto& k : c.own_enchants) t.enchant(SEARCH_ME, k);
    for (auto& k : c.opp_enchants) t.enchant(SEARCH_OPP, k);
    for (int i = 0; i < c.own_hand; ++i) t.give(SEARCH_ME, "ecuyer");
    for (int i = 0; i < c.opp_hand; ++i) t.give(SEARCH_OPP, "ecuyer");
    t.gs.players[SEARCH_ME].hero.health = c.own_health;
    t.gs.players[SEARCH_OPP].hero.health = c.opp_health;
    EXPECT_NEAR(AISearch::evaluate(t.gs, SEARCH_ME), c.want, 1e-9) << c.name;
  }
}

// With winner set, the score is a fixed value. Winner 2 names neither seat and gets -50000: better
// than a loss, yet far below the scores of an unfinished match above.
TEST(AISearch, PositionScoreOfAFinishedMatch) {
  struct Case {
    int winner;
    double want;
  };
  for (Case c : {Case{SEARCH_ME, 100000}, Case{SEARCH_OPP, -100000}, Case{2, -50000}}) {
    Table t;
    t.gs.winner = c.winner;
    EXPECT_EQ(AISearch::evaluate(t.gs, SEARCH_ME), c.want) << c.winner;
  }
}

TEST(AISearch, PickKeepsTheEarliestUnlessBeatenByMoreThanTheMargin) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    std::string name;
    std::vector<double> scores;
    int want;
  };
  const std::vector<Case> cases = {
      {"end alone", {-3.0}, 0},
      {"within the margin", {1.0, 1.005, 1.0099}, 0},
      {"beyond the margin", {1.0, 1.02, 1.025}, 1},
      {"refused candidates never win", {-5.0, -inf, -inf}, 0},
      {"a later clear winner", {0.0, -inf, 0.5, 0.505}, 2},
      {"a win of all samples", {10.0, 100000.0, 100000.0}, 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(AISearch::pick(c.scores.data(), int(c.scores.size())), c.want) << c.name;
}

TEST(AISearch, WithNothingToDoItEndsAfterThreeDraws) {
  Table t;
  t.give(SEARCH_OPP, "ogre");
  for (int level = AI_SEARCH_LEVEL; level < AI_LEVEL_COUNT; ++level) {
    AIPlayer ai(SEARCH_ME, level, 8);
    // A bare generator with the computer's seed, moved forward by hand. Equality after three steps
    // shows that the seeds are drawn even when end is the sole candidate.
    Pcg32 twin(8);
    EXPECT_EQ(ai.next_action(t.gs), Action::end()) << level;
    for (int i = 0; i < 3; ++i) twin.next();
    EXPECT_EQ(ai.generator(), twin) << "the search draws exactly its three seeds";
  }
  EXPECT_EQ(AISearch::candidates(t.gs, SEARCH_ME).size(), 1u);
}

TEST(AISearch, TheFirstWinningCandidateIsTheAnswer) {
  // The opponent's hero at 2 behind a taunt. With only the shot in hand,
  // the shot at that hero wins; the shot at the own hero, earlier in
  // candidate order, does not. With a minion before the shot in the hand,
  // playing the minion already wins, through the playout that follows it.
  for (bool minion_first : {false, true}) {
    Table t;
    t.gs.players[SEARCH_OPP].hero.health = 2;
    t.put(SEARCH_OPP, "gardien");
    // Hand order sets candidate order: given first, ecuyer is tried before the shot. Without it,
    // -1 only fills the variable and is not used.
    int ecuyer = minion_first ? t.give(SEARCH_ME, "ecuyer") : -1;
    int shot = t.give(SEARCH_ME, "eclair");
    const uint64_t seeds[] = {1, 2, 3};
    EXPECT_EQ(AISearch::score_candidate(t.gs, SEARCH_ME, Action::play(shot, HERO_UIDS[SEARCH_OPP]), seeds, 3),
              AISearch::WIN_SCORE);
    // Ending must fall short of a full win; otherwise end, which comes first among the candidates,
    // would be the first winner and hide what is tested.
    EXPECT_LT(AISearch::score_candidate(t.gs, SEARCH_ME, Action::end(), seeds, 3), AISearch::WIN_SCORE);
    AIPlayer ai(SEARCH_ME, 2, 77);
    Action want = minion_first ? Action::play(ecuyer, -1) : Action::play(shot, HERO_UIDS[SEARCH_OPP]);
    EXPECT_EQ(ai.next_action(t.gs), want) << (minion_first ? "minion first" : "shot only");
  }
}

TEST(AISearch, ARefusedCandidateScoresMinusInfinity) {
  Table t;
  const uint64_t seeds[] = {4, 5, 6};
  // No card has uid 424242 here, so the play is refused. Minus infinity then keeps pick from
  // choosing it over a candidate that could be applied.
  EXPECT_EQ(AISearch::score_candidate(t.gs, SEARCH_ME, Action::play(424242, -1), seeds, 3),
            -std::numeric_limits<double>::infinity());
  EXPECT_FALSE(AISearch::apply(t.gs, Action::end_turn(), SEARCH_ME)) << "the search applies no end_turn";
}

TEST(AISearch, OpponentTurnEndsTheComputersTurnAndComesBack) {
  Table t = busy_table();
  GameState g = AISearch::fair_clone(t.gs, SEARCH_ME, 9);
  // opponent_turn changes g in place, so the number is saved first. The counter goes up once for
  // the opponent's turn and once when play returns, hence + 2. Neither check holds if the match
  // ends on the way, which the guard allows for.
  const int turn = g.turn_number;
  AISearch::opponent_turn(g, SEARCH_ME, 11);
  if (!g.is_over()) {
    EXPECT_EQ(g.current, SEARCH_ME);
    EXPECT_EQ(g.turn_number, turn + 2);
  }
  // Nothing happens while a choice is pending.
  GameState fresh;
  fresh.setup(0, 3);
  GameState before = fresh.clone(0);
  AISearch::opponent_turn(fresh, 0, 11);
  EXPECT_EQ(fresh.players, before.players);
  EXPECT_EQ(fresh.turn_number, before.turn_number);
}

TEST(AISearch, ThreadCountDoesNotChangeTheAnswer) {
  Table t = busy_table();
  int moves = 0;
  for (int64_t seed = 0; seed < 6; ++seed) {
    AIPlayer one(SEARCH_ME, 4, seed);
    const Action want = one.next_action(t.gs);
    moves += want.type != ActionType::End;
    for (int threads : {2, 3, 8}) {
      AIPlayer many(SEARCH_ME, 4, seed);
      many.threads = threads;
      EXPECT_EQ(many.next_action(t.gs), want) << "seed " << seed << ", " << threads << " threads";
      // The generator is compared too: a thread count that drew more or fewer numbers could give
      // the same answer now and a different one at the next decision.
      EXPECT_EQ(many.generator(), one.generator());
    }
  }
  EXPECT_GT(moves, 0) << "a busy state where the search always ends proves little";
}

// Two computers of a level, seeded alike, asked in the same states of a
// whole match, give the same answers; the match is played by the first.
TEST(AIPlayerReproducibility, TwinsAnswerAlikeAtEveryLevel) {
  for (int level = 0; level < AI_LEVEL_COUNT; ++level) {
    GameState gs;
    gs.setup(level % 2, 500 + level);
    AIPlayer a0(0, level, 61), twin0(0, level, 61);
    AIPlayer a1(1, level, 62), twin1(1, level, 62);
    int steps = 0;
    // The step limit turns a match that fails to finish into a failed check after the loop rather
    // than an endless run.
    while (!gs.is_over() && steps < 3000) {
      const int p = gs.current;
      Action a = (p == 0 ? a0 : a1).next_action(gs);
      Action b = (p == 0 ? twin0 : twin1).next_action(gs);
      ASSERT_EQ(a, b) << "level " << level << ", step " << steps;
      if (a.type == ActionType::End) a = Action::end_turn();
      // A refused action is replaced by ending the turn, so the match moves on instead of asking
      // the same question again.
      if (!MatchCheck::apply_action(gs, p, a)) MatchCheck::apply_action(gs, p, Action::end_turn());
      ++steps;
    }
    EXPECT_TRUE(gs.is_over()) << "level " << level;
  }
}

// Levels 2 to 4 differ only by the bonus the match gives them: in the same
// states, seeded alike, they answer alike.
TEST(AIPlayerReproducibility, SearchLevelsDecideAlike) {
  GameState gs;
  gs.setup(1, 808);
  AIPlayer levels[3] = {AIPlayer(0, 2, 5), AIPlayer(0, 3, 5), AIPlayer(0, 4, 5)};
  AIPlayer other(1, 1, 6);
  int asked = 0;
  while (!gs.is_over()) {
    const int p = gs.current;
    Action a;
    if (p == 0) {
      a = levels[0].next_action(gs);
      // All three are asked at each decision although only the first one's answer is played;
      // skipping one would leave its generator behind and spoil the next comparison.
      for (int i = 1; i < 3; ++i) ASSERT_EQ(levels[i].next_action(gs), a) << "decision " << asked;
      ++asked;
    } else {
      a = other.next_action(gs);
    }
    if (a.type == ActionType::End) a = Action::end_turn();
    if (!MatchCheck::apply_action(gs, p, a)) MatchCheck::apply_action(gs, p, Action::end_turn());
  }
  EXPECT_GT(asked, 20);
}

TEST(AIPlayerReproducibility, AnotherSeedChangesLevelZero) {
  Table t;
  t.give(SEARCH_ME, "eclair");
  t.give(SEARCH_ME, "ecuyer");
  t.put(SEARCH_ME, "ogre");
  t.put(SEARCH_OPP, "troll");
  std::vector<Action> first, second;
  AIPlayer a(SEARCH_ME, 0, 1), b(SEARCH_ME, 0, 2);
  // The answers are not applied, so the table stays the same throughout and only the generators
  // can make the lists differ. Thirty answers make a chance agreement of two whole lists unlikely,
  // where a single answer could easily coincide.
  for (int i = 0; i < 30; ++i) {
    first.push_back(a.next_action(t.gs));
    second.push_back(b.next_action(t.gs));
  }
  EXPECT_NE(first, second);
}

}  // namespace
}  // namespace quorne
