#pragma once
// Matches played on a lobby ticket and reported as the game reports them,
// and counts read straight from the server's database file.
#include <QSqlDatabase>
#include <QSqlQuery>

#include "lobby_fixture.h"
#include "verifier_fixture.h"

namespace quorne::test {

struct Played {
  json ticket;
  json report;
  json expect;  // what the verifier must find (winner, stats per seat...)
  int winner = -1;
};

// The ticket's answer, past what the server still had to say about the last match.
inline json ask_ticket(WireClient& c, const std::string& mode, int difficulty) {
  c.send({{"t", "match_start"}, {"mode", mode}, {"difficulty", difficulty}});
  while (auto m = c.next()) {
    if (type_of(m) == "match_ticket" || type_of(m) == "match_ticket_refused") return *m;
  }
  return json();
}

// The report the game sends for a match on `ticket`, the reporter at seat `me`.
inline json ai_report(const json& ticket, int me, int level, int winner, int score, const json& actions) {
  return {{"t", "report_ai"},
          {"won", winner == me},
          {"game_version", QUORNE_VERSION},
          {"ticket", JsonRead::text(ticket, "id")},
          {"me", me},
          {"difficulty", level},
          {"duration", 300},
          {"score", score},
          {"replay",
           {{"seed", JsonRead::int64(ticket, "seed")}, {"first", JsonRead::integer(ticket, "first")}, {"actions", actions}}}};
}

// Plays a match on the ticket's seed and first player, the reporter at
// seat `me`, and writes the report the game would send.
inline Played play_on_ticket(WireClient& c, int level, int me, testing::HumanPlay human = {}) {
  Played p;
  p.ticket = ask_ticket(c, "ai", level);
  EXPECT_EQ(JsonRead::text(p.ticket, "t"), "match_ticket") << p.ticket.dump();
  const int64_t seed = JsonRead::int64(p.ticket, "seed", -1);
  const int first = JsonRead::integer(p.ticket, "first", -1);
  EXPECT_GE(seed, 0);
  EXPECT_LE(seed, 2147483646);
  EXPECT_TRUE(first == 0 || first == 1);
  auto m = testing::play_ai_match(seed, first, 1 - me, level, human);
  p.expect = m.expect;
  p.winner = JsonRead::integer(m.expect, "winner", -1);
  p.report = ai_report(p.ticket, me, level, p.winner, JsonRead::integer(m.expect, "score"), m.job["actions"]);
  return p;
}

inline int64_t db_value(const QString& data, const QString& sql) {
  int64_t n = -1;
  {
    auto db = QSqlDatabase::addDatabase("QSQLITE", "count");
    db.setDatabaseName(data + "/lobby.sqlite");
    if (db.open()) {
      QSqlQuery q(db);
      if (q.exec(sql) && q.next()) n = q.value(0).toLongLong();
    }
  }
  QSqlDatabase::removeDatabase("count");
  return n;
}

inline int db_count(const QString& data, const QString& sql) { return int(db_value(data, sql)); }

}  // namespace quorne::test
