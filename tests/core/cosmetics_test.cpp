/*
 * Tests the catalogue of cosmetic items and the season calendar against small JSON documents, then
 * checks the shipped data/cosmetics.json for consistency. Cosmetics holds one catalogue for the
 * whole program: load_text or a file reader fills it, the lookups read it, and reset empties it,
 * so a test that loads something must reset it before the next one runs. The season tests pass the
 * current time as an argument, which makes them independent of the clock.
 */
#include "core/cosmetics.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/loc.h"

using quorne::Cosmetics;
using json = nlohmann::json;

namespace {

// A small catalogue with one item of each rule kind.
const char* SMALL = R"json({
  "titles": [{"id": "novice", "name": "Novice"},
             {"id": "duel", "name": "Duelliste", "rule": {"stat": "wins", "min": 10}},
             {"id": "s2", "name": "Voyageur (saison 2)", "rule": {"pass": 5, "season": 2}}],
  "avatars": [{"id": 1, "name": "Chevalier"}, {"id": 3, "name": "Rôdeuse"},
              {"id": 9, "name": "Paladine", "rule": {"pass": 20}}],
  "borders": [{"id": "none", "name": "Sans contour"},
              {"id": "rubis", "name": "Rubis", "rule": {"shop": 400}},
              {"id": "gratuit", "name": "Gratuit", "rule": {"shop": 0}},
              {"id": "negatif", "name": "Négatif", "rule": {"shop": -50}}],
  "card_backs": [{"id": "default", "name": "Dos classique"},
                 {"id": "royal", "name": "Sceau royal", "rule": {"shop": 300.0}}],
  "boards": [{"id": "default", "name": "Plaine"}, {"id": "crypte", "name": "Crypte"}],
  "stats": {"wins": "victoires en ligne"},
  "seasons": {"epoch": "2026-09-26", "names": {"1": "L'Éveil"},
              "rewards": {"1": [{"level": 1, "po": 25}]},
              "default_rewards": [{"level": 1, "po": 10}]}
})json";

// Midnights UTC used below.
constexpr int64_t SEP26_2026 = 1790380800;
// Seasons follow calendar months, so their lengths differ: 30 days from September 26th to this
// date (2592000 s), 31 days to the next (2678400 s).
constexpr int64_t OCT26_2026 = 1792972800;
constexpr int64_t NOV26_2026 = 1795651200;
constexpr int64_t DEC26_2026 = 1798243200;
constexpr int64_t JAN26_2027 = 1800921600;
constexpr int64_t FEB26_2027 = 1803600000;

class CosmeticsTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(Cosmetics::load_text(SMALL)); }
  void TearDown() override { Cosmetics::reset(); }
};

std::string read_file(const std::string& path) {
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

}  // namespace

TEST_F(CosmeticsTest, LookupsCompareIdsAsText) {
  // Avatar ids are numbers in the catalogue but may arrive as text or as a real; 3, "3" and 3.0
  // are all compared as "3".
  EXPECT_EQ(Cosmetics::item("avatar", "3").value("name", ""), "Rôdeuse");
  EXPECT_EQ(Cosmetics::item("avatar", 3).value("name", ""), "Rôdeuse");
  EXPECT_EQ(Cosmetics::item("avatar", 3.0).value("name", ""), "Rôdeuse");  // wire reals
  EXPECT_EQ(Cosmetics::items("border").size(), 4u);
  EXPECT_EQ(Cosmetics::title_name("duel"), "Duelliste");
}

TEST_F(CosmeticsTest, UnknownIdsAndKindsHaveNoNameRulePriceOrPath) {
  for (const json& id : {json("inconnu"), json(""), json(nullptr), json(42), json("../../x")}) {
    SCOPED_TRACE(id.dump());
    EXPECT_TRUE(Cosmetics::item("border", id).empty());
    EXPECT_EQ(Cosmetics::item_name("border", id), "");
    EXPECT_EQ(Cosmetics::price("border", id), 0);
  }
  EXPECT_TRUE(Cosmetics::items("chapeau").empty());
  EXPECT_TRUE(Cosmetics::item("chapeau", "novice").empty());
  EXPECT_EQ(Cosmetics::kind_name("chapeau"), "");
}

TEST_F(CosmeticsTest, PriceIsTheShopValueAndNeverNegative) {
  EXPECT_EQ(Cosmetics::price("border", "rubis"), 400);
  EXPECT_EQ(Cosmetics::price("card_back", "royal"), 300);  // a real from a JSON writer
  EXPECT_EQ(Cosmetics::price("border", "gratuit"), 0);
  // The -50 is raised to 0, since a negative price would pay the buyer. 0 therefore covers free,
  // negative and unsold items alike, and only a price above 0 means for sale.
  EXPECT_EQ(Cosmetics::price("border", "negatif"), 0);
  EXPECT_EQ(Cosmetics::price("border", "none"), 0);
}

TEST_F(CosmeticsTest, RuleTexts) {
  struct Case {
    const char* name;
    json rule;
    std::string expected;
  };
  // Some cases show precedence and fallbacks: shop is read before pass, a missing season counts as
  // 1, AI level 9 is held at the highest name, and a stat without a label in the catalogue appears
  // under its raw key. A rule with only unknown keys leaves the item unlocked from the start.
  const std::vector<Case> cases = {
      {"absent", nullptr, "Débloqué d'office."},
      {"empty", json::object(), "Débloqué d'office."},
      {"unknown keys only", {{"colour", "red"}}, "Débloqué d'office."},
      {"rank", {{"rank", 1}}, "Être n°1 du classement (tant que vous l'êtes)."},
      {"shop", {{"shop", 400}}, "En vente dans la boutique : 400 PO."},
      {"shop wins over pass", {{"pass", 3}, {"shop", 60}}, "En vente dans la boutique : 60 PO."},
      {"pass", {{"pass", 12}, {"season", 3}}, "Passe de combat de la saison 3 : niveau 12."},
      {"pass without season", {{"pass", 7}}, "Passe de combat de la saison 1 : niveau 7."},
      {"pioneer", {{"pioneer", true}},
       "Avoir joué pendant la saison 1 (attribué à la fin de la saison)."},
      {"ai level 0", {{"stat", "ai_beaten_0"}, {"min", 1}}, "Battre l'IA Apprenti."},
      {"ai level 2", {{"stat", "ai_beaten_2"}, {"min", 1}}, "Battre l'IA Seigneur de guerre."},
      {"ai level clamped", {{"stat", "ai_beaten_9"}, {"min", 1}}, "Battre l'IA Challenger."},
      {"labelled stat", {{"stat", "wins"}, {"min", 10}}, "10 victoires en ligne."},
      {"unlabelled stat", {{"stat", "hero_damage"}, {"min", 500}}, "500 hero_damage."},
  };
  for (const Case& c : cases) EXPECT_EQ(Cosmetics::rule_text(c.rule), c.expected) << c.name;
}

TEST_F(CosmeticsTest, ProgressCapsAtTheThreshold) {
  const json rule = {{"stat", "wins"}, {"min", 10}};
  struct Case {
    json stats;
    std::pair<int, int> expected;
  };
  // The pair is (reached, threshold): 14 wins out of 10 give (10, 10), so progress does not run
  // past its goal. A missing, null or non-numeric stat counts as 0.
  const std::vector<Case> cases = {
      {{{"wins", 14}}, {10, 10}},
      {{{"wins", 4}}, {4, 10}},
      {{{"wins", 4.0}}, {4, 10}},
      {{{"games", 99}}, {0, 10}},
      {json::object(), {0, 10}},
      {nullptr, {0, 10}},
      {{{"wins", "beaucoup"}}, {0, 10}},
  };
  for (const Case& c : cases) EXPECT_EQ(Cosmetics::progress(rule, c.stats), c.expected) << c.stats;
  // Rules that do not count a stat have no threshold, hence (0, 0); code that divides by the
  // second number must test it first.
  EXPECT_EQ(Cosmetics::progress({{"shop", 10}}, {{"wins", 3}}), std::make_pair(0, 0));
  EXPECT_EQ(Cosmetics::progress(nullptr, {{"wins", 3}}), std::make_pair(0, 0));
}

TEST_F(CosmeticsTest, LocalSeasonFollowsMonthBoundaries) {
  struct Case {
    const char* name;
    int64_t now;
    int n;
    int64_t start, end;
  };
  // A season includes its start and excludes its end, so one second separates seasons 1 and 2.
  // December 26th plus ten days is January 5th, still in season 4. A time before the epoch is
  // counted as season 1 rather than 0 or less.
  const std::vector<Case> cases = {
      {"epoch itself", SEP26_2026, 1, SEP26_2026, OCT26_2026},
      {"last second of season 1", OCT26_2026 - 1, 1, SEP26_2026, OCT26_2026},
      {"first second of season 2", OCT26_2026, 2, OCT26_2026, NOV26_2026},
      {"across December to January", DEC26_2026 + 86400 * 10, 4, DEC26_2026, JAN26_2027},
      {"January 26th opens season 5", JAN26_2027, 5, JAN26_2027, FEB26_2027},
      {"before the epoch", SEP26_2026 - 86400 * 40, 1, SEP26_2026, OCT26_2026},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const json s = Cosmetics::local_season(c.now);
    EXPECT_EQ(s["n"], c.n);
    EXPECT_EQ(s["start"], c.start);
    EXPECT_EQ(s["end"], c.end);
  }
  const json s1 = Cosmetics::local_season(SEP26_2026);
  EXPECT_EQ(s1["name"], "L'Éveil");
  EXPECT_EQ(s1["rewards"], json::parse(R"([{"level": 1, "po": 25}])"));
  // SMALL gives neither levels nor xp_per_level, so 30 and 250 are the built-in defaults.
  EXPECT_EQ(s1["levels"], 30);
  EXPECT_EQ(s1["xp_per_level"], 250);
  EXPECT_EQ(s1["offline"], true);
  EXPECT_EQ(s1["xp"], 0);
  EXPECT_EQ(s1["games"], 0);
  const json s2 = Cosmetics::local_season(OCT26_2026);
  EXPECT_EQ(s2["name"], "");
  EXPECT_EQ(s2["rewards"], json::parse(R"([{"level": 1, "po": 10}])"));  // default list
  // The count stops at season 1200, a hundred years on.
  EXPECT_EQ(Cosmetics::local_season(int64_t(1) << 40)["n"], 1200);
}

TEST(CosmeticsSeasons, ShortMonthsClampTheEpochDay) {
  // Season 2 starts on the last day of February, season 3 back on the 31st.
  ASSERT_TRUE(Cosmetics::load_text(R"({"seasons": {"epoch": "2027-01-31"}})"));
  EXPECT_EQ(Cosmetics::local_season(1803772800)["n"], 2);  // 2027-02-28
  EXPECT_EQ(Cosmetics::local_season(1803772800)["start"], 1803772800);
  // March 31st shows that each start is reckoned from the epoch's day 31; counting on from
  // February 28th would drift to March 28th.
  EXPECT_EQ(Cosmetics::local_season(1803772800)["end"], 1806451200);  // 2027-03-31
  EXPECT_EQ(Cosmetics::local_season(1803772800 - 1)["n"], 1);
  ASSERT_TRUE(Cosmetics::load_text(R"({"seasons": {"epoch": "2028-01-31"}})"));
  EXPECT_EQ(Cosmetics::local_season(1835395200)["start"], 1835395200);  // 2028-02-29, leap
  EXPECT_EQ(Cosmetics::local_season(1835395200)["end"], 1838073600);
  EXPECT_EQ(Cosmetics::local_season(1835395200)["rewards"], json::array());
  Cosmetics::reset();
}

TEST(CosmeticsSeasons, MissingConfigurationGivesNoSeasonAndAFallbackEpoch) {
  ASSERT_TRUE(Cosmetics::load_text(R"({"titles": []})"));
  EXPECT_TRUE(Cosmetics::local_season(SEP26_2026).empty());
  // A broken epoch falls back on the default date.
  ASSERT_TRUE(Cosmetics::load_text(R"({"seasons": {"epoch": "bientôt", "levels": 12}})"));
  EXPECT_EQ(Cosmetics::local_season(OCT26_2026)["n"], 2);
  // Only the epoch is replaced: the valid levels value beside it is still used.
  EXPECT_EQ(Cosmetics::local_season(OCT26_2026)["levels"], 12);
  Cosmetics::reset();
}

TEST_F(CosmeticsTest, FutureSeasonItemsAreThoseOfLaterPasses) {
  const json s2_item = Cosmetics::item("title", "s2");
  // An item counts as future while the season in its pass rule is still ahead. Season 2 opens
  // exactly at OCT26_2026, so the answer flips there. Avatar 9 names no season and counts as
  // season 1, and rubis has no pass rule.
  EXPECT_TRUE(Cosmetics::is_future_season(s2_item, SEP26_2026));
  EXPECT_FALSE(Cosmetics::is_future_season(s2_item, OCT26_2026));
  EXPECT_FALSE(Cosmetics::is_future_season(Cosmetics::item("avatar", 9), SEP26_2026));
  EXPECT_FALSE(Cosmetics::is_future_season(Cosmetics::item("border", "rubis"), SEP26_2026));
}

TEST_F(CosmeticsTest, TexturePathsAreBuiltOnlyFromKnownIds) {
  EXPECT_EQ(Cosmetics::card_back_texture(""), "assets/ui/card_back.png");
  EXPECT_EQ(Cosmetics::card_back_texture("default"), "assets/ui/card_back.png");
  EXPECT_EQ(Cosmetics::card_back_texture("royal"), "assets/cosmetics/back_royal.png");
  // A path is built only for an id found in the catalogue under the right kind; otherwise the
  // result is empty, so text like this does not end up in a file name.
  EXPECT_EQ(Cosmetics::card_back_texture("../../x"), "");
  EXPECT_EQ(Cosmetics::card_back_texture("crypte"), "");  // a board, not a back
  EXPECT_EQ(Cosmetics::board_texture(nullptr), "assets/bg/board.png");
  EXPECT_EQ(Cosmetics::board_texture("crypte"), "assets/cosmetics/board_crypte.png");
  EXPECT_EQ(Cosmetics::board_texture("/etc/passwd"), "");
}

TEST(CosmeticsBorders, UnknownIdsDrawAsNone) {
  EXPECT_EQ(Cosmetics::border_style("or").main, 0xffd24au);
  EXPECT_EQ(Cosmetics::border_style("champion").sparkle, 1.0);
  EXPECT_EQ(Cosmetics::border_style("diamant").id, "none");
  EXPECT_EQ(Cosmetics::border_style("").id, "none");
  std::set<std::string_view> ids;
  for (const auto& s : Cosmetics::BORDER_STYLES) ids.insert(s.id);
  EXPECT_EQ(ids.size(), Cosmetics::BORDER_STYLES.size());
}

TEST(CosmeticsFile, AMissingOrBrokenFileIsTriedAgain) {
  int calls = 0;
  std::optional<std::string> text;
  // The lambda captures text and calls by reference: changing text below changes what the next
  // read returns, and calls counts the reads. reset must run before these locals go out of scope,
  // since the reader refers to them.
  Cosmetics::set_file_reader([&](const std::string& path) {
    EXPECT_EQ(path, "data/cosmetics.json");
    ++calls;
    return text;
  });
  EXPECT_TRUE(Cosmetics::data().empty());
  text = "[1, 2]";  // not an object
  EXPECT_TRUE(Cosmetics::items("title").empty());
  text = SMALL;
  EXPECT_EQ(Cosmetics::items("title").size(), 3u);
  const int after_load = calls;
  Cosmetics::items("title");
  EXPECT_EQ(calls, after_load);  // kept once read
  // Three reads: the missing file, the array and SMALL. The two failures were not remembered; the
  // success was.
  EXPECT_EQ(after_load, 3);
  Cosmetics::reset();
  // text still holds SMALL, so an empty result shows that reset dropped the reader as well as the
  // loaded catalogue.
  EXPECT_TRUE(Cosmetics::data().empty());
}

TEST(CosmeticsKinds, NamesAndDefaults) {
  EXPECT_EQ(Cosmetics::kind_name("card_back"), "Dos de cartes");
  EXPECT_EQ(Cosmetics::kind_singular("board"), "Plateau");
  EXPECT_EQ(Cosmetics::default_id("avatar"), 1);
  EXPECT_EQ(Cosmetics::default_id("title"), "novice");
  EXPECT_EQ(Cosmetics::default_id("border"), "none");
  EXPECT_TRUE(Cosmetics::default_id("chapeau").is_null());
}

// The shipped catalogue is data the shop, the pass and the server all read:
// every reward must name an item whose rule points back at that level, and
// every border must be drawable.
TEST(CosmeticsCatalogue, TheShippedFileIsCoherent) {
  ASSERT_TRUE(Cosmetics::load_text(read_file(QUORNE_SOURCE_DIR "/data/cosmetics.json")));
  const json& doc = Cosmetics::data();
  for (size_t k = 0; k < Cosmetics::KINDS.size(); ++k) {
    const std::string_view kind = Cosmetics::KINDS[k];
    SCOPED_TRACE(std::string(kind));
    const json list = Cosmetics::items(kind);
    EXPECT_GE(list.size(), 8u);
    std::set<std::string> ids;
    for (const json& it : list) {
      // Ids are compared as text, as in the lookups, so 1 and "1" count as duplicates.
      const std::string id = Cosmetics::id_text(it["id"]);
      EXPECT_TRUE(ids.insert(id).second) << "duplicate " << id;
      EXPECT_FALSE(it.value("name", "").empty()) << id;
      const json rule = it.value("rule", json());
      if (kind == "border") {
        EXPECT_EQ(Cosmetics::border_style(id).id, id) << "border without a style";
      }
      if (Cosmetics::rule_kind(rule) == "stat") {
        const std::string stat = rule["stat"];
        // Stats starting with ai_beaten_ need no label, since rule_text names the AI level itself;
        // other stats would show their raw key.
        EXPECT_TRUE(stat.rfind("ai_beaten_", 0) == 0 || doc["stats"].contains(stat)) << stat;
        EXPECT_GT(rule.value("min", 0), 0) << id;
      }
      if (Cosmetics::rule_kind(rule) == "pass") {
        const json rewards = doc["seasons"]["rewards"][std::to_string(rule.value("season", 1))];
        bool found = false;
        for (const json& r : rewards) {
          // A level can give an item as its main reward or as its extra, and either satisfies the
          // rule. A reward in PO has no kind, so the comparison stops before r["id"], which on a
          // const json must exist to be read.
          const bool main = r.value("kind", "") == kind && Cosmetics::id_text(r["id"]) == id;
          const json extra = r.value("extra", json::object());
          const bool side = extra.value("kind", "") == kind && Cosmetics::id_text(extra["id"]) == id;
          found = found || ((main || side) && r["level"] == rule["pass"]);
        }
        EXPECT_TRUE(found) << id << " is not the reward its rule names";
      }
    }
    EXPECT_TRUE(ids.count(Cosmetics::id_text(Cosmetics::default_id(kind)))) << "default missing";
  }
  // Every season lists one reward per level, and every item reward exists.
  const json& seasons = doc["seasons"];
  // The default list serves the seasons without one of their own, so it is held to the same
  // checks.
  std::vector<json> lists = {seasons["default_rewards"]};
  for (const auto& [n, list] : seasons["rewards"].items()) lists.push_back(list);
  for (const json& list : lists) {
    // One entry per level, in order: entry 0 is level 1, and entry 29 is level 30 when levels is
    // left at its default.
    ASSERT_EQ(list.size(), size_t(seasons.value("levels", 30)));
    for (size_t i = 0; i < list.size(); ++i) {
      const json& r = list[i];
      EXPECT_EQ(r["level"], int(i) + 1);
      if (r.contains("po")) {
        EXPECT_GT(r["po"].get<int>(), 0);
      } else {
        EXPECT_FALSE(Cosmetics::item(r["kind"].get<std::string>(), r["id"]).empty()) << r;
      }
      if (r.contains("extra")) {
        EXPECT_FALSE(Cosmetics::item(r["extra"]["kind"].get<std::string>(), r["extra"]["id"]).empty());
      }
    }
  }
  // The shop has something of every kind it sells.
  for (std::string_view kind : {"card_back", "board", "border"}) {
    int sold = 0;
    // The comparison adds 1 for an item priced above 0; items without a shop rule have price 0 and
    // are left out.
    for (const json& it : Cosmetics::items(kind)) sold += Cosmetics::price(kind, it["id"]) > 0;
    EXPECT_GE(sold, 5) << kind;
  }
  Cosmetics::reset();
}
