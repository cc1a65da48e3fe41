// Cost of the translation lookup and of the texts built from it: a language
// switch re-translates the catalogue, and the collection browser builds the
// tips of every card when it opens.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "core/card_db.h"
#include "core/card_text.h"
#include "core/loc.h"

namespace {

using namespace quorne;

std::optional<std::string> project_file(const std::string& path) {
  // The project's own data folder, found from this source file.
  const auto root = std::filesystem::path(__FILE__).parent_path().parent_path();
  std::ifstream in(root / path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void english() {
  Loc::reset();
  Loc::set_file_reader(project_file);
  Loc::set_language("en");
  CardDB::localize();
}

void BM_LocTranslate(benchmark::State& state) {
  english();
  for (auto _ : state) benchmark::DoNotOptimize(Loc::t("inflige %d dégâts à %s."));
}
BENCHMARK(BM_LocTranslate);

void BM_LocPattern(benchmark::State& state) {
  english();
  for (auto _ : state) {
    benchmark::DoNotOptimize(Loc::tf("Serviteur %d/%d  ·  coût %d", {4, 5, 6}));
  }
}
BENCHMARK(BM_LocPattern);

void BM_CardDBLocalize(benchmark::State& state) {
  english();
  for (auto _ : state) CardDB::localize();
}
BENCHMARK(BM_CardDBLocalize)->Unit(benchmark::kMicrosecond);

void BM_TipsOfEveryCard(benchmark::State& state) {
  english();
  for (auto _ : state) {
    for (std::string_view id : COLLECTION_ORDER) benchmark::DoNotOptimize(CardText::tips(id));
  }
}
BENCHMARK(BM_TipsOfEveryCard)->Unit(benchmark::kMicrosecond);

void BM_LoadTranslations(benchmark::State& state) {
  const std::string text = *project_file("data/i18n/en.json");
  for (auto _ : state) {
    Loc::reset();
    Loc::load_translations([&text](const std::string&) { return std::optional<std::string>(text); });
  }
}
// Few iterations: each load logs one "[Loc]" line.
BENCHMARK(BM_LoadTranslations)->Unit(benchmark::kMicrosecond)->Iterations(50);

}  // namespace
