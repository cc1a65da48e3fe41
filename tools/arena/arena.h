#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "arena_options.h"
#include "core/game_state.h"
#include "core/match_check.h"

namespace quorne {

// What one arena match gave.
struct MatchOutcome {
  int k = 0;
  int64_t seed = 0;
  int first = 0;
  int a_seat = 0;       // policy A's seat
  int winner = -1;      // -1: stopped by the safety cap, unfinished
  int turns = 0;
  bool conceded = false;
  int score = 0;        // the Inferno score, 0 without an Inferno player
  PlayerStats stats;
  PlayerStats plays;
  nlohmann::json actions = nlohmann::json::array();
  int action_count = 0;  // stays when `actions` is dropped after writing
  // Per seat, for computer seats: each decision's time in microseconds and
  // the most actions the seat took in one of its turns. Indexed by seat
  // (0 or 1), never by policy. Every file that uses this record must be
  // compiled against the same version of it: an object built from an older
  // layout reads these vectors at the wrong offset (a garbage size, then
  // std::bad_alloc in push_back).
  std::array<std::vector<double>, 2> decision_us;
  std::array<int, 2> max_turn_actions{0, 0};
  std::string error;  // the driver could not go on (a refused end of turn)
};

// Plays arena matches between two policies. Match k has seed S + k, policy
// A in seat k mod 2 and the first player (k div 2) mod 2, so seats and
// starts alternate, unless the options fix them. Computers are driven as the battle screen drives its
// opponent: one next_action per action, "end" applied as "end_turn", a
// refused answer replaced by "end_turn"; every action goes through
// MatchCheck::apply_action and is recorded encoded.
class Arena {
 public:
  // Safety cap on one match's actions; a finished match never comes near
  // it, since every refused answer ends the turn.
  static constexpr int ACTION_CAP = 100000;

  explicit Arena(ArenaOptions options);

  MatchOutcome play(int k) const;

  // The computer whose moves a verifier job checks: A's seat when A is a
  // level, else B's; the other side is recorded as the human's.
  bool a_is_job_side() const { return _o.a.is_level(); }
  const ArenaOptions::Policy& job_policy() const { return a_is_job_side() ? _o.a : _o.b; }
  // Jobs need a computer side, and the bonuses the battle screen gives.
  bool writes_jobs() const;
  // The bonus the job's computer gets at levels 3 and 4 (none with
  // --no-bonus, or when no side is a computer).
  Bonus bonus_for(int job_seat) const;

  // The verifier job of a match (mode "ai") and the result the arena saw.
  nlohmann::ordered_json job(const MatchOutcome& m) const;
  nlohmann::ordered_json result(const MatchOutcome& m) const;
  // Writes DIR/match_K.json and DIR/match_K.result.json; false with a
  // message when a file cannot be written.
  bool write_job(const MatchOutcome& m, std::string& error) const;

  const ArenaOptions& options() const { return _o; }

 private:
  ArenaOptions _o;
};

}  // namespace quorne
