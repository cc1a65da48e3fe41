#pragma once
#include <string_view>

#include <nlohmann/json.hpp>

namespace quorne::lobby {

// What an account owns, over its stored "unlocked" record (kind -> list of
// item ids) and the catalogue of Cosmetics. An item without a rule is
// everybody's; every other item is owned once it is in the record. Ids are
// compared as text, and stored as the catalogue writes them (avatars are
// numbers).
class Wardrobe {
 public:
  static bool owns(const nlohmann::json& unlocked, std::string_view kind, const nlohmann::json& id);
  // Adds the catalogue's item to the record; false when it is not in the
  // catalogue or already there.
  static bool add(nlohmann::json& unlocked, std::string_view kind, const nlohmann::json& id);
  // Grants every item whose statistic rule the counters now meet and that
  // the record lacks; returns them as {"kind", "id"}.
  static nlohmann::json unlock_by_stats(nlohmann::json& unlocked, const nlohmann::json& stats);
};

}  // namespace quorne::lobby
