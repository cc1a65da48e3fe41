// The season pass, the shop and the wardrobe against the real server: what a
// verified match brings (experience, statistics, items a statistic rule
// grants), claiming reached levels, buying at the catalogue's price and
// equipping only what is owned. Every refusal leaves the gold as it was.
#include <gtest/gtest.h>

#include <set>

#include "core/cosmetics.h"
#include "results_fixture.h"
#include "server/embedded_catalogue.h"

namespace quorne::test {
namespace {

// An absent message turns into a null json instead of dereferencing an empty optional, so an
// answer from the client can be passed straight in.
json profile_of(const std::optional<json>& m) { return m ? JsonRead::object_or_empty(*m, "profile") : json(); }

// Ids are compared as text because the catalogue mixes types: an avatar's id is a number such as
// 3, a card back's a word such as "default". A kind missing from "unlocked" owns nothing.
bool owns(const json& profile, const std::string& kind, const std::string& id) {
  for (const json& v : JsonRead::array_or_empty(JsonRead::object_or_empty(profile, "unlocked"), kind.c_str()))
    if (Cosmetics::id_text(v) == id) return true;
  return false;
}

// The order of the list is kept, so comparing the result with {1, 2} checks order as well as
// content. An entry that is not a number becomes -1, which no expected list holds.
std::vector<int> levels(const json& season, const char* key) {
  std::vector<int> out;
  for (const json& v : JsonRead::array_or_empty(season, key)) out.push_back(JsonRead::as_int(v, -1));
  return out;
}

// A player with one verified win behind it (against level `level`) and
// the answers it got: the reward, the unlocks (or none) and the profile.
struct Rewarded {
  json reward;
  // Stays an empty array when the server sends no "unlocked" message, which is how the second win
  // in the first test shows that nothing new came.
  json unlocked = json::array();
  json profile;
  // The match that was reported. Its expect part holds the figures the server's answers are
  // compared with.
  Played played;
};

// Lost matches are played but not reported here: only the last match's report is sent. The server
// therefore counts one game per call, which the tests on "games" and on experience rely on.
Rewarded win_once(WireClient& c, int level, int me = 0) {
  Rewarded out;
  // The human's side plays at level 3 with a concession cut-off far away;
  // a loss is played again on a new ticket until it is a win. The server
  // draws each ticket's seed at random and this side loses about one match
  // in three or more, so six tries fell short now and then (one CI run in
  // a few); a match costs milliseconds, and forty tries never do.
  constexpr int TRIES = 40;
  for (int attempt = 0; attempt < TRIES; ++attempt) {
    out.played = play_on_ticket(c, level, me, {.level = 3});
    if (out.played.winner == me) break;
  }
  EXPECT_EQ(out.played.winner, me) << "no win in " << TRIES << " matches";
  c.send(out.played.report);
  // The wait is much longer than the 5000 used for the other answers because the reward comes only
  // after the server has verified the match by replaying it.
  auto r = c.next_of("reward", 60000);
  EXPECT_TRUE(r);
  // The ASSERT_ macros need a function returning void, so the missing reward is recorded by
  // EXPECT_TRUE and this return keeps the next line from dereferencing an empty optional.
  if (!r) return out;
  out.reward = *r;
  // The messages come in a fixed order: reward, then "unlocked" only if the win granted items,
  // then profile. All are read here, so the caller's next read starts with the answer to its own
  // request.
  auto next = c.next(5000);
  if (type_of(next) == "unlocked") {
    out.unlocked = JsonRead::array_or_empty(*next, "items");
    next = c.next(5000);
  }
  EXPECT_EQ(type_of(next), "profile");
  out.profile = profile_of(next);
  return out;
}

class LobbyPass : public ::testing::Test {
 protected:
  // The tests work out expected prices, items and season rewards from Cosmetics in their own
  // process, so the catalogue has to be installed here too, once, before the first test runs.
  static void SetUpTestSuite() { ASSERT_TRUE(lobby::EmbeddedCatalogue::install()); }
};

TEST_F(LobbyPass, AVerifiedMatchCountsStatisticsExperienceAndStatisticUnlocks) {
  // With nothing per turn, the length of the randomly drawn match drops out of the sum and the
  // experience is exact: 200 for the win, halved at level 0, gives 100.
  LobbyProcess lobby(json{{"min_match_s", 0}, {"xp_win", 200}, {"xp_loss", 100}, {"xp_per_turn", 0}});
  ASSERT_TRUE(lobby.start());
  WireClient c;
  ASSERT_TRUE(c.connect(lobby.port));
  const json welcome = c.hello("Progression");
  const json season0 = JsonRead::object_or_empty(profile_of(welcome), "season");
  ASSERT_FALSE(season0.empty()) << "the profile carries the season";
  // The fallbacks here and on the next line are values the test refuses (-1 and true), so a
  // missing key fails rather than passing for a fresh season.
  EXPECT_EQ(JsonRead::integer(season0, "xp", -1), 0);
  EXPECT_FALSE(JsonRead::boolean(season0, "offline", true));
  EXPECT_EQ(JsonRead::integer(season0, "n"), JsonRead::integer(Cosmetics::local_season(), "n"));

  Rewarded w = win_once(c, 0);
  // Level 0 halves the experience of a win.
  EXPECT_EQ(JsonRead::integer(w.reward, "xp"), 100);
  const json season = JsonRead::object_or_empty(w.profile, "season");
  EXPECT_EQ(JsonRead::integer(season, "xp"), 100);
  EXPECT_EQ(JsonRead::integer(season, "games"), 1);

  // Counters of the profile: the keys the statistic rules read, from the
  // verifier's replay of the reporter's seat.
  const json stats = JsonRead::object_or_empty(w.profile, "stats");
  // Index 0 is the reporter's seat, as win_once plays seat 0 unless told otherwise.
  const json seen = JsonRead::member(w.played.expect, "stats")[0];
  EXPECT_EQ(JsonRead::integer(stats, "games"), 1);
  EXPECT_EQ(JsonRead::integer(stats, "wins"), 1);
  EXPECT_EQ(JsonRead::integer(stats, "ai_beaten_0"), 1);
  // A win is counted under the level that was beaten and no other.
  EXPECT_EQ(JsonRead::integer(stats, "ai_beaten_1"), 0);
  for (const char* key : {"minions_played", "spells_played", "enchants_played", "enchants_destroyed", "hero_damage"})
    EXPECT_EQ(JsonRead::integer(stats, key), JsonRead::integer(seen, key)) << key;
  EXPECT_GT(JsonRead::integer(stats, "hero_damage"), 0) << "a win deals damage";

  // Beating level 0 meets the rules on "ai_beaten_0": every such item is
  // announced once and owned.
  std::set<std::string> expected, announced;
  // The expected set is built from the catalogue's own rules, so new items on this statistic need
  // no change here. Each entry is written "kind:id", the same form the announced items get below.
  for (std::string_view kind : Cosmetics::KINDS)
    for (const json& item : Cosmetics::items(kind)) {
      const json rule = JsonRead::object_or_empty(item, "rule");
      if (JsonRead::text(rule, "stat") == "ai_beaten_0")
        expected.insert(std::string(kind) + ":" + Cosmetics::id_text(JsonRead::member(item, "id")));
    }
  for (const json& i : w.unlocked)
    announced.insert(JsonRead::text(i, "kind") + ":" + Cosmetics::id_text(JsonRead::member(i, "id")));
  // Without this guard a catalogue with no such rule would let the comparison of two empty sets
  // pass and prove nothing.
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(announced, expected);
  // The entry is cut at its first colon, so the kind is what stands before it and the id is all
  // the rest.
  for (const std::string& k : expected)
    EXPECT_TRUE(owns(w.profile, k.substr(0, k.find(':')), k.substr(k.find(':') + 1))) << k;

  // A second win unlocks nothing new and adds its experience.
  Rewarded again = win_once(c, 0);
  EXPECT_TRUE(again.unlocked.empty()) << again.unlocked.dump();
  EXPECT_EQ(JsonRead::integer(JsonRead::object_or_empty(again.profile, "season"), "xp"), 200);
  EXPECT_EQ(JsonRead::integer(JsonRead::object_or_empty(again.profile, "stats"), "games"), 2);
  // The server is stopped before its database is read, so the sums are taken once nothing can
  // write any more.
  lobby.stop();
  // Two wins of 100 each. The sum over the single rewards and the running total of the pass must
  // agree.
  EXPECT_EQ(db_count(lobby.data, "SELECT SUM(xp) FROM rewards"), 200);
  EXPECT_EQ(db_count(lobby.data, "SELECT SUM(xp) FROM pass"), 200);
}

TEST_F(LobbyPass, ExperienceOfAMatchAsATable) {
  // Level 2 scales by one: the configured figures as they stand.
  LobbyProcess lobby(json{{"min_match_s", 0}, {"xp_win", 100}, {"xp_loss", 50}, {"xp_per_turn", 3}, {"xp_concede", 10}});
  ASSERT_TRUE(lobby.start());
  WireClient c;
  ASSERT_TRUE(c.connect(lobby.port));
  ASSERT_EQ(JsonRead::text(c.hello("Mesure"), "t"), "welcome");
  struct Case {
    const char* name;
    int level;
    testing::HumanPlay human;
    double scale;
  };
  // The human's level stays at 2 in all rows; what varies is the opponent's level, which sets the
  // scale, and whether the match is conceded. The match may be won or lost, as the expected figure
  // follows the result.
  const std::vector<Case> cases = {
      {"level 2, played out", 2, {.level = 2}, 1.0},
      {"level 0, played out", 0, {.level = 2}, 0.5},
      {"level 1, played out", 1, {.level = 2}, 0.75},
      {"level 2, conceded", 2, {.level = 2, .concede_after = 12}, 1.0},
  };
  for (const Case& k : cases) {
    Played p = play_on_ticket(c, k.level, 0, k.human);
    c.send(p.report);
    auto r = c.next_of("reward", 60000);
    ASSERT_TRUE(r) << k.name;
    const int turns = JsonRead::integer(p.expect, "turns");
    const bool won = p.winner == 0;
    const bool conceded = JsonRead::text(p.expect, "reason") == "concede";
    // Makes sure the row tests what its name says: the conceding row must really end by a
    // concession, and the played-out rows must not.
    EXPECT_EQ(conceded, k.human.concede_after >= 0) << k.name;
    // The turns count only for a match played out; a concession is a flat 10. A win in 9 turns is
    // 100 + 27 = 127, a loss 50 + 27 = 77.
    const double base = conceded ? 10 : (won ? 100 : 50) + 3.0 * turns;
    // The product is rounded to the nearest whole number, halves away from zero: 127 at scale 0.5
    // is 63.5 and gives 64, at 0.75 it is 95.25 and gives 95.
    EXPECT_EQ(JsonRead::integer(*r, "xp"), int(std::lround(base * k.scale))) << k.name << " turns " << turns;
  }
}

TEST_F(LobbyPass, ClaimingReachedLevelsAsATable) {
  // One win at level 2 brings 700 experience: levels 1 and 2 of 250 each.
  LobbyProcess lobby(json{{"min_match_s", 0}, {"xp_win", 700}, {"xp_per_turn", 0}, {"gold_match", 0},
                          {"gold_win", 0}, {"gold_first_win", 0}});
  ASSERT_TRUE(lobby.start());
  WireClient c;
  ASSERT_TRUE(c.connect(lobby.port));
  ASSERT_EQ(JsonRead::text(c.hello("Collection"), "t"), "welcome");
  Rewarded w = win_once(c, 2);
  EXPECT_EQ(JsonRead::integer(w.reward, "level"), 2);
  EXPECT_TRUE(JsonRead::boolean(w.reward, "level_up"));
  EXPECT_EQ(JsonRead::integer(w.reward, "claimable"), 2);
  const json season = JsonRead::object_or_empty(w.profile, "season");
  ASSERT_EQ(levels(season, "claimable"), (std::vector<int>{1, 2}));
  // Adds up every reward entry of the level, so several entries on one level count together and a
  // level that pays no gold gives 0.
  auto po_at = [&season](int level) {
    int po = 0;
    for (const json& r : JsonRead::array_or_empty(season, "rewards"))
      if (JsonRead::integer(r, "level") == level) po += JsonRead::integer(r, "po");
    return po;
  };

  struct Case {
    const char* name;
    // Kept as json because a claim names either a level number or a word such as "all".
    json level;
    bool granted;
    int po;
    std::vector<int> claimed_after;
  };
  // The rows share one account and must stay in this order. Level 1 is claimed first, so its
  // second claim is refused and "all" then pays level 2 alone; after that nothing waits.
  const std::vector<Case> cases = {
      {"a level not reached", 3, false, 0, {}},
      {"level 1", 1, true, po_at(1), {1}},
      {"level 1 again", 1, false, 0, {1}},
      {"a level that does not exist", 0, false, 0, {1}},
      {"a word other than all", "most", false, 0, {1}},
      {"all that waits", "all", true, po_at(2), {1, 2}},
      {"all with nothing waiting", "all", false, 0, {1, 2}},
  };
  int64_t gold = 0;
  for (const Case& k : cases) {
    c.send({{"t", "claim_pass"}, {"level", k.level}});
    // A refusal must be exactly one message: anything sent after the error would be read as the
    // answer to the next row.
    auto m = c.next(5000);
    if (k.granted) {
      ASSERT_EQ(type_of(m), "pass_claimed") << k.name << " " << (m ? m->dump() : "");
      EXPECT_EQ(JsonRead::integer(*m, "po"), k.po) << k.name;
      // The running total is what the account should hold. It moves only on granted rows, so a
      // refusal that changed the balance would show at the next grant or in the database at the
      // end.
      gold += k.po;
      EXPECT_EQ(JsonRead::int64(*m, "gold"), gold) << k.name;
      // Waits for the profile by type, since a claim that grants items also sends an "unlocked"
      // message before it.
      auto p = c.next_of("profile");
      ASSERT_TRUE(p) << k.name;
      const json s = JsonRead::object_or_empty(profile_of(p), "season");
      EXPECT_EQ(levels(s, "claimed"), k.claimed_after) << k.name;
      EXPECT_EQ(JsonRead::int64(profile_of(p), "gold"), gold) << k.name;
    } else {
      ASSERT_EQ(type_of(m), "error") << k.name << " " << (m ? m->dump() : "");
      EXPECT_FALSE(JsonRead::text(*m, "msg").empty()) << k.name;
    }
  }
  lobby.stop();
  // One row per level claimed, not per request: level 2 came in through "all" and still counts as
  // its own claim.
  EXPECT_EQ(db_count(lobby.data, "SELECT COUNT(*) FROM pass_claims"), 2);
  EXPECT_EQ(db_value(lobby.data, "SELECT gold FROM accounts"), gold) << "refusals paid nothing";
}

TEST_F(LobbyPass, ClaimingAllGivesTheItemsOfTheLevelsAndTheGoldPastTheEnd) {
  // One win past the last level: every reward waits, and the experience
  // beyond it pays gold at once.
  const json season = Cosmetics::local_season();
  const int levels_n = JsonRead::integer(season, "levels", 30);
  const int per_level = JsonRead::integer(season, "xp_per_level", 250);
  // Two levels' worth beyond the end. With 30 levels of 250 this is 32 * 250 = 8000; the level
  // stops at 30 and the spare 500 pays 2 * 40 = 80 gold.
  const int xp = (levels_n + 2) * per_level;
  LobbyProcess lobby(json{{"min_match_s", 0}, {"xp_win", xp}, {"xp_per_turn", 0}, {"gold_match", 0}, {"gold_win", 0},
                          {"gold_first_win", 0}, {"pass_po_past_end", 40}});
  ASSERT_TRUE(lobby.start());
  WireClient c;
  ASSERT_TRUE(c.connect(lobby.port));
  ASSERT_EQ(JsonRead::text(c.hello("Finisseur"), "t"), "welcome");
  // The opponent is level 2, whose scale is one, so the computed experience arrives whole.
  Rewarded w = win_once(c, 2);
  EXPECT_EQ(JsonRead::integer(w.reward, "level"), levels_n);
  EXPECT_EQ(JsonRead::integer(w.reward, "pass_po"), 80) << "two levels' worth past the end";
  EXPECT_EQ(JsonRead::int64(w.reward, "gold"), 80);

  int po = 0;
  std::set<std::string> items;
  for (const json& r : JsonRead::array_or_empty(season, "rewards")) {
    po += JsonRead::integer(r, "po");
    // A reward may carry an item itself, a second one under "extra", or only gold. Those without a
    // "kind" are passed over.
    for (const json& i : {r, JsonRead::object_or_empty(r, "extra")})
      if (i.contains("kind")) items.insert(JsonRead::text(i, "kind") + ":" + Cosmetics::id_text(JsonRead::member(i, "id")));
  }
  c.send({{"t", "claim_pass"}, {"level", "all"}});
  auto m = c.next(5000);
  ASSERT_EQ(type_of(m), "pass_claimed") << (m ? m->dump() : "");
  EXPECT_EQ(JsonRead::integer(*m, "po"), po);
  // The 80 gold paid with the match is already in the account, so the new balance is that plus the
  // gold of all claimed levels.
  EXPECT_EQ(JsonRead::int64(*m, "gold"), 80 + po);
  auto u = c.next(5000);
  ASSERT_EQ(type_of(u), "unlocked");
  std::set<std::string> got;
  for (const json& i : JsonRead::array_or_empty(*u, "items"))
    got.insert(JsonRead::text(i, "kind") + ":" + Cosmetics::id_text(JsonRead::member(i, "id")));
  // Comparing whole sets catches an item too many as well as a missing one.
  EXPECT_EQ(got, items);
  const json profile = profile_of(c.next_of("profile"));
  for (const std::string& k : items)
    EXPECT_TRUE(owns(profile, k.substr(0, k.find(':')), k.substr(k.find(':') + 1))) << k;
  EXPECT_TRUE(levels(JsonRead::object_or_empty(profile, "season"), "claimable").empty());
}

TEST_F(LobbyPass, BuyingAndEquippingAsATable) {
  LobbyProcess lobby(json{{"min_match_s", 0}, {"gold_match", 500}, {"gold_win", 500}, {"gold_first_win", 0}});
  ASSERT_TRUE(lobby.start());
  WireClient c;
  ASSERT_TRUE(c.connect(lobby.port));
  ASSERT_EQ(JsonRead::text(c.hello("Client"), "t"), "welcome");
  Rewarded w = win_once(c, 0);
  int64_t gold = JsonRead::int64(w.reward, "gold");
  // The price bands below rest on this balance: up to 500 can be bought, from 501 cannot.
  ASSERT_EQ(gold, 500);

  // Items chosen from the catalogue by their rules, so the table follows it.
  auto sold_within = [](int lo, int hi) {
    // Takes the first card back priced within the bounds. If there is none the result is null,
    // which the assertions below catch before any row uses it.
    for (const json& item : Cosmetics::items("card_back")) {
      const int price = Cosmetics::price("card_back", JsonRead::member(item, "id"));
      if (price >= lo && price <= hi) return JsonRead::member(item, "id");
    }
    return json();
  };
  const json cheap = sold_within(1, 500);
  const json dear = sold_within(501, 100000);
  ASSERT_FALSE(cheap.is_null());
  ASSERT_FALSE(dear.is_null());
  const int cheap_price = Cosmetics::price("card_back", cheap);
  json pass_avatar;
  // Any avatar given by the pass will do; the loop ends with the last one. No pass level is
  // claimed in this test, so it stays locked.
  for (const json& item : Cosmetics::items("avatar"))
    if (Cosmetics::rule_kind(JsonRead::object_or_empty(item, "rule")) == "pass") pass_avatar = JsonRead::member(item, "id");
  ASSERT_FALSE(pass_avatar.is_null());

  struct Case {
    const char* name;
    json message;
    std::string answer;  // "bought", "profile" or "error"
    std::string code;    // the error's code
    int spent;
  };
  // The rows build on each other: the purchase comes first, so that buying again is refused and
  // equipping succeeds. The second purchase must answer "already_owned" even when the gold left is
  // too little: at a price of 300 only 200 would remain.
  const std::vector<Case> cases = {
      {"buy with enough gold", {{"t", "shop_buy"}, {"kind", "card_back"}, {"id", cheap}}, "bought", "", cheap_price},
      {"buy it again", {{"t", "shop_buy"}, {"kind", "card_back"}, {"id", cheap}}, "error", "already_owned", 0},
      {"buy with too little gold", {{"t", "shop_buy"}, {"kind", "card_back"}, {"id", dear}}, "error", "not_enough_gold", 0},
      {"buy what is not sold", {{"t", "shop_buy"}, {"kind", "card_back"}, {"id", "default"}}, "error", "not_for_sale", 0},
      {"buy a statistic reward", {{"t", "shop_buy"}, {"kind", "title"}, {"id", "duelliste"}}, "error", "not_for_sale", 0},
      {"buy an unknown item", {{"t", "shop_buy"}, {"kind", "card_back"}, {"id", "../x"}}, "error", "not_for_sale", 0},
      {"buy an unknown kind", {{"t", "shop_buy"}, {"kind", "sword"}, {"id", cheap}}, "error", "not_for_sale", 0},
      {"equip what was bought", {{"t", "equip"}, {"kind", "card_back"}, {"id", cheap}}, "profile", "", 0},
      {"equip what was not bought", {{"t", "equip"}, {"kind", "card_back"}, {"id", dear}}, "error", "not_owned", 0},
      {"equip an item without rule", {{"t", "equip"}, {"kind", "board"}, {"id", "default"}}, "profile", "", 0},
      {"equip the champion's border", {{"t", "equip"}, {"kind", "border"}, {"id", "champion"}}, "error", "not_owned", 0},
      {"equip a pass avatar not claimed", {{"t", "equip"}, {"kind", "avatar"}, {"id", pass_avatar}}, "error", "not_owned", 0},
      {"equip a free avatar", {{"t", "equip"}, {"kind", "avatar"}, {"id", 3}}, "profile", "", 0},
      {"equip a title the win unlocked", {{"t", "equip"}, {"kind", "title"}, {"id", "dompteur_apprentis"}}, "profile", "", 0},
      {"equip an unknown kind", {{"t", "equip"}, {"kind", "sword"}, {"id", "default"}}, "error", "not_owned", 0},
  };
  for (const Case& k : cases) {
    c.send(k.message);
    auto m = c.next(5000);
    // Fatal, because the lines below dereference the message and later rows depend on earlier ones
    // having worked.
    ASSERT_EQ(type_of(m), k.answer) << k.name << " " << (m ? m->dump() : "") << lobby.log().toStdString();
    gold -= k.spent;
    if (k.answer == "bought") {
      EXPECT_EQ(JsonRead::int64(*m, "gold"), gold) << k.name;
      EXPECT_EQ(Cosmetics::id_text(JsonRead::member(*m, "id")), Cosmetics::id_text(k.message["id"])) << k.name;
      EXPECT_EQ(JsonRead::text(*m, "kind"), "card_back");
      // A purchase is answered by two messages. The profile has to be read here, or the next row
      // would take it for its own answer.
      m = c.next_of("profile");
      ASSERT_TRUE(m) << k.name;
      EXPECT_TRUE(owns(profile_of(m), "card_back", Cosmetics::id_text(cheap)));
    } else if (k.answer == "error") {
      EXPECT_EQ(JsonRead::text(*m, "code"), k.code) << k.name;
    }
    if (k.answer == "profile") {
      const json profile = profile_of(m);
      const std::string kind = k.message["kind"].get<std::string>();
      // The avatar is a number at the top of the profile, while the other kinds are texts under
      // "equipped". The 3 is the id in the one avatar row that succeeds.
      if (kind == "avatar")
        EXPECT_EQ(JsonRead::integer(profile, "avatar"), 3) << k.name;
      else
        EXPECT_EQ(JsonRead::text(JsonRead::object_or_empty(profile, "equipped"), kind.c_str()),
                  Cosmetics::id_text(k.message["id"]))
            << k.name;
      EXPECT_EQ(JsonRead::int64(profile, "gold"), gold) << k.name;
    }
  }
  // A locked avatar cannot come in through a profile change either.
  c.send({{"t", "set_profile"}, {"name", "Client"}, {"avatar", pass_avatar}});
  // The profile change is answered with a profile, not an error, and the avatar in it is still the
  // one equipped in the table.
  EXPECT_EQ(JsonRead::integer(profile_of(c.next_of("profile")), "avatar"), 3);
  // What others see follows the equipped items.
  c.send({{"t", "equip"}, {"kind", "border"}, {"id", "ia_apprenti"}});
  const json profile = profile_of(c.next_of("profile"));
  EXPECT_EQ(JsonRead::text(profile, "border"), "ia_apprenti");
  // The title was equipped in the table; changing the border afterwards must leave it in place.
  EXPECT_EQ(JsonRead::text(profile, "title"), "dompteur_apprentis");
  lobby.stop();
  EXPECT_EQ(db_value(lobby.data, "SELECT gold FROM accounts"), 500 - cheap_price) << "refusals cost nothing";
  // Only the first row bought anything. The items equipped without being paid for leave no
  // purchase behind.
  EXPECT_EQ(db_count(lobby.data, "SELECT COUNT(*) FROM purchases"), 1);
}

}  // namespace
}  // namespace quorne::test
