// Watching a relayed match, each game a separate process against a fresh
// lobby server: two games meet in a public room (--auto-create,
// --auto-join-list) and play through the relay; the server verifies and
// stores the match, and each of its two players and a third account then
// watch it back to the end both players saw. And live: a friend of the host
// joins its broadcast in the middle of the match, catches up and ends on the
// host's final state.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <regex>
#include <thread>

#include "game_process.h"
#include "lobby_fixture.h"
#include "match_lines.h"

namespace quorne::test {
namespace {

// The seat a watcher shows at the bottom: under --autoplay its log lines go
// out under that seat's name, the first one "[Name] Le duel commence !".
std::string viewed_as(const std::string& out) {
  const size_t at = out.find("] Le duel commence !");
  if (at == std::string::npos) return {};
  const size_t start = out.rfind('\n', at);
  const size_t open = start == std::string::npos ? 0 : start + 1;
  return out[open] == '[' ? out.substr(open + 1, at - open - 1) : std::string();
}

// The host and the guest of one relayed match, each in its own home, run on
// their own threads; `on_host_line` sees the host's output as it comes.
struct RelayedMatch {
  GameProcess host_home, guest_home;
  GameRun host, guest;

  void play(int port, int clock_rate, const std::vector<std::string>& host_extra,
            const std::function<void(const std::string&)>& on_host_line = {}) {
    for (const GameProcess* g : {&host_home, &guest_home}) g->write_settings("[game]\nwelcome_done=true\n");
    std::vector<std::string> h = {"--auto-create", "--autoplay", "--quit-after-game"};
    h.insert(h.end(), host_extra.begin(), host_extra.end());
    _threads.emplace_back(
        [=, this] { host = host_home.run(game_args(port, "Hote", clock_rate, h), 300, on_host_line); });
    _threads.emplace_back([=, this] {
      guest = guest_home.run(
          game_args(port, "Invite", clock_rate, {"--auto-join-list", "--autoplay", "--quit-after-game"}), 300);
    });
  }
  void wait() {
    for (auto& t : _threads) t.join();
    _threads.clear();
  }
  ~RelayedMatch() { wait(); }
  std::string logs() const { return "--- host\n" + host.out + "\n--- guest\n" + guest.out; }

 private:
  std::vector<std::thread> _threads;
};

TEST(RelayWatchEndToEnd, BothPlayersAndAThirdAccountWatchTheStoredRelayedMatchToItsEnd) {
  LobbyProcess lobby(json{{"min_match_s", 0}});
  ASSERT_TRUE(lobby.start());
  RelayedMatch match;
  match.play(lobby.port, 16, {});
  match.wait();
  ASSERT_TRUE(match.host.finished && match.guest.finished) << match.logs();
  // One match, stored once: both sides are paid for the same id.
  const json host_reward = json::parse(line_after(match.host.out, "[Hote] RÉCOMPENSE : "), nullptr, false);
  const json guest_reward = json::parse(line_after(match.guest.out, "[Invite] RÉCOMPENSE : "), nullptr, false);
  const int64_t id = JsonRead::int64(host_reward, "match", 0);
  ASSERT_GT(id, 0) << match.logs() << lobby.log().toStdString();
  EXPECT_EQ(JsonRead::int64(guest_reward, "match", 0), id) << match.logs();
  // The host sits in seat 0, the guest in seat 1: both tell the same end.
  const MatchEnd original = played_end(match.host.out, "Hote", 0);
  ASSERT_GE(original.turns, 1) << match.logs();
  EXPECT_EQ(played_end(match.guest.out, "Invite", 1), original) << match.logs();
  const std::string fingerprint = line_after(match.host.out, "[Battle] empreinte ");
  ASSERT_EQ(fingerprint.size(), 16u) << match.logs();
  EXPECT_EQ(line_after(match.guest.out, "[Battle] empreinte "), fingerprint) << match.logs();

  // Each player from her own home (her account's token), her own seat at the
  // bottom; then a stranger, who sees one of the two players' seats.
  GameProcess stranger;
  struct Viewer {
    const GameProcess* home;
    std::string name;
    std::vector<std::string> seen_as;
  };
  const std::vector<Viewer> viewers = {{&match.host_home, "Hote", {"Hote"}},
                                       {&match.guest_home, "Invite", {"Invite"}},
                                       {&stranger, "Relecteur", {"Hote", "Invite"}}};
  for (const auto& [home, name, seen_as] : viewers) {
    SCOPED_TRACE(name);
    const GameRun watched = home->run(
        game_args(lobby.port, name, 20, {"--autoplay", "--watch-replay=" + std::to_string(id), "--quit-after-game"}),
        240);
    ASSERT_TRUE(watched.finished) << watched.out;
    EXPECT_EQ(watched.exit_code, 0) << watched.err;
    EXPECT_NE(std::find(seen_as.begin(), seen_as.end(), viewed_as(watched.out)), seen_as.end()) << watched.out;
    EXPECT_EQ(watched_end(watched.out), original) << watched.out;
    EXPECT_EQ(line_after(watched.out, "[Battle] empreinte "), fingerprint) << watched.out;
    EXPECT_EQ(watched.out.find("[replay] action refusée"), std::string::npos) << watched.out;
    EXPECT_EQ(watched.out.find("RÉCOMPENSE"), std::string::npos) << "watching is no match played";
  }
}

// The host broadcasts its relayed match; once it is well under way (a few
// dozen of its own log lines), a game that names it with --spectate= asks it
// as a friend (the host accepts by itself) and joins.
TEST(RelayWatchEndToEnd, AFriendOfTheHostJoinsItsRelayedMatchMidwayAndEndsOnTheSameState) {
  LobbyProcess lobby(json{{"min_match_s", 0}});
  ASSERT_TRUE(lobby.start());
  std::atomic<int> host_lines{0};
  RelayedMatch match;
  match.play(lobby.port, 6, {"--auto-accept"}, [&](const std::string& line) {
    if (line.starts_with("[Hote] ")) ++host_lines;
  });
  for (int waited = 0; waited < 1200 && host_lines < 40; ++waited) QThread::msleep(100);
  GameRun watched;
  GameProcess spectator;
  const bool midway = host_lines >= 40;
  if (midway)
    watched = spectator.run(game_args(lobby.port, "Regard", 20, {"--spectate=Hote", "--autoplay", "--quit-after-game"}),
                            300);
  match.wait();
  ASSERT_TRUE(midway) << match.logs() << lobby.log().toStdString();
  ASSERT_TRUE(match.host.finished && match.guest.finished) << match.logs();
  ASSERT_TRUE(watched.finished) << watched.out;
  // Joined while the match was played, with the actions so far to catch up.
  std::smatch m;
  const std::string caught = line_after(watched.out, "[replay] en direct : ");
  ASSERT_TRUE(std::regex_match(caught, m, std::regex(R"((\d+) actions à rattraper)"))) << watched.out;
  EXPECT_GE(std::stoi(m[1]), 1);
  const MatchEnd original = played_end(match.host.out, "Hote", 0);
  ASSERT_GE(original.turns, 1) << match.logs();
  EXPECT_EQ(watched_end(watched.out), original) << watched.out;
  const std::string fingerprint = line_after(match.host.out, "[Battle] empreinte ");
  ASSERT_EQ(fingerprint.size(), 16u) << match.logs();
  EXPECT_EQ(line_after(match.guest.out, "[Battle] empreinte "), fingerprint) << match.logs();
  EXPECT_EQ(line_after(watched.out, "[Battle] empreinte "), fingerprint) << watched.out;
  EXPECT_EQ(watched.out.find("[replay] action refusée"), std::string::npos) << watched.out;
}

}  // namespace
}  // namespace quorne::test
