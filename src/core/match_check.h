#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/action.h"
#include "core/event.h"
#include "core/game_state.h"

namespace quorne {

// The most actions a recorded match against the computer may hold; a match
// between two players may relay twice as many events.
constexpr int MAX_ACTIONS = 4000;

// The statistics counted per player, in this order.
constexpr std::array<std::string_view, 9> STAT_KEYS = {
    "minions_played",     "spells_played",      "enchants_played",
    "taunt_played",       "charge_played",      "shield_played",
    "deathrattle_played", "enchants_destroyed", "hero_damage"};

// One player's counts: statistic key (or card identifier) -> count. Only
// keys that were counted are present; a missing key means 0.
using StatRecord = std::map<std::string, int, std::less<>>;
// Index = player.
using PlayerStats = std::array<StatRecord, 2>;

// The operations shared by the battle screen, the replay player, the arena
// and the verifier: the one door through which an action changes a match,
// the encoded form in which matches are recorded, statistics from events,
// the computer's seed, and the checks of a reported match.
class MatchCheck {
 public:
  // Applies an action for player p. Refused (false, state unchanged) when
  // the match is over, when an attacker is missing or not p's, when an
  // end of turn comes from the player who is not current or while a choice
  // is pending, and for every type other than the eight action kinds
  // ("end" included). Otherwise the result of the GameState move.
  static bool apply_action(GameState& gs, int p, const Action& act);
  // The same for an action record as it arrives in JSON.
  static bool apply_action(GameState& gs, int p, const nlohmann::json& act);

  // The encoded action [p, code, args...]; [p, "?"] for any other type.
  static nlohmann::json encode(int p, const Action& act);
  // From an action record: numbers are read as integers, a missing (or
  // unreadable) "target" of "play" is -1 and a missing "index" of
  // "choose" is 0, other missing arguments -1.
  static nlohmann::json encode(int p, const nlohmann::json& act);

  // The action of an encoded action, or an empty action (type None) when it
  // is not a valid one. The acting player is a's first element, not read.
  static Action decode(const nlohmann::json& a);

  // A copy of an action record whose real values are integers (truncated).
  // A real that is not finite or lies outside the 64-bit range counts as
  // missing and is left out. Anything that is not an object gives {}.
  static nlohmann::json normalize(const nlohmann::json& act);

  // The typed action of an action record, reading numbers by the rule of
  // normalize and int range; missing arguments are -1, an unknown type None.
  static Action action_of(const nlohmann::json& act);

  // The readable text of an action in messages: its record as compact JSON,
  // keys in the order of the action table.
  static std::string action_text(const Action& act);

  // The seed of the computer's generator for a match played with
  // game_seed: FNV-1a 64-bit over the decimal text of the seed followed by
  // ":ai", masked to 31 bits.
  static int64_t ai_seed(int64_t game_seed);

  // Counts one event into the per-player statistics and card plays.
  static void track(const Event& ev, PlayerStats& stats, PlayerStats& plays);
  // A list of two records, as results and reports carry them.
  static nlohmann::json stats_json(const PlayerStats& stats);

  // The checks of a reported match (job records as read from a job file).
  // Each returns {"ok": true, "winner", "turns", "reason", "stats", "cards",
  // "actions", "score"} or {"ok": false, "error"}; the entry adds "version".
  static nlohmann::json verify_ai(const nlohmann::json& job);
  static nlohmann::json verify_pvp(const nlohmann::json& job);

  // A job's text as the verifier entry reads it: not a JSON object (or too
  // large or too deeply nested to be one) fails "fichier illisible"; "mode"
  // "pvp" picks verify_pvp, anything else verify_ai.
  static nlohmann::json verify_text(std::string_view text);
  // The job file at path: no path or no such file fails "aucune partie à
  // vérifier"; a file that cannot be read fails "fichier illisible".
  static nlohmann::json verify_file(const std::string& path);
};

}  // namespace quorne
