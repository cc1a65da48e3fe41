#pragma once
#include <QString>
#include <optional>

#include <nlohmann/json.hpp>

#include "server/progression.h"
#include "server/season_pass.h"

namespace quorne::lobby {

class Database;
struct LobbyConfig;
struct Ticket;

// The outcome of a verified match for one account, as "reward" tells it.
struct Payout {
  qint64 match = 0;
  qint64 gold = 0;   // the new balance
  int po = 0;        // gold won by the match, the bonus included
  int bonus = 0;     // of which the first win of the day
  PassGain pass;     // experience, level, gold past the pass's end, items unlocked
};

// Verified matches and refused reports in the database. Settling a ticket,
// recording the match, paying the gold, counting the results and the season
// pass's progress is one transaction, committed before the answer leaves;
// a ticket settles once, so a second report never pays twice.
class MatchLedger {
 public:
  MatchLedger(Database& db, const LobbyConfig& config) : _db(db), _config(config), _pass(db), _progression(db, config, _pass) {}

  // A match against the computer, verified: `me` the reporter's seat,
  // `winner` and `score` the verifier's, `duration` in seconds as bounded by
  // the server, `counters` the verifier's statistics of the reporter's
  // seat. Nothing when the ticket was no longer open (spent). `replay` is
  // stored with the match, in the same transaction.
  std::optional<Payout> settle_ai(const Ticket& t, int me, int winner, int score, int turns, const QString& reason,
                                  int duration, const nlohmann::json& counters, const nlohmann::json& replay);
  // A relayed match, verified: the ticket is settled and the match recorded
  // with its replay, once; nothing when the ticket was no longer open.
  std::optional<qint64> record_pvp(const Ticket& t, int winner, int turns, const QString& reason, int duration,
                                   const nlohmann::json& replay);
  // The stored replay of a match as its text, or nothing.
  std::optional<QByteArray> replay(qint64 match) const;
  // One member's gold for a recorded relayed match, paid once: a second call
  // gives the same payout and pays nothing. No gold beyond `pvp_daily_pair_cap`
  // matches a day between the same two players.
  // `conceded`: this member conceded or left; `counters` as for settle_ai.
  std::optional<Payout> pay_pvp(qint64 match, qint64 account, qint64 opponent, int result, int duration, int turns,
                                bool conceded, const nlohmann::json& counters);
  // A refused report: counted, and the reporter's own open ticket is spent.
  void reject(const QString& ticket, qint64 account, const QString& reason, bool spend_ticket);
  int rejections() const;
  enum Result { LOSS = 0, WIN = 1, DRAW = 2 };

 private:
  Database& _db;
  const LobbyConfig& _config;
  SeasonPass _pass;
  Progression _progression;
};

}  // namespace quorne::lobby
