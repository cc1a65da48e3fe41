// The lobby client's results and progression against a scripted server:
// how a ticket's wait ends, the late ticket, the queue of unanswered
// reports in the data folder (kept across runs, sent after the welcome,
// dropped by its answer), and each answer routed to gold, toasts, coins and
// reveals.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include <QFile>
#include <QSignalSpy>
#include <QSaveFile>

#include "core/cosmetics.h"
#include "core/loc.h"
#include "lobby_test_support.h"
#include "services/data_package.h"
#include "services/result_queue_file.h"
#include "services/ui_theme.h"
#include "ui/reward_fx.h"

namespace quorne::test {
namespace {

using nlohmann::json;

// Checks how the Lobby client obtains match tickets, keeps its match reports until the server
// answers them, and turns the answers into gold, toasts, coins and reveals. A scripted server
// supplies the answers and a real data folder holds the queue file, so several tests stop the
// client and start it again to see what survived. A report travels from report_ai_result() to the
// queue and its file, goes out online or after the next welcome, and leaves when an answer names
// its ticket. This coroutine lets a test poll request_ticket(): it writes through its two
// pointers, which must therefore outlive the wait.
QCoro::Task<> results_ask_ticket(Lobby* lobby, json* out, bool* done) {
  *out = co_await lobby->request_ticket("ai", 3);
  *done = true;
}

// Shared by the tests below: greet() brings a client online, sent() filters what the server
// received, and handled() sends a message and waits until the client has dealt with it. A test may
// call greet() again after Services::stop(), provided it empties server.received first.
class LobbyResultsClient : public LobbyTest {
 protected:
  // The game's data (the cosmetics catalogue) as the game registers it.
  LobbyResultsClient() { DataPackage::register_package(QUORNE_BINARY_DIR "/src/app/quorne.rcc"); }
  QStringList flags() const { return {"--server=127.0.0.1", "--port=" + QString::number(server.port())}; }
  void greet() {
    start(flags());
    connect_as("Alice");
    // An old hello left in received would end this wait at once, and the welcome would go out
    // before the new client had connected.
    ASSERT_TRUE(wait([&] { return !server.received.empty(); })) << "no hello";
    server.welcome();
    ASSERT_TRUE(wait([&] { return lobby()->online; }));
  }
  // Everything the client sent so far of type t.
  std::vector<json> sent(const std::string& t) const {
    // Copies in order of arrival, so index 0 is the oldest message of that type on the present
    // link.
    std::vector<json> out;
    for (const json& m : server.received)
      if (JsonRead::text(m, "t") == t) out.push_back(m);
    return out;
  }
  // The server's line has been handled: a marker message comes back handled.
  bool handled(const json& msg) {
    server.send(msg);
    // The counter grows through the whole test, so no marker is used twice: the first call sends
    // 1, the next 2, even when the client was restarted in between.
    const int marker = ++_marker;
    server.send({{"t", "spectators"}, {"n", marker}});
    return wait([&] { return lobby()->spectators == marker; });
  }
  // Asks the running Lobby for the path, so a client must be started first.
  QString queue_file() const { return lobby()->results_path(); }
  // Goes through the same loader as the game, which drops faulty entries, so a size taken from it
  // counts the sound ones.
  json queue_on_disk() const { return ResultQueueFile::load(queue_file()); }

  ScriptedServer server;
  int _marker = 0;
};

// ---- tickets

struct TicketEnd {
  const char* name;
  json answer;     // what the server says; null: it drops the link
  // An empty object stands for no ticket: a refusal and a lost link both end that way.
  json expected;   // the ticket the wait returns
};

TEST_F(LobbyResultsClient, TheTicketWaitEndsOnTheAnswerOrTheLostLink) {
  const std::vector<TicketEnd> cases = {
      {"ticket", {{"t", "match_ticket"}, {"id", "T-9"}, {"seed", 77}, {"first", 1}},
       {{"id", "T-9"}, {"seed", 77}, {"first", 1}}},
      {"numeric id as text", {{"t", "match_ticket"}, {"id", 41}, {"seed", 5}, {"first", 0}},
       {{"id", "41"}, {"seed", 5}, {"first", 0}}},
      {"refused", {{"t", "match_ticket_refused"}}, json::object()},
      {"link lost", nullptr, json::object()},
  };
  for (const TicketEnd& k : cases) {
    SCOPED_TRACE(k.name);
    greet();
    // A placeholder that no answer produces. An empty result must then have been written by the
    // coroutine and cannot be the variable's starting value.
    json got = {{"unset", true}};
    bool done = false;
    auto task = results_ask_ticket(lobby(), &got, &done);
    ASSERT_TRUE(wait([&] { return !sent("match_start").empty(); }));
    const json start_msg = sent("match_start").back();
    EXPECT_EQ(JsonRead::text(start_msg, "mode"), "ai");
    EXPECT_EQ(JsonRead::integer(start_msg, "difficulty"), 3);
    // The request has gone out and nothing has been answered, so the coroutine must still be
    // suspended.
    EXPECT_FALSE(done);
    if (k.answer.is_null()) server.drop_peer();
    else server.send(k.answer);
    // Well before the time limit (4 s): the answer or the loss ends it.
    ASSERT_TRUE(wait([&] { return done; }, 2500));
    // The whole object is compared: the message's "t" is gone, and the numeric id 41 has become
    // the text "41".
    EXPECT_EQ(got, k.expected);
    EXPECT_FALSE(lobby()->ticket_awaited);
    Services::stop();
    // Without this, the next greet() would find this case's hello, and sent("match_start") its
    // request.
    server.received.clear();
  }
}

TEST_F(LobbyResultsClient, ALateTicketIsKeptUnusedAndTheNextRequestEmptiesIt) {
  greet();
  json got = {{"unset", true}};
  bool done = false;
  auto task = results_ask_ticket(lobby(), &got, &done);
  ASSERT_TRUE(wait([&] { return !sent("match_start").empty(); }));
  // No answer: the wait runs out (real time) and the match goes on without.
  ASSERT_TRUE(wait([&] { return done; }, Lobby::TICKET_TIMEOUT_MS + 3000));
  // The placeholder is gone, so the time limit itself returned an empty ticket.
  EXPECT_TRUE(got.empty());
  // The message arrives with nobody waiting. It may be stored, but must not change the result
  // already handed out.
  ASSERT_TRUE(handled({{"t", "match_ticket"}, {"id", "LATE"}, {"seed", 123}, {"first", 0}}));
  EXPECT_EQ(JsonRead::text(lobby()->ticket, "id"), "LATE");  // stored
  EXPECT_TRUE(got.empty());                                  // not used
  // The next request starts from nothing: the late one is not this match's.
  json second;
  bool second_done = false;
  auto task2 = results_ask_ticket(lobby(), &second, &second_done);
  // Read right after the call, before the event loop turns: the request itself clears the old
  // ticket, not the answer to come.
  EXPECT_TRUE(lobby()->ticket.empty());
  // Two, because both requests went over the same link.
  ASSERT_TRUE(wait([&] { return sent("match_start").size() == 2; }));
  server.send({{"t", "match_ticket"}, {"id", "NEXT"}, {"seed", 9}, {"first", 1}});
  ASSERT_TRUE(wait([&] { return second_done; }, 2500));
  EXPECT_EQ(JsonRead::text(second, "id"), "NEXT");
}

// ---- the queue of reports

TEST_F(LobbyResultsClient, AnOfflineReportIsKeptOnDiskSentAfterTheWelcomeAndDroppedByItsAnswer) {
  // Started but never told to connect, so the reports can go nowhere but the queue.
  start(flags());
  ASSERT_FALSE(lobby()->online);
  lobby()->report_ai_result(true, {{"ticket", "T1"}, {"turns", 12}});
  lobby()->report_ai_result(false, {{"ticket", "T2"}});
  lobby()->report_ai_result(true, {{"turns", 3}});  // no ticket: counted only
  ASSERT_TRUE(QFile::exists(queue_file()));
  struct stat st {};
  ASSERT_EQ(::stat(queue_file().toUtf8().constData(), &st), 0);
  // The mask keeps the permission bits and leaves out the file type; 0600 is read and write for
  // the owner and nothing for anyone else.
  EXPECT_EQ(st.st_mode & 0777, 0600u) << "the reports are the player's: owner only";
  json disk = queue_on_disk();
  ASSERT_EQ(disk.size(), 2u);
  // Each entry carries the key of the server it was meant for, which decides later where it may be
  // sent.
  EXPECT_EQ(JsonRead::text(disk[0], "server"), settings()->server_key().toStdString());
  EXPECT_EQ(JsonRead::text(disk[0]["message"], "ticket"), "T1");

  // The game quits and starts again: the queue comes back from the file.
  Services::stop();
  start(flags());
  // Two of the three reports: the one without a ticket never entered the queue.
  ASSERT_EQ(lobby()->result_queue.size(), 2u);
  EXPECT_EQ(JsonRead::integer(lobby()->result_queue[0].message, "turns"), 12);
  connect_as("Alice");
  ASSERT_TRUE(wait([&] { return !server.received.empty(); }));
  server.welcome();
  ASSERT_TRUE(wait([&] { return sent("report_ai").size() == 2; }));
  // After the welcome's status, in match order.
  EXPECT_EQ(server.types(), (std::vector<std::string>{"hello", "status", "report_ai", "report_ai"}));
  EXPECT_EQ(JsonRead::text(sent("report_ai")[0], "ticket"), "T1");
  EXPECT_EQ(JsonRead::text(sent("report_ai")[1], "ticket"), "T2");
  // Sent is not answered: both stay until the server speaks of them.
  EXPECT_EQ(lobby()->result_queue.size(), 2u);
  // The answer names T1, so that entry goes and T2 moves to the front, both in memory and in the
  // file.
  ASSERT_TRUE(handled({{"t", "reward"}, {"gold", 75}, {"po", 35}, {"ticket", "T1"}}));
  ASSERT_EQ(lobby()->result_queue.size(), 1u);
  EXPECT_EQ(JsonRead::text(lobby()->result_queue[0].message, "ticket"), "T2");
  EXPECT_EQ(queue_on_disk().size(), 1u);
  // Another ticket's refusal leaves it; its own removes it and the file.
  ASSERT_TRUE(handled({{"t", "match_rejected"}, {"msg", "x"}, {"ticket", "OTHER"}}));
  EXPECT_EQ(lobby()->result_queue.size(), 1u);
  ASSERT_TRUE(handled({{"t", "match_rejected"}, {"msg", "x"}, {"ticket", "T2"}}));
  EXPECT_TRUE(lobby()->result_queue.empty());
  // An emptied queue removes its file instead of leaving an empty list behind.
  EXPECT_FALSE(QFile::exists(queue_file()));
}

TEST_F(LobbyResultsClient, AReportSentOnlineWithoutAnAnswerGoesAgainAfterTheNextWelcome) {
  greet();
  lobby()->report_ai_result(true, {{"ticket", "T7"}});
  ASSERT_TRUE(wait([&] { return sent("report_ai").size() == 1; }));
  // The link goes before the answer: the next welcome sends it again.
  server.drop_peer();
  ASSERT_TRUE(wait([&] { return !lobby()->online; }));
  // Called by hand so that the test need not sit out the reconnection delay.
  lobby()->connect_to_server();
  ASSERT_TRUE(wait([&] { return server.connections == 2 && !server.received.empty(); }));
  server.welcome();
  // One, not two: the server's list starts anew with each link, so this is the copy sent after the
  // second welcome.
  ASSERT_TRUE(wait([&] { return sent("report_ai").size() == 1; }));
  EXPECT_EQ(JsonRead::text(sent("report_ai")[0], "ticket"), "T7");
}

TEST_F(LobbyResultsClient, AReportOfAnotherServerWaitsForThatServer) {
  start(flags());
  lobby()->report_ai_result(true, {{"ticket", "HERE"}});
  // The same queue, from a run pointed at another server.
  json disk = queue_on_disk();
  // Added to the file behind the running client's back; the next start reads it along with HERE.
  disk.push_back({{"server", "10.0.0.9:7778"}, {"message", {{"t", "report_ai"}, {"ticket", "THERE"}}}});
  ASSERT_TRUE(ResultQueueFile::save(queue_file(), disk));
  Services::stop();
  start(flags());
  connect_as("Alice");
  ASSERT_TRUE(wait([&] { return !server.received.empty(); }));
  server.welcome();
  ASSERT_TRUE(wait([&] { return sent("report_ai").size() == 1; }));
  // By the time this answer is handled, a report wrongly sent to this server would have had time
  // to arrive, which the next line checks.
  ASSERT_TRUE(handled({{"t", "reward"}, {"ticket", "HERE"}}));
  EXPECT_EQ(sent("report_ai").size(), 1u);
  ASSERT_EQ(lobby()->result_queue.size(), 1u);
  // The entry stays queued for as long as the client is pointed elsewhere; an answer from this
  // server does not touch it.
  EXPECT_EQ(lobby()->result_queue[0].server, "10.0.0.9:7778");
  EXPECT_EQ(queue_on_disk().size(), 1u);
}

struct QueueFileCase {
  const char* name;
  QByteArray bytes;
  // How many entries the loader should keep. Input that is not a JSON list gives 0 rather than an
  // error.
  size_t entries;
};

TEST_F(LobbyResultsClient, ADamagedQueueFileKeepsOnlyItsSoundEntries) {
  const QByteArray good = R"({"server":"a:1","message":{"t":"report_ai","ticket":"T"}})";
  // In the mixed list, a numeric server, a type other than report_ai, an empty ticket and a bare 7
  // are each dropped alone. The two sound entries around them stay, although they carry the same
  // ticket: 2 of 6.
  const std::vector<QueueFileCase> cases = {
      {"not JSON", "{[", 0},
      {"an object", R"({"server":"a:1"})", 0},
      {"sound and faulty entries", "[" + good + R"(,{"server":5,"message":{"t":"report_ai","ticket":"T"}},)" +
                                       R"({"server":"a:1","message":{"t":"report_pvp","ticket":"T"}},)" +
                                       R"({"server":"a:1","message":{"t":"report_ai","ticket":""}},7,)" + good + "]",
       2},
  };
  for (const QueueFileCase& k : cases) {
    SCOPED_TRACE(k.name);
    const QString path = dir.filePath("queue.json");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(k.bytes);
    f.close();
    EXPECT_EQ(ResultQueueFile::load(path).size(), k.entries);
  }
  // More than the bound: the newest are kept.
  json many = json::array();
  // Tickets run from 0 to MAX_ENTRIES + 4. The five oldest, 0 to 4, must go, which leaves
  // MAX_ENTRIES entries ending with the last ticket written.
  for (int i = 0; i < ResultQueueFile::MAX_ENTRIES + 5; ++i)
    many.push_back({{"server", "a:1"}, {"message", {{"t", "report_ai"}, {"ticket", std::to_string(i)}}}});
  ASSERT_TRUE(ResultQueueFile::save(dir.filePath("many.json"), many));
  const json back = ResultQueueFile::load(dir.filePath("many.json"));
  ASSERT_EQ(int(back.size()), ResultQueueFile::MAX_ENTRIES);
  EXPECT_EQ(JsonRead::text(back.back()["message"], "ticket"), std::to_string(ResultQueueFile::MAX_ENTRIES + 4));
}

// A child writes the queue over and over, alternating two contents, and is
// killed at a moment that moves from run to run: the file is always one of
// the two, whole.
TEST_F(LobbyResultsClient, AKillDuringTheWriteLeavesTheOldOrTheNewFile) {
  const QString path = dir.filePath("queue.json");
  // Each content has 60 entries with a 4000-character text, about 240 kB, filled with 'a' for 0
  // and 'b' for 1. A cut or mixed file could equal neither.
  auto contents = [](int n) {
    json e = json::array();
    // Large enough that a write takes many system calls.
    for (int i = 0; i < 60; ++i)
      e.push_back({{"server", "a:1"},
                   {"message", {{"t", "report_ai"}, {"ticket", "run" + std::to_string(n) + "-" + std::to_string(i)},
                                {"replay", {{"actions", json::array({std::string(4000, char('a' + n))})}}}}}});
    return e;
  };
  const json a = contents(0), b = contents(1);
  // Gives the first round a whole file to fall back on, in case its child is killed before
  // finishing a single write.
  ASSERT_TRUE(ResultQueueFile::save(path, a));
  // The pause before the kill grows by 1.7 ms a round, from 3 ms to 21.7 ms, so the kills land at
  // different points of the writing.
  for (int round = 0; round < 12; ++round) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      // The child never leaves this loop, so it cannot run on into the rest of the test or its
      // teardown; the kill is its one way out.
      for (int i = 0;; ++i) ResultQueueFile::save(path, i % 2 ? a : b);
    }
    ::usleep(useconds_t(3000 + round * 1700));
    ::kill(pid, SIGKILL);
    // Waiting for the child makes sure it is gone before the file is read, and leaves no zombie
    // process behind.
    int status = 0;
    ::waitpid(pid, &status, 0);
    const json back = ResultQueueFile::load(path);
    // Either content is right, since the kill may fall before or after a replacement; an empty,
    // shortened or mixed list is not.
    EXPECT_TRUE(back == a || back == b) << "round " << round << ": " << back.size() << " entries";
  }
}

// ---- answers

struct PassToastCase {
  const char* name;
  json reward;
  std::vector<std::string> toasts;
};

TEST_F(LobbyResultsClient, ARewardSetsTheGoldAndToldPassProgressInGoldToasts) {
  // A toast needs pass gold or a level gained; match gold in "po" alone brings none. With pass_po
  // 20 and no level_up, the text still names level 2 and adds " +20 PO". The second toast needs
  // something to claim.
  const std::vector<PassToastCase> cases = {
      {"nothing of the pass", {{"t", "reward"}, {"gold", 90}, {"po", 10}, {"level", 2}}, {}},
      {"pass gold without a level", {{"t", "reward"}, {"gold", 90}, {"pass_po", 20}, {"level", 2}},
       {Loc::tf("Passe de combat : niveau %d atteint !%s", {2, Loc::tf(" +%d PO", {20})})}},
      {"level up, nothing to claim", {{"t", "reward"}, {"gold", 90}, {"level_up", true}, {"level", 4}, {"claimable", 0}},
       {Loc::tf("Passe de combat : niveau %d atteint !%s", {4, std::string()})}},
      {"level up with a reward to claim",
       {{"t", "reward"}, {"gold", 90}, {"pass_po", 15}, {"level_up", true}, {"level", 5}, {"claimable", 1}},
       {Loc::tf("Passe de combat : niveau %d atteint !%s", {5, Loc::tf(" +%d PO", {15})}),
        Loc::t("Récompense à récupérer dans le passe de combat !")}},
  };
  for (const PassToastCase& k : cases) {
    SCOPED_TRACE(k.name);
    greet();
    QSignalSpy toasts(lobby(), &Lobby::toast_shown);
    std::vector<std::string> order;
    // Reads the gold inside the handler, so "gold 90" shows that the profile was already updated
    // when the signal went out.
    QObject::connect(lobby(), &Lobby::gold_changed, lobby(), [&] { order.push_back("gold " + std::to_string(lobby()->gold())); });
    QObject::connect(lobby(), &Lobby::reward_received, lobby(), [&](const json&) { order.push_back("reward"); });
    ASSERT_TRUE(handled(k.reward));
    // The gold must be told before the reward, so that whoever handles the reward finds the new
    // balance.
    EXPECT_EQ(order, (std::vector<std::string>{"gold 90", "reward"}));
    ASSERT_EQ(size_t(toasts.count()), k.toasts.size());
    for (size_t i = 0; i < k.toasts.size(); ++i) {
      EXPECT_EQ(toasts[int(i)][0].toString().toStdString(), k.toasts[i]);
      EXPECT_EQ(toasts[int(i)][1].value<QColor>(), UITheme::GOLD);
      EXPECT_EQ(toasts[int(i)][2].toDouble(), 6.0);
    }
    Services::stop();
    server.received.clear();
  }
}

struct GoldCase {
  const char* name;
  json msg;
  int gold;  // the welcome gave 40
};

TEST_F(LobbyResultsClient, GoldAfterEachAnswer) {
  const std::vector<GoldCase> cases = {
      {"reward with gold", {{"t", "reward"}, {"gold", 65}}, 65},
      {"reward without gold keeps it", {{"t", "reward"}, {"po", 25}}, 40},
      {"claim with gold", {{"t", "pass_claimed"}, {"gold", 140}, {"po", 100}}, 140},
      {"claim without gold keeps it", {{"t", "pass_claimed"}, {"po", 0}}, 40},
      {"purchase with gold", {{"t", "bought"}, {"gold", 5}, {"kind", "board"}, {"id", "foret"}}, 5},
      {"purchase without gold keeps it", {{"t", "bought"}, {"kind", "board"}, {"id", "foret"}}, 40},
      {"gold of the wrong type keeps it", {{"t", "reward"}, {"gold", "lots"}}, 40},
  };
  greet();
  for (const GoldCase& k : cases) {
    SCOPED_TRACE(k.name);
    // Set directly, so each case starts from 40 whatever the one before left, and before the spy
    // exists, so it is not counted.
    lobby()->profile["gold"] = 40;
    QSignalSpy changed(lobby(), &Lobby::gold_changed);
    ASSERT_TRUE(handled(k.msg));
    EXPECT_EQ(lobby()->gold(), k.gold);
    // Raised exactly once for each answer, even where the value stays at 40.
    EXPECT_EQ(changed.count(), 1);
  }
}

TEST_F(LobbyResultsClient, APurchaseIsToldWithTheItemsName) {
  greet();
  QSignalSpy toasts(lobby(), &Lobby::toast_shown);
  ASSERT_TRUE(handled({{"t", "bought"}, {"gold", 5}, {"kind", "board"}, {"id", "foret"}}));
  ASSERT_EQ(toasts.count(), 1);
  EXPECT_EQ(toasts[0][0].toString().toStdString(),
            Loc::tf("Achat effectué : « %s »", {Cosmetics::item_name("board", "foret")}));
  // The expected text is built with the same lookup, so an empty name would match itself; this
  // makes sure that there is a real one.
  EXPECT_FALSE(Cosmetics::item_name("board", "foret").empty());
  EXPECT_EQ(toasts[0][1].value<QColor>(), UITheme::GOLD);
  EXPECT_EQ(toasts[0][2].toDouble(), 4.0);
}

TEST_F(LobbyResultsClient, AClaimFliesItsCoinsBetweenTheClaimsPoints) {
  greet();
  RewardFx* fx = lobby()->fx;
  ASSERT_NE(fx, nullptr);
  // The two points say where the claim's coins start and where they land.
  lobby()->claim_pass("all", QPointF(300, 400), QPointF(1000, 60));
  ASSERT_TRUE(wait([&] { return !sent("claim_pass").empty(); }));
  EXPECT_EQ(sent("claim_pass")[0]["level"], "all");
  lobby()->claim_pass(7.0);
  ASSERT_TRUE(wait([&] { return sent("claim_pass").size() == 2; }));
  EXPECT_EQ(sent("claim_pass")[1]["level"], 7);
  QSignalSpy claimed(lobby(), &Lobby::pass_claimed);
  // With 0 gold gained the claim is still announced but no coin flies, which is why pass_claimed
  // counts 2 at the end.
  ASSERT_TRUE(handled({{"t", "pass_claimed"}, {"gold", 10}, {"po", 0}}));
  EXPECT_EQ(fx->coins_flying(), 0) << "no gold, no coins";
  ASSERT_TRUE(handled({{"t", "pass_claimed"}, {"gold", 110}, {"po", 100}}));
  // The number of coins comes from the gold gained, "po", not from the new balance of 110.
  EXPECT_EQ(fx->coins_flying(), RewardFx::coin_count(100));
  EXPECT_EQ(claimed.count(), 2);
}

TEST_F(LobbyResultsClient, ARefusalIsARedToastForSixSeconds) {
  greet();
  QSignalSpy toasts(lobby(), &Lobby::toast_shown);
  ASSERT_TRUE(handled({{"t", "match_rejected"}, {"msg", "Partie non validée : ticket expiré."}}));
  // Without a text from the server, the client falls back on a message of its own.
  ASSERT_TRUE(handled({{"t", "match_rejected"}}));
  ASSERT_EQ(toasts.count(), 2);
  EXPECT_EQ(toasts[0][0].toString().toStdString(), Loc::t("Partie non validée : ticket expiré."));
  EXPECT_EQ(toasts[1][0].toString().toStdString(), Loc::t("Partie non validée par le serveur."));
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(toasts[i][1].value<QColor>(), UITheme::RED);
    EXPECT_EQ(toasts[i][2].toDouble(), 6.0);
  }
}

TEST_F(LobbyResultsClient, NewCosmeticsAreRevealedAndTold) {
  greet();
  RewardFx* fx = lobby()->fx;
  std::vector<json> unlocked;
  QObject::connect(lobby(), &Lobby::cosmetics_unlocked, lobby(), [&](const json& items) { unlocked.push_back(items); });
  ASSERT_TRUE(handled({{"t", "unlocked"}, {"items", json::array()}}));
  // A list with nothing in it and a value that is no list are both passed over without a signal.
  ASSERT_TRUE(handled({{"t", "unlocked"}, {"items", "nope"}}));
  EXPECT_TRUE(unlocked.empty());
  // The match-running question says yes: the reveals wait in the queue.
  fx->set_match_running([] { return true; });
  // Three items go in and two come out: the bare 5 is not an item and is left out before the
  // signal and the reveals.
  ASSERT_TRUE(handled({{"t", "unlocked"},
                       {"items", json::array({{{"kind", "board"}, {"id", "foret"}}, 5, {{"kind", "title"}, {"id", "x"}}})}}));
  ASSERT_EQ(unlocked.size(), 1u);
  EXPECT_EQ(unlocked[0].size(), 2u);
  // Polling is what would start a reveal. While a match runs, both items must stay queued.
  fx->poll();
  EXPECT_EQ(fx->queued(), 2);
  EXPECT_FALSE(fx->revealing());
  fx->set_match_running([] { return false; });
  fx->poll();
  EXPECT_TRUE(fx->revealing());
  // One of the two has left the queue to be shown; they are revealed one at a time.
  EXPECT_EQ(fx->queued(), 1);
}

TEST_F(LobbyResultsClient, BuyingAndEquippingOfflineAreRefusedWithARedToastAndSendNothing) {
  start(flags());
  QSignalSpy toasts(lobby(), &Lobby::toast_shown);
  lobby()->buy("board", "foret");
  lobby()->equip("board", "foret");
  // One toast for each refused call, raised on the spot with no server involved.
  ASSERT_EQ(toasts.count(), 2);
  EXPECT_EQ(toasts[0][0].toString().toStdString(), Loc::t("Connectez-vous au serveur pour acheter."));
  EXPECT_EQ(toasts[1][0].toString().toStdString(),
            Loc::t("Connectez-vous au serveur pour changer votre personnalisation."));
  EXPECT_EQ(toasts[0][1].value<QColor>(), UITheme::RED);
  EXPECT_EQ(toasts[1][1].value<QColor>(), UITheme::RED);
  // Online they go out, the avatar's id as a number.
  connect_as("Alice");
  ASSERT_TRUE(wait([&] { return !server.received.empty(); }));
  server.welcome();
  ASSERT_TRUE(wait([&] { return lobby()->online; }));
  lobby()->buy("board", "foret");
  lobby()->equip("avatar", 7);
  // The purchase was sent first on the same link, so once the equip has arrived, shop_buy is there
  // too and index 0 below is valid.
  ASSERT_TRUE(wait([&] { return !sent("equip").empty(); }));
  // Whole messages are compared, so an extra or missing field fails as well.
  EXPECT_EQ(sent("shop_buy")[0], (json{{"t", "shop_buy"}, {"kind", "board"}, {"id", "foret"}}));
  EXPECT_EQ(sent("equip")[0], (json{{"t", "equip"}, {"kind", "avatar"}, {"id", 7}}));
  // Still the two refusals from before the connection: sending a request online shows no toast by
  // itself.
  EXPECT_EQ(toasts.count(), 2);
}

struct OwnedCase {
  const char* kind;
  json id;
  bool owned;
};

TEST_F(LobbyResultsClient, OwnershipComesFromTheCacheOrTheAbsenceOfARule) {
  start(flags());
  // Written straight into the settings, because offline the client has no profile to consult. The
  // title entry is text where a list belongs, and must not disturb the other kinds.
  settings()->cosmetics_cache = {
      {"unlocked", {{"board", {"foret", "royal"}}, {"avatar", {9}}, {"title", "not a list"}}}};
  // An item is owned if its kind's cached list names it or if no rule restricts it. The number 9
  // in the cache answers for the text "9", while 10 is neither listed nor free.
  const std::vector<OwnedCase> cases = {
      {"board", "foret", true},      // in the list
      {"board", "taverne", false},   // sold, not bought
      {"board", "default", true},    // no rule: everybody's
      {"board", "nowhere", true},    // outside the catalogue: no rule
      {"avatar", "9", true},         // ids compare as text
      {"avatar", 10, false},
      {"card_back", "royal", false},  // another kind's list does not count
      {"card_back", "grimoire", false},
  };
  for (const OwnedCase& k : cases) {
    SCOPED_TRACE(std::string(k.kind) + " " + k.id.dump());
    EXPECT_EQ(lobby()->is_unlocked(k.kind, k.id), k.owned);
  }
}

// The cache holds the profile's cosmetics and is saved: the next run, still
// offline, knows the look and the gold.
TEST_F(LobbyResultsClient, AProfileRebuildsTheCacheAndTheNextRunReadsIt) {
  greet();
  ASSERT_TRUE(handled({{"t", "profile"},
                       {"profile", {{"name", "Alice"}, {"avatar", 5}, {"gold", 321},
                                    {"equipped", {{"board", "foret"}, {"title", "novice"}}},
                                    {"unlocked", {{"board", {"foret"}}}}, {"wins", 3}}}}));
  EXPECT_EQ(JsonRead::text(lobby()->my_look(), "board"), "foret");
  Services::stop();
  // Another port, and no connection is made: what the client knows from here on comes from the
  // settings saved by the first run.
  start({"--server=127.0.0.1", "--port=9"});
  EXPECT_FALSE(lobby()->online);
  EXPECT_EQ(lobby()->gold(), 321);
  EXPECT_EQ(settings()->avatar, 5);
  EXPECT_EQ(JsonRead::text(lobby()->my_look(), "board"), "foret");
  EXPECT_TRUE(lobby()->is_unlocked("board", "foret"));
  EXPECT_FALSE(settings()->cosmetics_cache.contains("wins")) << "only the cosmetics part is cached";
}

// ---- answers awaited

// A server line of a case; "drop" cuts the link instead.
const json DROP = "drop";

// One row per course of events; answers and pending run in step, so they must have the same
// length.
struct AnswerCase {
  const char* name;
  std::function<void(Lobby*)> report;  // the reports sent once online
  bool awaiting;                       // answers_pending() after them
  std::vector<json> answers;
  std::vector<bool> pending;  // answers_pending() after each answer
  int settled;                // answers_settled raised this often in all
};

TEST_F(LobbyResultsClient, EachReportWaitsForItsAnswerAndTheProfileAfterAReward) {
  // A reward is followed by a fresh profile, and the wait covers both: the reward alone leaves it
  // open, while a refusal closes it at once.
  const json profile = {{"t", "profile"}, {"profile", {{"name", "Alice"}, {"gold", 75}}}};
  const json reward = {{"t", "reward"}, {"gold", 75}, {"po", 35}, {"ticket", "T1"}};
  const json refusal = {{"t", "match_rejected"}, {"msg", "x"}, {"ticket", "T2"}};
  // Builds the reporting step for one ticket; the pointer is captured by value and refers to a
  // string literal, so it stays valid until the case runs.
  auto ai = [](const char* ticket) { return [ticket](Lobby* l) { l->report_ai_result(true, {{"ticket", ticket}}); }; };
  const std::vector<AnswerCase> cases = {
      {"a reward, then its profile", ai("T1"), true, {reward, profile}, {true, false}, 1},
      {"a refusal", ai("T2"), true, {refusal}, {false}, 1},
      {"a relayed match's report", [](Lobby* l) { l->report_pvp_result("host"); }, true, {reward, profile}, {true, false}, 1},
      {"two reports answered in turn",
       [&](Lobby* l) {
         // Two reports but one signal: after T1's reward and profile, T2 is still open, and
         // answers_settled waits for its refusal.
         ai("T1")(l);
         ai("T2")(l);
       },
       true, {reward, profile, refusal}, {true, true, false}, 1},
      {"the link lost before the answer", ai("T1"), true, {DROP}, {false}, 1},
      {"the link lost between the reward and its profile", ai("T1"), true, {reward, DROP}, {true, false}, 1},
      {"an answer no report of this link waits for", [](Lobby*) {}, false, {reward, profile}, {false, false}, 0},
      {"a match reported without a ticket", [](Lobby* l) { l->report_ai_result(true, {{"turns", 3}}); }, false, {}, {}, 0},
  };
  // The order of the cases matters, because the queue file outlives Services::stop(). The link
  // lost before the answer leaves T1 queued, to be sent again at the next case's welcome; that
  // case's reward names T1 and clears it, before the case that expects nothing to be pending.
  for (const AnswerCase& k : cases) {
    SCOPED_TRACE(k.name);
    greet();
    QSignalSpy settled(lobby(), &Lobby::answers_settled);
    k.report(lobby());
    // Read with no wait after the reports: they must count as pending from the call itself, not
    // from the moment the server has them.
    EXPECT_EQ(lobby()->answers_pending(), k.awaiting);
    for (size_t i = 0; i < k.answers.size(); ++i) {
      SCOPED_TRACE(k.answers[i].dump());
      // A lost link ends the wait as well, since an answer can no longer come over it; the report
      // itself stays queued for the next welcome.
      if (k.answers[i] == DROP) {
        server.drop_peer();
        ASSERT_TRUE(wait([&] { return !lobby()->online; }));
      } else {
        ASSERT_TRUE(handled(k.answers[i]));
      }
      EXPECT_EQ(lobby()->answers_pending(), k.pending[i]);
    }
    // Counted over the whole case: once when the last wait ends, and not at all where nothing was
    // awaited.
    EXPECT_EQ(settled.count(), k.settled);
    Services::stop();
    server.received.clear();
  }
}

TEST_F(LobbyResultsClient, AReportKeptOfflineIsAwaitedOnlyOnceTheWelcomeHasSentIt) {
  start(flags());
  lobby()->report_ai_result(true, {{"ticket", "T1"}});
  EXPECT_FALSE(lobby()->answers_pending()) << "nothing was sent: nothing can answer";
  connect_as("Alice");
  ASSERT_TRUE(wait([&] { return !server.received.empty(); }));
  server.welcome();
  ASSERT_TRUE(wait([&] { return sent("report_ai").size() == 1; }));
  // The wait begins when the queued report goes out after the welcome, not when the match was
  // reported.
  EXPECT_TRUE(lobby()->answers_pending());
  ASSERT_TRUE(handled({{"t", "match_rejected"}, {"msg", "x"}, {"ticket", "T1"}}));
  EXPECT_FALSE(lobby()->answers_pending());
}

}  // namespace
}  // namespace quorne::test
