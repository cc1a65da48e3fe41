// The season pass and the shop through Lobby against the real quorne-lobby:
// claiming one level and then every other one (coins fly between the
// claim's points), buying with enough and with too little gold (the server's
// refusal as a red toast, the gold unchanged), equipping, and the gold the
// client shows always the database's.
#include <QDateTime>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>

#include "core/cosmetics.h"
#include "core/loc.h"
#include "lobby_test_support.h"
#include "services/data_package.h"
#include "services/ui_theme.h"
#include "ui/reward_fx.h"

namespace quorne::test {
namespace {

using nlohmann::json;

class LobbyPassShop : public LobbyTest {
 protected:
  LobbyPassShop() { DataPackage::register_package(QUORNE_BINARY_DIR "/src/app/quorne.rcc"); }

  // Runs statements on the server's database (the server stopped).
  bool db_exec(const QStringList& statements) {
    bool ok = true;
    {
      auto db = QSqlDatabase::addDatabase("QSQLITE", "pass_shop");
      db.setDatabaseName(server.data + "/lobby.sqlite");
      ok = db.open();
      for (const QString& sql : statements) {
        QSqlQuery q(db);
        ok = ok && q.exec(sql);
      }
    }
    QSqlDatabase::removeDatabase("pass_shop");
    return ok;
  }
  qint64 db_gold() { return db_gold_of("Marchand"); }
  qint64 db_gold_of(const QString& name) {
    qint64 g = -1;
    {
      auto db = QSqlDatabase::addDatabase("QSQLITE", "pass_shop");
      db.setDatabaseName(server.data + "/lobby.sqlite");
      if (db.open()) {
        QSqlQuery q(db);
        q.prepare("SELECT gold FROM accounts WHERE name = ?");
        q.addBindValue(name);
        if (q.exec() && q.next()) g = q.value(0).toLongLong();
      }
    }
    QSqlDatabase::removeDatabase("pass_shop");
    return g;
  }
  void online() {
    lobby()->connect_to_server();
    ASSERT_TRUE(wait([&] { return lobby()->online; }, 10000)) << lobby()->last_error.toStdString();
  }
  // The next profile after `before` profile_changed notices.
  bool profile_after(QSignalSpy& spy, int before) { return wait([&] { return spy.count() > before; }, 5000); }

  LobbyProcess server;
};

TEST_F(LobbyPassShop, ClaimBuyAndEquipThroughTheLobby) {
  ASSERT_TRUE(server.start()) << server.log().toStdString();
  start({"--server=127.0.0.1", "--port=" + QString::number(server.port)});
  connect_as("Marchand");
  ASSERT_TRUE(wait([&] { return lobby()->online; }, 10000));
  // The account gets 600 gold and three levels of this season's pass.
  const json season = Cosmetics::local_season(QDateTime::currentSecsSinceEpoch());
  const int n = JsonRead::integer(season, "n");
  const int per_level = JsonRead::integer(season, "xp_per_level", 250);
  ASSERT_GT(n, 0);
  lobby()->disconnect_from_server();
  ASSERT_EQ(server.stop(), 0);
  ASSERT_TRUE(db_exec({"UPDATE accounts SET gold = 600 WHERE name = 'Marchand'",
                       QString("INSERT INTO pass (account, season, xp, games) SELECT id, %1, %2, 3 FROM accounts "
                               "WHERE name = 'Marchand'")
                           .arg(n)
                           .arg(3 * per_level)}));
  server.fixed_port = server.port;
  ASSERT_TRUE(server.start()) << server.log().toStdString();
  ASSERT_NO_FATAL_FAILURE(online());
  EXPECT_EQ(lobby()->gold(), 600);
  EXPECT_EQ(lobby()->claimable_levels(), json::array({1, 2, 3}));

  RewardFx* fx = lobby()->fx;
  QSignalSpy claimed(lobby(), &Lobby::pass_claimed);
  QSignalSpy profiles(lobby(), &Lobby::profile_changed);
  QSignalSpy toasts(lobby(), &Lobby::toast_shown);
  // One level: its gold flies from the tile to the counter.
  int seen = profiles.count();
  lobby()->claim_pass(2, QPointF(400, 500), QPointF(1000, 60));
  ASSERT_TRUE(wait([&] { return claimed.count() == 1; }));
  ASSERT_TRUE(profile_after(profiles, seen));
  EXPECT_GT(fx->coins_flying(), 0);
  EXPECT_EQ(lobby()->gold(), db_gold());
  EXPECT_EQ(lobby()->claimable_levels(), json::array({1, 3}));
  // Then all the others.
  seen = profiles.count();
  lobby()->claim_pass("all");
  ASSERT_TRUE(wait([&] { return claimed.count() == 2; }));
  ASSERT_TRUE(profile_after(profiles, seen));
  EXPECT_EQ(lobby()->claimable_levels(), json::array());
  const int after_claims = lobby()->gold();
  EXPECT_GT(after_claims, 600);
  EXPECT_EQ(after_claims, db_gold());

  // Enough gold: bought, owned, the balance the server's.
  ASSERT_FALSE(lobby()->is_unlocked("board", "taverne"));
  const int price = Cosmetics::price("board", "taverne");
  ASSERT_GT(price, 0);
  ASSERT_LE(price, after_claims);
  seen = profiles.count();
  toasts.clear();
  lobby()->buy("board", "taverne");
  ASSERT_TRUE(profile_after(profiles, seen));
  EXPECT_EQ(lobby()->gold(), after_claims - price);
  EXPECT_EQ(lobby()->gold(), db_gold());
  EXPECT_TRUE(lobby()->is_unlocked("board", "taverne"));
  ASSERT_GE(toasts.count(), 1);
  EXPECT_EQ(toasts[0][0].toString().toStdString(),
            Loc::tf("Achat effectué : « %s »", {Cosmetics::item_name("board", "taverne")}));

  // Too little gold: the server's refusal, in red, and nothing changes.
  const int gold_now = lobby()->gold();
  ASSERT_GT(Cosmetics::price("board", "volcan"), gold_now);
  toasts.clear();
  lobby()->buy("board", "volcan");
  ASSERT_TRUE(wait([&] { return toasts.count() == 1; }));
  EXPECT_EQ(toasts[0][0].toString().toStdString(), Loc::t("Pas assez de PO pour cet achat."));
  EXPECT_EQ(toasts[0][1].value<QColor>(), UITheme::RED);
  EXPECT_EQ(lobby()->gold(), gold_now);
  EXPECT_EQ(db_gold(), gold_now);
  EXPECT_FALSE(lobby()->is_unlocked("board", "volcan"));

  // Equipping shows with the next profile, and is kept for offline runs.
  seen = profiles.count();
  lobby()->equip("board", "taverne");
  ASSERT_TRUE(profile_after(profiles, seen));
  EXPECT_EQ(JsonRead::text(lobby()->my_look(), "board"), "taverne");
  Services::stop();
  start({"--server=127.0.0.1", "--port=9"});
  EXPECT_EQ(JsonRead::text(lobby()->my_look(), "board"), "taverne");
  EXPECT_EQ(lobby()->gold(), gold_now);
}

QCoro::Task<> ask_ticket(Lobby* lobby, json* out, bool* done) {
  *out = co_await lobby->request_ticket("ai", 1);
  *done = true;
}

struct Tampered {
  const char* name;
  bool own_ticket;  // the server's ticket, else one it never gave
  json replay;      // null: none
  const char* text;
};

// Reports a scripted client tampered with, sent by the Lobby: the
// verifier's (or the ticket check's) text as a red toast for 6 s, no gold,
// and the report leaves the queue.
TEST_F(LobbyPassShop, TamperedReportsAreRefusedWithTheServersText) {
  const std::vector<Tampered> cases = {
      {"actions of no match", true, {{"actions", json::array({json::array({99, 99}), "x"})}},
       "Partie non validée : la vérification a échoué."},
      {"a match that never ended", true, {{"actions", json::array()}}, "Partie non validée : la vérification a échoué."},
      {"no record", true, nullptr, "Partie non validée : la vérification a échoué."},
      {"a ticket the server never gave", false, {{"actions", json::array()}},
       "Partie non validée : ticket inconnu ou d'un autre joueur."},
  };
  ASSERT_TRUE(server.start()) << server.log().toStdString();
  start({"--server=127.0.0.1", "--port=" + QString::number(server.port), "--autoplay"});
  connect_as("Tricheur");
  ASSERT_TRUE(wait([&] { return lobby()->online; }, 10000));
  for (const Tampered& k : cases) {
    SCOPED_TRACE(k.name);
    json ticket;
    bool done = false;
    auto task = ask_ticket(lobby(), &ticket, &done);
    ASSERT_TRUE(wait([&] { return done; }));
    ASSERT_FALSE(JsonRead::text(ticket, "id").empty());
    const int gold = lobby()->gold();
    QSignalSpy toasts(lobby(), &Lobby::toast_shown);
    json details = {{"ticket", k.own_ticket ? JsonRead::text(ticket, "id") : std::string("FORGED")},
                    {"me", 0}, {"difficulty", 1}, {"duration", 300}};
    if (!k.replay.is_null()) details["replay"] = k.replay;
    lobby()->report_ai_result(true, details);
    ASSERT_TRUE(wait([&] { return toasts.count() >= 1; }, 30000));
    EXPECT_EQ(toasts[0][0].toString().toStdString(), Loc::t(k.text));
    EXPECT_EQ(toasts[0][1].value<QColor>(), UITheme::RED);
    EXPECT_EQ(toasts[0][2].toDouble(), 6.0);
    EXPECT_EQ(lobby()->gold(), gold);
    EXPECT_TRUE(lobby()->result_queue.empty()) << "answered: dropped";
  }
  EXPECT_EQ(db_gold_of("Tricheur"), 0);
}

}  // namespace
}  // namespace quorne::test
