// Catalogue lookups as the shop and the customisation screen make them: one
// item lookup per tile per rebuild, and the local season on every profile.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/cosmetics.h"

namespace {

void load_catalogue() {
  static bool loaded = false;
  if (loaded) return;
  // The project's own data folder, found from this source file.
  const auto root = std::filesystem::path(__FILE__).parent_path().parent_path();
  std::ifstream in(root / "data/cosmetics.json");
  std::stringstream ss;
  ss << in.rdbuf();
  loaded = quorne::Cosmetics::load_text(ss.str());
}

// Every item of every kind looked up by id, as one rebuild of the
// customisation screen does.
void BM_CosmeticsEveryItemLookup(benchmark::State& state) {
  load_catalogue();
  for (auto _ : state) {
    int found = 0;
    for (std::string_view kind : quorne::Cosmetics::KINDS)
      for (const auto& it : quorne::Cosmetics::items(kind))
        found += !quorne::Cosmetics::item(kind, it["id"]).empty();
    benchmark::DoNotOptimize(found);
  }
}
BENCHMARK(BM_CosmeticsEveryItemLookup);

void BM_CosmeticsLocalSeason(benchmark::State& state) {
  load_catalogue();
  for (auto _ : state) benchmark::DoNotOptimize(quorne::Cosmetics::local_season(1800000000));
}
BENCHMARK(BM_CosmeticsLocalSeason);

}  // namespace
