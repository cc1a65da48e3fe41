// The registry and the offline behaviour of the services that are not built
// yet: Net in its mode "ai", Lobby never online, Updater never "ready".
#include <gtest/gtest.h>

#include <QApplication>
#include <QDateTime>
#include <QTemporaryDir>
#include <qcoro/qcorotask.h>

#include "services/lobby.h"
#include "services/net.h"
#include "services/pause_menu.h"
#include "services/services.h"
#include "services/settings.h"
#include "services/time_scale.h"
#include "services/updater.h"

namespace quorne {
namespace {

using nlohmann::json;

// Starts the services in a new temporary folder for each test. Derived fixtures change the command
// line by overriding args().
class OfflineServices : public ::testing::Test {
 protected:
  void SetUp() override {
    // QApplication keeps a reference to argc and uses argv for as long as it lives, so these can't
    // be locals of one SetUp call.
    static int argc = 1;
    static char name[] = "quorne_services_tests";
    static char* argv[] = {name, nullptr};
    // Qt allows one application object per process. The first test creates it, later ones reuse
    // it, and it is not deleted between tests.
    if (!QCoreApplication::instance()) new QApplication(argc, argv);
    // args() is called from SetUp rather than a constructor, where a derived class's override
    // would not be reached yet.
    Services::start({CommandLine::parse(args()), dir.path()});
  }
  void TearDown() override { Services::stop(); }
  virtual QStringList args() const { return {}; }

  QTemporaryDir dir;
};

TEST_F(OfflineServices, EveryServiceIsReachableByName) {
  EXPECT_TRUE(Services::started());
  EXPECT_NE(Services::settings(), nullptr);
  EXPECT_NE(Services::card_db(), nullptr);
  EXPECT_NE(Services::ui_theme(), nullptr);
  EXPECT_NE(Services::audio(), nullptr);
  EXPECT_NE(Services::updater(), nullptr);
  EXPECT_NE(Services::net(), nullptr);
  EXPECT_NE(Services::lobby(), nullptr);
  EXPECT_NE(Services::pause_menu(), nullptr);
  EXPECT_NE(Services::time_scale(), nullptr);
  EXPECT_EQ(Services::screens(), nullptr);  // no window in this program
}

TEST_F(OfflineServices, NetStaysInItsModeAi) {
  Net* net = Services::net();
  EXPECT_EQ(net->mode, "ai");
  EXPECT_FALSE(net->is_online());
  EXPECT_EQ(net->local_index(), 0);
  net->pending_actions = {{1, json{{"type", "end_turn"}}}};
  // Taking the actions hands them over and empties the queue, so the same action can't be taken
  // twice.
  auto taken = net->take_pending();
  EXPECT_EQ(taken.size(), 1u);
  EXPECT_TRUE(net->pending_actions.empty());
  net->mode = "replay";
  net->replay = {{"view", 1}};
  // In a replay the local side comes from the recording's "view", here 1, where the mode "ai" gave
  // 0.
  EXPECT_EQ(net->local_index(), 1);
  net->games_played = 3;
  net->mode = "client";
  net->rematch_remote = true;
  net->ask_rematch();  // answering the opponent's request: the guest accepts
  EXPECT_TRUE(net->rematch_local);
  EXPECT_FALSE(net->rematch_remote);
  net->rematch_remote = true;
  net->decline_rematch();  // declining clears only the opponent's request
  EXPECT_FALSE(net->rematch_remote);
  EXPECT_TRUE(net->rematch_local);
  // Closing must undo everything set above: mode, replay, the count of 3 games and the accepted
  // rematch.
  net->close();
  EXPECT_EQ(net->mode, "ai");
  EXPECT_EQ(net->transport, "direct");
  EXPECT_TRUE(net->replay.empty());
  EXPECT_EQ(net->games_played, 0);
  EXPECT_FALSE(net->rematch_local);
  EXPECT_EQ(net->local_name, "Joueur");
}

// The coroutine writes through its pointers, so what they point to must outlive the task.
QCoro::Task<> offline_ask_ticket(Lobby* lobby, json* out, bool* done) {
  *out = co_await lobby->request_ticket("ai", 2);
  *done = true;
}

TEST_F(OfflineServices, LobbyOfflineTicketIsEmptyAtOnce) {
  // Filled beforehand, so that an empty ticket afterwards proves the result was written.
  json ticket = {{"id", "x"}};
  bool done = false;
  // A QCoro task starts running when it is called. No event loop runs before the next check, so
  // `done` is true only if the request finished without suspending.
  auto task = offline_ask_ticket(Services::lobby(), &ticket, &done);
  EXPECT_TRUE(done);
  EXPECT_TRUE(ticket.empty());
  EXPECT_FALSE(Services::lobby()->online);
  EXPECT_EQ(Services::lobby()->status_text(), "Hors ligne");
}

TEST_F(OfflineServices, LobbyCountsResultsLocallyAndQueuesTicketedOnes) {
  Lobby* lobby = Services::lobby();
  lobby->report_ai_result(true, {{"turns", 9}});
  lobby->report_ai_result(false);
  EXPECT_TRUE(lobby->result_queue.empty());  // no ticket: nothing to report
  // A ticket makes this result queue for the server as well as count locally.
  lobby->report_ai_result(true, {{"ticket", "T1"}, {"difficulty", 2}, {"won", "ignored"}});
  ASSERT_EQ(lobby->result_queue.size(), 1u);
  const json& msg = lobby->result_queue[0].message;
  EXPECT_EQ(lobby->result_queue[0].server, Services::settings()->server_key());  // only for the server that gave the ticket
  EXPECT_EQ(msg["t"], "report_ai");
  EXPECT_EQ(msg["won"], true);  // the message's own fields win over the details
  EXPECT_EQ(msg["ticket"], "T1");
  EXPECT_EQ(msg["game_version"], Services::updater()->current_version().toStdString());
  lobby->report_pvp_result("host", {{"turns", 3}});
  Services::stop();
  // Restarting on the same folder shows the counts were saved. The wins are the first and third AI
  // reports, the loss is the second; the match against a player adds to neither.
  Services::start({CommandLine(), dir.path()});
  EXPECT_EQ(Services::settings()->local_ai_wins, 2);
  EXPECT_EQ(Services::settings()->local_ai_losses, 1);
}

TEST_F(OfflineServices, LookGoldAndSeasonComeFromTheCache) {
  Lobby* lobby = Services::lobby();
  Settings* s = Services::settings();
  s->avatar = 4;
  json look = lobby->my_look();
  EXPECT_EQ(look, (json{{"avatar", 4}, {"title", "novice"}, {"border", "none"}, {"card_back", "default"},
                        {"board", "default"}, {"champion", false}}));
  EXPECT_EQ(lobby->gold(), 0);
  // One day ahead, in seconds, so the cached season is still running when it is read.
  int64_t later = QDateTime::currentSecsSinceEpoch() + 86400;
  // The equipped items leave out "board", which must fall back to its default. Gold is stored as a
  // real, 120.0, and read as the integer 120.
  s->cosmetics_cache = {{"equipped", {{"title", "veteran"}, {"border", "gold"}, {"card_back", "runes"}}},
                        {"champion", true},
                        {"gold", 120.0},
                        {"season", {{"id", "s9"}, {"end", later}, {"claimable", {3, 4}}}}};
  look = lobby->my_look();
  EXPECT_EQ(look["title"], "veteran");
  EXPECT_EQ(look["border"], "gold");
  EXPECT_EQ(look["card_back"], "runes");
  EXPECT_EQ(look["board"], "default");
  EXPECT_EQ(look["champion"], true);
  s->cosmetics_cache["border"] = "frost";  // the cache's own border comes first
  EXPECT_EQ(lobby->my_look()["border"], "frost");
  EXPECT_EQ(lobby->gold(), 120);
  EXPECT_EQ(lobby->season()["id"], "s9");
  EXPECT_EQ(lobby->claimable_levels(), json::array({3, 4}));
  lobby->profile = {{"gold", 7}};
  EXPECT_EQ(lobby->gold(), 7);  // the live profile over the cache
  // One second after the epoch is long past, so the cached season must no longer be used.
  s->cosmetics_cache["season"]["end"] = 1;  // ended: the local season
  EXPECT_NE(lobby->season()["id"], "s9");
}

TEST_F(OfflineServices, HasBeatenReadsTheOnlineStatsToo) {
  Settings* s = Services::settings();
  EXPECT_FALSE(s->has_beaten(3));
  // The number in the key is the difficulty asked about. The value 1.0 counts as beaten and 0 does
  // not, even though its key is present.
  Services::lobby()->profile = {{"stats", {{"ai_beaten_3", 1.0}, {"ai_beaten_1", 0}}}};
  EXPECT_TRUE(s->has_beaten(3));
  EXPECT_FALSE(s->has_beaten(1));
}

TEST_F(OfflineServices, UpdaterVersionsAndPause) {
  Updater* u = Services::updater();
  EXPECT_EQ(u->state, "idle");
  EXPECT_FALSE(u->current_version().isEmpty());
  EXPECT_EQ(u->current_version().count('.'), 2);  // the build's dotted version
  struct Case {
    const char* a;
    const char* b;
    int expected;
  };
  // Parts are compared as numbers, so 1.10 is above 1.9 and 2 is below 10. A missing part counts
  // as zero, which makes 1.2 equal to 1.2.0.
  for (Case c : std::vector<Case>{{"1.2.3", "1.2.3", 0}, {"1.10", "1.9", 1}, {"1.2", "1.2.0", 0},
                                   {"0.9.9", "1.0", -1}, {"2", "10", -1}})
    EXPECT_EQ(Updater::compare(c.a, c.b), c.expected) << c.a << " " << c.b;
  // The options overlay pauses the game, except during a networked match.
  PauseMenu* pause = Services::pause_menu();
  pause->open();
  EXPECT_TRUE(Services::time_scale()->paused());
  pause->close();
  EXPECT_FALSE(Services::time_scale()->paused());
  // Setting the mode is enough to make the match count as networked; no connection is opened here.
  Services::net()->mode = "host";
  pause->open();
  EXPECT_FALSE(Services::time_scale()->paused());
  pause->on_pause_key();  // open: the key closes it
  EXPECT_FALSE(pause->is_open());
}

class FakeVersion : public OfflineServices {
  // The version flag must still be read when it follows a bare "--".
  QStringList args() const override { return {"--", "--fake-version=9.9.9"}; }
};

TEST_F(FakeVersion, FlagReplacesTheVersion) { EXPECT_EQ(Services::updater()->current_version(), "9.9.9"); }

}  // namespace
}  // namespace quorne
