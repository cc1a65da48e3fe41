// The game as a separate process against a fresh lobby server: an autoplay
// match against the computer is verified and stored; the replay the server
// hands to another account rebuilds the very state the game ended on (its
// "empreinte" line); and a spectator who joins the game's live broadcast
// ends on that same state.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <thread>

#include "core/game_state.h"
#include "core/match_check.h"
#include "game_process.h"
#include "lobby_fixture.h"
#include "match_lines.h"

namespace quorne::test {
namespace {

// The match against the computer as an automated run plays it, on the
// faster clock.
std::vector<std::string> autoplay_match(int port, const std::string& name) {
  return game_args(port, name, 20, {"--auto-ai=0", "--autoplay", "--quit-after-game", "--auto-accept"});
}

// The digest of the state that a replay's head and actions rebuild.
std::string digest_of(const json& head, const json& actions) {
  GameState gs;
  gs.setup(JsonRead::integer(head, "first", 0), JsonRead::int64(head, "seed", 0),
           bonus_from_json(JsonRead::object_or_empty(head, "bonus")));
  for (const json& a : actions) MatchCheck::apply_action(gs, JsonRead::as_int(a[0], -1), MatchCheck::decode(a));
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(gs.digest()));
  return hex;
}

// Befriends the game's player (it accepts by itself) and asks to watch its
// match until its broadcast has begun: the broadcast's first message, or
// nothing.
std::optional<json> watch(WireClient& viewer, const std::string& name) {
  std::optional<json> head;
  for (int tries = 0; tries < 600 && !head; ++tries) {
    // Asked again now and then: the game's account may not exist yet.
    if (tries % 10 == 0) viewer.send({{"t", "friend_request"}, {"name", name}});
    viewer.send({{"t", "spectate"}, {"name", name}});
    // Its answer, past the friends lists: the match, or not yet.
    for (auto m = viewer.next(2000); m; m = viewer.next(2000)) {
      const std::string t = JsonRead::text(*m, "t");
      if (t == "spectate") head = m;
      if (t == "spectate" || t == "error") break;
    }
    if (!head) QThread::msleep(100);
  }
  return head;
}

// A fresh server, the game playing its match against the computer on its
// own thread (joined at the latest when the broadcast goes), and a viewer
// watching it: `head` is the broadcast's first message, or nothing.
struct Broadcast {
  LobbyProcess lobby{json{{"min_match_s", 0}}};
  GameProcess game;
  GameRun run;
  WireClient viewer;
  std::optional<json> head;

  // What did not come up ("" when all did): the server, the viewer's login.
  std::string start(const std::string& name) {
    if (!lobby.start()) return "no server";
    _player = std::thread([this, name] { run = game.run(autoplay_match(lobby.port, name), 240); });
    if (!viewer.connect(lobby.port)) return "no connection";
    if (JsonRead::text(viewer.hello("Regard"), "t") != "welcome") return "not welcomed";
    head = watch(viewer, name);
    return {};
  }
  void join() {
    if (_player.joinable()) _player.join();
  }
  ~Broadcast() { join(); }

 private:
  std::thread _player;
};

TEST(ServerReplayEndToEnd, AStoredMatchRebuildsTheStateTheGameEndedOn) {
  LobbyProcess lobby(json{{"min_match_s", 0}});
  ASSERT_TRUE(lobby.start());
  GameProcess game;
  const GameRun run = game.run(autoplay_match(lobby.port, "Joueuse"), 240);
  ASSERT_TRUE(run.finished) << run.out;
  const std::string reward = line_after(run.out, "[Joueuse] RÉCOMPENSE : ");
  ASSERT_FALSE(reward.empty()) << run.out << lobby.log().toStdString();
  const json r = json::parse(reward, nullptr, false);
  const int64_t id = JsonRead::int64(r, "match", 0);
  ASSERT_GT(id, 0) << reward;
  const std::string empreinte = line_after(run.out, "[Battle] empreinte ");
  ASSERT_EQ(empreinte.size(), 16u) << run.out;

  WireClient viewer;
  ASSERT_TRUE(viewer.connect(lobby.port));
  ASSERT_EQ(JsonRead::text(viewer.hello("Regard"), "t"), "welcome");
  viewer.send({{"t", "replay"}, {"id", id}});
  auto replay = viewer.next_of("replay");
  ASSERT_TRUE(replay);
  const json names = JsonRead::array_or_empty(*replay, "names");
  ASSERT_EQ(names.size(), 2u);
  EXPECT_EQ(JsonRead::as_text(names[size_t(JsonRead::integer(*replay, "me", 0, 0, 1))]), "Joueuse");
  EXPECT_EQ(digest_of(*replay, (*replay)["actions"]), empreinte);

  // The game watches it back: the same end, and nothing sent that a match sends.
  GameProcess watcher;
  const GameRun watched = watcher.run({"--headless", "--clock-rate=20", "--", "--server=127.0.0.1",
                                       "--port=" + std::to_string(lobby.port), "--name=Relecteur", "--autoplay",
                                       "--quit-after-game", "--watch-replay=" + std::to_string(id)},
                                      240);
  ASSERT_TRUE(watched.finished) << watched.out;
  EXPECT_EQ(line_after(watched.out, "[Battle] empreinte "), empreinte) << watched.out;
  const std::string end = line_after(watched.out, "[replay] FIN DU REPLAY : ");
  const std::string played = line_after(run.out, "[Joueuse] FIN DE PARTIE : ");
  ASSERT_FALSE(end.empty()) << watched.out;
  // "victoire | tours T | PV a / b" against "vainqueur W | tours T | PV a / b".
  EXPECT_EQ(end.substr(end.find(" | ")), played.substr(played.find(" | "))) << end << " / " << played;
  lobby.stop();
  // The last stats line: one match started, reported and broadcast, the original's.
  const std::string log = lobby.log().toStdString();
  const std::string stats = log.substr(log.rfind("[Stats]"));
  for (const char* counter : {"in.match_start", "in.report_ai", "in.live_start", "replays.sent"}) {
    const size_t at = stats.find(std::string(" ") + counter + "=");
    ASSERT_NE(at, std::string::npos) << counter << " in " << stats;
    const int expected = std::string(counter) == "replays.sent" ? 2 : 1;  // the test's fetch and the watcher's
    EXPECT_EQ(std::atoi(stats.c_str() + at + std::strlen(counter) + 2), expected) << counter << " in " << stats;
  }
}

TEST(ServerReplayEndToEnd, ASpectatorOfTheGamesBroadcastEndsOnItsFinalState) {
  Broadcast b;
  ASSERT_EQ(b.start("Diffuseur"), "");
  json actions = json::array();
  bool ended = false;
  if (b.head) {
    actions = (*b.head)["actions"];
    while (!ended) {
      auto m = b.viewer.next(60000);
      if (!m) break;
      const std::string t = JsonRead::text(*m, "t");
      if (t == "spectate_act") actions.push_back((*m)["a"]);
      ended = t == "spectate_end";
    }
  }
  b.join();
  ASSERT_TRUE(b.head) << "never broadcast: " << b.run.out << b.lobby.log().toStdString();
  ASSERT_TRUE(ended) << b.run.out;
  ASSERT_TRUE(b.run.finished) << b.run.out;
  EXPECT_EQ(JsonRead::integer(*b.head, "view", -1), JsonRead::integer(*b.head, "me", -2));
  const std::string empreinte = line_after(b.run.out, "[Battle] empreinte ");
  ASSERT_EQ(empreinte.size(), 16u) << b.run.out;
  EXPECT_EQ(digest_of(*b.head, actions), empreinte) << actions.size() << " actions seen";
  EXPECT_FALSE(actions.empty());
}

TEST(ServerReplayEndToEnd, ABroadcasterKilledMidMatchEndsItForItsSpectator) {
  Broadcast b;
  ASSERT_EQ(b.start("Diffuseur"), "");
  // A few actions in, the game dies without a word.
  size_t seen = b.head ? (*b.head)["actions"].size() : 0;
  bool ended = false;
  while (b.head && !ended && seen < 10) {
    auto m = b.viewer.next(60000);
    if (!m) break;
    seen += JsonRead::text(*m, "t") == "spectate_act";
    ended = JsonRead::text(*m, "t") == "spectate_end";
  }
  const pid_t pid = b.game.running_pid;
  if (pid > 0 && !ended) ::kill(pid, SIGKILL);
  while (b.head && !ended) {
    auto m = b.viewer.next(20000);
    if (!m) break;
    ended = JsonRead::text(*m, "t") == "spectate_end";
  }
  b.join();
  ASSERT_TRUE(b.head) << b.run.out;
  ASSERT_GE(seen, 10u) << "the match ended first: " << b.run.out;
  EXPECT_TRUE(ended) << "the spectator is told the match is over";
  EXPECT_EQ(b.run.out.find("FIN DE PARTIE"), std::string::npos) << "killed before its end";
}

}  // namespace
}  // namespace quorne::test
