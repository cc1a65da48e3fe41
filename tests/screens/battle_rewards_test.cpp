// A match against the computer with the lobby online (a scripted server):
// the ticket's seed starts the match, the report carries the ticket, the
// reward reaches the end screen with its coins and the pass toasts, a
// refusal shows red, an unlock earned during the match is revealed only
// after it, and the battle stands on the board of the player's look; with
// --quit-after-game the game quits once the report's answer has come.
#include <gtest/gtest.h>

#include "../services/lobby_test_support.h"
#include "battle_input_support.h"
#include <algorithm>

#include <QTimer>

#include "core/cosmetics.h"
#include "screens/battle/battle_layout.h"
#include "services/lobby.h"
#include "ui/reward_fx.h"

namespace quorne {
namespace {

using nlohmann::json;
using test::BattleDriver;
using test::BattleGame;

class BattleRewardsTest : public ::testing::Test {
 protected:
  void SetUp() override { Services::time_scale()->set_speed_up_held(true); }
  void TearDown() override { Services::time_scale()->set_speed_up_held(false); }

  void go_online() {
    Settings* s = Services::settings();
    s->player_name = "Alice";
    s->server_address = "127.0.0.1";
    s->server_port = server.port();
    Services::lobby()->connect_to_server();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !server.received.empty(); }, 5000));
    server.welcome();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Services::lobby()->online; }, 5000));
  }
  const json* last_sent(const std::string& t) const {
    for (auto it = server.received.rbegin(); it != server.received.rend(); ++it)
      if (JsonRead::text(*it, "t") == t) return &*it;
    return nullptr;
  }
  // Steps the game until cond, letting the sockets work in between.
  bool until(const std::function<bool()>& cond, int steps = 400) { return d.run_until(cond, steps); }

  BattleGame game;
  BattleDriver d{game};
  test::ScriptedServer server;
};

TEST_F(BattleRewardsTest, TheTicketsSeedPlaysAndTheRewardReachesTheEndScreen) {
  ASSERT_NO_FATAL_FAILURE(go_online());
  d.open(1, 0, 7);
  ASSERT_TRUE(until([&] { return last_sent("match_start") != nullptr; }));
  server.send({{"t", "match_ticket"}, {"id", "TK-1"}, {"seed", 4242}, {"first", 1}});
  ASSERT_TRUE(until([&] { return d.c->started(); }));
  EXPECT_EQ(d.c->seed(), 4242) << "the ticket's seed, not the local one";
  EXPECT_EQ(d.c->first(), 1);
  EXPECT_EQ(d.c->ticket(), "TK-1");

  // The computer concedes: the match is over, its end screen opens.
  d.c->gs.concede(d.c->opp());
  d.screen->show_game_over(d.c->me());
  BattleGame::flush();
  ASSERT_TRUE(until([&] { return last_sent("report_ai") != nullptr; }));
  const json report = *last_sent("report_ai");
  EXPECT_EQ(JsonRead::text(report, "ticket"), "TK-1");
  EXPECT_EQ(JsonRead::integer(report, "difficulty"), 1);
  EXPECT_EQ(JsonRead::int64(JsonRead::member(report, "replay"), "seed", -1), 4242);

  server.send({{"t", "reward"}, {"gold", 125}, {"po", 75}, {"bonus", 50}, {"pass_po", 20}, {"xp", 140},
               {"level", 4}, {"level_up", true}, {"claimable", 1}, {"ticket", "TK-1"}});
  BattleGameOver* over = d.screen->game_over();
  ASSERT_NE(over, nullptr);
  ASSERT_TRUE(until([&] { return !over->reward_line().isEmpty(); }, 100));
  RewardFx* fx = Services::lobby()->fx;
  EXPECT_EQ(Services::lobby()->gold(), 125);
  EXPECT_EQ(over->reward_line().toStdString(),
            Loc::tf("+%d PO", {95}) + "  ·  " + Loc::tf("dont %d de 1re victoire du jour", {50}) + "  ·  " +
                Loc::tf("+%d XP de passe (niveau %d)", {140, 4}));
  EXPECT_GT(fx->coins_flying(), 0);
  EXPECT_TRUE(Services::lobby()->result_queue.empty())
      << "answered: no longer kept " << Services::lobby()->result_queue.size() << " "
      << (Services::lobby()->result_queue.empty() ? "" : Services::lobby()->result_queue[0].message.dump().substr(0, 300));
  d.run_until([] { return false; }, 6);
  d.shot("rewards_game_over_coins.png");  // the row, coins in flight, the two pass toasts

  server.send({{"t", "match_rejected"}, {"msg", "Partie non validée : ticket déjà utilisé."}, {"ticket", "TK-0"}});
  d.run_until([] { return false; }, 20);
  d.shot("rewards_refusal_toast.png");
}

TEST_F(BattleRewardsTest, AnUnlockDuringTheMatchIsRevealedAfterItsEnd) {
  ASSERT_NO_FATAL_FAILURE(go_online());
  d.open(1, 0, 7);
  ASSERT_TRUE(until([&] { return last_sent("match_start") != nullptr; }));
  server.send({{"t", "match_ticket"}, {"id", "TK-2"}, {"seed", 99}, {"first", 0}});
  ASSERT_TRUE(until([&] { return d.c->started(); }));
  RewardFx* fx = Services::lobby()->fx;
  server.send({{"t", "unlocked"}, {"items", json::array({{{"kind", "board"}, {"id", "foret"}},
                                                          {{"kind", "border"}, {"id", "or"}}})}});
  ASSERT_TRUE(until([&] { return fx->queued() == 2; }, 100));
  d.run_until([] { return false; }, 10);
  EXPECT_FALSE(fx->revealing()) << "never during a match";
  d.c->gs.concede(d.c->opp());
  d.screen->show_game_over(d.c->me());
  BattleGame::flush();
  // Once the match is over the reveals come, one after the other.
  ASSERT_TRUE(until([&] { return fx->revealing(); }, 100));
  EXPECT_EQ(fx->queued(), 1);
  d.run_until([] { return false; }, 40);
  d.shot("rewards_reveal.png");
}

struct BoardCase {
  const char* name;
  json board;
  std::string picture;
};

TEST_F(BattleRewardsTest, TheBattleStandsOnTheBoardOfThePlayersLook) {
  const std::vector<BoardCase> cases = {
      {"a catalogue board", "foret", Cosmetics::board_texture("foret")},
      {"the default board", "default", "assets/bg/board.png"},
      {"a board the catalogue lacks", "../../etc", "assets/bg/board.png"},
      {"no board", nullptr, "assets/bg/board.png"},
  };
  Services::settings()->player_name = "Alice";  // the look is a named player's
  for (const BoardCase& k : cases) {
    SCOPED_TRACE(k.name);
    json equipped = json::object();
    if (!k.board.is_null()) equipped["board"] = k.board;
    Services::settings()->cosmetics_cache = {{"equipped", equipped}};
    d.open(1, 0, 7);
    ASSERT_TRUE(until([&] { return d.c->started(); }));
    EXPECT_EQ(d.screen->layout()->background_path().toStdString(), k.picture);
    if (k.board == "foret") d.shot("rewards_cosmetic_board.png");
  }
  EXPECT_EQ(Cosmetics::board_texture("foret"), "assets/cosmetics/board_foret.png");
}

// ---- --quit-after-game

struct QuitCase {
  const char* name;
  bool ticket;                    // the server gives one; else nothing is reported
  std::vector<json> answers;      // said one by one once the report came; "drop" cuts the link
  std::vector<std::string> seen;  // what the game went through, up to its quit
  int cached_gold;                // in the settings' cache at the quit (the welcome's: 40)
};

// The application's loop runs as main() runs it, while the game clock
// stands still: only the answers (or the lack of any report) can end it.
// The server says its next line only once the game has handled the last.
TEST(BattleQuitAfterGame, TheGameQuitsOnceTheReportsAnswerAndItsProfileHaveCome) {
  const json reward = {{"t", "reward"}, {"gold", 125}, {"po", 75}, {"ticket", "TK-1"}};
  const json profile = {{"t", "profile"}, {"profile", {{"name", "Alice"}, {"gold", 125}}}};
  const json refusal = {{"t", "match_rejected"}, {"msg", "Partie non validée : ticket déjà utilisé."}, {"ticket", "TK-1"}};
  const std::vector<QuitCase> cases = {
      {"a reward, then its profile", true, {reward, profile}, {"report", "reward", "profile", "quit"}, 125},
      {"a refusal", true, {refusal}, {"report", "refusal", "quit"}, 40},
      {"the link lost before the answer", true, {"drop"}, {"report", "lost", "quit"}, 40},
      {"the link lost between the reward and its profile", true, {reward, "drop"},
       {"report", "reward", "lost", "quit"}, 40},
      {"nothing reported (no ticket)", false, {}, {"quit"}, 40},
  };
  for (const QuitCase& k : cases) {
    SCOPED_TRACE(k.name);
    BattleGame game;
    BattleDriver d{game};
    Services::time_scale()->set_speed_up_held(true);
    test::ScriptedServer server;
    Settings* s = Services::settings();
    Lobby* lobby = Services::lobby();
    s->player_name = "Alice";
    s->server_address = "127.0.0.1";
    s->server_port = server.port();
    lobby->connect_to_server();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !server.received.empty(); }, 5000));
    server.welcome();
    ASSERT_TRUE(QTest::qWaitFor([&] { return lobby->online; }, 5000));
    d.open(1, 0, 7);
    ASSERT_TRUE(d.run_until([&] { return !server.received.empty() && JsonRead::text(server.received.back(), "t") == "match_start"; }));
    if (k.ticket) server.send({{"t", "match_ticket"}, {"id", "TK-1"}, {"seed", 4242}, {"first", 1}});
    else server.send({{"t", "match_ticket_refused"}});
    ASSERT_TRUE(d.run_until([&] { return d.c->started(); }));
    s->quit_after_game = true;

    std::vector<std::string> seen;
    bool quit = false;
    int gold_at_quit = -1;
    size_t next = 0;
    auto note = [&](const std::string& what) {
      if (quit) return;
      seen.push_back(what);
      // The next line, in a later turn of the loop.
      if (what == "quit" || next >= k.answers.size()) return;
      QTimer::singleShot(0, &server, [&] {
        const json& a = k.answers[next++];
        if (a == "drop") server.drop_peer();
        else server.send(a);
      });
    };
    QObject::connect(server.peer, &QIODevice::readyRead, &server, [&] {
      for (const json& m : server.received)
        if (JsonRead::text(m, "t") == "report_ai" && std::find(seen.begin(), seen.end(), "report") == seen.end())
          note("report");
    });
    QObject::connect(lobby, &Lobby::reward_received, &server, [&](const json&) { note("reward"); });
    QObject::connect(lobby, &Lobby::profile_changed, &server, [&] { note("profile"); });
    QObject::connect(lobby, &Lobby::connection_changed, &server, [&](bool up) {
      if (!up) note("lost");
    });
    QObject::connect(lobby, &Lobby::toast_shown, &server, [&](const QString& text) {
      if (text.startsWith("Partie non validée")) note("refusal");
    });
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, &server, [&] {
      gold_at_quit = JsonRead::integer(s->cosmetics_cache, "gold", -1);
      note("quit");
      quit = true;
    });
    // Only against a hang: the loop would otherwise never end.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    guard.start(60000);
    QTimer::singleShot(0, d.screen, [&] {
      d.c->gs.concede(d.c->opp());
      d.screen->show_game_over(d.c->me());
    });
    EXPECT_EQ(QCoreApplication::exec(), 0) << "the game did not quit";
    EXPECT_EQ(seen, k.seen);
    EXPECT_EQ(gold_at_quit, k.cached_gold);
    s->quit_after_game = false;
    Services::time_scale()->set_speed_up_held(false);
  }
}

}  // namespace
}  // namespace quorne
