#pragma once
// The real game as a separate process, for tests that start it as a player
// would: a private home folder (so the data folder is home/Quorne), the
// offscreen platform, the sanitizer options of the test run, and a time
// limit after which the process is killed and the run counts as hung.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

extern char** environ;

namespace quorne::test {

struct GameRun {
  bool finished = false;  // exited before the time limit
  int exit_code = -1;
  std::string out;
  std::string err;
  double seconds = 0;  // real time it took
  // Each whole line of standard output with the second it was read at
  // (from the start), for tests that tell how long a step took.
  std::vector<std::pair<double, std::string>> timed_lines;
  // The second of the first line that holds `needle`; -1 when none does.
  double time_of(std::string_view needle) const {
    for (const auto& [t, line] : timed_lines)
      if (line.find(needle) != std::string::npos) return t;
    return -1;
  }
};

class GameProcess {
 public:
  static constexpr const char* QUORNE = QUORNE_BINARY_DIR "/src/app/quorne";

  // A fresh home folder, removed with the object.
  GameProcess() {
    char tmpl[] = "/tmp/quorne_process_XXXXXX";
    if (mkdtemp(tmpl)) home = tmpl;
    std::filesystem::create_directories(data_dir());
  }
  ~GameProcess() {
    std::error_code ignored;
    std::filesystem::remove_all(home, ignored);
  }
  GameProcess(const GameProcess&) = delete;
  GameProcess& operator=(const GameProcess&) = delete;

  // The process that run() is waiting for, 0 when none: a test running it
  // on another thread can kill it mid-match.
  mutable std::atomic<pid_t> running_pid{0};

  std::filesystem::path data_dir() const { return home / "Quorne"; }
  std::filesystem::path settings_path() const { return data_dir() / "settings.cfg"; }

  void write_settings(const std::string& text) const { std::ofstream(settings_path(), std::ios::binary) << text; }
  std::string read_file(const std::filesystem::path& p) const {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  // Runs quorne with these arguments until it exits or limit_s passes.
  // `on_line` (when set) sees each line of standard output as it comes.
  GameRun run(const std::vector<std::string>& args, double limit_s,
              const std::function<void(const std::string&)>& on_line = {}) const {
    GameRun r;
    size_t line_start = 0;
    int out_pipe[2], err_pipe[2];
    if (pipe(out_pipe) != 0 || pipe(err_pipe) != 0) return r;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, out_pipe[1], 1);
    posix_spawn_file_actions_adddup2(&fa, err_pipe[1], 2);
    posix_spawn_file_actions_addclose(&fa, out_pipe[0]);
    posix_spawn_file_actions_addclose(&fa, err_pipe[0]);
    std::vector<std::string> env = {"HOME=" + home.string(), "XDG_CONFIG_HOME=" + home.string(),
                                    "XDG_DATA_HOME=" + home.string(), "XDG_RUNTIME_DIR=" + home.string(),
                                    "QT_QPA_PLATFORM=offscreen"};
    for (char** e = environ; *e; ++e) {
      const std::string_view v(*e);
      if (v.starts_with("ASAN_") || v.starts_with("UBSAN_") || v.starts_with("LSAN_") || v.starts_with("PATH="))
        env.emplace_back(v);
    }
    std::vector<char*> argv = {const_cast<char*>(QUORNE)};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, QUORNE, &fa, nullptr, argv.data(), envp.data());
    running_pid = rc == 0 ? pid : 0;
    posix_spawn_file_actions_destroy(&fa);
    close(out_pipe[1]);
    close(err_pipe[1]);
    if (rc != 0) {
      close(out_pipe[0]);
      close(err_pipe[0]);
      return r;
    }
    auto elapsed = [&] {
      return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    // Both pipes are read until they close, so a chatty child never blocks.
    pollfd fds[2] = {{out_pipe[0], POLLIN, 0}, {err_pipe[0], POLLIN, 0}};
    std::string* sinks[2] = {&r.out, &r.err};
    int open_fds = 2;
    bool killed = false;
    while (open_fds > 0) {
      if (!killed && elapsed() > limit_s) {
        kill(pid, SIGKILL);
        killed = true;
      }
      if (poll(fds, 2, 200) <= 0) continue;
      for (int k = 0; k < 2; ++k) {
        if (fds[k].fd < 0 || !(fds[k].revents & (POLLIN | POLLHUP | POLLERR))) continue;
        char buf[4096];
        const ssize_t n = read(fds[k].fd, buf, sizeof buf);
        if (n > 0) {
          sinks[k]->append(buf, size_t(n));
          for (size_t nl; k == 0 && (nl = r.out.find('\n', line_start)) != std::string::npos; line_start = nl + 1) {
            r.timed_lines.emplace_back(elapsed(), r.out.substr(line_start, nl - line_start));
            if (on_line) on_line(r.timed_lines.back().second);
          }
        } else {
          close(fds[k].fd);
          fds[k].fd = -1;
          --open_fds;
        }
      }
    }
    int status = 0;
    waitpid(pid, &status, 0);
    running_pid = 0;
    r.seconds = elapsed();
    r.finished = !killed && WIFEXITED(status);
    r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
  }

  std::filesystem::path home;
};

}  // namespace quorne::test
