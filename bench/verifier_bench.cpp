// The verifier's work inside the process (the whole-process figures, start
// included, are measured from outside on the quorne executable).
#include <benchmark/benchmark.h>

#include "../tests/core/verifier_fixture.h"
#include "core/verifier_job.h"

namespace {

using quorne::MatchCheck;

// A job of about `actions` recorded actions at `level`: the first match of
// the generator, from `seed` on, that comes close.
std::string job_text(int level, size_t actions, int64_t seed) {
  for (;; ++seed) {
    auto m = quorne::testing::play_ai_match(seed, int(seed % 2), 1, level);
    size_t n = m.job["actions"].size();
    if (n + 20 >= actions && n <= actions + 20) return m.job.dump();
  }
}

void verify(benchmark::State& state, int level, size_t actions) {
  const std::string text = job_text(level, actions, 1000);
  for (auto _ : state) {
    auto r = MatchCheck::verify_text(text);
    if (!r.value("ok", false)) state.SkipWithError("the job did not verify");
    benchmark::DoNotOptimize(r);
  }
}

void BM_VerifyLevel1Job(benchmark::State& state) { verify(state, 1, 110); }
void BM_VerifyLevel4Job(benchmark::State& state) { verify(state, 4, 140); }
void BM_ReadJobText(benchmark::State& state) {
  const std::string text = job_text(4, 140, 1000);
  for (auto _ : state) benchmark::DoNotOptimize(quorne::VerifierJob::parse(text));
}

BENCHMARK(BM_VerifyLevel1Job)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VerifyLevel4Job)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadJobText)->Unit(benchmark::kMicrosecond);

}  // namespace
