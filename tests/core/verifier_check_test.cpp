// The verifier's two checks over whole generated matches: honest records
// verify with the result the match really had; tampered copies fail with the
// right text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/match_check.h"
#include "verifier_fixture.h"

namespace quorne {
namespace {

using nlohmann::json;
using testing::HumanPlay;
using testing::play_ai_match;
using testing::play_pvp_match;
using testing::RecordedMatch;
using testing::RelayPlay;

// Through the job text, as the entry reads it.
json verify(const json& job) { return MatchCheck::verify_text(job.dump()); }

json failed(const std::string& error) { return json{{"ok", false}, {"error", error}}; }

struct AiCase {
  const char* name;
  int64_t seed;
  int first;
  int ai;
  int level;
  HumanPlay human;
};

TEST(VerifyAi, HonestRecordsVerifyWithTheResultTheMatchHad) {
  const std::vector<AiCase> cases = {
      {"level 0, computer second", 1, 0, 1, 0, {}},
      {"level 0, computer in seat 0", 2, 1, 0, 0, {.level = 0}},
      {"level 1, computer starts", 3, 1, 1, 1, {}},
      {"level 1, seat 0, human mulligans and discards", 4, 0, 0, 1,
       {.level = 0, .mulligan = true, .discard = true}},
      {"level 1, human concedes", 5, 0, 1, 1, {.concede_after = 30}},
      {"level 2", 6, 0, 1, 2, {}},
      {"level 3 with its bonus", 7, 1, 0, 3, {}},
      {"level 4, the Inferno score", 8, 0, 1, 4, {.concede_after = 60}},
  };
  for (const auto& c : cases) {
    RecordedMatch m = play_ai_match(c.seed, c.first, c.ai, c.level, c.human);
    // A negative winner means the recorded match did not end. Stopping here keeps a generator
    // problem from looking like a verifier failure in the comparison that follows.
    ASSERT_TRUE(m.expect["winner"].get<int>() >= 0) << c.name << ": the generator did not finish";
    EXPECT_EQ(verify(m.job), m.expect) << c.name;
  }
}

TEST(VerifyAi, TheInfernoScoreAndConcessionsAreReported) {
  RecordedMatch m = play_ai_match(8, 0, 1, 4, {.concede_after = 60});
  json r = verify(m.job);
  EXPECT_EQ(r["reason"], "concede");
  EXPECT_EQ(r["winner"], 1);
  EXPECT_GT(r["score"].get<int>(), 0);
}

// One cheap level-1 match reused by the tamper cases.
class TamperAi : public ::testing::Test {
 protected:
  // One match is played for the whole suite and kept behind a static pointer. Tests must not write
  // to it; job() hands each of them its own copy to tamper with.
  static void SetUpTestSuite() { match = new RecordedMatch(play_ai_match(21, 0, 1, 1)); }
  static void TearDownTestSuite() { delete match; }

  json job() const { return match->job; }
  json& actions(json& j) const { return j["actions"]; }
  // Index of the first action of seat p whose code is not in `skip`.
  int first_of(int p, const std::string& skip = "") const {
    const json& a = match->job["actions"];
    // skip works as a set of one-letter codes, since a code is passed over when it occurs in the
    // string: "kme" skips k, m and e. The default empty string contains no code and skips nothing.
    // Callers check for -1 before using the index.
    for (size_t i = 0; i < a.size(); ++i)
      if (a[i][0] == p && skip.find(a[i][1].get<std::string>()) == std::string::npos) return int(i);
    return -1;
  }
  static RecordedMatch* match;
};
RecordedMatch* TamperAi::match = nullptr;

TEST_F(TamperAi, ARecordThatStopsEarlyIsNotFinished) {
  json j = job();
  actions(j).erase(actions(j).end() - 1);
  EXPECT_EQ(verify(j), failed("partie non terminée"));
}

TEST_F(TamperAi, AnActionAfterTheEndFails) {
  json j = job();
  int n = int(actions(j).size());
  actions(j).push_back(json::array({0, "e"}));
  EXPECT_EQ(verify(j), failed("action " + std::to_string(n) + " après la fin de la partie"));
}

TEST_F(TamperAi, AConcessionOfTheComputersSideFails) {
  json j = job();
  // Seat 1 is the computer's in this match. The error is not the one for a differing computer
  // move, so a concession on that side is recognised as a case of its own.
  actions(j).insert(actions(j).begin() + 3, json::array({1, "x"}));
  EXPECT_EQ(verify(j), failed("abandon attribué à l'IA"));
}

TEST_F(TamperAi, AnEndOfTurnInPlaceOfAnAcceptedComputerMoveFails) {
  // An end of turn put over another end of turn would change nothing, so e is skipped. The error
  // gives only the index here, while the next test expects both moves to be named.
  int i = first_of(1, "e");
  ASSERT_GE(i, 0);
  json j = job();
  actions(j)[i] = json::array({1, "e"});
  EXPECT_EQ(verify(j), failed("coup de l'IA différent (action " + std::to_string(i) + ")"));
}

TEST_F(TamperAi, ADifferentComputerMoveNamesBothMoves) {
  int i = first_of(1);
  ASSERT_GE(i, 0);
  json j = job();
  std::string expected = MatchCheck::action_text(MatchCheck::decode(actions(j)[i]));
  actions(j)[i] = json::array({1, "d", 4242});
  EXPECT_EQ(verify(j), failed("coup de l'IA différent (action " + std::to_string(i) +
                              R"() : {"type":"discard","hand_uid":4242} au lieu de )" + expected));
}

TEST_F(TamperAi, AnIllegalHumanActionNamesItsPlayerAndRecord) {
  int i = first_of(0, "kme");
  ASSERT_GE(i, 0);
  json j = job();
  actions(j)[i] = json::array({0, "p", 99999, -1});
  EXPECT_EQ(verify(j), failed("action " + std::to_string(i) +
                              R"( illégale : joueur 0 {"type":"play","hand_uid":99999,"target":-1})"));
}

TEST_F(TamperAi, MalformedAndUnknownActionsAreNamedByTheirIndex) {
  // Two failures are told apart. An entry is malformed when it is no array or has fewer than two
  // elements; it is unknown when the shape fits but the code, the number of arguments or the seat
  // does not. The seat must be the number 0 or 1: a text "0", an array or 1e300, far outside the
  // range of int, is refused.
  const std::vector<std::pair<json, std::string>> cases = {
      {json::array({0}), "mal formée"},
      {json::array(), "mal formée"},
      {json("e"), "mal formée"},
      {json{{"type", "end_turn"}}, "mal formée"},
      {json::array({0, "z"}), "inconnue"},
      {json::array({0, "p", 105}), "inconnue"},
      {json::array({2, "e"}), "inconnue"},
      {json::array({-1, "e"}), "inconnue"},
      {json::array({"0", "e"}), "inconnue"},
      {json::array({1e300, "e"}), "inconnue"},
      {json::array({json::array({0}), "e"}), "inconnue"},
  };
  for (const auto& [bad, text] : cases) {
    json j = job();
    actions(j)[2] = bad;
    EXPECT_EQ(verify(j), failed("action 2 " + text)) << bad.dump();
  }
}

TEST_F(TamperAi, RecordsWrittenWithRealsOrExtraElementsStillVerify) {
  json j = job();
  for (auto& a : actions(j)) {
    for (auto& e : a)
      if (e.is_number()) e = e.get<double>();
    if (a[1] == "e") a.push_back(7);  // ignored by decoding and by the comparison
  }
  // The result returns the accepted actions encoded, as the honest record
  // holds them: integers, without the extra elements.
  json r = verify(j);
  EXPECT_EQ(r, match->expect);
  // nlohmann compares numbers by value, so 105 == 105.0 and the check above would let reals
  // through. The dumped text differs, 105 against 105.0, and so proves that integers came back.
  EXPECT_EQ(r["actions"].dump(), match->job["actions"].dump());
}

TEST_F(TamperAi, MoreThanTheLimitFailsBeforeAnythingIsReplayed) {
  json j = job();
  actions(j) = json::array();
  // The <= makes one entry more than the limit. Each one is malformed, so the error tells which
  // check came first: the count, or, with one entry removed, the reading of action 0.
  for (int i = 0; i <= MAX_ACTIONS; ++i) actions(j).push_back("junk");
  EXPECT_EQ(verify(j), failed("trop d'actions"));
  actions(j).erase(actions(j).begin());  // exactly the limit: replayed, and junk
  EXPECT_EQ(verify(j), failed("action 0 mal formée"));
}

TEST_F(TamperAi, AJobWithoutModeOrWithAnotherModeIsAMatchAgainstTheComputer) {
  // The mode is matched exactly, capitals included: PVP in capitals and an empty text both take
  // the path of a match against the computer.
  for (json mode : {json("ai"), json("PVP"), json("")}) {
    json j = job();
    j["mode"] = mode;
    EXPECT_EQ(verify(j), match->expect) << mode;
  }
}

TEST(VerifyAiBonus, TheBonusMustBeTheOneTheLevelGives) {
  RecordedMatch l3 = play_ai_match(31, 0, 1, 3, {.concede_after = 12});
  RecordedMatch l1 = play_ai_match(32, 0, 1, 1, {.concede_after = 12});
  struct Case {
    const char* name;
    json job;
    bool ok;
  };
  // Works on a copy, so l3 and l1 stay intact for the other rows. A null value removes the key.
  auto with = [](json j, const char* key, json v) {
    if (v.is_null())
      j.erase(key);
    else
      j[key] = v;
    return j;
  };
  // Bonuses are compared by effect, not by spelling: 1.0 equals 1, and on level 1 a missing bonus
  // and one of zeros are the same. Another amount, another seat or a text where a number belongs
  // fails.
  const std::vector<Case> cases = {
      {"level 3 with its bonus", l3.job, true},
      {"level 3 with the bonus written as reals",
       with(l3.job, "bonus", json{{"player", 1.0}, {"health", 5.0}, {"cards", 1.0}, {"inferno", false}}), true},
      {"level 3 without its bonus", with(l3.job, "bonus", nullptr), false},
      {"level 3 with more health", with(l3.job, "bonus", json{{"player", 1}, {"health", 50}, {"cards", 1}}), false},
      {"level 3 bonus for the other seat", with(l3.job, "bonus", json{{"player", 0}, {"health", 5}, {"cards", 1}}), false},
      {"level 3 bonus with a text", with(l3.job, "bonus", json{{"player", 1}, {"health", "5"}, {"cards", 1}}), false},
      {"level 1 with the level 3 bonus", with(l1.job, "bonus", json{{"player", 1}, {"health", 5}, {"cards", 1}}), false},
      {"level 1 with an Inferno hero", with(l1.job, "bonus", json{{"inferno", true}}), false},
      {"level 1 with a bonus that does nothing", with(l1.job, "bonus", json{{"player", 0}, {"health", 0}}), true},
      {"level 1 without bonus", with(l1.job, "bonus", nullptr), true},
      {"bonus not a record", with(l1.job, "bonus", json::array()), false},
  };
  for (const auto& c : cases) {
    json r = verify(c.job);
    if (c.ok)
      EXPECT_EQ(r["ok"], true) << c.name << " " << r.dump();
    else
      EXPECT_EQ(r, failed("fichier illisible")) << c.name;
  }
}

struct PvpCase {
  const char* name;
  int64_t seed;
  int first;
  RelayPlay relay;
};

TEST(VerifyPvp, RelayedMatchesVerifyWithTheRebuiltActions) {
  const std::vector<PvpCase> cases = {
      {"level 1, host starts", 41, 0, {}},
      {"level 1, guest starts, refused requests", 42, 1, {.bogus_every = 3}},
      {"level 0, integers", 43, 0, {.level = 0, .bogus_every = 2, .reals = false}},
      {"the guest leaves", 44, 1, {.bogus_every = 4, .leave_after = 60}},
  };
  for (const auto& c : cases) {
    RecordedMatch m = play_pvp_match(c.seed, c.first, c.relay);
    json r = verify(m.job);
    EXPECT_EQ(r, m.expect) << c.name;
  }
}

TEST(VerifyPvp, ALeavingGuestLosesByDisconnection) {
  RecordedMatch m = play_pvp_match(44, 1, {.leave_after = 60});
  json r = verify(m.job);
  EXPECT_EQ(r["winner"], 0);
  EXPECT_EQ(r["reason"], "disconnect");
  // The guest's concession is not in the event log: it comes from the leaver field, and without
  // that field the same events end in an unfinished match.
  EXPECT_EQ(r["actions"].back(), json::array({1, "x"}));
  json j = m.job;
  j.erase("leaver");
  EXPECT_EQ(verify(j), failed("partie non terminée"));
}

// In the event log of a relayed match, q carries a request of the guest, a an action that was
// applied, with its seat, and r the host's refusal of a request. The host is seat 0, the guest
// seat 1. A guest action is accepted only if it equals the oldest open request, so a changed,
// added or dropped entry breaks the pairing.
class TamperPvp : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    match = new RecordedMatch(play_pvp_match(51, 0, {.bogus_every = 3}));
  }
  static void TearDownTestSuite() { delete match; }
  json job() const { return match->job; }
  static json& events(json& j) { return j["events"]; }
  // Index of the first guest action that the host applied.
  int first_guest_action() const {
    const json& e = match->job["events"];
    for (size_t i = 0; i < e.size(); ++i)
      if (e[i][0] == "a" && e[i][1] == 1) return int(i);
    return -1;
  }
  static RecordedMatch* match;
};
RecordedMatch* TamperPvp::match = nullptr;

TEST_F(TamperPvp, AnUnrequestedGuestActionFails) {
  json j = job();
  events(j).insert(events(j).begin(), json::array({"a", 1, {{"type", "end_turn"}}}));
  EXPECT_EQ(verify(j), failed(R"(action de l'invité non demandée ({"type":"end_turn"}))"));
  // A guest action that differs from the oldest request fails alike.
  j = job();
  int i = first_guest_action();
  ASSERT_GE(i, 0);
  events(j)[i][2] = {{"type", "concede"}};
  EXPECT_EQ(verify(j), failed(R"(action de l'invité non demandée ({"type":"concede"}))"));
}

TEST_F(TamperPvp, RefusingALegalRequestFails) {
  json j = job();
  int i = first_guest_action();
  ASSERT_GE(i, 0);
  // The text has to be taken before the entry is replaced. The guest's request stays in the log,
  // so the refusal is matched with it, and the verifier finds that the request was legal.
  std::string text = MatchCheck::action_text(MatchCheck::action_of(events(j)[i][2]));
  events(j)[i] = json::array({"r"});
  EXPECT_EQ(verify(j), failed("refus injustifié d'une action de l'invité (" + text + ")"));
}

TEST_F(TamperPvp, AnIllegalHostActionNamesItsEventIndex) {
  json j = job();
  // The 1 in the message is the position in the events. The real 99999.0 is printed as an integer
  // and the missing target as -1.
  events(j).insert(events(j).begin() + 1,
                   json::array({"a", 0, {{"type", "play"}, {"hand_uid", 99999.0}}}));
  EXPECT_EQ(verify(j), failed(R"(action 1 illégale : joueur 0 {"type":"play","hand_uid":99999,"target":-1})"));
}

TEST_F(TamperPvp, StrayEventsAreIgnored) {
  json j = job();
  // Each insert goes to the front, so the log begins with the last one inserted. The q entries
  // without a proper record must not open a request: the r behind them would refuse it, or the
  // first real guest action would no longer match.
  auto& e = events(j);
  e.insert(e.begin(), json::array({"r"}));  // nothing outstanding
  e.insert(e.begin(), json::array({"z", 1, 2}));
  e.insert(e.begin(), json::array({"q"}));
  e.insert(e.begin(), json::array({"q", "not a record"}));
  e.insert(e.begin(), json::array({7}));
  e.push_back(json::array({"a", 0, {{"type", "end_turn"}}}));  // after the end
  EXPECT_EQ(verify(j), match->expect);
}

TEST_F(TamperPvp, MalformedEventsAndUnknownPlayers) {
  // A wrong shape is reported with its index, a wrong seat without. An a entry needs a seat and an
  // object for the action; an array in its place counts as malformed.
  const std::vector<std::pair<json, std::string>> cases = {
      {json::array(), "événement 0 mal formé"},
      {json("a"), "événement 0 mal formé"},
      {json{{"a", 1}}, "événement 0 mal formé"},
      {json::array({"a", 1}), "événement 0 mal formé"},
      {json::array({"a", 1, json::array({"end_turn"})}), "événement 0 mal formé"},
      {json::array({"a", 2, {{"type", "end_turn"}}}), "joueur inconnu"},
      {json::array({"a", "0", {{"type", "end_turn"}}}), "joueur inconnu"},
      {json::array({"a", 1e300, {{"type", "end_turn"}}}), "joueur inconnu"},
  };
  for (const auto& [bad, text] : cases) {
    json j = job();
    events(j).insert(events(j).begin(), bad);
    EXPECT_EQ(verify(j), failed(text)) << bad.dump();
  }
}

TEST_F(TamperPvp, MoreThanTwiceTheActionLimitFails) {
  json j = job();
  events(j) = json::array();
  // One event past the limit. Entries with code z are ignored one by one, so here only their
  // number can cause this error.
  for (int i = 0; i <= 2 * MAX_ACTIONS; ++i) events(j).push_back(json::array({"z"}));
  EXPECT_EQ(verify(j), failed("trop d'actions"));
}

}  // namespace
}  // namespace quorne
