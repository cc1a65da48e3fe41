// Property test: thousands of random legal matches, with the invariants of
// the rules checked after every action.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>

#include "core/game_state.h"
#include "match_fixture.h"

namespace quorne {
namespace {

using testing::apply;

// A random but legal player: answers choices, plays, attacks, sometimes
// discards, ends its turn, and rarely concedes (either player).
struct RandomPlayer {
  Pcg32 rng;
  int end_below;  // out of 1000: how often a free turn is simply ended

  RandomPlayer(int64_t seed, int end_below) : rng(seed), end_below(end_below) {}

  int pick(int n) { return int(rng.range(0, n - 1)); }

  // Returns the acting player and the action.
  std::pair<int, Action> next(const GameState& gs) {
    const int roll = pick(1000);
    if (roll < 3) return {pick(2), Action::concede()};
    const int p = gs.current;
    ActionList all = gs.legal_actions(p);
    if (!gs.pending_choice.empty()) {
      // The answers come first; concede is last.
      return {p, all[std::size_t(pick(int(all.size()) - 1))]};
    }
    std::vector<Action> moves, discards;
    for (const Action& a : all) {
      if (a.type == ActionType::Play || a.type == ActionType::Attack) moves.push_back(a);
      if (a.type == ActionType::Discard) discards.push_back(a);
    }
    if (roll < 60 && !discards.empty()) return {p, discards[std::size_t(pick(int(discards.size())))]};
    if (roll < end_below || moves.empty()) return {p, Action::end_turn()};
    return {p, moves[std::size_t(pick(int(moves.size())))]};
  }
};

// Everything one player owns, wherever it is, is exactly its 100 cards.
void expect_cards_accounted(const GameState& gs, int p) {
  const Player& pl = gs.players[p];
  std::array<int, CARD_COUNT> count{};
  for (CardIndex c : pl.deck) ++count[c];
  for (const HandCard& h : pl.hand) ++count[h.card];
  for (const Entity& m : pl.board)
    if (!m.summoned && !CardDB::card(m.card).token) ++count[m.card];
  for (const Entity& e : pl.enchants) ++count[e.card];
  for (CardIndex c : pl.graveyard) ++count[c];
  if (gs.pending_choice.player == p)
    for (CardIndex c : gs.pending_choice.options) ++count[c];
  std::array<int, CARD_COUNT> expected{};
  for (CardIndex c : CardDB::build_deck_indices()) ++expected[c];
  ASSERT_EQ(count, expected) << "player " << p;
}

void expect_invariants(const GameState& gs) {
  std::set<int> uids;
  for (int p = 0; p < 2; ++p) {
    const Player& pl = gs.players[p];
    ASSERT_LE(pl.board.size(), std::size_t(MAX_BOARD));
    ASSERT_LE(pl.hand.size(), std::size_t(MAX_HAND));
    ASSERT_LE(pl.enchants.size(), std::size_t(MAX_ENCHANTS));
    ASSERT_EQ(pl.hero.uid, HERO_UIDS[p]);
    ASSERT_GE(pl.energy, 0);
    ASSERT_LE(pl.max_energy, MAX_ENERGY);
    uids.insert(pl.hero.uid);
    auto fresh = [&](int uid) {
      ASSERT_GT(uid, 100);
      ASSERT_LE(uid, gs.uid_counter());
      ASSERT_TRUE(uids.insert(uid).second) << "uid " << uid << " twice";
    };
    for (const HandCard& h : pl.hand) fresh(h.uid);
    for (const Entity& m : pl.board) {
      fresh(m.uid);
      ASSERT_EQ(m.owner, p);
      ASSERT_GT(m.health, 0) << "deaths are resolved within every move";
      ASSERT_GE(m.max_health, 1);
      ASSERT_GE(m.attack, 0);
    }
    for (const Entity& e : pl.enchants) {
      fresh(e.uid);
      ASSERT_TRUE(e.is_enchant);
    }
    expect_cards_accounted(gs, p);
  }
  if (!gs.pending_choice.empty()) {
    ASSERT_EQ(gs.pending_choice.player, gs.current);
  }
  // legal_actions lists exactly what the queries allow.
  const int p = gs.current;
  ActionList listed = gs.legal_actions(p);
  auto has = [&](const Action& a) { return std::find(listed.begin(), listed.end(), a) != listed.end(); };
  for (const HandCard& h : gs.players[p].hand) {
    bool any = std::any_of(listed.begin(), listed.end(), [&](const Action& a) {
      return a.type == ActionType::Play && a.hand_uid == h.uid;
    });
    ASSERT_EQ(any, gs.can_play(p, h.uid));
    if (GameState::needs_target(h.card) && any) {
      for (int t : gs.valid_spell_targets(p, h.card)) ASSERT_TRUE(has(Action::play(h.uid, t)));
    }
  }
  std::size_t attacks = 0;
  for (const Entity& m : gs.players[p].board)
    for (int d : gs.valid_attack_targets(m.uid)) {
      ASSERT_TRUE(has(Action::attack_with(m.uid, d)));
      ++attacks;
    }
  ASSERT_EQ(attacks, std::size_t(std::count_if(listed.begin(), listed.end(), [](const Action& a) {
              return a.type == ActionType::Attack;
            })));
  if (gs.inferno >= 0 && !gs.is_over()) {
    const Entity& hero = gs.players[gs.inferno].hero;
    ASSERT_EQ(hero.health, hero.max_health) << "the Inferno hero never loses health";
  }
}

struct Played {
  std::vector<std::pair<int, Action>> actions;
  std::vector<Event> events;
  int winner = -1;
  uint64_t digest = 0;
};

Played play_match(int64_t seed, bool check) {
  Played out;
  GameState gs;
  const Bonus bonuses[] = {Bonus{}, Bonus{true, 1, 5, 1, false}, Bonus{true, 0, 0, 1, true}};
  EXPECT_TRUE(gs.setup(int(seed & 1), seed, bonuses[seed % 3]));
  // One match in four is slow enough to run the decks dry (fatigue).
  RandomPlayer player(seed * 31 + 7, seed % 4 == 3 ? 985 : 200);
  int game_overs = 0;
  for (int step = 0; step < 5000 && !gs.is_over(); ++step) {
    auto [p, a] = player.next(gs);
    EXPECT_TRUE(apply(gs, p, a)) << "seed " << seed << " step " << step << " "
                                 << to_json(a).dump();
    if (check) {
      // An action from a stranger, or a made-up one, is refused untouched.
      if (step % 7 == 0 && !gs.is_over()) {
        GameState before = gs.clone(0);
        const std::size_t queued = gs.events.size();
        const int uid = int(player.rng.range(-5, gs.uid_counter() + 5));
        bool ok = gs.play_card(1 - gs.current, uid, uid) || gs.attack(uid, 99999) ||
                  gs.discard(1 - gs.current, uid) || gs.choose_draw(1 - gs.current, 0);
        EXPECT_FALSE(ok);
        EXPECT_EQ(gs.players, before.players);
        EXPECT_EQ(gs.events.size(), queued);
      }
      expect_invariants(gs);
      if (::testing::Test::HasFatalFailure()) return out;
    }
    out.actions.push_back({p, a});
  }
  EXPECT_TRUE(gs.is_over()) << "seed " << seed;
  out.winner = gs.winner;
  out.digest = gs.digest();
  out.events = gs.pop_events();
  for (const Event& e : out.events) game_overs += e.kind == EventKind::GameOver;
  EXPECT_EQ(game_overs, 1);
  EXPECT_EQ(out.events.back().kind, EventKind::GameOver);
  EXPECT_EQ(out.events.back().winner, out.winner);
  // Nothing applies once it is over.
  for (const Action& a : gs.legal_actions(0)) EXPECT_FALSE(apply(gs, 0, a));
  EXPECT_FALSE(apply(gs, 1, Action::concede()));
  EXPECT_EQ(gs.winner, out.winner);
  return out;
}

TEST(RandomMatches, ThousandsRunToTheEndWithTheInvariantsKept) {
  std::array<int, 3> wins{};
  int fatigue = 0;
  for (int64_t seed = 0; seed < 2000; ++seed) {
    Played m = play_match(seed, true);
    fatigue += std::any_of(m.events.begin(), m.events.end(),
                           [](const Event& e) { return e.kind == EventKind::Fatigue; });
    if (HasFailure()) {
      ADD_FAILURE() << "first failing seed " << seed;
      return;
    }
    ++wins[std::size_t(m.winner)];
  }
  // Both seats win some and concessions or fatigue end every match.
  EXPECT_GT(wins[0], 200);
  EXPECT_GT(wins[1], 200);
  EXPECT_GT(fatigue, 100) << "the slow matches reach the end of the decks";
}

// Replaying the recorded actions on a state set up alike gives the same
// events, card for card and uid for uid.
TEST(RandomMatches, ReplayGivesIdenticalEvents) {
  for (int64_t seed = 5000; seed < 5100; ++seed) {
    Played m = play_match(seed, false);
    GameState gs;
    const Bonus bonuses[] = {Bonus{}, Bonus{true, 1, 5, 1, false}, Bonus{true, 0, 0, 1, true}};
    gs.setup(int(seed & 1), seed, bonuses[seed % 3]);
    for (const auto& [p, a] : m.actions) ASSERT_TRUE(apply(gs, p, a));
    EXPECT_EQ(gs.pop_events(), m.events) << seed;
    EXPECT_EQ(gs.digest(), m.digest) << seed;
  }
}

}  // namespace
}  // namespace quorne
