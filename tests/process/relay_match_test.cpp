// Two real games meet in a room of a real quorne-lobby and play through its
// relay, each under --headless --autoplay --clock-rate: the host made by
// --auto-create, the guest by --auto-join-list. They play two matches
// (--auto-rematch), both sides report each one and the server pays both
// after verifying it from its own relay log. Then the leavers: the guest
// killed with SIGKILL in the middle of a match (the host wins by forfeit and
// the server accepts the result), and the server killed, or stopped with
// its restart notice, in the middle of a match (neither side hangs; after
// the notice neither side counts the match).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <memory>
#include <regex>
#include <thread>

#include <nlohmann/json.hpp>

#include "game_process.h"

#ifdef QUORNE_LOBBY_PATH
namespace quorne {
namespace {

using nlohmann::json;
using Clock = std::chrono::steady_clock;

// One child process whose standard output and error are read, merged, as
// the test goes; never waited for without a limit.
class Child {
 public:
  Child(const std::string& exe, const std::vector<std::string>& args, const std::vector<std::string>& env) {
    int fds[2];
    if (pipe(fds) != 0) return;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, fds[1], 1);
    posix_spawn_file_actions_adddup2(&fa, fds[1], 2);
    posix_spawn_file_actions_addclose(&fa, fds[0]);
    std::vector<char*> argv = {const_cast<char*>(exe.c_str())};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> all = env;
    for (char** e = environ; *e; ++e) {
      const std::string_view v(*e);
      if (v.starts_with("ASAN_") || v.starts_with("UBSAN_") || v.starts_with("LSAN_") || v.starts_with("PATH="))
        all.emplace_back(v);
    }
    std::vector<char*> envp;
    for (auto& e : all) envp.push_back(e.data());
    envp.push_back(nullptr);
    if (posix_spawn(&_pid, exe.c_str(), &fa, nullptr, argv.data(), envp.data()) != 0) _pid = -1;
    posix_spawn_file_actions_destroy(&fa);
    close(fds[1]);
    _fd = fds[0];
    fcntl(_fd, F_SETFL, O_NONBLOCK);
  }
  ~Child() {
    kill_now();
    if (_fd >= 0) close(_fd);
  }

  // Reads what is there; true while the process may still write.
  void pump() {
    if (_fd < 0) return;
    char buf[8192];
    for (;;) {
      const ssize_t n = read(_fd, buf, sizeof buf);
      if (n > 0) out.append(buf, size_t(n));
      if (n <= 0) break;
    }
    reap();
  }
  void reap() {
    if (_pid <= 0 || exited) return;
    int status = 0;
    if (waitpid(_pid, &status, WNOHANG) == _pid) {
      exited = true;
      exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
  }
  void kill_now() {
    if (_pid > 0 && !exited) {
      ::kill(_pid, SIGKILL);
      int status = 0;
      waitpid(_pid, &status, 0);
      exited = true;
    }
  }
  void terminate() {
    if (_pid > 0 && !exited) ::kill(_pid, SIGTERM);
  }
  bool has(const std::string& needle) const { return out.find(needle) != std::string::npos; }
  size_t count(const std::string& needle) const {
    size_t n = 0;
    for (size_t at = out.find(needle); at != std::string::npos; at = out.find(needle, at + 1)) ++n;
    return n;
  }

  std::string out;
  bool exited = false;
  int exit_code = -1;

 private:
  pid_t _pid = -1;
  int _fd = -1;
};

// Pumps every child until done() or the limit (real seconds); true when done.
bool until(const std::vector<Child*>& children, double limit_s, const std::function<bool()>& done) {
  const auto start = Clock::now();
  while (std::chrono::duration<double>(Clock::now() - start).count() < limit_s) {
    for (Child* c : children) c->pump();
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  for (Child* c : children) c->pump();
  return done();
}

int free_port() {
  const int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a = {};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = 0;
  socklen_t len = sizeof a;
  int port = 0;
  if (bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
      getsockname(s, reinterpret_cast<sockaddr*>(&a), &len) == 0)
    port = ntohs(a.sin_port);
  close(s);
  return port;
}

// A fresh quorne-lobby on a free loopback port, its data in its own folder.
struct Server {
  test::GameProcess folder;  // only for its temporary home
  int port = 0;
  std::unique_ptr<Child> child;

  bool start(int fixed_port = 0) {
    const auto data = folder.home / "lobby";
    std::filesystem::create_directories(data);
    const auto config = folder.home / "lobby.json";
    std::ofstream(config) << json{{"min_match_s", 0}, {"stats_interval_s", 1}}.dump();
    for (int attempt = 0; attempt < 5; ++attempt) {
      port = fixed_port ? fixed_port : free_port();
      child = std::make_unique<Child>(QUORNE_LOBBY_PATH,
                                      std::vector<std::string>{"--port=" + std::to_string(port), "--address=127.0.0.1",
                                                               "--data-dir=" + data.string(),
                                                               "--config=" + config.string()},
                                      std::vector<std::string>{});
      if (until({child.get()}, 20, [&] { return child->has("[Lobby] en écoute") || child->exited; }) &&
          child->has("[Lobby] en écoute"))
        return true;
      child->kill_now();
    }
    return false;
  }
};

// One game: a private home whose settings skip the first run's welcome.
struct Game {
  test::GameProcess folder;
  std::string name;
  std::unique_ptr<Child> child;

  void start(const std::string& player, int port, std::vector<std::string> flags) {
    name = player;
    folder.write_settings("[game]\nwelcome_done=true\n");
    std::vector<std::string> args = {"--headless", "--autoplay", "--quit-after-game", "--clock-rate=16", "--",
                                     "--server=127.0.0.1", "--port=" + std::to_string(port), "--name=" + player};
    args.insert(args.end(), flags.begin(), flags.end());
    const std::string home = folder.home.string();
    child = std::make_unique<Child>(test::GameProcess::QUORNE, args,
                                    std::vector<std::string>{"HOME=" + home, "XDG_CONFIG_HOME=" + home,
                                                             "XDG_DATA_HOME=" + home, "XDG_RUNTIME_DIR=" + home,
                                                             "QT_QPA_PLATFORM=offscreen"});
  }
  // The game's own log lines of the match ("[Name] ..."), one per event.
  size_t match_lines() const { return child->count("[" + name + "] "); }
};

struct Final {
  std::string result;
  int turns = -1, health0 = 0, health1 = 0;
};

// Every "[name] FIN DE PARTIE : result | tours T | PV a / b" line, in order.
std::vector<Final> finals(const Game& g) {
  std::vector<Final> out;
  const std::regex line("\\[" + g.name + "\\] FIN DE PARTIE : (\\S+) \\| tours (\\d+) \\| PV (-?\\d+) / (-?\\d+)");
  for (auto it = std::sregex_iterator(g.child->out.begin(), g.child->out.end(), line); it != std::sregex_iterator();
       ++it)
    out.push_back({(*it)[1], std::stoi((*it)[2]), std::stoi((*it)[3]), std::stoi((*it)[4])});
  return out;
}

json relay_record_of(const Game& g) {
  const std::string tag = "[Battle] record ";
  const std::string& out = g.child->out;
  const size_t at = out.find(tag);
  if (at == std::string::npos) return json();
  const size_t end = out.find('\n', at);
  return json::parse(out.substr(at + tag.size(), end - at - tag.size()), nullptr, false);
}

std::string opposite(const std::string& result) {
  return result == "victoire" ? "défaite" : result == "défaite" ? "victoire" : result;
}

class RelayMatch : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(server.start()) << (server.child ? server.child->out : ""); }
  void start_both(const std::vector<std::string>& extra = {}, std::vector<std::string> h = {"--auto-create"},
                  std::vector<std::string> g = {"--auto-join-list"}) {
    h.insert(h.end(), extra.begin(), extra.end());
    g.insert(g.end(), extra.begin(), extra.end());
    host.start("Hote", server.port, h);
    guest.start("Invite", server.port, g);
  }
  std::vector<Child*> all() { return {server.child.get(), host.child.get(), guest.child.get()}; }
  // Two matches, the second's final lines agreeing, both paid twice.
  void check_two_paid_matches();
  // One final line on each side, the same turns and health, and each
  // side's result the other's seen from across the table.
  void check_final_lines_agree();
  std::string logs() { return "--- host\n" + host.child->out + "\n--- guest\n" + guest.child->out + "\n--- lobby\n" + server.child->out; }

  Server server;
  Game host, guest;
};

TEST_F(RelayMatch, TwoMatchesAgreeOnBothSidesAndBothReportsArePaid) {
  start_both({"--auto-rematch"});
  ASSERT_TRUE(until(all(), 240, [&] { return host.child->exited && guest.child->exited; })) << logs();
  EXPECT_TRUE(host.child->has("[Lobby] Invite a rejoint depuis la liste : lancement de la partie")) << logs();
  EXPECT_TRUE(guest.child->has("[Lobby] rejoint depuis la liste : Partie test de Hote")) << logs();
  check_two_paid_matches();
}

void RelayMatch::check_two_paid_matches() {
  EXPECT_EQ(host.child->exit_code, 0);
  EXPECT_EQ(guest.child->exit_code, 0);
  // The first match ends in the rematch, the second in the final line.
  EXPECT_EQ(host.child->count("FIN DE LA PARTIE 1 : demande de revanche"), 1u);
  EXPECT_EQ(guest.child->count("FIN DE LA PARTIE 1 : demande de revanche"), 1u);
  ASSERT_NO_FATAL_FAILURE(check_final_lines_agree());
  // The same record on both sides: the guest applied the host's stream.
  const json hr = relay_record_of(host), gr = relay_record_of(guest);
  ASSERT_TRUE(hr.is_object() && gr.is_object()) << logs();
  EXPECT_EQ(hr["actions"], gr["actions"]);
  EXPECT_EQ(hr["seed"], gr["seed"]);
  // Two matches, each verified once and paid to both sides.
  EXPECT_EQ(host.child->count("] RÉCOMPENSE : "), 2u) << logs();
  EXPECT_EQ(guest.child->count("] RÉCOMPENSE : "), 2u) << logs();
  EXPECT_FALSE(host.child->has("PARTIE REFUSÉE")) << logs();
  EXPECT_FALSE(guest.child->has("PARTIE REFUSÉE")) << logs();
  EXPECT_TRUE(until({server.child.get()}, 10, [&] { return server.child->has("reports.rewarded=4"); }))
      << server.child->out;
}

void RelayMatch::check_final_lines_agree() {
  const auto h = finals(host), g = finals(guest);
  ASSERT_EQ(h.size(), 1u) << logs();
  ASSERT_EQ(g.size(), 1u) << logs();
  EXPECT_EQ(h[0].turns, g[0].turns);
  EXPECT_EQ(h[0].health0, g[0].health0);
  EXPECT_EQ(h[0].health1, g[0].health1);
  EXPECT_EQ(g[0].result, opposite(h[0].result));
}

TEST_F(RelayMatch, AGuestKilledMidMatchLosesByForfeitAndTheHostIsPaid) {
  start_both();
  // Well into the match: a few dozen events presented on the host.
  ASSERT_TRUE(until(all(), 120, [&] { return host.match_lines() > 40 || host.child->exited; })) << logs();
  ASSERT_FALSE(host.child->exited) << logs();
  guest.child->kill_now();
  ASSERT_TRUE(until(all(), 120, [&] { return host.child->exited; })) << logs();
  const auto h = finals(host);
  ASSERT_EQ(h.size(), 1u) << logs();
  EXPECT_EQ(h[0].result, "victoire");
  EXPECT_TRUE(host.child->has("s'est déconnecté : victoire par forfait.")) << logs();
  // The server's verifier found the guest gone and the host's win sound.
  EXPECT_EQ(host.child->count("] RÉCOMPENSE : "), 1u) << logs();
  EXPECT_FALSE(host.child->has("PARTIE REFUSÉE")) << logs();
}

TEST_F(RelayMatch, AServerKilledMidMatchLeavesNoSideWaiting) {
  start_both();
  ASSERT_TRUE(until(all(), 120, [&] { return host.match_lines() > 40 || host.child->exited; })) << logs();
  ASSERT_FALSE(host.child->exited) << logs();
  server.child->kill_now();
  // Each side loses the room with the connection: the match ends at once.
  ASSERT_TRUE(until(all(), 60, [&] { return host.child->exited && guest.child->exited; })) << logs();
  EXPECT_EQ(finals(host).size(), 1u) << logs();
  EXPECT_EQ(finals(guest).size(), 1u) << logs();
  EXPECT_FALSE(host.child->has("RÉCOMPENSE")) << logs();
}

TEST_F(RelayMatch, ARestartAnnouncedMidMatchEndsItUncountedOnBothSides) {
  start_both();
  ASSERT_TRUE(until(all(), 120, [&] { return host.match_lines() > 40 || host.child->exited; })) << logs();
  ASSERT_FALSE(host.child->exited) << logs();
  // A stop tells every client the server restarts; the new one knows no room.
  const int port = server.port;
  server.child->terminate();
  ASSERT_TRUE(until(all(), 30, [&] { return server.child->exited; })) << server.child->out;
  Server again;
  std::filesystem::remove_all(again.folder.home);
  again.folder.home = server.folder.home;  // the same data
  ASSERT_TRUE(again.start(port)) << again.child->out;
  again.folder.home.clear();  // removed once, by the first
  std::vector<Child*> now = {again.child.get(), host.child.get(), guest.child.get()};
  ASSERT_TRUE(until(now, 90, [&] { return host.child->exited && guest.child->exited; })) << logs();
  const std::string line = "PARTIE INTERROMPUE : Le serveur a redémarré : partie non comptée.";
  EXPECT_TRUE(host.child->has("[Hote] " + line)) << logs();
  EXPECT_TRUE(guest.child->has("[Invite] " + line)) << logs();
  EXPECT_TRUE(finals(host).empty()) << logs();
  EXPECT_TRUE(finals(guest).empty()) << logs();
  // Nothing was reported to the new server (its stats line would count it).
  ASSERT_TRUE(until({again.child.get()}, 10, [&] { return again.child->has("[Stats]"); })) << again.child->out;
  EXPECT_FALSE(again.child->has("in.report_pvp")) << again.child->out;
}

// The other way two games meet: the host asks the other player as a friend
// and invites them once they are online (--auto-host=), the guest accepts
// the request and the invitation by itself (--auto-accept).
TEST_F(RelayMatch, AnAutomaticHostInvitesAFriendWhoAcceptsAndTheyPlayTwoMatches) {
  // The friend to invite has an account before the host asks for it: a
  // request for a name the server does not know yet is refused, and the
  // host asks only at its welcome.
  guest.start("Invite", server.port, {"--auto-accept", "--auto-rematch"});
  ASSERT_TRUE(until({server.child.get(), guest.child.get()}, 60,
                    [&] { return guest.child->has("[Lobby] connecté en tant que Invite"); }))
      << guest.child->out;
  host.start("Hote", server.port, {"--auto-host=Invite", "--auto-rematch"});
  ASSERT_TRUE(until(all(), 240, [&] { return host.child->exited && guest.child->exited; })) << logs();
  EXPECT_EQ(host.child->exit_code, 0);
  EXPECT_EQ(guest.child->exit_code, 0);
  EXPECT_EQ(host.child->count("[Lobby] invitation automatique de Invite\n"), 1u) << logs();
  EXPECT_EQ(host.child->count("[Lobby] Invite a rejoint : lancement de la partie\n"), 1u) << logs();
  ASSERT_NO_FATAL_FAILURE(check_final_lines_agree());
  EXPECT_EQ(host.child->count("] RÉCOMPENSE : "), 2u) << logs();
  EXPECT_EQ(guest.child->count("] RÉCOMPENSE : "), 2u) << logs();
  EXPECT_TRUE(until({server.child.get()}, 10, [&] { return server.child->has("reports.rewarded=4"); }))
      << server.child->out;
}

}  // namespace
}  // namespace quorne
#endif  // QUORNE_LOBBY_PATH
