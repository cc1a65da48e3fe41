// The game as a viewer, a separate process against a fresh lobby server:
// its player's "--watch-replay=ID" plays the stored replay of her verified
// match to the original's end (winner, turns, health and the final state's
// fingerprint), and "--spectate=NAME" joins a friend's match while it is
// played, catches up and ends on the broadcaster's final state. Watching
// records, reports and broadcasts nothing: the server's tables keep only the
// matches played.
#include <gtest/gtest.h>

#include <regex>
#include <thread>

#include <QSqlDatabase>
#include <QSqlQuery>

#include "game_process.h"
#include "lobby_fixture.h"
#include "match_lines.h"

namespace quorne::test {
namespace {

// One figure of the server's database (its counters), -1 when unreadable.
int64_t replay_db_value(const QString& data, const QString& sql) {
  int64_t n = -1;
  {
    auto db = QSqlDatabase::addDatabase("QSQLITE", "watch_counts");
    db.setDatabaseName(data + "/lobby.sqlite");
    if (db.open()) {
      QSqlQuery q(db);
      if (q.exec(sql) && q.next()) n = q.value(0).toLongLong();
    }
  }
  QSqlDatabase::removeDatabase("watch_counts");
  return n;
}

// What the server counted: matches, tickets, refused reports, and the
// matches won or lost by the accounts other than the player's.
struct Counters {
  int64_t matches, tickets, rejections, others_played;
  bool operator==(const Counters&) const = default;
};

Counters counters(const LobbyProcess& lobby, const QString& player) {
  return {replay_db_value(lobby.data, "SELECT COUNT(*) FROM matches"), replay_db_value(lobby.data, "SELECT COUNT(*) FROM tickets"),
          replay_db_value(lobby.data, "SELECT COUNT(*) FROM rejections"),
          replay_db_value(lobby.data, "SELECT COALESCE(SUM(wins + losses), 0) FROM accounts WHERE name <> '" + player + "'")};
}

TEST(WatchReplayEndToEnd, ItsPlayerWatchesAStoredMatchToTheOriginalsEnd) {
  LobbyProcess lobby(json{{"min_match_s", 0}});
  ASSERT_TRUE(lobby.start());
  GameProcess player;
  const GameRun played =
      player.run(game_args(lobby.port, "Joueuse", 20, {"--auto-ai=1", "--autoplay", "--quit-after-game"}), 240);
  ASSERT_TRUE(played.finished) << played.out;
  const json reward = json::parse(line_after(played.out, "[Joueuse] RÉCOMPENSE : "), nullptr, false);
  const int64_t id = JsonRead::int64(reward, "match", 0);
  ASSERT_GT(id, 0) << played.out << lobby.log().toStdString();
  const MatchEnd original = played_end(played.out, "Joueuse", 0);
  ASSERT_GE(original.turns, 1) << played.out;
  const std::string fingerprint = line_after(played.out, "[Battle] empreinte ");
  ASSERT_EQ(fingerprint.size(), 16u) << played.out;
  const Counters after_match = counters(lobby, "Joueuse");
  ASSERT_EQ(after_match.matches, 1);
  ASSERT_EQ(after_match.tickets, 1);

  // Its player watches it back from her own home (her account's token): her
  // seat at the bottom, the same winner, turns, health and fingerprint.
  const GameRun watched = player.run(
      game_args(lobby.port, "Joueuse", 20, {"--autoplay", "--watch-replay=" + std::to_string(id), "--quit-after-game"}),
      240);
  ASSERT_TRUE(watched.finished) << watched.out;
  EXPECT_EQ(watched.exit_code, 0) << watched.err;
  EXPECT_EQ(watched_end(watched.out), original) << watched.out;
  EXPECT_EQ(line_after(watched.out, "[Battle] empreinte "), fingerprint) << watched.out;
  EXPECT_EQ(watched.out.find("FIN DE PARTIE"), std::string::npos) << "not a match played";
  EXPECT_EQ(watched.out.find("RÉCOMPENSE"), std::string::npos) << watched.out;
  EXPECT_EQ(watched.out.find("[replay] action refusée"), std::string::npos) << watched.out;
  EXPECT_EQ(counters(lobby, "Joueuse"), after_match) << "watching counted, recorded or reported nothing";
}

// The broadcaster plays on a slower clock; once a wire viewer has seen 30
// of its actions, the game joins with "--spectate=".
TEST(WatchReplayEndToEnd, ASpectatorJoiningMidMatchCatchesUpAndEndsOnTheSameState) {
  LobbyProcess lobby(json{{"min_match_s", 0}});
  ASSERT_TRUE(lobby.start());
  GameProcess broadcaster;
  GameRun played;
  std::thread player([&] {
    played = broadcaster.run(
        game_args(lobby.port, "Diffuseur", 3, {"--auto-ai=1", "--autoplay", "--quit-after-game", "--auto-accept"}),
        400);
  });
  WireClient eye;
  bool connected = eye.connect(lobby.port) && JsonRead::text(eye.hello("Guetteur"), "t") == "welcome";
  size_t seen = 0;
  if (connected) {
    bool watching = false;
    for (int tries = 0; tries < 600 && !watching; ++tries) {
      // Friends only: asked again until the game, once logged in, accepts.
      if (tries % 10 == 0) eye.send({{"t", "friend_request"}, {"name", "Diffuseur"}});
      eye.send({{"t", "spectate"}, {"name", "Diffuseur"}});
      for (auto m = eye.next(2000); m; m = eye.next(2000)) {
        const std::string t = JsonRead::text(*m, "t");
        if (t == "spectate") {
          watching = true;
          seen = JsonRead::array_or_empty(*m, "actions").size();
        }
        if (t == "spectate" || t == "error") break;
      }
      if (!watching) QThread::msleep(100);
    }
    while (watching && seen < 30) {
      auto m = eye.next(60000);
      if (!m) break;
      if (JsonRead::text(*m, "t") == "spectate_act") ++seen;
      if (JsonRead::text(*m, "t") == "spectate_end") break;
    }
  }
  GameRun watched;
  GameProcess spectator;
  if (seen >= 30)
    watched = spectator.run(
        game_args(lobby.port, "Regard", 20, {"--spectate=Diffuseur", "--autoplay", "--quit-after-game"}), 300);
  player.join();
  ASSERT_TRUE(connected);
  ASSERT_GE(seen, 30u) << played.out << lobby.log().toStdString();
  ASSERT_TRUE(played.finished) << played.out;
  ASSERT_TRUE(watched.finished) << watched.out;
  // Joined while the match was played, with the actions so far to catch up.
  std::smatch m;
  const std::string caught = line_after(watched.out, "[replay] en direct : ");
  ASSERT_TRUE(std::regex_match(caught, m, std::regex(R"((\d+) actions à rattraper)"))) << watched.out;
  EXPECT_GE(std::stoi(m[1]), 30);
  const MatchEnd original = played_end(played.out, "Diffuseur", 0);
  ASSERT_GE(original.turns, 1) << played.out;
  EXPECT_EQ(watched_end(watched.out), original) << watched.out;
  const std::string fingerprint = line_after(played.out, "[Battle] empreinte ");
  ASSERT_EQ(fingerprint.size(), 16u) << played.out;
  EXPECT_EQ(line_after(watched.out, "[Battle] empreinte "), fingerprint) << watched.out;
  // One match, the broadcaster's; one ticket; the spectator counted nothing.
  const Counters c = counters(lobby, "Diffuseur");
  EXPECT_EQ(c.matches, 1);
  EXPECT_EQ(c.tickets, 1);
  EXPECT_EQ(c.rejections, 0);
  EXPECT_EQ(c.others_played, 0);
}

}  // namespace
}  // namespace quorne::test
