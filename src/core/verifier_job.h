#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/game_state.h"

namespace quorne {

// A verifier job as the checks read it. The verifier decides who gets
// rewards, so a job is read strictly: a field that is absent takes its
// default, but one that is present with the wrong type or out of its range
// makes the whole job unreadable.
class VerifierJob {
 public:
  // Most nesting a job may hold; records nest three levels deep.
  static constexpr int MAX_DEPTH = 64;
  // Largest job text read; honest jobs are well under a megabyte.
  static constexpr size_t MAX_BYTES = 32u << 20;

  std::string mode;  // "pvp" or anything else (the check against the computer)
  int64_t seed = 0;
  int first = 0;
  nlohmann::json actions = nlohmann::json::array();  // computer check
  int ai = 1;
  int difficulty = 1;
  Bonus bonus;  // as the job gives it, empty when absent
  nlohmann::json events = nlohmann::json::array();  // player check
  std::optional<int> leaver;

  // The job text as a JSON object; nothing when it is not valid JSON, not
  // an object, or nested more than MAX_DEPTH deep.
  static std::optional<nlohmann::json> parse(std::string_view text);

  // The fields the computer check reads ("seed", "first", "actions", "ai",
  // "difficulty", "bonus"), or nothing when one of them is unreadable.
  static std::optional<VerifierJob> read_ai(const nlohmann::json& job);
  // The fields the player check reads ("seed", "first", "events", "leaver").
  static std::optional<VerifierJob> read_pvp(const nlohmann::json& job);
};

}  // namespace quorne
