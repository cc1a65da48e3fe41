#include "services/cached_cosmetics.h"

#include <set>
#include <string>

#include "core/cosmetics.h"

namespace quorne {

namespace {

using nlohmann::json;

bool short_id(const json& id) {
  if (id.is_number_integer() || id.is_number_unsigned()) return true;
  return id.is_string() && !id.get_ref<const std::string&>().empty() &&
         id.get_ref<const std::string&>().size() <= CachedCosmetics::MAX_ID_BYTES;
}

bool known_kind(std::string_view kind) { return Cosmetics::kind_index(kind).has_value(); }

// An item the catalogue has; any short id while the catalogue is not loaded
// (it is read from the data package, which a test may not register).
bool known_item(std::string_view kind, const json& id) {
  if (!known_kind(kind) || !short_id(id)) return false;
  if (Cosmetics::items(kind).empty()) return true;
  return !Cosmetics::item(kind, id).empty();
}

size_t most_items(std::string_view kind) {
  size_t n = Cosmetics::items(kind).size();
  return n > 0 ? n : CachedCosmetics::MAX_ENTRIES;
}

json equipped(const json& v) {
  json out = json::object();
  if (!v.is_object()) return out;
  for (const auto& [kind, id] : v.items())
    if (known_item(kind, id)) out[kind] = id;
  return out;
}

json unlocked(const json& v) {
  json out = json::object();
  if (!v.is_object()) return out;
  for (const auto& [kind, ids] : v.items()) {
    if (!known_kind(kind) || !ids.is_array()) continue;
    json kept = json::array();
    std::set<std::string> seen;
    const size_t most = most_items(kind);
    for (const json& id : ids) {
      if (kept.size() >= most) break;
      if (known_item(kind, id) && seen.insert(Cosmetics::id_text(id)).second) kept.push_back(id);
    }
    out[kind] = std::move(kept);
  }
  return out;
}

json stats(const json& v) {
  json out = json::object();
  if (!v.is_object()) return out;
  for (const auto& [name, n] : v.items()) {
    if (out.size() >= CachedCosmetics::MAX_ENTRIES) break;
    if (n.is_number() && !name.empty() && name.size() <= CachedCosmetics::MAX_ID_BYTES) out[name] = n;
  }
  return out;
}

}  // namespace

json CachedCosmetics::bounded(const json& cache) {
  json out = json::object();
  if (!cache.is_object()) return out;
  for (const auto& [key, v] : cache.items()) {
    if (key == "equipped") out[key] = equipped(v);
    else if (key == "unlocked") out[key] = unlocked(v);
    else if (key == "stats") out[key] = stats(v);
    else if ((key == "border" || key == "title") && known_item(key, v)) out[key] = v;
    else if (key == "champion" && v.is_boolean()) out[key] = v;
    else if (key == "gold" && v.is_number()) out[key] = v;
    else if (key == "season" && v.is_object() &&
             v.dump(-1, ' ', false, json::error_handler_t::replace).size() <= MAX_SEASON_BYTES)
      out[key] = v;
  }
  return out;
}

}  // namespace quorne
