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
  // Largest job text read. The longest honest match the arena plays writes
  // a job of about 12 KB; a job at the event limit of the player check,
  // written with indentation, stays under a megabyte.
  static constexpr size_t MAX_BYTES = 2u << 20;
  // Most JSON values (containers, scalars and keys) a job may hold. Built,
  // every value costs up to about a hundred bytes whatever its text, so
  // this bounds the memory of any job: a job at the event limit holds about
  // 60,000.
  static constexpr size_t MAX_VALUES = 150000;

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
  // an object, larger than MAX_BYTES, holds more than MAX_VALUES values or
  // is nested more than MAX_DEPTH deep. The bounds are checked before
  // anything is built.
  static std::optional<nlohmann::json> parse(std::string_view text);

  // The fields the computer check reads ("seed", "first", "actions", "ai",
  // "difficulty", "bonus"), or nothing when one of them is unreadable. The
  // rvalue forms move the action list out of the job instead of copying it.
  static std::optional<VerifierJob> read_ai(const nlohmann::json& job);
  static std::optional<VerifierJob> read_ai(nlohmann::json&& job);
  // The fields the player check reads ("seed", "first", "events", "leaver").
  static std::optional<VerifierJob> read_pvp(const nlohmann::json& job);
  static std::optional<VerifierJob> read_pvp(nlohmann::json&& job);
};

}  // namespace quorne
