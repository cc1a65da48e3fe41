// Relayed matches verified from the server's own relay log: both members
// rewarded once; a report the log does not bear out is refused.
#include <gtest/gtest.h>

#include <QSqlDatabase>
#include <QSqlQuery>

#include "lobby_fixture.h"
#include "verifier_fixture.h"

namespace quorne::test {
namespace {

// The host is seat 0 and the guest seat 1. The seed and first player come from the server's
// ticket, and the match must be generated from them for the relayed actions to fit the server's
// replay.
struct Meeting {
  WireClient host, guest;
  int64_t seed = 0;
  int first = 0;
};

// Fills the caller's Meeting instead of returning one, because the ASSERT_ macros need a function
// returning void.
void meet_with_ticket(LobbyProcess& lobby, Meeting& m) {
  ASSERT_TRUE(m.host.connect(lobby.port));
  ASSERT_TRUE(m.guest.connect(lobby.port));
  ASSERT_EQ(JsonRead::text(m.host.hello("Hote"), "t"), "welcome");
  ASSERT_EQ(JsonRead::text(m.guest.hello("Invite"), "t"), "welcome");
  m.host.send({{"t", "create_room"}, {"name", ""}});
  auto room = m.host.next_of("room");
  ASSERT_TRUE(room);
  m.guest.send({{"t", "join_room"}, {"room", (*room)["room"]["id"]}});
  ASSERT_TRUE(m.guest.next_of("room"));
  // The host is sent the room again when the guest joins. Seeing it shows that both are in before
  // the match is started.
  ASSERT_TRUE(m.host.next_of("room"));
  m.host.send({{"t", "match_start"}, {"mode", "pvp"}, {"difficulty", 0}});
  auto t = m.host.next_of("match_ticket");
  ASSERT_TRUE(t);
  m.seed = JsonRead::int64(*t, "seed");
  m.first = JsonRead::integer(*t, "first");
}

// Plays the generated match through the relay as the two games would: the
// guest's requests reach the host before the host answers them.
void relay_match(Meeting& m, const json& events, size_t count) {
  m.host.send({{"t", "relay"}, {"kind", "_start"}, {"args", json::array({m.seed, m.first, "Hote", 1, "Invite", json::object()})}});
  // Waiting for the other side after each send fixes the order in the server's log. Host and guest
  // use separate connections, and without the wait their messages could be logged in another order
  // than they were played.
  ASSERT_TRUE(m.guest.next_of("relay"));
  // A count below the number of events leaves the log broken off in the middle; a larger one
  // simply stops at the last event.
  for (size_t i = 0; i < count && i < events.size(); ++i) {
    const json& e = events[i];
    const std::string tag = e[0].get<std::string>();
    // The tag decides who speaks: "q" is a request from the guest, "r" the host's refusal of it,
    // and the rest are actions the host applies, sent with the player and the action.
    if (tag == "q") {
      m.guest.send({{"t", "relay"}, {"kind", "_request"}, {"args", json::array({e[1]})}});
      ASSERT_TRUE(m.host.next_of("relay")) << i;
    } else if (tag == "r") {
      m.host.send({{"t", "relay"}, {"kind", "_reject"}, {"args", json::array()}});
      ASSERT_TRUE(m.guest.next_of("relay")) << i;
    } else {
      m.host.send({{"t", "relay"}, {"kind", "_apply"}, {"args", json::array({e[1], e[2]})}});
      ASSERT_TRUE(m.guest.next_of("relay")) << i;
    }
  }
}

// Host and guest send the very same body, "me" of 0 included, so the server has to tell the two
// members apart by their connection.
json report(const std::string& winner) {
  return {{"t", "report_pvp"}, {"winner", winner}, {"game_version", QUORNE_VERSION}, {"me", 0}};
}

std::string side(int winner) { return winner == 0 ? "host" : winner == 1 ? "guest" : "draw"; }

// Gives -1 when the database does not open or the query fails, a value no test expects. A SUM over
// no rows is NULL in SQL and reads as 0.
int db_count(const QString& data, const QString& sql) {
  int n = -1;
  {
    // The inner block ends the lives of db and q before removeDatabase, which Qt requires: a
    // connection must not be removed while objects still use it.
    auto db = QSqlDatabase::addDatabase("QSQLITE", "count");
    db.setDatabaseName(data + "/lobby.sqlite");
    if (db.open()) {
      QSqlQuery q(db);
      if (q.exec(sql) && q.next()) n = q.value(0).toInt();
    }
  }
  QSqlDatabase::removeDatabase("count");
  return n;
}

TEST(LobbyRelayedResults, BothMembersAreRewardedOnceFromTheRelayLog) {
  // relay_match sends a whole match without pauses, much faster than people play, hence the high
  // relay figures.
  LobbyProcess lobby(json{{"min_match_s", 0}, {"relay_burst", 100000}, {"relay_rate", 100000}});
  ASSERT_TRUE(lobby.start());
  Meeting m;
  meet_with_ticket(lobby, m);
  // The match contains refused requests as well, so the verifier must get through a log that holds
  // more than applied actions.
  auto played = testing::play_pvp_match(m.seed, m.first, {.level = 1, .bogus_every = 7});
  relay_match(m, played.job["events"], played.job["events"].size());
  const int winner = JsonRead::integer(played.expect, "winner", -1);
  m.host.send(report(side(winner)));
  m.guest.send(report(side(winner)));
  auto rh = m.host.next_of("reward", 60000);
  auto rg = m.guest.next_of("reward", 60000);
  ASSERT_TRUE(rh) << lobby.log().toStdString();
  ASSERT_TRUE(rg);
  EXPECT_EQ(JsonRead::int64(*rh, "match"), JsonRead::int64(*rg, "match")) << "one verified match";
  EXPECT_GT(JsonRead::integer(*rh, "po"), 0);
  // Both members' pass moves on; the loser's experience is a loss's.
  const int xp_h = JsonRead::integer(*rh, "xp"), xp_g = JsonRead::integer(*rg, "xp");
  EXPECT_GT(xp_h, 0);
  EXPECT_GT(xp_g, 0);
  // Winner 2 is a draw, where both members may rightly get the same experience.
  if (winner != 2) EXPECT_NE(xp_h, xp_g) << "a win and a loss";
  // A second report answers the same and pays nothing more.
  const int64_t gold = JsonRead::int64(*rh, "gold");
  m.host.send(report(side(winner)));
  auto again = m.host.next_of("reward", 60000);
  ASSERT_TRUE(again);
  EXPECT_EQ(JsonRead::int64(*again, "gold"), gold);
  EXPECT_EQ(JsonRead::integer(*again, "xp"), xp_h);
  lobby.stop();
  EXPECT_EQ(db_count(lobby.data, "SELECT COUNT(*) FROM matches"), 1);
  EXPECT_EQ(db_count(lobby.data, "SELECT COUNT(*) FROM rewards"), 2);
  // The third report must not show in the totals: the accounts together hold just the two
  // payments, one for each member.
  EXPECT_EQ(db_count(lobby.data, "SELECT SUM(gold) FROM accounts"),
            JsonRead::integer(*rh, "po") + JsonRead::integer(*rg, "po"));
  EXPECT_EQ(db_count(lobby.data, "SELECT SUM(xp) FROM pass"), xp_h + xp_g) << "each member's experience once";
  EXPECT_EQ(db_count(lobby.data, "SELECT SUM(games) FROM pass"), 2);
}

TEST(LobbyRelayedResults, ReportsTheLogDoesNotBearOutAreRefused) {
  LobbyProcess lobby(json{{"min_match_s", 0}, {"relay_burst", 100000}, {"relay_rate", 100000}});
  ASSERT_TRUE(lobby.start());
  Meeting m;
  meet_with_ticket(lobby, m);
  auto played = testing::play_pvp_match(m.seed, m.first, {.level = 1});
  // The host stops relaying half way and claims the guest conceded.
  relay_match(m, played.job["events"], played.job["events"].size() / 2);
  // The guest is still in the room and the log stops before the match ends, so nothing on the
  // server supports the claimed win.
  m.host.send(report("host"));
  auto r = m.host.next_of("match_rejected", 60000);
  ASSERT_TRUE(r) << lobby.log().toStdString();
  lobby.stop();
  EXPECT_EQ(db_count(lobby.data, "SELECT COUNT(*) FROM matches"), 0);
  EXPECT_GE(db_count(lobby.data, "SELECT COUNT(*) FROM rejections"), 1);
  EXPECT_EQ(db_count(lobby.data, "SELECT SUM(gold) FROM accounts"), 0);
}

// A report with no relayed match of the reporter's behind it: refused, and
// the refusal kept in the database like any other (with no ticket to name).
TEST(LobbyRelayedResults, AReportWithNoRelayedMatchIsRefusedAndTheRefusalKept) {
  struct Case {
    const char* what;
    bool met;  // in a room with a pvp ticket, nothing relayed
  };
  // Each case starts its own server with a fresh database, so the refusal counted at the end
  // belongs to that case alone.
  for (const Case& k : {Case{"no room", false}, Case{"a ticket, no match started", true}}) {
    SCOPED_TRACE(k.what);
    LobbyProcess lobby(json{{"min_match_s", 0}});
    ASSERT_TRUE(lobby.start());
    Meeting m;
    if (k.met) {
      meet_with_ticket(lobby, m);
    } else {
      ASSERT_TRUE(m.host.connect(lobby.port));
      ASSERT_EQ(JsonRead::text(m.host.hello("Hote"), "t"), "welcome");
    }
    m.host.send(report("host"));
    ASSERT_TRUE(m.host.next_of("match_rejected", 60000)) << lobby.log().toStdString();
    lobby.stop();
    EXPECT_EQ(db_count(lobby.data, "SELECT COUNT(*) FROM rejections WHERE ticket = ''"), 1)
        << lobby.log().toStdString();
    EXPECT_EQ(db_count(lobby.data, "SELECT COUNT(*) FROM matches"), 0);
  }
}

TEST(LobbyRelayedResults, TheLeaverComesFromTheServersOwnRecord) {
  LobbyProcess lobby(json{{"min_match_s", 0}, {"relay_burst", 100000}, {"relay_rate", 100000}});
  ASSERT_TRUE(lobby.start());
  Meeting m;
  meet_with_ticket(lobby, m);
  auto played = testing::play_pvp_match(m.seed, m.first, {.level = 1});
  relay_match(m, played.job["events"], played.job["events"].size() / 2);
  m.guest.send({{"t", "leave_room"}});
  // The host must hear of the departure before reporting. Otherwise its report could reach the
  // server first, while the guest still counts as present, and be refused as in the test of the
  // half-relayed match.
  ASSERT_TRUE(m.host.next_of("peer_left"));
  m.host.send(report("host"));
  auto r = m.host.next_of("reward", 60000);
  ASSERT_TRUE(r) << "the guest left: the host wins " << lobby.log().toStdString();
}

// The stored replay of a relayed match, as a third account fetches it.
json fetch_replay(LobbyProcess& lobby, int64_t id) {
  // Any failure, from the connection to a missing answer, gives a null json; the callers check
  // is_object before they read from it.
  WireClient viewer;
  if (!viewer.connect(lobby.port) || JsonRead::text(viewer.hello("Spectateur"), "t") != "welcome") return json();
  viewer.send({{"t", "replay"}, {"id", id}});
  auto r = viewer.next_of("replay");
  return r ? *r : json();
}

TEST(LobbyRelayedResults, TheReplayOfARelayedMatchIsTheServersOwnRecord) {
  LobbyProcess lobby(json{{"min_match_s", 0}, {"relay_burst", 100000}, {"relay_rate", 100000}});
  ASSERT_TRUE(lobby.start());
  Meeting m;
  meet_with_ticket(lobby, m);
  auto played = testing::play_pvp_match(m.seed, m.first, {.level = 1, .bogus_every = 5});
  relay_match(m, played.job["events"], played.job["events"].size());
  const int winner = JsonRead::integer(played.expect, "winner", -1);
  // Only the host reports here, and that is enough for the match to be verified and its replay
  // stored.
  m.host.send(report(side(winner)));
  auto rh = m.host.next_of("reward", 60000);
  ASSERT_TRUE(rh) << lobby.log().toStdString();
  const json r = fetch_replay(lobby, JsonRead::int64(*rh, "match"));
  ASSERT_TRUE(r.is_object());
  EXPECT_EQ(JsonRead::int64(r, "seed", -1), m.seed);
  EXPECT_EQ(JsonRead::integer(r, "first", -1), m.first);
  EXPECT_EQ(r["names"], json::array({"Hote", "Invite"})) << "the accounts' names, not the relayed ones";
  EXPECT_EQ(r["avatars"], json::array({1, 1}));
  EXPECT_EQ(r["bonus"], json::object());
  EXPECT_EQ(JsonRead::text(r, "game"), QUORNE_VERSION);
  // Only what the host applied: the refused requests are not in it.
  EXPECT_EQ(r["actions"], played.expect["actions"]);
}

TEST(LobbyRelayedResults, TheReplayOfAMatchALeaverEndedHoldsNoConcession) {
  LobbyProcess lobby(json{{"min_match_s", 0}, {"relay_burst", 100000}, {"relay_rate", 100000}});
  ASSERT_TRUE(lobby.start());
  Meeting m;
  meet_with_ticket(lobby, m);
  auto played = testing::play_pvp_match(m.seed, m.first, {.level = 1});
  const json& events = played.job["events"];
  // The same figure bounds the relaying and the expected list below. With 41 events it is 20, so
  // events 0 to 19 are sent.
  const size_t half = events.size() / 2;
  relay_match(m, events, half);
  m.guest.send({{"t", "leave_room"}});
  ASSERT_TRUE(m.host.next_of("peer_left"));
  m.host.send(report("host"));
  auto rh = m.host.next_of("reward", 60000);
  ASSERT_TRUE(rh) << lobby.log().toStdString();
  const json r = fetch_replay(lobby, JsonRead::int64(*rh, "match"));
  ASSERT_TRUE(r.is_object());
  // Every applied action relayed before the guest left, and nothing else.
  json applied = json::array();
  // Requests and refusals are left out, and each applied action is encoded in the form the replay
  // uses. The exact comparison then also rules out a concession added at the end for the guest who
  // left.
  for (size_t i = 0; i < half; ++i)
    if (events[i][0] == "a") applied.push_back(MatchCheck::encode(events[i][1].get<int>(), events[i][2]));
  EXPECT_EQ(r["actions"], applied);
}

}  // namespace
}  // namespace quorne::test
