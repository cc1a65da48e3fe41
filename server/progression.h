#pragma once
#include <QtGlobal>
#include <optional>

#include <nlohmann/json.hpp>

namespace quorne::lobby {

class Database;
class SeasonPass;
struct LobbyConfig;

// One member's side of a verified match, as the progression counts it.
struct MatchFacts {
  qint64 account = 0;
  bool against_ai = false;
  int difficulty = 0;       // the computer's level
  int result = 0;           // MatchLedger::Result of this member
  bool conceded = false;    // this member conceded or left
  int turns = 0;
  nlohmann::json counters;  // the verifier's statistics of this member's seat
  bool withheld = false;    // a reward rule withheld the gold: no experience either
};

// What a match brought to the season pass and the wardrobe.
struct PassGain {
  int xp = 0;
  int level = 0;           // after the match
  bool level_up = false;
  int claimable = 0;       // rewards now waiting to be claimed
  int pass_po = 0;         // gold for experience past the pass's last level
  nlohmann::json unlocked = nlohmann::json::array();  // items a statistic rule granted
};

// After a verified match, inside the ledger's open transaction: the
// profile's statistics counted ("games", "wins", "ai_beaten_N" and the
// verifier's counters), the items whose statistic rules they now meet,
// the season's experience and the gold past the pass's end.
class Progression {
 public:
  Progression(Database& db, const LobbyConfig& config, SeasonPass& pass) : _db(db), _config(config), _pass(pass) {}

  // The experience of a match before it is withheld.
  static int match_xp(const LobbyConfig& config, const MatchFacts& m);
  // Nothing when a write failed: the caller rolls its transaction back.
  std::optional<PassGain> after_match(const MatchFacts& m, qint64 now);
  // The gain of an earlier settlement, for a repeated answer: no writes.
  PassGain as_it_stands(qint64 account, int xp, int pass_po, qint64 now);

 private:
  Database& _db;
  const LobbyConfig& _config;
  SeasonPass& _pass;
};

}  // namespace quorne::lobby
