// The real quorne executable in verifier mode: one result line on standard
// output, exit status 0, flags before or after a lone "--", and nothing
// written anywhere.
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "verifier_fixture.h"

extern char** environ;

namespace quorne {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const std::string QUORNE = QUORNE_BINARY_DIR "/src/app/quorne";
const std::string ARENA = QUORNE_BINARY_DIR "/tools/arena/quorne-arena";
const std::string DATA = QUORNE_SOURCE_DIR "/tests/data/verifier/";

struct ProcessRun {
  int status = -1;
  std::string out;
  std::string err;
};

// A fresh, empty home for each run: verifier mode must leave it empty.
class LauncherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/quorne_launcher_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    home = tmpl;
  }
  void TearDown() override { fs::remove_all(home); }

  ProcessRun run(const std::vector<std::string>& args) { return run_program(QUORNE, args); }

  ProcessRun run_program(const std::string& program, const std::vector<std::string>& args) {
    int out_pipe[2], err_pipe[2];
    EXPECT_EQ(pipe(out_pipe), 0);
    EXPECT_EQ(pipe(err_pipe), 0);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, out_pipe[1], 1);
    posix_spawn_file_actions_adddup2(&fa, err_pipe[1], 2);
    posix_spawn_file_actions_addclose(&fa, out_pipe[0]);
    posix_spawn_file_actions_addclose(&fa, err_pipe[0]);
    std::vector<std::string> env_s = {"HOME=" + home.string(), "XDG_CONFIG_HOME=" + home.string(),
                                      "XDG_DATA_HOME=" + home.string(), "QT_QPA_PLATFORM=offscreen"};
    for (char** e = environ; *e; ++e)
      if (std::string_view(*e).starts_with("ASAN_") || std::string_view(*e).starts_with("UBSAN_") ||
          std::string_view(*e).starts_with("LSAN_") || std::string_view(*e).starts_with("PATH="))
        env_s.emplace_back(*e);
    std::vector<char*> argv = {const_cast<char*>(program.c_str())};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (auto& e : env_s) envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    ProcessRun r;
    int rc = posix_spawn(&pid, program.c_str(), &fa, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&fa);
    close(out_pipe[1]);
    close(err_pipe[1]);
    EXPECT_EQ(rc, 0) << "cannot start " << program;
    // Read both pipes until both close, so a chatty child never blocks.
    pollfd fds[2] = {{out_pipe[0], POLLIN, 0}, {err_pipe[0], POLLIN, 0}};
    std::string* sinks[2] = {&r.out, &r.err};
    int open_fds = 2;
    while (open_fds > 0 && poll(fds, 2, 30000) > 0) {
      for (int k = 0; k < 2; ++k) {
        if (fds[k].fd < 0 || !(fds[k].revents & (POLLIN | POLLHUP))) continue;
        char buf[4096];
        ssize_t n = read(fds[k].fd, buf, sizeof buf);
        if (n > 0) {
          sinks[k]->append(buf, size_t(n));
        } else {
          close(fds[k].fd);
          fds[k].fd = -1;
          --open_fds;
        }
      }
    }
    for (auto& f : fds)
      if (f.fd >= 0) close(f.fd);
    if (rc == 0) waitpid(pid, &r.status, 0);
    return r;
  }

  // The one result line, parsed; fails the test when the output is anything else.
  json result_of(const ProcessRun& r) {
    EXPECT_TRUE(WIFEXITED(r.status) && WEXITSTATUS(r.status) == 0) << r.status << r.err;
    EXPECT_TRUE(r.out.starts_with("@@RESULT ")) << r.out;
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
    EXPECT_TRUE(r.out.ends_with("\n"));
    json j = json::parse(r.out.substr(9), nullptr, false);
    EXPECT_TRUE(j.is_object()) << r.out;
    EXPECT_TRUE(fs::is_empty(home)) << "verifier mode wrote into the home folder";
    return j;
  }

  static json failure(const std::string& error, const std::string& version = QUORNE_VERSION) {
    return {{"ok", false}, {"error", error}, {"version", version}};
  }

  fs::path write_job(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  fs::path home;
};

TEST_F(LauncherTest, WithoutAJobTheAnswerIsThatThereIsNothingToVerify) {
  EXPECT_EQ(result_of(run({"--verifier"})), failure("aucune partie à vérifier"));
  EXPECT_EQ(result_of(run({"--verifier", "--job="})), failure("aucune partie à vérifier"));
  EXPECT_EQ(result_of(run({"--", "--verifier", "--job=/no/such/job.json"})),
            failure("aucune partie à vérifier"));
}

TEST_F(LauncherTest, APathThatIsNoReadableJobIsUnreadable) {
  EXPECT_EQ(result_of(run({"--verifier", "--job=" + home.string()})), failure("fichier illisible"));
  fs::path big = fs::temp_directory_path() / ("quorne_ws_" + std::to_string(getpid()) + ".json");
  {
    // 100 MB of whitespace: turned away by its size, without being read.
    std::ofstream f(big, std::ios::binary);
    std::string chunk(1 << 20, ' ');
    for (int i = 0; i < 100; ++i) f << chunk;
  }
  EXPECT_EQ(result_of(run({"--verifier", "--job=" + big.string()})), failure("fichier illisible"));
  fs::remove(big);
}

TEST_F(LauncherTest, FlagsAreReadBeforeAndAfterALoneDoubleDash) {
  testing::RecordedMatch m = testing::play_ai_match(61, 0, 1, 1);
  fs::path dir = fs::temp_directory_path() / ("quorne_a=b_" + std::to_string(getpid()));
  fs::path job = write_job(dir / "job=1.json", m.job.dump());
  json want = m.expect;
  want["version"] = QUORNE_VERSION;
  const std::vector<std::vector<std::string>> forms = {
      {"--verifier", "--job=" + job.string()},
      {"--", "--verifier", "--job=" + job.string()},
      {"--verifier", "--", "--job=" + job.string()},
      {"-platform", "offscreen", "--job=" + job.string(), "--", "--verifier"},
      {"--verifier", "--job=/no/such/file", "--job=" + job.string()},  // the last one counts
  };
  for (const auto& args : forms) EXPECT_EQ(result_of(run(args)), want) << args[0] << " " << args[1];
  want["version"] = "9.8.7";
  EXPECT_EQ(result_of(run({"--verifier", "--fake-version=9.8.7", "--job=" + job.string()})), want);
  fs::remove_all(dir);
}

TEST_F(LauncherTest, HandWrittenJobsGetTheirResults) {
  struct Case {
    const char* file;
    json result;  // without "version"
  };
  const std::vector<Case> cases = {
      {"empty.json", {{"ok", false}, {"error", "fichier illisible"}}},
      {"not_object.json", {{"ok", false}, {"error", "fichier illisible"}}},
      {"truncated.json", {{"ok", false}, {"error", "fichier illisible"}}},
      {"seed_text.json", {{"ok", false}, {"error", "fichier illisible"}}},
      {"wrong_bonus.json", {{"ok", false}, {"error", "fichier illisible"}}},
      {"unfinished.json", {{"ok", false}, {"error", "partie non terminée"}}},
      {"ai_concede.json", {{"ok", false}, {"error", "abandon attribué à l'IA"}}},
      {"early_end.json", {{"ok", false}, {"error", R"(action 0 illégale : joueur 0 {"type":"end_turn"})"}}},
      {"human_concede.json", json::parse(R"({"ok":true,"winner":1,"turns":1,"reason":"concede",
          "stats":[{},{}],"cards":[{},{}],"actions":[[0.0,"k"],[0,"x"]],"score":0})")},
      {"pvp_leaver.json", json::parse(R"({"ok":true,"winner":0,"turns":1,"reason":"disconnect",
          "stats":[{},{}],"cards":[{},{}],"actions":[[1,"k"],[1,"x"]],"score":0})")},
      {"pvp_unrequested.json", {{"ok", false}, {"error", R"(action de l'invité non demandée ({"type":"keep"}))"}}},
      {"pvp_unjustified.json", {{"ok", false}, {"error", R"(refus injustifié d'une action de l'invité ({"type":"keep"}))"}}},
      {"pvp_illegal.json", {{"ok", false}, {"error", R"(action 2 illégale : joueur 0 {"type":"end_turn"})"}}},
  };
  for (const auto& c : cases) {
    json want = c.result;
    want["version"] = QUORNE_VERSION;
    EXPECT_EQ(result_of(run({"--verifier", "--job=" + DATA + c.file})), want) << c.file;
  }
}

// Every job that the arena writes verifies, with the result the arena saw:
// levels 0 to 4, the computer in both seats, matches that end by concession.
TEST_F(LauncherTest, ArenaJobsVerifyWithTheResultsTheArenaRecorded) {
  fs::path dir = fs::temp_directory_path() / ("quorne_arena_jobs_" + std::to_string(getpid()));
  struct Pairing {
    const char* a;
    const char* b;
    const char* seed;
    const char* games;
  };
  const std::vector<Pairing> pairings = {
      {"0", "random", "1", "12"},  // one of the random player's concessions
      {"1", "random", "5", "4"},   {"random", "2", "9", "4"},  // the job side is B's
      {"3", "1", "13", "4"},       {"4", "0", "17", "4"},
  };
  std::set<int> levels, seats;
  int concessions = 0, jobs = 0;
  for (const auto& p : pairings) {
    fs::path out = dir / (std::string(p.a) + "_" + p.b);
    ProcessRun arena = run_program(ARENA, {"--a", p.a, "--b", p.b, "--games", p.games, "--seed", p.seed,
                                           "--write-jobs", out.string()});
    ASSERT_TRUE(WIFEXITED(arena.status) && WEXITSTATUS(arena.status) == 0) << arena.err;
    for (const auto& entry : fs::directory_iterator(out)) {
      std::string name = entry.path().filename().string();
      if (name.ends_with(".result.json")) continue;
      std::ifstream job_in(entry.path()), seen_in(out / (entry.path().stem().string() + ".result.json"));
      json job = json::parse(job_in), seen = json::parse(seen_in);
      json got = result_of(run({"--verifier", "--job=" + entry.path().string()}));
      EXPECT_EQ(got["ok"], true) << name << " " << got.dump().substr(0, 300);
      for (const char* key : {"winner", "turns", "reason", "stats", "cards", "score"})
        EXPECT_EQ(got[key], seen[key]) << name << " " << key;
      EXPECT_EQ(got["actions"], job["actions"]) << name;
      levels.insert(job["difficulty"].get<int>());
      seats.insert(job["ai"].get<int>());
      concessions += seen["reason"] == "concede";
      ++jobs;
    }
  }
  EXPECT_EQ(jobs, 28);
  EXPECT_EQ(levels, (std::set<int>{0, 1, 2, 3, 4}));
  EXPECT_EQ(seats, (std::set<int>{0, 1}));
  EXPECT_GE(concessions, 1);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace quorne
