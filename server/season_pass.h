#pragma once
#include <QtGlobal>
#include <optional>
#include <set>
#include <vector>

#include <nlohmann/json.hpp>

namespace quorne::lobby {

class Database;

// One account's pass in one season, as stored.
struct PassState {
  int season = 0;
  qint64 xp = 0;
  int games = 0;
  std::set<int> claimed;
};

// The season pass: the seasons and their rewards come from the catalogue of
// Cosmetics (the one built into the server); each account's experience and
// claimed levels per season live in the database. The queries run on the
// caller's transaction when one is open.
class SeasonPass {
 public:
  explicit SeasonPass(Database& db) : _db(db) {}

  // The season running at `now` (Unix seconds), or an empty object when the
  // catalogue has no seasons.
  static nlohmann::json current(qint64 now);
  static int season_number(const nlohmann::json& season);
  // The level reached with `xp`: whole levels of "xp_per_level", at most "levels".
  static int level_of(const nlohmann::json& season, qint64 xp);
  // Whole levels' worth of experience past the last level.
  static qint64 levels_past_end(const nlohmann::json& season, qint64 xp);
  // The reward levels reached and not yet claimed, in increasing order.
  static std::vector<int> claimable(const nlohmann::json& season, qint64 xp, const std::set<int>& claimed);
  // The rewards of one level of the season (empty when it has none).
  static nlohmann::json rewards_at(const nlohmann::json& season, int level);

  std::optional<PassState> read(qint64 account, int season);
  // Adds one match and its experience; false when the write failed.
  bool add_match(qint64 account, int season, qint64 xp);
  // The profile's "season": the season with the account's "xp", "level",
  // "games", "claimable" and "claimed"; an empty object without seasons.
  nlohmann::json record(qint64 account, qint64 now);

 private:
  Database& _db;
};

}  // namespace quorne::lobby
