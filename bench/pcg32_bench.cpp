/*
 * Times one bounded draw from a generator seeded once with 42.
 */
#include "core/pcg32.h"

#include <benchmark/benchmark.h>

static void BM_Pcg32Range(benchmark::State& state) {
  quorne::Pcg32 g(42);
  for (auto _ : state) benchmark::DoNotOptimize(g.range(0, 99));
}
BENCHMARK(BM_Pcg32Range);
