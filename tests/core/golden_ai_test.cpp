// Golden transcripts: fixed-seed matches against the computer whose whole
// encoded action lists are checked in under tests/data/golden. Any change
// that alters one decision of the computer (or one rule) makes this fail,
// and with it every match record that players already sent would stop
// verifying. Each file is a verifier job (mode "ai").
//
// After a deliberate change of the rules or of the computer, rewrite them
// with QUORNE_WRITE_GOLDEN=1 and say why in the commit.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "core/ai_player.h"
#include "core/computer_turn.h"
#include "core/match_check.h"

namespace quorne {
namespace {

using nlohmann::json;

struct Golden {
  const char* file;
  int64_t seed;
  int first;
  int ai;
  int level;
};

const Golden GOLDENS[] = {
    {"level0.json", 101, 0, 1, 0},
    {"level1.json", 202, 1, 0, 1},
    {"level0_seat0.json", 102, 1, 0, 0},
    {"level1_seat1.json", 203, 0, 1, 1},
    {"level2.json", 404, 1, 1, 2},
    {"level2_seat0.json", 405, 0, 0, 2},
    {"level3_challenger.json", 505, 1, 1, 3},
    {"level4_inferno.json", 303, 0, 1, 4},
    {"level4_inferno_seat0.json", 306, 1, 0, 4},
};

std::string path_of(const Golden& g) {
  return std::string(QUORNE_SOURCE_DIR) + "/tests/data/golden/" + g.file;
}

Bonus bonus_of(const Golden& g) { return AIPlayer::level_bonus(g.level, g.ai); }

// The match as the battle screen plays it: the computer seeded with
// ai_seed of the seed, one next_action per action, "end" applied as
// "end_turn", a refused answer followed by "end_turn"; the human's side is
// a level-1 computer seeded from the next seed.
json play(const Golden& g) {
  GameState gs;
  gs.setup(g.first, g.seed, bonus_of(g));
  AIPlayer ai(g.ai, g.level, MatchCheck::ai_seed(g.seed));
  AIPlayer human(1 - g.ai, 1, MatchCheck::ai_seed(g.seed + 1));
  json actions = json::array();
  while (!gs.is_over() && actions.size() < size_t(MAX_ACTIONS)) {
    const int p = gs.current;
    std::optional<Action> a = ComputerTurn::play((p == g.ai ? ai : human).next_action(gs),
                                                 [&](const Action& x) { return MatchCheck::apply_action(gs, p, x); });
    if (!a) break;
    actions.push_back(MatchCheck::encode(p, *a));
  }
  return actions;
}

json job_of(const Golden& g, const json& actions) {
  return {{"mode", "ai"}, {"seed", g.seed},   {"first", g.first},          {"ai", g.ai},
          {"difficulty", g.level}, {"bonus", to_json(bonus_of(g))}, {"actions", actions}};
}

// One action a line, so that a changed decision shows as a small diff.
std::string format(const json& job) {
  std::ostringstream out;
  out << "{\n";
  for (const char* key : {"mode", "seed", "first", "ai", "difficulty", "bonus"})
    out << "  \"" << key << "\": " << job[key].dump() << ",\n";
  out << "  \"actions\": [\n";
  const json& actions = job["actions"];
  for (size_t i = 0; i < actions.size(); ++i)
    out << "    " << actions[i].dump() << (i + 1 < actions.size() ? ",\n" : "\n");
  out << "  ]\n}\n";
  return out.str();
}

bool read_golden_file(const std::string& path, std::string& text) {
  std::ifstream f(path, std::ios::binary);
  if (!f) return false;
  std::ostringstream s;
  s << f.rdbuf();
  text = s.str();
  return true;
}

TEST(GoldenTranscripts, FixedSeedMatchesReplayActionForAction) {
  const bool write = std::getenv("QUORNE_WRITE_GOLDEN") != nullptr;
  for (const Golden& g : GOLDENS) {
    SCOPED_TRACE(g.file);
    const json actions = play(g);
    const json job = job_of(g, actions);
    if (write) {
      std::ofstream(path_of(g), std::ios::binary | std::ios::trunc) << format(job);
      continue;
    }
    std::string text;
    ASSERT_TRUE(read_golden_file(path_of(g), text)) << "missing " << path_of(g);
    const json stored = json::parse(text, nullptr, false);
    ASSERT_TRUE(stored.is_object());
    for (const char* key : {"seed", "first", "ai", "difficulty", "bonus"})
      EXPECT_EQ(stored[key], job[key]) << key;
    const json& want = stored["actions"];
    ASSERT_TRUE(want.is_array());
    const size_t n = std::min(want.size(), actions.size());
    size_t i = 0;
    while (i < n && want[i] == actions[i]) ++i;
    if (i < n)
      ADD_FAILURE() << "first different action #" << i << ": recorded " << want[i].dump()
                    << ", played now " << actions[i].dump();
    EXPECT_EQ(actions.size(), want.size()) << "length of the match";
  }
}

// The stored transcripts are what the verifier checks: every one of them
// must verify as a finished match.
TEST(GoldenTranscripts, EveryTranscriptVerifies) {
  for (const Golden& g : GOLDENS) {
    SCOPED_TRACE(g.file);
    json r = MatchCheck::verify_file(path_of(g));
    EXPECT_EQ(r.value("ok", false), true) << r.dump();
    EXPECT_EQ(r.value("reason", ""), "normal");
  }
}

}  // namespace
}  // namespace quorne
