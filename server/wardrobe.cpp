/*
 * Decides which cosmetic items a player owns and adds new ones to the player's "unlocked" JSON, an
 * object of id lists by kind. Every question starts at the catalogue, so an id it does not know is
 * neither owned nor added. The caller keeps the JSON and must store it after a change.
 */
#include "server/wardrobe.h"

#include "core/cosmetics.h"
#include "core/json_read.h"

namespace quorne::lobby {

using nlohmann::json;

namespace {

bool listed(const json& unlocked, std::string_view kind, const std::string& id) {
  const json* list = JsonRead::array(unlocked, std::string(kind).c_str());
  if (!list) return false;
  for (const json& v : *list)
    if (Cosmetics::id_text(v) == id) return true;
  return false;
}

}  // namespace

bool Wardrobe::owns(const json& unlocked, std::string_view kind, const json& id) {
  const json item = Cosmetics::item(kind, id);
  if (item.empty()) return false;
  const json* rule = JsonRead::object(item, "rule");
  // An item without a rule belongs to everyone and needs no entry in the lists.
  if (!rule || rule->empty()) return true;
  return listed(unlocked, kind, Cosmetics::id_text(id));
}

bool Wardrobe::add(json& unlocked, std::string_view kind, const json& id) {
  const json item = Cosmetics::item(kind, id);
  if (item.empty() || !Cosmetics::kind_index(kind)) return false;
  const std::string text = Cosmetics::id_text(id);
  // False also means already listed, which keeps the lists free of duplicates.
  if (listed(unlocked, kind, text)) return false;
  if (!unlocked.is_object()) unlocked = json::object();
  json& list = unlocked[std::string(kind)];
  if (!list.is_array()) list = json::array();
  // The catalogue's own id, so that an avatar stays a number.
  list.push_back(JsonRead::member(item, "id"));
  return true;
}

json Wardrobe::unlock_by_stats(json& unlocked, const json& stats) {
  json granted = json::array();
  for (std::string_view kind : Cosmetics::KINDS) {
    for (const json& item : Cosmetics::items(kind)) {
      const json rule = JsonRead::object_or_empty(item, "rule");
      if (Cosmetics::rule_kind(rule) != "stat") continue;
      const std::string key = JsonRead::text(rule, "stat");
      const int64_t need = JsonRead::int64(rule, "min", 1);
      // An absent statistic counts as 0. With a minimum of 10, a value of 9 is passed over and 10
      // unlocks the item.
      if (key.empty() || JsonRead::int64(stats, key.c_str(), 0) < need) continue;
      const json& id = JsonRead::member(item, "id");
      // Only new items are reported, so a second call with the same statistics grants nothing.
      if (add(unlocked, kind, id)) granted.push_back({{"kind", std::string(kind)}, {"id", id}});
    }
  }
  return granted;
}

}  // namespace quorne::lobby
