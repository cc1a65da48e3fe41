// One decision of the computer's search, on a busy and on an early state.
// Scripts read these names: keep them.
#include <benchmark/benchmark.h>

#include <initializer_list>
#include <string_view>

#include "core/ai_player.h"
#include "core/ai_search.h"
#include "core/game_state.h"

using namespace quorne;

namespace {

constexpr int64_t MATCH_SEED = 20240611;
constexpr int64_t AI_SEED = 777;

Entity minion(int uid, int owner, std::string_view key) {
  const Card& c = CardDB::card(card_index(key));
  Entity m;
  m.uid = uid;
  m.owner = owner;
  m.card = c.index;
  m.attack = c.attack;
  m.health = m.max_health = c.health;
  m.taunt = c.has_keyword(Keyword::Taunt);
  m.charge = c.has_keyword(Keyword::Charge);
  m.shield = c.has_keyword(Keyword::DivineShield);
  m.sleeping = false;
  m.attacks_left = 1;
  return m;
}

Entity enchant(int uid, int owner, std::string_view key) {
  Entity e;
  e.uid = uid;
  e.owner = owner;
  e.card = card_index(key);
  e.is_enchant = true;
  e.health = e.max_health = 1;
  return e;
}

// Mid-game, player 0 to act: a full hand of nine cards, five minions a side,
// an enchantment each, seven energy. Uids from 900 keep clear of the ones
// the match hands out.
GameState busy_state() {
  GameState gs;
  gs.setup(0, MATCH_SEED);
  gs.keep_hand(0);
  gs.choose_draw(0, 0);
  gs.pop_events();
  int uid = 900;
  Player& me = gs.players[0];
  Player& opp = gs.players[1];
  me.hand.clear();
  for (auto key : {"eclair", "boule_feu", "tir_precis", "benediction", "pyromancienne", "dragon",
                   "blizzard", "potion", "griffon"})
    me.hand.push_back(HandCard{uid++, card_index(key)});
  for (auto key : {"ogre", "chevalier", "loup", "capitaine", "gardien"})
    me.board.push_back(minion(uid++, 0, key));
  for (auto key : {"templier", "troll", "archer", "necromancien", "guerisseuse"})
    opp.board.push_back(minion(uid++, 1, key));
  me.enchants.push_back(enchant(uid++, 0, "autel_vie"));
  opp.enchants.push_back(enchant(uid++, 1, "tour_mage"));
  for (auto key : {"ecuyer", "loup", "eclair", "ogre", "potion", "voleur"})
    opp.hand.push_back(HandCard{uid++, card_index(key)});
  me.hero.health = 18;
  opp.hero.health = 15;
  me.energy = me.max_energy = 7;
  opp.max_energy = 7;
  gs.turn_number = 13;
  return gs;
}

// Early game: both sides played by the heuristic until player 0's third
// turn starts and its draw choice is answered.
GameState early_state() {
  GameState gs;
  gs.setup(0, MATCH_SEED);
  AIPlayer players[2] = {AIPlayer(0, 1, 1), AIPlayer(1, 1, 2)};
  while (!gs.is_over() && !(gs.current == 0 && gs.me(0).turns == 3 && gs.pending_choice.empty())) {
    const int p = gs.current;
    Action a = players[p].next_action(gs);
    if (a.type == ActionType::End || !AISearch::apply(gs, a, p)) gs.end_turn();
  }
  gs.pop_events();
  return gs;
}

void run_decision(benchmark::State& state, const GameState& gs) {
  AIPlayer ai(0, 4, AI_SEED);
  state.counters["candidates"] = double(AISearch::candidates(gs, 0).size());
  for (auto _ : state) {
    ai.seed(AI_SEED);
    benchmark::DoNotOptimize(ai.next_action(gs));
  }
}

}  // namespace

static void BM_DecisionLevel4Busy(benchmark::State& state) { run_decision(state, busy_state()); }
BENCHMARK(BM_DecisionLevel4Busy)->Unit(benchmark::kMillisecond);

static void BM_DecisionLevel4Early(benchmark::State& state) { run_decision(state, early_state()); }
BENCHMARK(BM_DecisionLevel4Early)->Unit(benchmark::kMillisecond);

// The same busy decision with its candidates scored on state.range(0)
// threads (the answer is the same for every count).
static void BM_DecisionLevel4BusyParallel(benchmark::State& state) {
  const GameState gs = busy_state();
  AIPlayer ai(0, 4, AI_SEED);
  ai.threads = int(state.range(0));
  for (auto _ : state) {
    ai.seed(AI_SEED);
    benchmark::DoNotOptimize(ai.next_action(gs));
  }
}
BENCHMARK(BM_DecisionLevel4BusyParallel)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();
