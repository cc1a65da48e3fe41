#pragma once
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace quorne {

// The bounds of the cosmetics cache that the settings file keeps (the
// cosmetics part of the last profile the lobby server sent). Whatever a
// server or a hand-edited file put there, what is read and written back
// holds only the cache's own keys, items of the catalogue's kinds (and,
// once the catalogue is loaded, only its items), at most one of each, and
// small values, so a 130 MB dictionary costs nothing at the next start.
class CachedCosmetics {
 public:
  // Longest item id or stat name kept, in bytes.
  static constexpr size_t MAX_ID_BYTES = 64;
  // Most entries of "stats", and most ids of one kind when the catalogue
  // is not loaded.
  static constexpr size_t MAX_ENTRIES = 256;
  // Largest season record kept, as compact JSON.
  static constexpr size_t MAX_SEASON_BYTES = 16 * 1024;

  static nlohmann::json bounded(const nlohmann::json& cache);

  // Removes each field of the cache that the game reads when it holds
  // another type than the game expects (a reward that is not an object
  // goes from its list), and returns their paths: "border",
  // "equipped.title", "season.rewards[2].kind", so that the settings log
  // can name them. The game reads the cache with JsonRead, which never
  // throws; this only tells which field was wrong. Other fields stay.
  static std::vector<std::string> drop_bad_fields(nlohmann::json& cache);
};

}  // namespace quorne
