#pragma once
#include <functional>
#include <optional>

#include "core/action.h"

namespace quorne {

// How the computer's answer becomes the action played, in one place for
// everything that drives or replays it: the battle screen, the verifier,
// the arena, the test fixtures and the golden transcripts. If they drifted
// apart, a match played in the game would fail its verification.
//
// The computer answers with "end" when it has nothing left to do; that is
// played as "end_turn". A move the rules refuse is followed by "end_turn"
// (a refused "end_turn" is not tried again), so a computer never stalls
// its turn.
class ComputerTurn {
 public:
  using Apply = std::function<bool(const Action&)>;

  // The action played for the computer's answer.
  static Action move(const Action& answer);
  // Whether a refused move is followed by an end of turn.
  static bool ends_turn_after_refusal(const Action& move);
  // Both rules at once, for drivers that apply at once: plays the answer
  // through apply and, when refused, the end of turn. Returns the action
  // that was applied, or nothing when the end of turn was refused too.
  static std::optional<Action> play(const Action& answer, const Apply& apply);
};

}  // namespace quorne
