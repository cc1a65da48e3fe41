#pragma once
#include <cstdint>
#include <string_view>

#include "core/action.h"
#include "core/entity.h"
#include "core/fixed_vec.h"
#include "core/game_state.h"
#include "core/pcg32.h"

namespace quorne {

constexpr int AI_LEVEL_COUNT = 5;
// Levels 0 and 1 play by the heuristic table; 2 to 4 run the search.
constexpr int AI_SEARCH_LEVEL = 2;
// Level 0 answers this share of its decisions with a random legal action.
constexpr double AI_RANDOM_RATE = 0.45;

// The computer opponent. Given a state in which it is to act it returns the
// one action it takes next. Its decisions depend only on the state it is
// shown and on its own generator, so a verifier that replays a match with
// the same seed gets the same decisions. It keeps nothing else between
// calls.
class AIPlayer {
 public:
  int me = 1;          // the player index it plays
  int difficulty = 1;  // 0..4; values outside are clamped when read
  int samples = 3;     // random worlds the search averages over
  // Threads that score the search's candidates; the answer is the same for
  // every count.
  int threads = 1;

  // The generator is seeded unpredictably; whoever needs reproducible
  // decisions reseeds it right away (seed()).
  explicit AIPlayer(int me = 1, int difficulty = 1);
  // The same with the generator seeded from `seed` (0 or more): cheap, no
  // system entropy. The search makes its simulated players this way.
  AIPlayer(int me, int difficulty, int64_t seed);

  void seed(int64_t s) { _rng.seed(s); }
  Pcg32& generator() { return _rng; }
  const Pcg32& generator() const { return _rng; }
  int level() const;

  // {player, health 5, cards 1} and {player, health 0, cards 1, inferno}.
  static Bonus challenger_bonus(int ai_index);
  static Bonus inferno_bonus(int ai_index);
  // The bonus a level gives the computer's seat: Challenger's at 3,
  // Inferno's at 4, none below. The battle screen sets its match up with
  // it and the verifier checks a reported match against it.
  static Bonus level_bonus(int level, int ai_index);
  // "Apprenti", "Chevalier", "Seigneur de guerre", "Challenger", "Inferno"
  // (French; callers translate them when shown). "" outside 0..4.
  static std::string_view level_name(int level);

  // The next action: play, attack, choose or keep, or End when it ends its
  // turn or has nothing to do. Never discard, mulligan or concede. Each
  // call may draw from the generator: call it exactly once per action the
  // computer takes, never just to look.
  Action next_action(const GameState& gs);

  // The scores of the heuristic policy, public so that the search and the
  // tests read the same numbers.
  // 1.5 x attack + health, + 2 with taunt, + attack again with a shield.
  static double minion_value(const Entity& m);
  // The worth of `amount` damage to many minions (and maybe the hero).
  static double area(const GameState& gs, int me, int amount, bool hits_own, bool hits_hero);
  // Sum over the opponent's enchantments of 6 + 3 x cost.
  static double threat(const GameState& gs, int me);

  // One scored option: the action and what it is worth.
  struct Scored {
    Action action;
    double score = 0.0;
  };
  // Each step of the heuristic policy; an empty action when it gives none.
  static Action lethal_check(const GameState& gs, int me);
  static Action best_play(const GameState& gs, int me);
  static Action best_attack(const GameState& gs, int me);
  // Score and target of one hand card that can be played.
  static Scored score_play(const GameState& gs, int me, const HandCard& hc);
  static Scored best_damage_target(const GameState& gs, int me, int amount);
  // Index of the draw-choice option to keep.
  static int best_choice(const GameState& gs, int me);
  static double choice_score(const GameState& gs, int me, CardIndex card);

  // The computer's minions that can attack now, highest attack first,
  // equal attacks in board order.
  using ReadyList = FixedVec<const Entity*, MAX_BOARD>;
  static ReadyList ready_minions(const GameState& gs, int me);

 private:
  Action _random_action(const GameState& gs);

  Pcg32 _rng;
};

}  // namespace quorne
