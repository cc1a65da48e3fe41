/*
 * Filters the cosmetics cache in two independent ways. bounded() builds a new object: it walks the
 * input's keys, sends the nested ones through filters of their own and copies what passes, so an
 * unrecognised key disappears. drop_bad_fields() edits the object it is given: keep() removes a
 * value of the wrong type and notes its path, and its result tells the caller whether it may
 * descend into that field. The catalogue matters to the first way alone; the second looks at
 * types, not at ids or sizes.
 */
#include "services/cached_cosmetics.h"

#include <set>
#include <string>

#include "core/cosmetics.h"
#include "core/json_read.h"

namespace quorne {

namespace {

using nlohmann::json;
using Paths = std::vector<std::string>;

// An integer passes whatever its value; text needs 1 to 64 bytes, so a name with accents reaches
// the limit in fewer characters.
bool short_id(const json& id) {
  if (id.is_number_integer() || id.is_number_unsigned()) return true;
  const std::string& text = JsonRead::as_text_ref(id);
  return !text.empty() && text.size() <= CachedCosmetics::MAX_ID_BYTES;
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

// No cap is needed: object keys are unique and each must be a known kind, so the result has at
// most one entry per kind.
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
      // The cap counts kept ids, so unknown ones and repeats do not use it up. With three items in
      // the catalogue the scan stops once three are kept.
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
    // json objects iterate in key order, so beyond 256 valid entries the names that sort first
    // survive.
    if (out.size() >= CachedCosmetics::MAX_ENTRIES) break;
    if (n.is_number() && !name.empty() && name.size() <= CachedCosmetics::MAX_ID_BYTES) out[name] = n;
  }
  return out;
}

enum class Kind { Text, Boolean, Number, Object, Array, TextOrNumber };

bool fits(const json& v, Kind kind) {
  switch (kind) {
    case Kind::Text: return v.is_string();
    case Kind::Boolean: return v.is_boolean();
    case Kind::Number: return v.is_number();
    case Kind::Object: return v.is_object();
    case Kind::Array: return v.is_array();
    case Kind::TextOrNumber: return v.is_string() || v.is_number();
  }
  return false;
}

// True when obj[key] is there with the right type; a value of another type
// is removed and its path noted.
bool keep(json& obj, const char* key, Kind kind, const std::string& at, Paths& bad) {
  auto it = obj.find(key);
  if (it == obj.end()) return false;
  if (fits(*it, kind)) return true;
  bad.push_back(at + key);
  obj.erase(it);
  return false;
}

void keep_all(json& obj, std::initializer_list<const char*> keys, Kind kind, const std::string& at, Paths& bad) {
  for (const char* key : keys) keep(obj, key, kind, at, bad);
}

void check_reward(json& r, const std::string& at, Paths& bad) {
  keep(r, "kind", Kind::Text, at, bad);
  keep(r, "id", Kind::TextOrNumber, at, bad);
  keep_all(r, {"po", "level", "xp", "bonus", "pass_po"}, Kind::Number, at, bad);
  // keep() has just shown that "extra" exists and is an object, so r["extra"] cannot insert a
  // null. The recursion lengthens the prefix, giving paths such as "season.rewards[2].extra.po".
  if (keep(r, "extra", Kind::Object, at, bad)) check_reward(r["extra"], at + "extra.", bad);
}

void check_season(json& s, const std::string& at, Paths& bad) {
  keep(s, "name", Kind::Text, at, bad);
  keep_all(s, {"n", "level", "levels", "xp", "xp_per_level", "games", "start", "end"}, Kind::Number, at, bad);
  keep(s, "claimable", Kind::Array, at, bad);
  if (!keep(s, "rewards", Kind::Array, at, bad)) return;
  json kept = json::array();
  int i = 0;
  for (json& r : s["rewards"]) {
    // i advances for dropped rewards too, so a path gives the position in the list as it was read:
    // [5, {"kind": 1}] reports "season.rewards[0]" and "season.rewards[1].kind".
    const std::string here = at + "rewards[" + std::to_string(i++) + "]";
    if (!r.is_object()) {
      bad.push_back(here);
      continue;
    }
    check_reward(r, here + ".", bad);
    kept.push_back(std::move(r));
  }
  s["rewards"] = std::move(kept);
}

}  // namespace

json CachedCosmetics::bounded(const json& cache) {
  json out = json::object();
  if (!cache.is_object()) return out;
  // For "border" and "title" the key doubles as the kind of the item. The season is measured by
  // serialising it, with a handler that replaces invalid UTF-8 where dump() would otherwise throw;
  // one over the limit is left out whole.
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

std::vector<std::string> CachedCosmetics::drop_bad_fields(json& cache) {
  std::vector<std::string> bad;
  if (!cache.is_object()) return bad;
  keep(cache, "border", Kind::Text, "", bad);
  keep(cache, "champion", Kind::Boolean, "", bad);
  if (keep(cache, "equipped", Kind::Object, "", bad))
    keep_all(cache["equipped"], {"title", "border", "card_back", "board"}, Kind::Text, "equipped.", bad);
  if (keep(cache, "season", Kind::Object, "", bad)) check_season(cache["season"], "season.", bad);
  return bad;
}

}  // namespace quorne
