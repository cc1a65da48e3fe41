/*
 * Turns a finished match into lasting gains on an account row: counters, unlocked items, season
 * experience and gold. match_xp is a pure calculation, while after_match loads the stored objects,
 * counts the match into them, lets the wardrobe rules read the new totals, advances the season
 * pass and writes the row back. Its reads and writes are separate statements, so they need the
 * caller's transaction to succeed or fail together. as_it_stands rebuilds a gain from known
 * figures and only reads the pass.
 */
#include "server/progression.h"

#include <QSqlQuery>
#include <QVariant>
#include <algorithm>
#include <array>
#include <cmath>

#include "core/json_read.h"
#include "core/match_check.h"
#include "protocol/wire_json.h"
#include "server/database.h"
#include "server/lobby_config.h"
#include "server/match_ledger.h"
#include "server/season_pass.h"
#include "server/wardrobe.h"

namespace quorne::lobby {

using nlohmann::json;

namespace {

// Against the computer, experience scales with its level (the fifth, the
// Inferno, as the fourth).
constexpr std::array<double, 5> AI_XP_SCALE = {0.5, 0.75, 1.0, 1.25, 1.25};

// A column that does not parse, or holds something other than an object, counts as empty, so its
// counters start from zero.
json progression_stored_object(const QVariant& v) {
  const QByteArray text = v.toByteArray();
  auto parsed = protocol::WireJson::parse(std::string_view(text.constData(), size_t(text.size())));
  return parsed.ok() && parsed.value.is_object() ? parsed.value : json::object();
}

// Zero and negative amounts are skipped, so no key is created for something that did not happen.
void bump(json& stats, const std::string& key, int64_t by) {
  if (by > 0) stats[key] = JsonRead::int64(stats, key.c_str(), 0) + by;
}

// The counters a match adds to the profile.
void count_match(json& stats, const MatchFacts& m) {
  bump(stats, "games", 1);
  if (m.result == MatchLedger::WIN) bump(stats, "wins", 1);
  if (m.against_ai) {
    bump(stats, "ai_games", 1);
    if (m.result == MatchLedger::WIN) bump(stats, "ai_wins", 1);
    // A flag, not a count: beating level 2 twice leaves "ai_beaten_2" at 1. Level 4 sets no flag.
    if (m.result == MatchLedger::WIN && m.difficulty >= 0 && m.difficulty <= 3)
      stats["ai_beaten_" + std::to_string(m.difficulty)] = 1;
  }
  for (std::string_view key : STAT_KEYS) {
    const std::string k(key);
    bump(stats, k, JsonRead::int64(m.counters, k.c_str(), 0, 0, 1 << 24));
  }
}

}  // namespace

int Progression::match_xp(const LobbyConfig& config, const MatchFacts& m) {
  // A draw takes the same branch as a loss. With xp_win 100 and xp_per_turn 2, a win in 10 turns
  // gives 120, or 60 against the computer at level 0.
  double xp = m.conceded                         ? config.xp_concede
              : m.result == MatchLedger::WIN ? config.xp_win + double(config.xp_per_turn) * m.turns
                                                 : config.xp_loss + double(config.xp_per_turn) * m.turns;
  if (m.against_ai) xp *= AI_XP_SCALE[size_t(std::clamp(m.difficulty, 0, 4))];
  // The cap comes before the rounding so that the result fits an int.
  return int(std::lround(std::min(xp, 1.0e9)));
}

std::optional<PassGain> Progression::after_match(const MatchFacts& m, qint64 now) {
  QSqlQuery q(_db.db());
  q.prepare("SELECT stats, unlocked FROM accounts WHERE id = ?");
  q.addBindValue(m.account);
  if (!q.exec() || !q.next()) return std::nullopt;
  json stats = progression_stored_object(q.value(0));
  json unlocked = progression_stored_object(q.value(1));
  count_match(stats, m);

  PassGain g;
  // Must follow count_match: the rules have to see the totals with this match included.
  g.unlocked = Wardrobe::unlock_by_stats(unlocked, stats);
  const json season = SeasonPass::current(now);
  // With no season running, experience, level and pass gold stay 0, but the statistics are still
  // saved.
  if (!season.empty()) {
    const int n = SeasonPass::season_number(season);
    std::optional<PassState> s = _pass.read(m.account, n);
    if (!s) return std::nullopt;
    g.xp = m.withheld ? 0 : match_xp(_config, m);
    const qint64 after = s->xp + g.xp;
    g.level = SeasonPass::level_of(season, after);
    g.level_up = g.level > SeasonPass::level_of(season, s->xp);
    g.claimable = int(SeasonPass::claimable(season, after, s->claimed).size());
    // Pays only the levels past the end that this match added: going from 2 to 4 at 50 gold each
    // gives 100.
    g.pass_po = int((SeasonPass::levels_past_end(season, after) - SeasonPass::levels_past_end(season, s->xp)) *
                    _config.pass_po_past_end);
    if (!_pass.add_match(m.account, n, g.xp)) return std::nullopt;
  }
  // Gold is added in SQL to whatever the row holds, while the two JSON columns are replaced whole.
  q.prepare("UPDATE accounts SET stats = ?, unlocked = ?, gold = gold + ? WHERE id = ?");
  q.addBindValue(QString::fromStdString(stats.dump()));
  q.addBindValue(QString::fromStdString(unlocked.dump()));
  q.addBindValue(g.pass_po);
  q.addBindValue(m.account);
  if (!q.exec()) return std::nullopt;
  return g;
}

PassGain Progression::as_it_stands(qint64 account, int xp, int pass_po, qint64 now) {
  PassGain g;
  g.xp = xp;
  g.pass_po = pass_po;
  const json season = SeasonPass::current(now);
  if (season.empty()) return g;
  // A failed read leaves level and claimable at 0 and still returns the known experience and gold.
  if (std::optional<PassState> s = _pass.read(account, SeasonPass::season_number(season))) {
    g.level = SeasonPass::level_of(season, s->xp);
    g.claimable = int(SeasonPass::claimable(season, s->xp, s->claimed).size());
  }
  return g;
}

}  // namespace quorne::lobby
