// quorne-arena: plays N matches between two policies (computer levels 0..4
// or a random player) and prints win rates, mean turns and the computer's
// decision times; optionally writes every match as a verifier job.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "arena.h"
#include "arena_options.h"
#include "arena_report.h"

using namespace quorne;

namespace {

// Progress on standard error, at most about once a second.
class Progress {
 public:
  explicit Progress(int total) : _total(total), _last(std::chrono::steady_clock::now()) {}
  void done(int count) {
    std::lock_guard lock(_mutex);
    auto now = std::chrono::steady_clock::now();
    if (count < _total && now - _last < std::chrono::seconds(1)) return;
    _last = now;
    std::fprintf(stderr, "[arena] %d/%d matches\n", count, _total);
  }

 private:
  int _total;
  std::chrono::steady_clock::time_point _last;
  std::mutex _mutex;
};

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  auto options = ArenaOptions::parse(args, error);
  if (!options) {
    std::fprintf(stderr, "quorne-arena: %s\n%s", error.c_str(), ArenaOptions::usage());
    return 2;
  }
  const Arena arena(*options);
  if (!options->jobs_dir.empty() && !arena.writes_jobs())
    std::fprintf(stderr, "[arena] no verifier jobs: %s\n",
                 options->bonus ? "no side is a computer" : "--no-bonus plays without bonuses");

  // Matches are independent; results land by index, so the report is the
  // same for every thread count.
  const int n = options->games;
  std::vector<MatchOutcome> outcomes(static_cast<size_t>(n));
  std::atomic<int> next{0}, finished{0};
  std::atomic<bool> write_failed{false};
  std::mutex error_mutex;
  Progress progress(n);
  auto work = [&] {
    for (int k = next++; k < n; k = next++) {
      outcomes[size_t(k)] = arena.play(k);
      std::string werr;
      if (arena.writes_jobs() && !arena.write_job(outcomes[size_t(k)], werr)) {
        std::lock_guard lock(error_mutex);
        if (!write_failed.exchange(true)) std::fprintf(stderr, "[arena] %s\n", werr.c_str());
      }
      // The record is written; long runs need not keep it.
      outcomes[size_t(k)].actions = nlohmann::json::array();
      progress.done(++finished);
    }
  };
  std::vector<std::thread> pool;
  for (int t = 1; t < std::min(options->threads, n); ++t) pool.emplace_back(work);
  work();
  for (std::thread& t : pool) t.join();

  ArenaReport report(*options);
  for (const MatchOutcome& m : outcomes) {
    if (!m.error.empty()) std::fprintf(stderr, "[arena] match %d: %s\n", m.k, m.error.c_str());
    report.add(m);
  }
  report.print(std::cout);
  return write_failed ? 1 : 0;
}
