/*
 * Picks an action by simulation: ending the turn and each legal play or attack are tried in
 * several copies of the game with the hidden cards reshuffled. In a copy the candidate is applied,
 * a level 1 player continues the turn, the opponent replies, and the position is scored; the mean
 * over the copies decides. The seeds are drawn before any scoring and shared by the candidates, so
 * all meet the same shuffles and the result can be repeated.
 */
#include "core/ai_search.h"

#include <algorithm>
#include <atomic>
#include <limits>
#include <thread>
#include <vector>

#include "core/ai_player.h"

namespace quorne {

namespace {

constexpr double MINUS_INFINITY = -std::numeric_limits<double>::infinity();
constexpr int MAX_SAMPLES = 64;

// The opponent's hidden cards: its deck, then its hand.
using Pool = FixedVec<CardIndex, DECK_CAPACITY + MAX_HAND>;

struct SideSums {
  int attack = 0;
  bool taunt = false;
};

}  // namespace

AISearch::ActionList AISearch::candidates(const GameState& gs, int me) {
  ActionList list;
  // End takes index 0, so the list is never empty and pick falls back to it when nothing scores
  // better.
  list.push_back(Action::end());
  legal_actions(gs, me, list);
  return list;
}

void AISearch::legal_actions(const GameState& gs, int me, ActionList& out) {
  const Player& own = gs.me(me);
  for (const HandCard& hc : own.hand) {
    if (!gs.can_play(me, hc.uid)) continue;
    if (GameState::needs_target(hc.card)) {
      for (int t : gs.valid_spell_targets(me, hc.card)) out.push_back(Action::play(hc.uid, t));
    } else {
      out.push_back(Action::play(hc.uid, -1));
    }
  }
  for (const Entity& m : own.board)
    for (int d : gs.valid_attack_targets(m.uid)) out.push_back(Action::attack_with(m.uid, d));
}

// Hides what the player may not know: the opponent's hand and deck are mixed and dealt again with
// their sizes kept, and the own deck's order is reshuffled. The order of the two shuffles is part
// of the result for a given seed.
GameState AISearch::fair_clone(const GameState& gs, int me, uint64_t seed) {
  GameState g = gs.clone(int64_t(seed));
  g.record_events = false;
  Player& opp = g.opponent(me);
  Pool pool;
  for (CardIndex c : opp.deck) pool.push_back(c);
  for (const HandCard& hc : opp.hand) pool.push_back(hc.card);
  g.shuffle(pool);
  size_t k = 0;
  for (HandCard& hc : opp.hand) hc.card = pool[k++];
  opp.deck.clear();
  for (; k < pool.size(); ++k) opp.deck.push_back(pool[k]);
  g.shuffle(g.me(me).deck);
  return g;
}

bool AISearch::apply(GameState& g, const Action& a, int p) {
  switch (a.type) {
    case ActionType::Play:
      return g.play_card(p, a.hand_uid, a.target);
    case ActionType::Attack:
      return g.attack(a.attacker, a.defender);
    case ActionType::Choose:
      return g.choose_draw(p, a.index);
    case ActionType::Keep:
      return g.keep_hand(p);
    // End lands here too, so callers test for it before applying.
    default:
      return false;
  }
}

void AISearch::rollout(GameState& g, int me, uint64_t seed) {
  // Level 1 draws nothing from its generator; it is seeded as the search
  // prescribes all the same.
  AIPlayer player(me, 1, int64_t(seed));
  for (int i = 0; i < ROLLOUT_ACTIONS; ++i) {
    if (g.is_over() || g.current != me) return;
    Action a = player.next_action(g);
    // The turn is left open on purpose, since opponent_turn is what ends it.
    if (a.type == ActionType::End || !apply(g, a, me)) return;
  }
}

void AISearch::opponent_turn(GameState& g, int me, uint64_t seed) {
  if (g.is_over() || g.current != me || !g.pending_choice.empty()) return;
  g.end_turn();
  const int opp = 1 - me;
  AIPlayer player(opp, 1, int64_t(seed));
  for (int i = 0; i < OPPONENT_ACTIONS; ++i) {
    if (g.is_over() || g.current != opp) return;
    Action a = player.next_action(g);
    if (a.type == ActionType::End || !apply(g, a, opp)) {
      g.end_turn();
      return;
    }
  }
}

// The first 12 points count 1.8 each and the rest 1: 20 health gives 29.6, 8 gives 14.4.
double AISearch::hp_value(int h) { return h + 0.8 * std::min(h, 12); }

double AISearch::ongoing_bonus(CardIndex card) {
  const Card& c = CardDB::card(card);
  double b = 0.0;
  if (c.aura) b += 3.0;
  if (c.turn_start.present() || c.turn_end.present()) b += 4.0;
  return b;
}

double AISearch::evaluate(const GameState& g, int me) {
  if (g.is_over()) {
    if (g.winner == me) return WIN_SCORE;
    // A winner of 2 stands for a draw, as the players are 0 and 1.
    if (g.winner == 2) return DRAW_SCORE;
    return LOSS_SCORE;
  }
  const Player& own = g.me(me);
  const Player& opp = g.opponent(me);
  // Each term goes into the one double in the order written, so every
  // machine rounds alike.
  double s = hp_value(own.hero.health) - 1.1 * hp_value(opp.hero.health);
  SideSums mine, theirs;
  for (const Entity& m : own.board) {
    s = s + AIPlayer::minion_value(m) + ongoing_bonus(m.card);
    mine.attack += m.attack;
    mine.taunt = mine.taunt || m.taunt;
  }
  for (const Entity& m : opp.board) {
    s = s - 1.15 * (AIPlayer::minion_value(m) + ongoing_bonus(m.card));
    theirs.attack += m.attack;
    theirs.taunt = theirs.taunt || m.taunt;
  }
  for (const Entity& en : own.enchants) s = s + 4 + 2.0 * CardDB::card(en.card).cost;
  for (const Entity& en : opp.enchants) s = s - (4 + 2.0 * CardDB::card(en.card).cost);
  s = s + 2.0 * std::min<int>(int(own.hand.size()), 8) -
      0.5 * std::min<int>(int(opp.hand.size()), 8);
  // Facing lethal attack costs far more without a taunt minion; 400 also outweighs the 300 given
  // below for threatening the same.
  if (!mine.taunt && theirs.attack >= own.hero.health)
    s -= 400.0;
  else if (theirs.attack >= own.hero.health)
    s -= 60.0;
  if (!theirs.taunt && mine.attack >= opp.hero.health) s += 300.0;
  return s;
}

double AISearch::score_candidate(const GameState& gs, int me, const Action& candidate,
                                 const uint64_t* seeds, int samples) {
  double total = 0.0;
  for (int i = 0; i < samples; ++i) {
    const uint64_t s = seeds[i];
    GameState g = fair_clone(gs, me, s);
    if (candidate.type != ActionType::End) {
      // A refused candidate drops out, because pick cannot choose minus infinity over End.
      if (!apply(g, candidate, me)) return MINUS_INFINITY;
      rollout(g, me, s + 1);
    }
    opponent_turn(g, me, s + 2);
    total += evaluate(g, me);
  }
  // The mean of the samples: their total divided once by the count (3.0
  // with the usual three).
  return total / double(samples);
}

Action AISearch::search(const GameState& gs, int me, Pcg32& rng, int samples, int threads) {
  // The upper bound protects the fixed seeds array, the lower one the division by the sample
  // count.
  samples = std::clamp(samples, 1, MAX_SAMPLES);
  ActionList cands = candidates(gs, me);
  uint64_t seeds[MAX_SAMPLES];
  for (int i = 0; i < samples; ++i) seeds[i] = rng.next();

  // Scores are computed independently per candidate and compared in
  // candidate order afterwards, so the thread count cannot change the answer.
  double scores[1 + MAX_LEGAL];
  const int n = int(cands.size());
  // More threads than candidates would be idle; End ensures that n is at least 1, as clamp
  // requires.
  threads = std::clamp(threads, 1, n);
  if (threads == 1) {
    for (int c = 0; c < n; ++c) scores[c] = score_candidate(gs, me, cands[c], seeds, samples);
  } else {
    std::atomic<int> next{0};
    auto work = [&] {
      // The atomic counter hands each index to one thread, so no two write the same score.
      for (int c = next++; c < n; c = next++)
        scores[c] = score_candidate(gs, me, cands[c], seeds, samples);
    };
    std::vector<std::thread> pool;
    pool.reserve(size_t(threads - 1));
    for (int t = 1; t < threads; ++t) pool.emplace_back(work);
    work();
    // All scores must be complete before pick reads them.
    for (std::thread& t : pool) t.join();
  }

  return cands[size_t(pick(scores, n))];
}

int AISearch::pick(const double* scores, int n) {
  double best = MINUS_INFINITY;
  int answer = 0;
  for (int c = 0; c < n; ++c) {
    // A later candidate must lead by more than MARGIN, so near ties keep the earlier one. If both
    // sides are minus infinity the difference is NaN and the test fails.
    if (scores[c] - best > MARGIN) {
      best = scores[c];
      answer = c;
    }
  }
  return answer;
}

}  // namespace quorne
