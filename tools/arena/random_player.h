#pragma once
#include <cstdint>

#include "core/action.h"
#include "core/game_state.h"
#include "core/pcg32.h"

namespace quorne {

// A player that picks uniformly among its legal actions: every play with
// each of its targets, every attack with each of its defenders, and ending
// the turn; a pending choice is answered with a uniform pick among its
// answers (mulligan or keep; one of the offered cards). Discards are left
// out: they are always legal, and a player that throws away most of its
// hand would measure nothing. Now and then it concedes, so that matches
// ending by concession also go through the arena and its verifier jobs.
class RandomPlayer {
 public:
  static constexpr double CONCEDE_RATE = 0.001;  // per decision

  RandomPlayer(int me, int64_t seed) : _me(me), _rng(seed) {}

  // The next action while it is this player's turn (or its choice).
  Action next_action(const GameState& gs);

 private:
  int _me;
  Pcg32 _rng;
};

}  // namespace quorne
