#pragma once
#include <cstdint>

#include "core/action.h"
#include "core/fixed_vec.h"
#include "core/game_state.h"
#include "core/pcg32.h"

namespace quorne {

// The look-ahead of the computer's levels 2 to 4: a one-ply Monte Carlo
// evaluation with fixed playouts. Every candidate action (ending the turn
// first) is tried on the same few copies of the match in which what the
// computer cannot know is redrawn; the rest of its turn and the opponent's
// whole next turn are played by the level-1 policy; the positions are
// scored and the best average wins. It reads nothing but the state and the
// seeds it draws, so a verifier replaying the match gets the same answer.
class AISearch {
 public:
  static constexpr int ROLLOUT_ACTIONS = 25;   // the computer's own playout
  static constexpr int OPPONENT_ACTIONS = 40;  // the opponent's simulated turn
  static constexpr double MARGIN = 0.01;       // to replace the best candidate
  static constexpr double WIN_SCORE = 100000.0;
  static constexpr double DRAW_SCORE = -50000.0;
  static constexpr double LOSS_SCORE = -100000.0;

  // Every play with each of its targets, then every attack with each of its
  // defenders: at most 9 cards x 14 targets + 6 minions x 7 defenders.
  static constexpr int MAX_LEGAL = MAX_HAND * (2 + 2 * MAX_BOARD) + MAX_BOARD * (1 + MAX_BOARD);
  using ActionList = FixedVec<Action, 1 + MAX_LEGAL>;

  // The answer for player `me` in gs (its turn, no choice pending). Takes
  // exactly `samples` draws from rng, the seeds of the random worlds.
  // With threads above 1 the candidates are scored on that many threads;
  // the answer does not depend on it.
  static Action search(const GameState& gs, int me, Pcg32& rng, int samples, int threads = 1);

  // The index of the answer among candidate scores in candidate order: the
  // best starts at minus infinity, and a score replaces it only when it is
  // higher by more than MARGIN, so the earliest of near-equals stays.
  static int pick(const double* scores, int n);

  // The score of one candidate over the given seeds: the mean position
  // score, or minus infinity when the rules refuse the candidate.
  static double score_candidate(const GameState& gs, int me, const Action& candidate,
                                const uint64_t* seeds, int samples);

  // The candidates in order: "end", then the legal actions.
  static ActionList candidates(const GameState& gs, int me);
  static void legal_actions(const GameState& gs, int me, ActionList& out);

  // A copy of gs whose generator starts from seed, whose events are not
  // recorded, and in which the opponent's hand and deck and the computer's
  // own deck order are redrawn.
  static GameState fair_clone(const GameState& gs, int me, uint64_t seed);
  // play, attack, choose, keep; any other type is refused.
  static bool apply(GameState& g, const Action& a, int p);
  // The rest of the computer's turn by the level-1 policy; never ends it.
  static void rollout(GameState& g, int me, uint64_t seed);
  // Ends the computer's turn and plays the opponent's turn by the level-1
  // policy.
  static void opponent_turn(GameState& g, int me, uint64_t seed);

  // The position from the computer's side.
  static double evaluate(const GameState& g, int me);
  static double hp_value(int h);
  static double ongoing_bonus(CardIndex card);
};

}  // namespace quorne
