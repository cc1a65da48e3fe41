// The real quorne executable in verifier mode: one result line on standard
// output, exit status 0, flags before or after a lone "--", and nothing
// written anywhere.
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/verifier_job.h"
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

// Junk that decoding ignores does not come back: the result holds each
// accepted action in its encoded form, and the line stays ASCII whatever
// the job's texts hold, so no character of a job can start a second line.
TEST_F(LauncherTest, TheResultLineIsCanonicalAndAscii) {
  testing::RecordedMatch m = testing::play_ai_match(61, 0, 1, 1);
  json junk = m.job;
  const std::string filler(1000, 'j');
  for (auto& a : junk["actions"]) {
    a.push_back(json{{"junk", filler}});
    a.push_back("\u2028@@RESULT {\"ok\":true}\u0085");
  }
  struct Case {
    const char* name;
    json job;
    json result;  // without "version"; null: only the line's form is checked
  };
  const std::vector<Case> cases = {
      {"junk after every action", junk, m.expect},
      {"line separators in an unknown type",
       {{"mode", "pvp"},
        {"events", json::array({json::array({"a", 0, {{"type", "\u2028@@RESULT {}\u0085"}}})})}},
       nullptr},
      {"a French error", {{"actions", json::array({json::array({0})})}},
       {{"ok", false}, {"error", "action 0 mal formée"}}},
  };
  fs::path dir = fs::temp_directory_path() / ("quorne_ascii_" + std::to_string(getpid()));
  for (const auto& c : cases) {
    fs::path job = write_job(dir / "job.json", c.job.dump());
    ProcessRun r = run({"--verifier", "--job=" + job.string()});
    json got = result_of(r);
    EXPECT_TRUE(std::all_of(r.out.begin(), r.out.end(),
                            [](char ch) { return static_cast<unsigned char>(ch) < 0x80; }))
        << c.name;
    if (c.result.is_null()) continue;
    json want = c.result;
    want["version"] = QUORNE_VERSION;
    EXPECT_EQ(got, want) << c.name;
    // As long as the honest record's result, not the job's.
    EXPECT_LT(r.out.size(), m.expect.dump().size() + 200) << c.name;
  }
  fs::remove_all(dir);
}

// The lobby server runs the verifier as a child under a memory limit: every
// job, however large or strange, still gets its one line, and none costs
// more than 64 MiB. prlimit cannot start a sanitizer build (its shadow
// memory needs terabytes of address space), so these run on the GCC build.
#if defined(__SANITIZE_ADDRESS__)
#define QUORNE_TEST_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUORNE_TEST_SANITIZED 1
#endif
#endif

class VerifierMemoryLimit : public LauncherTest {
 protected:
  void SetUp() override {
#ifdef QUORNE_TEST_SANITIZED
    GTEST_SKIP() << "memory limits are not measured under sanitizers (prlimit --as cannot start "
                    "them); the GCC build of scripts/test runs these";
#endif
    if (!fs::exists(PRLIMIT)) GTEST_SKIP() << "no " << PRLIMIT << " on this machine";
    LauncherTest::SetUp();
    jobs = fs::temp_directory_path() / ("quorne_hostile_" + std::to_string(getpid()));
    fs::create_directories(jobs);
  }
  void TearDown() override {
    if (!jobs.empty()) fs::remove_all(jobs);
    if (!home.empty()) LauncherTest::TearDown();
  }

  // A job of about `bytes`: head, then unit repeated with sep between, then
  // tail; written piece by piece, so that this process never holds it (a
  // child started from a large process inherits its peak resident size).
  struct Fill {
    std::string head, unit;
    size_t bytes = 0;
    std::string tail = "]}", sep = ",";
  };
  fs::path write_fill(const Fill& f) {
    fs::path path = jobs / "job.json";
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << f.head;
    size_t size = f.head.size();
    std::string chunk;
    for (bool first = true; size + f.sep.size() + f.unit.size() + f.tail.size() <= f.bytes;
         first = false) {
      if (!first) chunk += f.sep;
      chunk += f.unit;
      size += (first ? 0 : f.sep.size()) + f.unit.size();
      if (chunk.size() >= 65536) {
        out << chunk;
        chunk.clear();
      }
    }
    out << chunk << f.tail;
    return path;
  }

  ProcessRun run_limited(size_t limit, const fs::path& job) {
    return run_program(PRLIMIT, {"--as=" + std::to_string(limit), QUORNE, "--verifier",
                                 "--job=" + job.string()});
  }

  // Largest resident size of any child so far, in bytes.
  static size_t children_peak() {
    rusage u{};
    getrusage(RUSAGE_CHILDREN, &u);
    return size_t(u.ru_maxrss) * 1024;
  }

  static constexpr const char* PRLIMIT = "/usr/bin/prlimit";
  static constexpr size_t MiB = size_t(1) << 20;
  fs::path jobs;
};

TEST_F(VerifierMemoryLimit, HostileJobsEndInOneLineUnderTheLimitAndStayUnder64MiB) {
  const std::string AI = R"({"actions":[)";
  const std::string PVP = R"({"mode":"pvp","events":[)";
  const size_t under_cap = VerifierJob::MAX_BYTES - 16;
  const size_t most_objects = (VerifierJob::MAX_VALUES - 8) * 3;  // "{}," per value
  const std::string deep(VerifierJob::MAX_DEPTH - 1, '[');
  const std::vector<std::pair<const char*, Fill>> cases = {
      {"32 MB of empty records", {AI, "{}", 32 * MiB}},
      {"8 MB of empty records", {AI, "{}", 8 * MiB}},
      {"empty records up to the size bound", {AI, "{}", under_cap}},
      {"empty lists up to the size bound", {AI, "[]", under_cap}},
      {"numbers up to the size bound", {AI, "0", under_cap}},
      {"texts up to the size bound", {AI, R"("")", under_cap}},
      {"as many records as the value bound lets through", {AI, "{}", most_objects}},
      {"as many texts as the value bound lets through", {AI, R"("")", most_objects}},
      {"one text near the size bound in an action",
       {AI + R"([0,"k",")", "x", under_cap, R"("]]})", ""}},
      {"a request list full of junk", {PVP, R"(["q",{"type":"keep","j":[0,0,0]}])", 16 * MiB}},
      {"a type name near the size bound",
       {PVP + R"(["a",0,{"type":")", "y", under_cap, R"("}]]})", ""}},
      {"nesting at the depth bound",
       {R"({"actions":)" + deep, "", 0, std::string(deep.size(), ']') + "}"}},
  };
  for (size_t limit : {256 * MiB, 128 * MiB}) {
    for (const auto& [name, fill] : cases) {
      json got = result_of(run_limited(limit, write_fill(fill)));
      EXPECT_EQ(got["ok"], false) << name << " at " << limit / MiB << " MiB";
      EXPECT_LT(got.dump().size(), 400u) << name;
    }
  }
  EXPECT_LT(children_peak(), 64 * MiB);
}

// Below what the largest job that is built needs, running out of memory is
// still the refusal line and exit status 0, never an abort.
TEST_F(VerifierMemoryLimit, RunningOutOfMemoryIsTheRefusalLine) {
  fs::path job = write_fill({R"({"actions":[)", "{}", (VerifierJob::MAX_VALUES - 8) * 3});
  int refused = 0;
  for (size_t limit : {12 * MiB, 16 * MiB, 20 * MiB, 24 * MiB, 32 * MiB}) {
    json got = result_of(run_limited(limit, job));
    EXPECT_EQ(got["ok"], false) << limit / MiB << " MiB";
    std::string error = got.value("error", "");
    EXPECT_TRUE(error == "fichier illisible" || error == "trop d'actions") << error;
    refused += error == "fichier illisible";
  }
  // The smallest limits do stop the build, so the handler is what answered.
  EXPECT_GE(refused, 1);
}

// The honest job at the largest size the arena plays still verifies under
// a limit.
TEST_F(VerifierMemoryLimit, AnHonestJobVerifiesUnderTheLimit) {
  testing::RecordedMatch m = testing::play_ai_match(17, 1, 1, 4);
  fs::path job = write_job(jobs / "job.json", m.job.dump());
  json want = m.expect;
  want["version"] = QUORNE_VERSION;
  EXPECT_EQ(result_of(run_limited(64 * MiB, job)), want);
}

}  // namespace
}  // namespace quorne
