/*
 * Turns an account's experience in a season into a level and the reward levels it can claim. The
 * level arithmetic is static and works on the season's JSON alone, while read and add_match work
 * on the tables pass and pass_claims. Levels are never stored: record loads the row and derives
 * them again at each call, so they follow the season's current figures.
 */
#include "server/season_pass.h"

#include <QSqlQuery>
#include <QVariant>
#include <algorithm>

#include "core/cosmetics.h"
#include "core/json_read.h"
#include "server/database.h"

namespace quorne::lobby {

using nlohmann::json;

namespace {

int levels(const json& season) { return JsonRead::integer(season, "levels", 30, 0, 1000); }
// The lower bound of 1 matters: both level calculations divide by this value.
int xp_per_level(const json& season) { return JsonRead::integer(season, "xp_per_level", 250, 1, 1 << 24); }

}  // namespace

json SeasonPass::current(qint64 now) { return Cosmetics::local_season(now); }

int SeasonPass::season_number(const json& season) { return JsonRead::integer(season, "n", 0, 0, 1 << 20); }

int SeasonPass::level_of(const json& season, qint64 xp) {
  // With 250 per level and 30 levels, 1100 xp gives 4, and 9000 gives 36, cut to 30. The cut is
  // made in 64 bits, before the narrowing to int.
  return int(std::min<qint64>(levels(season), std::max<qint64>(xp, 0) / xp_per_level(season)));
}

qint64 SeasonPass::levels_past_end(const json& season, qint64 xp) {
  // 9000 xp from the same season gives 36 - 30 = 6; before the end the difference is negative and
  // becomes 0.
  return std::max<qint64>(0, std::max<qint64>(xp, 0) / xp_per_level(season) - levels(season));
}

json SeasonPass::rewards_at(const json& season, int level) {
  json out = json::array();
  if (const json* list = JsonRead::array(season, "rewards"))
    for (const json& r : *list)
      if (r.is_object() && JsonRead::integer(r, "level", -1) == level) out.push_back(r);
  return out;
}

std::vector<int> SeasonPass::claimable(const json& season, qint64 xp, const std::set<int>& claimed) {
  const int reached = level_of(season, xp);
  // The set sorts the levels and merges several rewards of one level: with 4 reached, rewards at
  // 1, 2, 2, 5 and 1 claimed, only 2 is left.
  std::set<int> open;
  if (const json* list = JsonRead::array(season, "rewards"))
    for (const json& r : *list) {
      const int level = r.is_object() ? JsonRead::integer(r, "level", 0) : 0;
      if (level >= 1 && level <= reached && !claimed.count(level)) open.insert(level);
    }
  return {open.begin(), open.end()};
}

// No value means a failed query; an account without a row yet is a valid state of zeros.
std::optional<PassState> SeasonPass::read(qint64 account, int season) {
  PassState s;
  s.season = season;
  QSqlQuery q(_db.db());
  q.prepare("SELECT xp, games FROM pass WHERE account = ? AND season = ?");
  q.addBindValue(account);
  q.addBindValue(season);
  if (!q.exec()) return std::nullopt;
  if (q.next()) {
    s.xp = q.value(0).toLongLong();
    s.games = q.value(1).toInt();
  }
  q.prepare("SELECT level FROM pass_claims WHERE account = ? AND season = ?");
  q.addBindValue(account);
  q.addBindValue(season);
  if (!q.exec()) return std::nullopt;
  while (q.next()) s.claimed.insert(q.value(0).toInt());
  return s;
}

bool SeasonPass::add_match(qint64 account, int season, qint64 xp) {
  QSqlQuery q(_db.db());
  // The first match creates the row with games at 1 and later ones add to it, in one statement, so
  // no earlier read is needed.
  q.prepare("INSERT INTO pass (account, season, xp, games) VALUES (?, ?, ?, 1)"
            " ON CONFLICT (account, season) DO UPDATE SET xp = xp + excluded.xp, games = games + 1");
  q.addBindValue(account);
  q.addBindValue(season);
  q.addBindValue(xp);
  return q.exec();
}

json SeasonPass::record(qint64 account, qint64 now) {
  json season = current(now);
  if (season.empty()) return season;
  const std::optional<PassState> s = read(account, season_number(season));
  // A failed read shows as no progress, so the profile still carries its season.
  const PassState state = s ? *s : PassState{};
  season["xp"] = state.xp;
  season["level"] = level_of(season, state.xp);
  season["games"] = state.games;
  season["claimable"] = claimable(season, state.xp, state.claimed);
  season["claimed"] = json(std::vector<int>(state.claimed.begin(), state.claimed.end()));
  season["offline"] = false;
  return season;
}

}  // namespace quorne::lobby
