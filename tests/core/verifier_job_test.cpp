// Reading a verifier job: bad input never crashes or hangs, and a job whose
// fields are present with the wrong type or out of range is unreadable.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/match_check.h"
#include "core/verifier_job.h"
#include "verifier_fixture.h"

namespace quorne {
namespace {

using nlohmann::json;

// Each table below sends a job text through verify_text here and compares the returned error with
// the row's own. The result must also be a failure of exactly two fields, so a job that is wrongly
// accepted fails in this function as well as in the caller. A table row therefore needs just a
// name, an input and one error text.
std::string error_of(std::string_view text) {
  json r = MatchCheck::verify_text(text);
  EXPECT_EQ(r["ok"], false) << text.substr(0, 80);
  // A failed result holds "ok" and "error" only (the entry adds "version").
  EXPECT_EQ(r.size(), 2u) << r.dump();
  // A result without an error text gives an empty string, which matches none of the expected
  // texts.
  return r.value("error", "");
}

// The two texts tell how far a job got: this one means it was refused while being read, the next
// that reading passed and the match itself was judged. They are compared whole, so a change of
// wording in the verifier must be made here too.
const std::string UNREADABLE = "fichier illisible";
// What an empty but readable job gives: nothing was played.
const std::string UNFINISHED = "partie non terminée";

struct TextCase {
  // The text is a std::string because one row holds a NUL byte: its length of 3 is passed
  // explicitly, as a plain literal would end at the NUL and leave a lone brace.
  const char* name;
  std::string text;
  std::string error;
};

TEST(VerifierJob, TextsThatAreNotAJsonObjectAreUnreadable) {
  const std::vector<TextCase> cases = {
      {"empty", "", UNREADABLE},
      {"whitespace", " \n\t ", UNREADABLE},
      {"cut short", R"({"seed": 3)", UNREADABLE},
      {"an array", "[]", UNREADABLE},
      {"a number", "3", UNREADABLE},
      {"a text", R"("job")", UNREADABLE},
      {"null", "null", UNREADABLE},
      {"trailing garbage", "{} x", UNREADABLE},
      {"two objects", "{}{}", UNREADABLE},
      {"invalid UTF-8 in a text", "{\"mode\":\"\xff\xfe\"}", UNREADABLE},
      {"invalid UTF-8 outside texts", "{\xc3}", UNREADABLE},
      {"a NUL byte", std::string("{\0}", 3), UNREADABLE},
      {"a comment", "{/* c */}", UNREADABLE},
      {"a number too large for a double", R"({"seed": 1e400})", UNREADABLE},
      {"an object", "{}", UNFINISHED},
      {"an object after much whitespace", std::string(1 << 20, ' ') + "{}", UNFINISHED},
  };
  for (const auto& c : cases) EXPECT_EQ(error_of(c.text), c.error) << c.name;
}

TEST(VerifierJob, DeepNestingIsTurnedAwayBeforeItIsBuilt) {
  // The enclosing object counts as a level too: nested(3) is {"actions":[[[]]]}, four deep. So
  // MAX_DEPTH - 1 brackets reach the bound exactly and one more passes it.
  auto nested = [](int depth) {
    return R"({"actions":)" + std::string(depth, '[') + std::string(depth, ']') + "}";
  };
  // Within the bound the nesting is only a malformed action.
  EXPECT_EQ(error_of(nested(VerifierJob::MAX_DEPTH - 1)), "action 0 mal formée");
  EXPECT_EQ(error_of(nested(VerifierJob::MAX_DEPTH)), UNREADABLE);
  EXPECT_EQ(error_of(nested(200000)), UNREADABLE);
  EXPECT_EQ(error_of(std::string(200000, '[')), UNREADABLE);  // never closed
  EXPECT_EQ(error_of(R"({"bonus":)" + std::string(100000, '{') ), UNREADABLE);
}

TEST(VerifierJob, TooLargeATextIsNotParsed) {
  // Braces around spaces are a valid empty object, which would otherwise count as unfinished, so
  // one byte over the bound is the sole reason for a refusal.
  std::string text(VerifierJob::MAX_BYTES + 1, ' ');
  text[0] = '{';
  text.back() = '}';
  EXPECT_EQ(error_of(text), UNREADABLE);
}

struct FieldCase {
  const char* name;
  json job;
  std::string error;
};

TEST(VerifierJob, FieldsOfTheComputerCheckAreReadStrictly) {
  // Each row sets one field and leaves the rest out, which is allowed, so a refusal can be blamed
  // on that field. The seed's upper edge is covered from both sides: 2^63 - 1 is accepted and 2^64
  // - 1 is not.
  const std::vector<FieldCase> cases = {
      {"seed as text", {{"seed", "7"}}, UNREADABLE},
      {"negative seed", {{"seed", -1}}, UNREADABLE},
      {"fractional seed", {{"seed", 7.5}}, UNREADABLE},
      {"seed 1e300", {{"seed", 1e300}}, UNREADABLE},
      {"seed above the 64-bit range", {{"seed", uint64_t(18446744073709551615ULL)}}, UNREADABLE},
      {"seed as bool", {{"seed", true}}, UNREADABLE},
      {"seed null", {{"seed", nullptr}}, UNREADABLE},
      {"integral real seed", {{"seed", 7.0}}, UNFINISHED},
      {"largest seed", {{"seed", int64_t(9223372036854775807LL)}}, UNFINISHED},
      {"first 2", {{"first", 2}}, UNREADABLE},
      {"first -1", {{"first", -1}}, UNREADABLE},
      {"first as text", {{"first", "1"}}, UNREADABLE},
      {"first 1.0", {{"first", 1.0}}, UNFINISHED},
      {"ai 2", {{"ai", 2}}, UNREADABLE},
      {"ai as list", {{"ai", json::array({1})}}, UNREADABLE},
      {"ai 0", {{"ai", 0}}, UNFINISHED},
      {"difficulty 5", {{"difficulty", 5}}, UNREADABLE},
      {"difficulty -1", {{"difficulty", -1}}, UNREADABLE},
      {"difficulty 2.5", {{"difficulty", 2.5}}, UNREADABLE},
      {"difficulty as text", {{"difficulty", "1"}}, UNREADABLE},
      {"difficulty 0", {{"difficulty", 0}}, UNFINISHED},
      {"actions as record", {{"actions", json::object()}}, UNREADABLE},
      {"actions as text", {{"actions", "[]"}}, UNREADABLE},
      {"actions null", {{"actions", nullptr}}, UNREADABLE},
      {"bonus as list", {{"bonus", json::array()}}, UNREADABLE},
      {"bonus as text", {{"bonus", "{}"}}, UNREADABLE},
      {"bonus with a fractional card count", {{"bonus", {{"cards", 0.5}}}}, UNREADABLE},
      {"bonus with inferno as number", {{"bonus", {{"inferno", 0}}}}, UNREADABLE},
      {"empty bonus", {{"bonus", json::object()}}, UNFINISHED},
      {"mode as number", {{"mode", 3}}, UNREADABLE},
      {"mode null", {{"mode", nullptr}}, UNREADABLE},
      {"events are not read by this check", {{"events", 5}}, UNFINISHED},
      {"unknown fields are ignored", {{"colour", "blue"}}, UNFINISHED},
  };
  for (const auto& c : cases) EXPECT_EQ(error_of(c.job.dump()), c.error) << c.name;
}

TEST(VerifierJob, FieldsOfThePlayerCheckAreReadStrictly) {
  const std::vector<FieldCase> cases = {
      {"events as record", {{"events", json::object()}}, UNREADABLE},
      {"events as text", {{"events", "[]"}}, UNREADABLE},
      {"leaver 2", {{"leaver", 2}}, UNREADABLE},
      {"leaver as text", {{"leaver", "1"}}, UNREADABLE},
      {"leaver null", {{"leaver", nullptr}}, UNREADABLE},
      {"seed as text", {{"seed", "1"}}, UNREADABLE},
      {"first 3", {{"first", 3}}, UNREADABLE},
      // The computer's fields are not read by this check.
      {"difficulty out of range", {{"difficulty", 9}, {"actions", 1}}, UNFINISHED},
      {"nothing relayed", json::object(), UNFINISHED},
  };
  // Rows are copied because the table is const and the mode is added here. Without it they would
  // go to the computer's check, which refuses a difficulty of 9.
  for (auto c : cases) {
    c.job["mode"] = "pvp";
    EXPECT_EQ(error_of(c.job.dump()), c.error) << c.name;
  }
  // A leaver ends even a match where nothing was relayed.
  json r = MatchCheck::verify_text(R"({"mode":"pvp","seed":3,"leaver":0.0})");
  // Seat 0 left, so seat 1 wins.
  EXPECT_EQ(r["winner"], 1);
  EXPECT_EQ(r["reason"], "disconnect");
  // The job carried no action: the verifier adds the leaver's concession itself, as play_pvp_match
  // does for its expected result.
  EXPECT_EQ(r["actions"], json::array({json::array({0, "x"})}));
}

TEST(VerifierJob, AnIntegralRealSeedIsThatSeed) {
  testing::RecordedMatch m = testing::play_ai_match(12, 1, 1, 1);
  json j = m.job;
  // dump() writes 12.0 with its decimal point, so the verifier really receives a real number.
  j["seed"] = 12.0;
  j["first"] = 1.0;
  j["ai"] = 1.0;
  j["difficulty"] = 1.0;
  // The whole result is compared, statistics and actions included, so agreeing on the winner alone
  // is not enough.
  EXPECT_EQ(MatchCheck::verify_text(j.dump()), m.expect);
}

}  // namespace
}  // namespace quorne
