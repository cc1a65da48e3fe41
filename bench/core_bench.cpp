// Rules engine benchmarks: cloning a busy state (the computer opponent
// clones dozens of times per decision) and random legal play with events
// recorded (the verifier replays whole matches).
#include <benchmark/benchmark.h>

#include <vector>

#include "core/game_state.h"
#include "core/match_check.h"

namespace {

using quorne::Action;
using quorne::ActionList;
using quorne::ActionType;
using quorne::Event;
using quorne::GameState;
using quorne::MatchCheck;
using quorne::Pcg32;

bool apply(GameState& gs, int p, const Action& a) { return MatchCheck::apply_action(gs, p, a); }

// A random legal move of the current player: plays and attacks mostly,
// the turn ended one time in five, no discards or concessions.
Action random_move(const GameState& gs, Pcg32& rng) {
  ActionList all = gs.legal_actions(gs.current);
  if (!gs.pending_choice.empty()) return all[std::size_t(rng.range(0, int64_t(all.size()) - 2))];
  // The list ends with the discards, end_turn and concede.
  std::size_t moves = 0;
  while (moves < all.size() &&
         (all[moves].type == ActionType::Play || all[moves].type == ActionType::Attack))
    ++moves;
  if (moves == 0 || rng.range(0, 4) == 0) return Action::end_turn();
  return all[std::size_t(rng.range(0, int64_t(moves) - 1))];
}

// A mid-game state with both boards and hands busy.
GameState busy_state() {
  for (int64_t seed = 1;; ++seed) {
    GameState gs;
    gs.setup(0, seed);
    Pcg32 rng(seed);
    while (!gs.is_over()) {
      const auto& a = gs.players[0];
      const auto& b = gs.players[1];
      if (gs.turn_number >= 12 && gs.pending_choice.empty() && a.board.size() >= 4 &&
          b.board.size() >= 4 && a.hand.size() >= 4 && b.hand.size() >= 4 &&
          a.graveyard.size() + b.graveyard.size() >= 12)
        return gs;
      apply(gs, gs.current, random_move(gs, rng));
      gs.events.clear();
    }
  }
}

void BM_Clone(benchmark::State& state) {
  const GameState gs = busy_state();
  int64_t seed = 0;
  for (auto _ : state) {
    GameState copy = gs.clone(seed++);
    benchmark::DoNotOptimize(copy);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Clone);

void BM_RandomPlay(benchmark::State& state) {
  Pcg32 rng(2024);
  int64_t seed = 0;
  int64_t actions = 0, matches = 0;
  std::vector<Event> drained;
  GameState gs;
  gs.setup(0, seed++);
  for (auto _ : state) {
    if (gs.is_over()) {
      state.PauseTiming();
      gs = GameState();
      gs.setup(int(seed & 1), seed);
      ++seed;
      ++matches;
      state.ResumeTiming();
    }
    const Action a = random_move(gs, rng);
    benchmark::DoNotOptimize(apply(gs, gs.current, a));
    // The presentation drains the queue after every action.
    gs.pop_events_into(drained);
    benchmark::DoNotOptimize(drained.data());
    ++actions;
  }
  state.SetItemsProcessed(actions);
  state.counters["matches"] = benchmark::Counter(double(matches), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RandomPlay);

// The full list of legal actions of a busy state (random play and the
// tools ask for it at every step).
void BM_LegalActions(benchmark::State& state) {
  const GameState gs = busy_state();
  for (auto _ : state) {
    ActionList list = gs.legal_actions(gs.current);
    benchmark::DoNotOptimize(list);
  }
}
BENCHMARK(BM_LegalActions);

}  // namespace
