// The lobby client's connection: framing and hostile lines from a scripted
// server, the greeting and the welcome's order, the attempt's time limit and
// the reconnection delays (real time), tokens per server.
#include <QElapsedTimer>
#include <QSignalSpy>

#include "lobby_test_support.h"
#include "services/lobby_connection.h"
#include "services/ui_theme.h"

namespace quorne::test {
namespace {

using nlohmann::json;

// Plays a server over a loopback socket and checks what the Lobby client sends, how it handles the
// lines it gets, and whether and when it retries a lost or refused link. greet() starts the
// client, waits for its hello and, unless told otherwise, sends the welcome, so most tests begin
// online; tests that need a queue or a state prepared earlier call start() and connect_as()
// themselves. Effects that cross the socket are awaited with wait(), and a numbered "spectators"
// message serves as a fence behind the lines under test. The tests on plain LobbyTest bring their
// own server, or none.
class LobbyScripted : public LobbyTest {
 protected:
  // Connected to a plain scripted server, greeted and (optionally) welcomed.
  void greet(bool welcome = true) {
    start({"--server=127.0.0.1", "--port=" + QString::number(server.port())});
    connect_as("Alice");
    // Read before the first wait, while the attempt is still under way: once the hello is out, the
    // status falls back to "Hors ligne" until the welcome.
    EXPECT_EQ(lobby()->status_text(), "Connexion...");
    // A fatal assertion in a helper leaves the helper alone, not the test; callers wrap greet() in
    // ASSERT_NO_FATAL_FAILURE so that they stop as well.
    ASSERT_TRUE(wait([&] { return !server.received.empty(); })) << "no hello";
    EXPECT_EQ(server.types().front(), "hello");
    if (!welcome) return;
    server.welcome();
    ASSERT_TRUE(wait([&] { return lobby()->online; }));
  }
  void spectators(int n) { server.send({{"t", "spectators"}, {"n", n}}); }
  // The client has handled everything up to a "spectators" n (a marker).
  bool handled_marker(int n) {
    spectators(n);
    // The stream keeps its order, so once n shows, the lines written before it have been dealt
    // with. n must differ from the count already shown, or the wait ends at once and proves
    // nothing.
    return wait([&] { return lobby()->spectators == n; });
  }

  ScriptedServer server;
};

TEST_F(LobbyScripted, HelloCarriesTheProfileAndNoTokenOnAFirstConnection) {
  ASSERT_NO_FATAL_FAILURE(greet(false));
  const json& hello = server.received.front();
  EXPECT_EQ(JsonRead::integer(hello, "version"), Lobby::PROTOCOL_VERSION);
  EXPECT_EQ(JsonRead::text(hello, "name"), "Alice");
  EXPECT_EQ(JsonRead::text(hello, "token"), "");
  EXPECT_FALSE(lobby()->online);
  EXPECT_EQ(lobby()->status_text(), "Hors ligne");  // greeted, not yet welcomed
}

TEST_F(LobbyScripted, AfterTheWelcomeTheStatusGoesOutFirstThenQueuedResults) {
  // greet() would connect too early here: both reports have to be in the queue before the welcome
  // arrives.
  start({"--server=127.0.0.1", "--port=" + QString::number(server.port())});
  // A result of a ticketed match played offline, on this server, and one
  // played on another server, which must not go here.
  lobby()->report_ai_result(true, {{"ticket", "T1"}});
  // Pushed straight into the queue because report_ai_result() files a report under the server the
  // client is pointed at, and this one needs another address.
  lobby()->result_queue.push_back({"10.0.0.9:7778", {{"t", "report_ai"}, {"ticket", "OTHER"}}});
  connect_as("Alice");
  ASSERT_TRUE(wait([&] { return !server.received.empty(); }));
  server.welcome("Alice", "tok-A");
  // Three messages are due: the hello before the welcome, then the status and T1 after it.
  ASSERT_TRUE(wait([&] { return server.received.size() >= 3; }));
  EXPECT_EQ(server.types(), (std::vector<std::string>{"hello", "status", "report_ai"}));
  EXPECT_EQ(JsonRead::text(server.received[1], "status"), "online");
  EXPECT_EQ(JsonRead::text(server.received[2], "ticket"), "T1");
  // Sent, not yet answered: both stay (the other server's is never sent here).
  ASSERT_EQ(lobby()->result_queue.size(), 2u);
  // The queue keeps the order of the reports: T1 at index 0, the other server's at index 1.
  EXPECT_EQ(lobby()->result_queue[1].server, "10.0.0.9:7778");
  // The token is this server's: the official one stays untouched.
  EXPECT_EQ(settings()->token_for_server(false), "tok-A");
  EXPECT_EQ(settings()->account_token, "");
  EXPECT_EQ(JsonRead::text(lobby()->profile, "name"), "Alice");
  // The avatar and the 40 gold come from the profile inside the scripted welcome; the avatar is
  // also copied into the settings.
  EXPECT_EQ(settings()->avatar, 2);
  EXPECT_EQ(lobby()->gold(), 40);
  EXPECT_EQ(lobby()->status_text(), "En ligne");
}

TEST_F(LobbyScripted, MessagesInOneReadAndSplitByteByByteAreHandledInOrder) {
  ASSERT_NO_FATAL_FAILURE(greet());
  QSignalSpy spy(lobby(), &Lobby::spectators_changed);
  // Two encoded messages are joined into one write. Each must raise its own signal, 1 and then 2,
  // rather than the last value standing for both.
  server.write(QByteArray::fromStdString(protocol::WireJson::encode({{"t", "spectators"}, {"n", 1}}) +
                                         protocol::WireJson::encode({{"t", "spectators"}, {"n", 2}})));
  ASSERT_TRUE(wait([&] { return spy.count() == 2; }));
  EXPECT_EQ(spy[0][0].toInt(), 1);
  EXPECT_EQ(spy[1][0].toInt(), 2);
  const std::string line = protocol::WireJson::encode({{"t", "spectators"}, {"n", 3}});
  for (char c : line) {
    // The flush and the short wait push each byte out by itself, so the client has to keep an
    // unfinished line across many reads and act when its line feed arrives.
    server.write(QByteArray(1, c));
    server.peer->flush();
    QTest::qWait(1);
  }
  ASSERT_TRUE(wait([&] { return spy.count() == 3; }));
  EXPECT_EQ(lobby()->spectators, 3);
}

TEST_F(LobbyScripted, HostileLinesAreDroppedAndTheNextLinesStillHandled) {
  ASSERT_NO_FATAL_FAILURE(greet());
  QSignalSpy toasts(lobby(), &Lobby::toast_shown);
  struct Case {
    const char* name;
    QByteArray line;
  };
  // Each line ends with its own line feed, even the truncated JSON, so the marker that follows
  // starts on a fresh line and a failure belongs to the case named in the trace.
  const std::vector<Case> cases = {
      {"invalid UTF-8", QByteArray("{\"t\":\"info\",\"msg\":\"\xff\xfe\"}\n")},
      {"array", "[1,2,3]\n"},
      {"number", "42\n"},
      {"truncated JSON", "{\"t\":\"info\",\"msg\":\n"},
      {"unknown type", "{\"t\":\"no_such_message\"}\n"},
      {"no type", "{\"msg\":\"x\"}\n"},
      {"wrong field types", "{\"t\":\"info\",\"msg\":5}\n"},
      {"spectators as text", "{\"t\":\"spectators\",\"n\":\"many\"}\n"},
      {"huge number", "{\"t\":\"history\",\"total\":1e300,\"rows\":7}\n"},
      {"deep nesting", QByteArray(5000, '[') + "\n"},
      {"welcome without profile", "{\"t\":\"welcome\",\"token\":\"x\"}\n"},
      {"welcome with profile as list", "{\"t\":\"welcome\",\"token\":\"x\",\"profile\":[1]}\n"},
  };
  // The twelve cases use the markers 101 to 112. None repeats, so a count left by an earlier case
  // cannot end a later wait.
  int marker = 100;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server.write(c.line);
    // The marker makes it possible to check that nothing happened without sleeping: when it shows,
    // the hostile line before it has already been read and dropped.
    ASSERT_TRUE(handled_marker(++marker));
    EXPECT_TRUE(lobby()->online);
  }
  EXPECT_EQ(toasts.count(), 0);  // "info" with a wrong-typed text shows nothing
  EXPECT_EQ(lobby()->spectators, marker);
  // "spectators" as text took its default before the marker replaced it.
  EXPECT_EQ(settings()->token_for_server(false), "tok-1");  // the broken welcomes changed nothing
}

TEST_F(LobbyScripted, AHugeLineWithoutLineFeedIsDroppedWithinTheCap) {
  ASSERT_NO_FATAL_FAILURE(greet());
  // 64 MiB without a line feed, then the end of that line and a good one.
  const QByteArray chunk(1 << 20, 'x');
  // 64 chunks of 1 << 20 bytes make the 64 MiB. The peer is tested each time because the loop also
  // waits, and the link could go in the meantime.
  for (int i = 0; i < 64 && server.peer; ++i) {
    // The wait after this write starts once more than 4 MiB is unsent, so at most about 5 MiB
    // piles up on the server's side, and its turns of the event loop let the client read along.
    server.write(chunk);
    while (server.peer && server.peer->bytesToWrite() > (4 << 20)) QTest::qWait(1);
  }
  // This ends the oversized line. The client has to resume right after it: if it were still
  // discarding, the marker would be lost with the rest.
  server.write("\n");
  ASSERT_TRUE(handled_marker(7));
  EXPECT_TRUE(lobby()->online);
}

TEST_F(LobbyScripted, ABurstOfTenThousandLinesIsHandledWithoutALongFrame) {
  ASSERT_NO_FATAL_FAILURE(greet());
  QSignalSpy spy(lobby(), &Lobby::spectators_changed);
  QByteArray burst;
  // The values rise from 1 to 10000, so the last count tells whether the end of the burst was
  // reached, and the number of signals whether a line was skipped or merged.
  for (int i = 1; i <= 10000; ++i) burst += QByteArray::fromStdString(protocol::WireJson::encode({{"t", "spectators"}, {"n", i}}));
  QElapsedTimer t;
  t.start();
  server.write(burst);
  ASSERT_TRUE(wait([&] { return spy.count() == 10000; }, 30000));
  const qint64 ms = t.elapsed();
  EXPECT_EQ(lobby()->spectators, 10000);
  // The times are printed, not asserted: the test depends on the count, the final value and the 30
  // s limit of the wait.
  std::printf("[Test] rafale : 10000 lignes en %lld ms, tranche la plus longue %lld ms\n", (long long)ms,
              (long long)lobby()->connection()->longest_slice_ms());
}

TEST_F(LobbyScripted, AServerThatClosesMidLineLeavesTheClientConsistentAndRetrying) {
  ASSERT_NO_FATAL_FAILURE(greet());
  // Half a message with no line feed. The flush and the 20 ms let it reach the client first, so
  // that the loss finds an unfinished line in its buffer.
  server.write("{\"t\":\"spectators\",\"n\":");
  server.peer->flush();
  QTest::qWait(20);
  server.drop_peer();
  ASSERT_TRUE(wait([&] { return !lobby()->online; }));
  EXPECT_EQ(lobby()->last_error, QString("Serveur injoignable (127.0.0.1:%1).").arg(server.port()));
  EXPECT_TRUE(lobby()->reconnect_planned());
  // More than 5 s left means the ordinary delay was chosen, not the short one that follows a
  // restart notice.
  EXPECT_GT(lobby()->reconnect_remaining_ms(), 5000);
  // The unfinished line must not count as a message, even though the link ended right behind it.
  EXPECT_EQ(lobby()->spectators, 0);
}

TEST_F(LobbyScripted, LosingTheConnectionInARoomClosesItAndRetriesAfterTheDelay) {
  ASSERT_NO_FATAL_FAILURE(greet());
  QSignalSpy closed(lobby(), &Lobby::room_closed);
  server.send({{"t", "room"}, {"room", {{"id", "r1"}, {"name", "Salle"}}}, {"role", "host"}});
  // A non-empty room is what makes the client count as being in one; without this wait the loss
  // could come before the room.
  ASSERT_TRUE(wait([&] { return !lobby()->room.empty(); }));
  QElapsedTimer t;
  t.start();
  server.drop_peer();
  ASSERT_TRUE(wait([&] { return closed.count() == 1; }));
  EXPECT_EQ(closed[0][0].toString(), "Connexion au serveur perdue.");
  EXPECT_TRUE(lobby()->room.empty());
  // connections counts the first link too, so 2 means one retry.
  ASSERT_TRUE(wait([&] { return server.connections == 2; }, 9000));
  // The clock starts just before the drop, and the 100 ms margin allows for a timer that fires
  // slightly early.
  EXPECT_GE(t.elapsed(), Lobby::RECONNECT_DELAY_MS - 100);  // real time, whatever the game clock does
}

TEST_F(LobbyScripted, AfterServerRestartTheClientRetriesQuicklyWithoutClosingTheRoom) {
  ASSERT_NO_FATAL_FAILURE(greet());
  QSignalSpy closed(lobby(), &Lobby::room_closed);
  server.send({{"t", "room"}, {"room", {{"id", "r1"}}}, {"role", "guest"}});
  server.send({{"t", "server_restart"}});
  // The notice must be handled before the drop, since it changes how the loss is treated. The room
  // was sent ahead of it on the same stream, so it is in place by then.
  ASSERT_TRUE(wait([&] { return lobby()->restart_announced(); }));
  QElapsedTimer t;
  t.start();
  server.drop_peer();
  ASSERT_TRUE(wait([&] { return server.connections == 2; }, 4000));
  // The bound sits between the 1.5 s retry and the ordinary delay, which leaves more than 5 s in
  // the other tests, so it tells the two apart.
  EXPECT_LT(t.elapsed(), 3000);
  EXPECT_EQ(closed.count(), 0);
  // The second attempt is greeted, then dropped again: 1.5 s again.
  ASSERT_TRUE(wait([&] { return server.types().size() == 1; }));
  // Measured afresh: the short delay still holds for a second link that was greeted but never
  // welcomed.
  t.restart();
  server.drop_peer();
  ASSERT_TRUE(wait([&] { return server.connections == 3; }, 4000));
  EXPECT_LT(t.elapsed(), 3000);
}

TEST_F(LobbyScripted, ErrorCodesDecideWhetherTheClientRetries) {
  struct Case {
    const char* code;
    bool before_welcome;
    bool stays_connected;
    // False in each row, for two reasons: a refusal at the greeting and "replaced" end the link
    // without a retry, while the other two keep the link, so there is nothing to retry.
    bool retry_planned;
  };
  const std::vector<Case> cases = {
      {"name_taken", true, false, false},   // refused name at the greeting: no retry
      {"name_invalid", true, false, false},
      {"version", true, false, false},
      {"name_taken", false, true, false},   // during a profile change: the link stays
      {"replaced", false, false, false},    // offline for good
      {"rate", false, true, false},         // a toast only
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.code) + (c.before_welcome ? " before welcome" : " online"));
    Services::stop();
    // A server of its own for each case, so that messages and connections of the previous one
    // cannot satisfy this one's waits.
    ScriptedServer s;
    start({"--server=127.0.0.1", "--port=" + QString::number(s.port())});
    QSignalSpy errors(lobby(), &Lobby::server_error);
    QSignalSpy toasts(lobby(), &Lobby::toast_shown);
    connect_as("Alice");
    ASSERT_TRUE(wait([&] { return !s.received.empty(); }));
    if (!c.before_welcome) {
      s.welcome();
      ASSERT_TRUE(wait([&] { return lobby()->online; }));
    }
    s.send({{"t", "error"}, {"code", c.code}, {"msg", "Refusé"}});
    ASSERT_TRUE(wait([&] { return errors.count() == 1; }));
    EXPECT_EQ(errors[0][0].toString(), c.code);
    ASSERT_GE(toasts.count(), 1);
    EXPECT_EQ(toasts[0][1].value<QColor>(), UITheme::RED);
    // The signal may come before the client has finished acting on the error; the pause lets a
    // closed link or a planned retry show before the state is read.
    QTest::qWait(100);
    // A client that was never welcomed cannot be online, whatever the code. "name_taken" shows
    // both sides: offline at the greeting, still online during a profile change.
    EXPECT_EQ(lobby()->online, c.stays_connected && !c.before_welcome);
    EXPECT_EQ(lobby()->reconnect_planned(), c.retry_planned);
    if (std::string(c.code) == "replaced")
      EXPECT_EQ(lobby()->last_error, "Vous êtes connecté depuis une autre fenêtre du jeu.");
  }
}

TEST_F(LobbyScripted, NotLoggedReconnectsAtOnceOnlyTheFirstTime) {
  ASSERT_NO_FATAL_FAILURE(greet(false));
  server.send({{"t", "error"}, {"code", "not_logged"}});
  // The 2 s limit is well under the ordinary delay, so passing means the client reconnected at
  // once. The server's list starts anew with the second link, so a non-empty one holds the new
  // hello.
  ASSERT_TRUE(wait([&] { return server.connections == 2 && !server.received.empty(); }, 2000));
  EXPECT_FALSE(lobby()->reconnect_planned());
  server.send({{"t", "error"}, {"code", "not_logged"}});
  ASSERT_TRUE(wait([&] { return lobby()->reconnect_planned(); }));
  EXPECT_GT(lobby()->reconnect_remaining_ms(), 5000);
  // Long enough for an immediate retry to show up as a third connection.
  QTest::qWait(300);
  EXPECT_EQ(server.connections, 2);  // no hot loop
}

TEST_F(LobbyScripted, MessagesSentWhileTheStreamIsDownVanish) {
  start({"--server=127.0.0.1", "--port=" + QString::number(server.port())});
  lobby()->request_leaderboard();  // offline: dropped
  connect_as("Alice");
  ASSERT_TRUE(wait([&] { return !server.received.empty(); }));
  lobby()->request_friends();  // between the greeting and the welcome: goes out
  ASSERT_TRUE(wait([&] { return server.received.size() == 2; }));
  // The exact list also shows that the leaderboard request was not kept and sent later.
  EXPECT_EQ(server.types(), (std::vector<std::string>{"hello", "get_friends"}));
}

// A run that quits right after its last message closes the link in the
// same turn of the event loop: what was written still reaches the server.
TEST_F(LobbyScripted, MessagesWrittenJustBeforeTheLinkIsClosedStillGoOut) {
  ASSERT_NO_FATAL_FAILURE(greet());
  lobby()->live_act(json::array({0, "e"}));
  lobby()->live_end();
  // No wait stands between the two messages and this call, so they may still sit in the socket's
  // buffer when the link is told to close.
  lobby()->disconnect_from_server();
  EXPECT_FALSE(lobby()->online);
  // Checking for two or more entries also keeps the index size() - 2 below from wrapping around.
  ASSERT_TRUE(wait([&] { return server.types().size() >= 2 && server.types().back() == "live_end"; }))
      << testing::PrintToString(server.types());
  const std::vector<std::string> types = server.types();
  EXPECT_EQ(types[types.size() - 2], "live_act");
}

TEST_F(LobbyScripted, AServerThatAcceptsAndStaysSilentCostsTenSecondsThenARetry) {
  start({"--server=127.0.0.1", "--port=" + QString::number(server.port())});
  QElapsedTimer t;
  t.start();
  connect_as("Alice");
  ASSERT_TRUE(wait([&] { return server.connections == 1; }));
  // The server accepts and never answers, so no socket error ends the attempt; the client's own
  // limit has to. The extra 3 s is slack for the wait.
  ASSERT_TRUE(wait([&] { return lobby()->reconnect_planned(); }, LobbyConnection::ATTEMPT_LIMIT_MS + 3000));
  EXPECT_GE(t.elapsed(), LobbyConnection::ATTEMPT_LIMIT_MS - 100);
  EXPECT_FALSE(lobby()->online);
  EXPECT_FALSE(lobby()->connecting());
  EXPECT_EQ(lobby()->last_error, QString("Serveur injoignable (127.0.0.1:%1).").arg(server.port()));
}

TEST_F(LobbyTest, WithoutANameOrAnAddressNoAttemptIsMadeAndNoneRetried) {
  // The .invalid domain is reserved and never resolves, so the lookup fails on any machine.
  start({"--server=no-such-host.invalid", "--port=7778"});
  // Called directly, without connect_as(), so that no name is set and the client refuses on the
  // spot.
  lobby()->connect_to_server();
  EXPECT_EQ(lobby()->last_error, "Choisissez d'abord un pseudo (Options > Profil).");
  EXPECT_FALSE(lobby()->connecting());
  QSignalSpy changed(lobby(), &Lobby::connection_changed);
  connect_as("Alice");
  EXPECT_TRUE(lobby()->connecting());  // the name resolves off the main thread
  ASSERT_TRUE(wait([&] { return !lobby()->connecting(); }, 12000));
  EXPECT_EQ(lobby()->last_error, "Adresse du serveur introuvable.");
  EXPECT_FALSE(lobby()->reconnect_planned());
  // At least one notice for the attempt's start and one for its end; the last must say that the
  // client is not connected.
  ASSERT_GE(changed.count(), 2);
  EXPECT_FALSE(changed.last()[0].toBool());
}

TEST_F(LobbyTest, AutoAiStartsOfflineAtOnceWhenTheFirstAttemptFails) {
  int dead_port = 0;
  {
    QTcpServer gone;  // a port nobody listens on once it closes
    // Port 0 lets the system pick a free port. Closing the listener at the end of the block leaves
    // a number that refuses connections, so the attempt fails quickly.
    gone.listen(QHostAddress::LocalHost, 0);
    dead_port = gone.serverPort();
  }
  start({"--server=127.0.0.1", "--port=" + QString::number(dead_port), "--auto-ai=2"});
  QSignalSpy auto_ai(lobby(), &Lobby::auto_ai_match);
  connect_as("Alice");
  ASSERT_TRUE(wait([&] { return auto_ai.count() == 1; }));
  EXPECT_EQ(auto_ai[0][0].toInt(), 2);
  EXPECT_EQ(settings()->ai_difficulty, 2);
  EXPECT_EQ(settings()->auto_ai, -1);  // once per run
  // A second explicit call must do nothing, because the first match has set auto_ai back to -1.
  lobby()->run_auto_ai();
  EXPECT_EQ(auto_ai.count(), 1);
}

TEST_F(LobbyTest, AutoAiWaitsForTheWelcome) {
  ScriptedServer server;
  start({"--server=127.0.0.1", "--port=" + QString::number(server.port()), "--auto-ai=1"});
  QSignalSpy auto_ai(lobby(), &Lobby::auto_ai_match);
  connect_as("Alice");
  ASSERT_TRUE(wait([&] { return !server.received.empty(); }));
  // Being connected and greeted is not enough: with a server that answers, the match waits for the
  // welcome.
  EXPECT_EQ(auto_ai.count(), 0);
  server.welcome();
  ASSERT_TRUE(wait([&] { return auto_ai.count() == 1; }));
  EXPECT_TRUE(lobby()->online);
}

}  // namespace
}  // namespace quorne::test
