#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/action.h"
#include "core/card_db.h"
#include "core/entity.h"
#include "core/event.h"
#include "core/fixed_vec.h"
#include "core/pcg32.h"
#include "core/player.h"

namespace quorne {

constexpr std::array<int, 2> HERO_UIDS = {1, 2};
constexpr int CHOICE_COUNT = 3;
// Bounds on a set-up bonus (see setup): no overflow, no loop that an outside
// number makes long.
constexpr int MAX_BONUS_HEALTH = 1000;
constexpr int MAX_BONUS_CARDS = DECK_SIZE;

// The decision the current player must take before anything else.
struct PendingChoice {
  int player = -1;  // -1: nothing pending
  bool mulligan = false;
  FixedVec<CardIndex, CHOICE_COUNT> options;  // draw choice; first = former top of the deck

  bool empty() const { return player < 0; }
  bool is_mulligan() const { return player >= 0 && mulligan; }
  bool is_draw_choice() const { return player >= 0 && !mulligan; }
  bool operator==(const PendingChoice&) const = default;
};

// The level bonus given to setup (the computer's side at levels 3 and 4).
struct Bonus {
  bool present = false;  // false: the empty record
  int player = 1;
  int health = 0;
  int cards = 0;
  bool inferno = false;

  bool empty() const { return !present; }
  bool operator==(const Bonus&) const = default;
};
// {} for the empty bonus, else {"player","health","cards","inferno"}.
nlohmann::ordered_json to_json(const Bonus& b);
// Defensive: a missing, null or empty object is the empty bonus; numbers
// may be reals; fields default as documented.
Bonus bonus_from_json(const nlohmann::json& j);

// A list of uids as the legality queries return it (at most both heroes and
// twelve minions).
using UidList = FixedVec<int, 2 + 2 * MAX_BOARD>;

// Every action one player may make at one moment (see legal_actions).
using ActionList = FixedVec<Action, 224>;

// The complete state of one match and the only place the rules are applied.
// Every move is applied completely and returns true, or is refused and
// changes nothing. Every visible change is queued in `events`.
class GameState {
 public:
  std::array<Player, 2> players;
  int current = 0;
  int turn_number = 0;
  int winner = -1;  // -1 running; 0 or 1 the winner; 2 a draw
  PendingChoice pending_choice;
  std::vector<Event> events;
  int inferno = -1;  // player whose hero cannot lose health, -1 none
  int inferno_damage = 0;
  // When false no event is queued; every rule and random draw is unchanged.
  // The computer opponent turns it off on its simulated copies.
  bool record_events = true;

  GameState();

  // Set-up and copying.
  // Refused (false, nothing changed) when the state was set up already or
  // first_player is not 0 or 1. A seed below 0 seeds unpredictably. A
  // present bonus is bounded first: player clamped to 0..1, health to
  // 1 - HERO_HEALTH .. MAX_BONUS_HEALTH, cards to 0 .. MAX_BONUS_CARDS.
  bool setup(int first_player, int64_t seed = -1, const Bonus& bonus = {});
  // An independent copy whose generator is freshly seeded with `seed` and
  // whose event queue is empty; record_events is copied.
  GameState clone(int64_t seed) const;

  // Reading. A player index other than 0 or 1 reads player 0 (never out of
  // range); the moves refuse such indices.
  Player& me(int i) { return players[i == 1 ? 1 : 0]; }
  const Player& me(int i) const { return players[i == 1 ? 1 : 0]; }
  Player& opponent(int i) { return players[i == 1 ? 0 : 1]; }
  const Player& opponent(int i) const { return players[i == 1 ? 0 : 1]; }
  Entity* get_entity(int uid);
  const Entity* get_entity(int uid) const;
  // The hand card, or an empty record (uid 0).
  HandCard hand_card(int p, int hand_uid) const;
  bool is_over() const { return winner != -1; }
  bool is_set_up() const { return _set_up; }

  bool can_play(int p, int hand_uid) const;
  static bool needs_target(CardIndex card);
  static bool needs_target(std::string_view card_id) { return needs_target(card_index(card_id)); }
  // Empty for a card that needs no target.
  UidList valid_spell_targets(int p, CardIndex card) const;
  UidList valid_spell_targets(int p, std::string_view card_id) const {
    return valid_spell_targets(p, card_index(card_id));
  }
  UidList valid_attack_targets(int attacker_uid) const;
  bool can_choose(int p, int index) const;
  bool can_discard(int p, int hand_uid) const;
  bool can_mulligan(int p) const;
  // Every action that p may make now, each one that the moves accept, in a
  // fixed order: the answers to a pending choice (mulligan, keep, choose by
  // index), else plays (one per valid target when one is needed), attacks,
  // discards and end_turn for the current player; concede last, for either
  // player, while the match runs. For tests, tools and random play.
  ActionList legal_actions(int p) const;

  // Every queued event, oldest first; the queue is empty afterwards.
  std::vector<Event> pop_events();
  // The same into a caller's buffer, which is cleared first; the two
  // buffers trade places so that neither side reallocates in a long match.
  void pop_events_into(std::vector<Event>& out);

  // Moves.
  bool play_card(int p, int hand_uid, int target_uid = -1);
  bool attack(int attacker_uid, int defender_uid);
  bool choose_draw(int p, int index);
  bool discard(int p, int hand_uid);
  bool mulligan(int p);
  bool keep_hand(int p);
  // Does nothing while the match is over or a choice is pending. It does
  // not check who asks: callers refuse an end of turn from the other player.
  void end_turn();
  // Nothing when the match is over or p is not 0 or 1.
  void concede(int p);

  // The rules' Fisher-Yates shuffle from the end, drawing from this state's
  // generator (the computer's fair copies redraw hidden cards with it).
  template <class List>
  void shuffle(List& list) {
    for (int i = int(list.size()) - 1; i >= 1; --i) {
      int j = int(_rng.range(0, i));
      auto tmp = list[i];
      list[i] = list[j];
      list[j] = tmp;
    }
  }

  // A fingerprint of everything that decides the rest of the match (every
  // field of both players, the turn, winner, pending choice, Inferno score,
  // uid counter and generator), not of the event queue. Platform-independent
  // (FNV-1a over the values, never over raw bytes): tests and debugging
  // tools compare it after each action to find where two replays part.
  uint64_t digest() const;

  int uid_counter() const { return _uid_counter; }
  const Pcg32& generator() const { return _rng; }

 private:
  // Turn flow (game_state.cpp).
  int _next_uid() { return ++_uid_counter; }
  void _push(Event&& e) {
    if (record_events) events.push_back(std::move(e));
  }
  void _turn_start();
  void _offer_draw_choice(int p);
  void _draw(int p);
  void _add_to_hand(int p, CardIndex card);
  void _check_game_over();
  bool _valid_player(int p) const { return p == 0 || p == 1; }
  bool _running() const { return _set_up && winner == -1; }

  // Card play, combat and effects (game_state_effects.cpp).
  // The new minion, or nullptr when the board was full.
  Entity* _summon(int p, CardIndex card, int position);
  void _place_enchant(int p, CardIndex card);
  void _trigger_permanents(int p, bool turn_start);
  void _recompute_auras();
  void _resolve_effect(const Effect& e, int owner, int source_uid, int chosen_uid);
  void _damage(Entity& t, int amount);
  void _heal(Entity& t, int amount);
  void _resolve_deaths();
  UidList _effect_targets(const Effect& e, int owner, int source_uid, int chosen_uid);

  int _uid_counter = 100;
  Pcg32 _rng;
  bool _set_up = false;
};

}  // namespace quorne
