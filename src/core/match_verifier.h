#pragma once
#include <string>

#include <nlohmann/json.hpp>

#include "core/game_state.h"
#include "core/match_check.h"
#include "core/verifier_job.h"

namespace quorne {

// Replays one reported match and says whether its result holds: the two
// checks behind MatchCheck::verify_ai and verify_pvp. One object per
// verification; it owns the replayed state and the counts made so far.
class MatchVerifier {
 public:
  static nlohmann::json verify_ai(const VerifierJob& job);
  static nlohmann::json verify_pvp(const VerifierJob& job);

  // {"ok": false, "error": text}.
  static nlohmann::json failure(std::string error);
  // True when the job's bonus is exactly the level's (below level 3: any
  // bonus that has no effect).
  static bool bonus_fits_level(const Bonus& bonus, int difficulty, int ai);

 private:
  explicit MatchVerifier(const VerifierJob& job, const Bonus& bonus);

  nlohmann::json _run_ai(const VerifierJob& job);
  nlohmann::json _run_pvp(const VerifierJob& job);
  // Counts every queued event into the statistics.
  void _count_events();
  nlohmann::json _success(nlohmann::json&& actions) const;

  GameState _gs;
  PlayerStats _stats;
  PlayerStats _plays;
  std::string _reason = "normal";
};

}  // namespace quorne
