/*
 * Plays a move through the caller's callback, at most twice: first the answer, then an end of turn
 * if that was refused and was not one already.
 */
#include "core/computer_turn.h"

namespace quorne {

Action ComputerTurn::move(const Action& answer) {
  return answer.type == ActionType::End ? Action::end_turn() : answer;
}

bool ComputerTurn::ends_turn_after_refusal(const Action& move) { return move.type != ActionType::EndTurn; }

std::optional<Action> ComputerTurn::play(const Action& answer, const Apply& apply) {
  const Action first = move(answer);
  if (apply(first)) return first;
  if (!ends_turn_after_refusal(first)) return std::nullopt;
  const Action end = Action::end_turn();
  if (apply(end)) return end;
  return std::nullopt;
}

}  // namespace quorne
