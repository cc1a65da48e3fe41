// kill -9 during a burst of honest reports: after the restart nothing that
// was answered is lost, and nothing is paid twice.
#include <gtest/gtest.h>

#include <QSqlDatabase>
#include <QSqlQuery>

#include "lobby_fixture.h"
#include "verifier_fixture.h"

namespace quorne::test {
namespace {

int64_t db_value(const QString& data, const QString& sql) {
  int64_t n = -1;
  {
    auto db = QSqlDatabase::addDatabase("QSQLITE", "durable");
    db.setDatabaseName(data + "/lobby.sqlite");
    if (db.open()) {
      QSqlQuery q(db);
      if (q.exec(sql) && q.next()) n = q.value(0).toLongLong();
    }
  }
  QSqlDatabase::removeDatabase("durable");
  return n;
}

TEST(LobbyResultsDurability, Kill9DuringABurstOfReportsLosesAndDoublesNothing) {
  // A verifier that takes its time, so the kill finds verifications under way.
  QTemporaryDir bin;
  const QString slow = bin.path() + "/slow-quorne";
  {
    QFile f(slow);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray("#!/bin/sh\nsleep 0.3\nexec \"") + QUORNE_LAUNCHER_PATH + "\" \"$@\"\n");
    f.close();
    f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
  }
  LobbyProcess lobby({{"min_match_s", 0}, {"verifier_children", 4}, {"verifier", slow.toStdString()},
                      {"other_burst", 100000}, {"other_rate", 100000}});
  ASSERT_TRUE(lobby.start());
  WireClient c;
  ASSERT_TRUE(c.connect(lobby.port));
  json w = c.hello("Endurant");
  ASSERT_EQ(JsonRead::text(w, "t"), "welcome");

  // Tickets first (each answered before the next is asked, so none replaces
  // another: one ticket per mode is open at a time, so each is reported at once).
  constexpr int MATCHES = 24;
  int rewarded = 0;
  std::vector<json> reports;
  for (int i = 0; i < MATCHES; ++i) {
    c.send({{"t", "match_start"}, {"mode", "ai"}, {"difficulty", 0}});
    std::optional<json> t;
    while (auto m = c.next()) {
      rewarded += type_of(m) == "reward";
      ASSERT_NE(type_of(m), "match_rejected") << m->dump();
      if (type_of(m) == "match_ticket") {
        t = m;
        break;
      }
    }
    ASSERT_TRUE(t);
    const int64_t seed = JsonRead::int64(*t, "seed");
    const int first = JsonRead::integer(*t, "first");
    auto m = testing::play_ai_match(seed, first, 1, 0, {.level = 1});
    const bool won = JsonRead::integer(m.expect, "winner") == 0;
    // Reported right away: the next match_start would replace this ticket.
    c.send({{"t", "report_ai"}, {"won", won}, {"game_version", QUORNE_VERSION}, {"ticket", JsonRead::text(*t, "id")},
            {"me", 0}, {"duration", 100}, {"replay", {{"actions", m.job["actions"]}}}});
    reports.push_back(m.job);
  }
  // Kill while verifications are still under way.
  for (; rewarded < MATCHES / 3; ++rewarded) ASSERT_TRUE(c.next_of("reward", 60000)) << rewarded;
  lobby.kill9();
  while (auto m = c.next(300)) rewarded += type_of(m) == "reward";

  ASSERT_TRUE(lobby.start());
  lobby.stop();
  const int64_t matches = db_value(lobby.data, "SELECT COUNT(*) FROM matches");
  EXPECT_GE(matches, rewarded) << "every answered report is on disk";
  EXPECT_LT(matches, MATCHES) << "the kill came while reports were being verified";
  EXPECT_EQ(db_value(lobby.data, "SELECT COUNT(*) FROM rewards"), matches) << "one payment per match";
  EXPECT_EQ(db_value(lobby.data, "SELECT COUNT(*) FROM tickets WHERE state = 'settled'"), matches);
  EXPECT_EQ(db_value(lobby.data, "SELECT gold FROM accounts"), db_value(lobby.data, "SELECT SUM(po) FROM rewards"))
      << "the balance is the sum of what was paid";
  EXPECT_EQ(db_value(lobby.data, "SELECT COUNT(*) FROM (SELECT ticket FROM matches GROUP BY ticket HAVING COUNT(*) > 1)"), 0);
  // The pass moved with the gold: one match each, its experience once.
  EXPECT_EQ(db_value(lobby.data, "SELECT SUM(games) FROM pass"), matches);
  EXPECT_EQ(db_value(lobby.data, "SELECT SUM(xp) FROM pass"), db_value(lobby.data, "SELECT SUM(xp) FROM rewards"));
  EXPECT_GT(db_value(lobby.data, "SELECT SUM(xp) FROM pass"), 0);
}

}  // namespace
}  // namespace quorne::test
