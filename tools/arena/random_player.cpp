#include "random_player.h"

#include "core/ai_search.h"

namespace quorne {

Action RandomPlayer::next_action(const GameState& gs) {
  if (_rng.real() < CONCEDE_RATE) return Action::concede();
  const PendingChoice& pc = gs.pending_choice;
  if (!pc.empty()) {
    if (pc.is_mulligan()) return _rng.range(0, 1) == 0 ? Action::keep() : Action::mulligan();
    return Action::choose(int(_rng.range(0, int64_t(pc.options.size()) - 1)));
  }
  // The search's list of legal actions is exactly "every play with each
  // target, every attack with each defender"; "end" stands for ending.
  AISearch::ActionList options = AISearch::candidates(gs, _me);
  Action a = options[size_t(_rng.range(0, int64_t(options.size()) - 1))];
  return a.type == ActionType::End ? Action::end_turn() : a;
}

}  // namespace quorne
