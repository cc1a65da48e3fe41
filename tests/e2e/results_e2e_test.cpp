// Results end to end with real processes: the game (headless, autoplay, on
// a faster clock) against a fresh quorne-lobby that runs the real verifier.
// The stored record's seed is the ticket's, the reward comes and is
// printed, the gold the game keeps is the database's, across a restart of
// the server too; and the faults: the server stopped or killed during the
// ticket's wait, a ticket that comes too late, a match finished offline and
// reported by the next run.
#include <gtest/gtest.h>

#include <QSqlDatabase>
#include <QSqlQuery>

#include <signal.h>

#include <algorithm>
#include <future>
#include <thread>

#include "../process/game_process.h"
#include "../server/lobby_fixture.h"
#include "line_proxy.h"
#include "services/config_file.h"
#include "services/lobby.h"
#include "services/result_queue_file.h"

namespace quorne::test {
namespace {

constexpr const char* CLOCK_RATE = "--clock-rate=25";
constexpr double GAME_LIMIT_S = 240;

// The JSON after `tag` on the first line that holds it; null when none.
json json_after(const GameRun& run, const std::string& tag) {
  for (const auto& [t, line] : run.timed_lines) {
    const size_t at = line.find(tag);
    if (at != std::string::npos) return json::parse(line.substr(at + tag.size()), nullptr, false);
  }
  return json();
}
json record_of(const GameRun& run) { return json_after(run, "[Battle] record "); }
json reward_of(const GameRun& run) { return json_after(run, "RÉCOMPENSE : "); }

std::vector<std::string> match_args(int level, const std::string& name, int port) {
  return {"--headless", CLOCK_RATE, "--", "--name=" + name, "--server=127.0.0.1", "--port=" + std::to_string(port),
          "--auto-ai=" + std::to_string(level), "--autoplay", "--quit-after-game"};
}

// One value of the server's database (-1 when the query gives nothing).
qint64 db_value(const QString& data, const QString& sql, const QVariantList& binds = {}) {
  qint64 v = -1;
  {
    auto db = QSqlDatabase::addDatabase("QSQLITE", "e2e");
    db.setDatabaseName(data + "/lobby.sqlite");
    if (db.open()) {
      QSqlQuery q(db);
      q.prepare(sql);
      for (const QVariant& b : binds) q.addBindValue(b);
      if (q.exec() && q.next()) v = q.value(0).toLongLong();
    }
  }
  QSqlDatabase::removeDatabase("e2e");
  return v;
}
qint64 db_gold(const QString& data, const std::string& name) {
  return db_value(data, "SELECT gold FROM accounts WHERE name = ?", {QString::fromStdString(name)});
}

// The game's own settings file, as the next run reads it.
json saved_setting(const GameProcess& game, const char* section, const char* key) {
  ConfigFile cfg;
  cfg.load(QString::fromStdString(game.settings_path().string()));
  return cfg.value(section, key).value_or(json());
}
// Wins and losses against the computer counted on this machine.
int local_results(const GameProcess& game) {
  return JsonRead::as_int(saved_setting(game, "profile", "ai_wins"), 0) +
         JsonRead::as_int(saved_setting(game, "profile", "ai_losses"), 0);
}
int cached_gold(const GameProcess& game) {
  return JsonRead::integer(saved_setting(game, "profile", "cosmetics"), "gold", -1);
}

// Runs a game while the test's thread keeps reading the server's output
// (a full pipe would stall the server).
GameRun run_beside(LobbyProcess& lobby, const GameProcess& game, const std::vector<std::string>& args,
                   const std::function<void(const std::string&)>& on_line = {}) {
  auto f = std::async(std::launch::async, [&] { return game.run(args, GAME_LIMIT_S, on_line); });
  while (f.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready) lobby.wait_log("\x01", 50);
  return f.get();
}

const json RULES = {{"min_match_s", 0}, {"gold_match", 10}, {"gold_win", 25}, {"gold_first_win", 50}};

TEST(ResultsEndToEnd, EveryLevelIsPlayedOnItsTicketAndPaidWhatTheDatabaseHolds) {
  LobbyProcess lobby(RULES);
  ASSERT_TRUE(lobby.start());
  struct Player {
    int level;
    std::string name;
    std::unique_ptr<GameProcess> game = std::make_unique<GameProcess>();
    std::future<GameRun> run;
    GameRun result;
  };
  std::vector<Player> players;
  for (int level = 0; level <= 4; ++level) players.push_back({level, "Niveau" + std::to_string(level)});
  // All five at once, as five players would.
  for (Player& p : players) {
    const auto args = match_args(p.level, p.name, lobby.port);
    p.run = std::async(std::launch::async, [&p, args] { return p.game->run(args, GAME_LIMIT_S); });
  }
  for (Player& p : players) {
    while (p.run.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready) lobby.wait_log("\x01", 50);
    p.result = p.run.get();
  }
  for (Player& p : players) {
    SCOPED_TRACE(p.name);
    const GameRun& r = p.result;
    ASSERT_TRUE(r.finished) << r.out << r.err;
    EXPECT_EQ(r.exit_code, 0) << r.err;
    const json record = record_of(r);
    const json reward = reward_of(r);
    ASSERT_TRUE(record.is_object()) << r.out;
    ASSERT_TRUE(reward.is_object()) << r.out << lobby.log().toStdString();
    // The match ran on the seed and first player the server drew.
    const QString ticket = QString::fromStdString(JsonRead::text(reward, "ticket"));
    ASSERT_FALSE(ticket.isEmpty());
    EXPECT_EQ(JsonRead::int64(record, "seed", -1), db_value(lobby.data, "SELECT seed FROM tickets WHERE id = ?", {ticket}));
    EXPECT_EQ(JsonRead::integer(record, "first", -1),
              db_value(lobby.data, "SELECT first FROM tickets WHERE id = ?", {ticket}));
    EXPECT_EQ(db_value(lobby.data, "SELECT difficulty FROM matches WHERE ticket = ?", {ticket}), p.level);
    // Each player's first match: a win carries the day's bonus.
    const bool won = r.out.find("FIN DE PARTIE : victoire") != std::string::npos;
    EXPECT_EQ(JsonRead::integer(reward, "po"), won ? 75 : 10);  // the bonus is part of it
    EXPECT_EQ(JsonRead::integer(reward, "bonus"), won ? 50 : 0);
    // The gold the game keeps is the server's.
    EXPECT_EQ(JsonRead::integer(reward, "gold", -1), db_gold(lobby.data, p.name));
    EXPECT_EQ(cached_gold(*p.game), db_gold(lobby.data, p.name));
    EXPECT_EQ(db_value(lobby.data, "SELECT COUNT(*) FROM matches m JOIN accounts a ON a.id = m.player0 WHERE a.name = ?",
                       {QString::fromStdString(p.name)}),
              1);
  }

  // The server restarts, on the same address and data, now with a minimum
  // duration no match reaches: the next match earns nothing and the gold
  // stays the database's.
  Player& again = players[0];
  const qint64 before = db_gold(lobby.data, again.name);
  ASSERT_EQ(lobby.stop(), 0);
  lobby.fixed_port = lobby.port;
  json slow = RULES;
  slow["min_match_s"] = 86400;
  lobby.set_config(slow);
  ASSERT_TRUE(lobby.start());
  const GameRun r = run_beside(lobby, *again.game, match_args(0, again.name, lobby.port));
  ASSERT_TRUE(r.finished) << r.out;
  const json reward = reward_of(r);
  ASSERT_TRUE(reward.is_object()) << r.out << lobby.log().toStdString();
  EXPECT_EQ(JsonRead::integer(reward, "po", -1), 0);
  EXPECT_EQ(JsonRead::integer(reward, "bonus", -1), 0);
  EXPECT_EQ(JsonRead::integer(reward, "gold", -1), before);
  EXPECT_EQ(db_gold(lobby.data, again.name), before);
  EXPECT_EQ(cached_gold(*again.game), before);
}

// ---- faults during the ticket's wait

struct WaitFault {
  const char* name;
  bool kill;  // SIGKILL the server, else SIGSTOP it
};

TEST(ResultsEndToEnd, AServerStoppedDuringTheWaitCostsTheLimitAndAKilledOneNothing) {
  for (const WaitFault k : {WaitFault{"stopped", false}, WaitFault{"killed", true}}) {
    SCOPED_TRACE(k.name);
    LobbyProcess lobby(RULES);
    ASSERT_TRUE(lobby.start());
    LineProxy proxy(lobby.port);
    const pid_t server = pid_t(lobby.pid());
    std::atomic<double> asked{-1};
    GameProcess game;
    const auto start = std::chrono::steady_clock::now();
    // The request is held by a server that no longer runs: it never answers.
    proxy.on_client_line([&](const std::string& line) {
      if (line.find("\"match_start\"") == std::string::npos || asked >= 0) return;
      asked = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      ::kill(server, k.kill ? SIGKILL : SIGSTOP);
      if (k.kill) proxy.cut();  // its end of the link closes with it
    });
    const GameRun r = game.run(match_args(1, "Attente", proxy.port), GAME_LIMIT_S);
    if (!k.kill) ::kill(server, SIGCONT);
    ASSERT_TRUE(r.finished) << r.out;
    ASSERT_GE(asked.load(), 0) << r.out;
    const double began = r.time_of("Le duel commence");
    ASSERT_GE(began, 0) << r.out;
    // From the request seen on the wire to the match's first line: the
    // limit (4 s) when the server is silent, less when the link goes. The
    // bounds only tell the two apart (and a limit read in game time, 25
    // times shorter, or never kept): a loaded machine adds its own delay.
    const double waited = began - asked;
    RecordProperty(std::string(k.name) + "_wait_s", std::to_string(waited));
    if (k.kill) {
      EXPECT_LT(waited, 3.5) << "the lost link ends the wait before its limit";
    } else {
      EXPECT_GE(waited, 3.5) << "the wait lasts its limit";
      EXPECT_LT(waited, 20.0);
    }
    // Played on a local seed, to its end, and counted on this machine.
    EXPECT_NE(r.out.find("FIN DE PARTIE"), std::string::npos) << r.out;
    EXPECT_TRUE(record_of(r).is_object());
    EXPECT_EQ(reward_of(r), json());
    EXPECT_EQ(local_results(game), 1);
  }
}

// The server stops before it reads the request and goes on once the wait
// has run out: its ticket comes late and the match, already under way on a
// seed of its own, does not take it, nor reports anything.
TEST(ResultsEndToEnd, ATicketThatComesLateIsNotUsed) {
  LobbyProcess lobby(RULES);
  ASSERT_TRUE(lobby.start());
  LineProxy proxy(lobby.port);
  const pid_t server = pid_t(lobby.pid());
  std::atomic<bool> late_ticket{false};
  std::thread resume;
  proxy.on_client_line([&](const std::string& line) {
    if (line.find("\"match_start\"") == std::string::npos || resume.joinable()) return;
    ::kill(server, SIGSTOP);
    resume = std::thread([server] {
      std::this_thread::sleep_for(std::chrono::milliseconds(Lobby::TICKET_TIMEOUT_MS + 500));
      ::kill(server, SIGCONT);
    });
  });
  proxy.on_server_line([&](const std::string& line) {
    if (line.find("\"match_ticket\"") != std::string::npos) late_ticket = true;
  });
  GameProcess game;
  const GameRun r = run_beside(lobby, game, match_args(1, "Retard", proxy.port));
  if (resume.joinable()) resume.join();
  ASSERT_TRUE(r.finished) << r.out;
  ASSERT_TRUE(late_ticket) << "the ticket reached the game, late";
  const json record = record_of(r);
  ASSERT_TRUE(record.is_object()) << r.out;
  EXPECT_NE(JsonRead::int64(record, "seed", -1),
            db_value(lobby.data, "SELECT seed FROM tickets t JOIN accounts a ON a.id = t.account WHERE a.name = ?",
                     {QString("Retard")}));
  const auto sent = proxy.client_types();
  EXPECT_EQ(std::count(sent.begin(), sent.end(), "report_ai"), 0) << "a match without its ticket is not reported";
  EXPECT_EQ(db_value(lobby.data, "SELECT COUNT(*) FROM matches"), 0);
  EXPECT_EQ(local_results(game), 1);
}

// The link goes right after the ticket and the server stays out of reach:
// the match is finished offline and the game quits. The next run, with the
// server back, sends the report after the welcome's status and before its
// own automatic match, and the match is paid once.
TEST(ResultsEndToEnd, AMatchFinishedOfflineIsReportedByTheNextRunAndPaidOnce) {
  LobbyProcess lobby(RULES);
  ASSERT_TRUE(lobby.start());
  LineProxy proxy(lobby.port);
  proxy.on_server_line([&](const std::string& line) {
    if (line.find("\"match_ticket\"") == std::string::npos) return;
    proxy.set_refusing(true);
    proxy.cut();
  });
  GameProcess game;
  const GameRun first = run_beside(lobby, game, match_args(1, "Horsligne", proxy.port));
  ASSERT_TRUE(first.finished) << first.out;
  const json record = record_of(first);
  ASSERT_TRUE(record.is_object()) << first.out << first.err << " exit " << first.exit_code;
  EXPECT_EQ(reward_of(first), json());
  const json queued = ResultQueueFile::load(QString::fromStdString((game.data_dir() / Lobby::RESULTS_FILE).string()));
  ASSERT_EQ(queued.size(), 1u) << first.out;
  const QString ticket = QString::fromStdString(JsonRead::text(JsonRead::member(queued[0], "message"), "ticket"));
  EXPECT_EQ(JsonRead::int64(record, "seed", -1), db_value(lobby.data, "SELECT seed FROM tickets WHERE id = ?", {ticket}));
  EXPECT_EQ(db_value(lobby.data, "SELECT COUNT(*) FROM matches"), 0);

  // The game starts again with the server in reach.
  proxy.on_server_line({});
  proxy.set_refusing(false);
  const size_t before = proxy.client_types().size();
  const GameRun second = run_beside(lobby, game, match_args(1, "Horsligne", proxy.port));
  ASSERT_TRUE(second.finished) << second.out;
  const auto all = proxy.client_types();
  const std::vector<std::string> opening(all.begin() + long(before), all.begin() + long(std::min(all.size(), before + 5)));
  // The automatic match opens after the report: its "in_game", its ticket.
  EXPECT_EQ(opening, (std::vector<std::string>{"hello", "status", "report_ai", "status", "match_start"}));
  EXPECT_EQ(db_value(lobby.data, "SELECT COUNT(*) FROM matches WHERE ticket = ?", {ticket}), 1);
  EXPECT_EQ(db_value(lobby.data, "SELECT COUNT(*) FROM rewards r JOIN matches m ON m.id = r.match WHERE m.ticket = ?",
                     {ticket}),
            1);
  EXPECT_EQ(db_value(lobby.data, "SELECT COUNT(*) FROM matches"), 2);  // and the second run's own
  EXPECT_EQ(cached_gold(game), db_gold(lobby.data, "Horsligne"));
  EXPECT_TRUE(ResultQueueFile::load(QString::fromStdString((game.data_dir() / Lobby::RESULTS_FILE).string())).empty());
}

// Relayed matches between the same two players pay until the server's
// daily cap for the pair (set to 1 here): the next one that day earns them
// nothing, and the gold each game keeps stays the database's.
TEST(ResultsEndToEnd, RelayedMatchesPastThePairsDailyCapEarnNothing) {
  json rules = RULES;
  rules["pvp_daily_pair_cap"] = 1;
  LobbyProcess lobby(rules);
  ASSERT_TRUE(lobby.start());
  GameProcess host_game, guest_game;
  const std::string port = std::to_string(lobby.port);
  auto args = [&](const std::string& name, const char* role) {
    return std::vector<std::string>{"--headless", CLOCK_RATE, "--", "--name=" + name, "--server=127.0.0.1",
                                    "--port=" + port, role, "--autoplay", "--quit-after-game"};
  };
  for (int match = 1; match <= 2; ++match) {
    SCOPED_TRACE("match " + std::to_string(match));
    std::atomic<bool> room_open{false};
    auto host = std::async(std::launch::async, [&] {
      return host_game.run(args("Hote", "--auto-create"), GAME_LIMIT_S, [&](const std::string& line) {
        if (line.find("création automatique") != std::string::npos) room_open = true;
      });
    });
    while (!room_open && host.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready)
      lobby.wait_log("\x01", 50);
    auto guest = std::async(std::launch::async, [&] { return guest_game.run(args("Invite", "--auto-join-list"), GAME_LIMIT_S); });
    for (auto* f : {&host, &guest})
      while (f->wait_for(std::chrono::milliseconds(100)) != std::future_status::ready) lobby.wait_log("\x01", 50);
    const GameRun h = host.get(), g = guest.get();
    ASSERT_TRUE(h.finished && g.finished) << h.out << g.out;
    const json hr = reward_of(h), gr = reward_of(g);
    ASSERT_TRUE(hr.is_object() && gr.is_object()) << h.out << g.out << lobby.log().toStdString();
    EXPECT_EQ(JsonRead::text(hr, "ticket"), JsonRead::text(gr, "ticket")) << "one match, both paid on it";
    if (match == 1) {
      EXPECT_GT(JsonRead::integer(hr, "po") + JsonRead::integer(gr, "po"), 0);
    } else {
      EXPECT_EQ(JsonRead::integer(hr, "po", -1), 0);
      EXPECT_EQ(JsonRead::integer(gr, "po", -1), 0);
    }
    EXPECT_EQ(JsonRead::integer(hr, "gold", -1), db_gold(lobby.data, "Hote"));
    EXPECT_EQ(JsonRead::integer(gr, "gold", -1), db_gold(lobby.data, "Invite"));
    EXPECT_EQ(cached_gold(host_game), db_gold(lobby.data, "Hote"));
    EXPECT_EQ(cached_gold(guest_game), db_gold(lobby.data, "Invite"));
  }
}

}  // namespace
}  // namespace quorne::test
