/*
 * Checks four small rule classes of the server directly, with no process, socket or database.
 * Names and request paths go through tables of inputs and expected results, so a new rule is
 * mostly a new row. The bucket gets its time as an argument, which lets the test step through
 * minutes without waiting. Each check stands alone, except in the bucket test, where every call
 * builds on the tokens left by the one before.
 */
#include <gtest/gtest.h>

#include <QString>
#include <vector>

#include "server/name_rules.h"
#include "server/token_bucket.h"
#include "server/update_files.h"
#include "server/version_text.h"

namespace quorne::lobby {
namespace {

TEST(NameRules, WrittenRulesAsATable) {
  using V = NameRules::Verdict;
  struct Case {
    const char* name;
    QString text;
    V verdict;
  };
  // The accented row has 16 letters but 32 bytes in UTF-8, so length is counted in characters. The
  // forbidden rows are 4 or 5 characters long, within the limits of 3 and 16, so only the odd
  // character can cause the verdict.
  const std::vector<Case> cases = {
      {"three letters", "Zoé", V::Ok},
      {"sixteen characters", QString(16, 'a'), V::Ok},
      {"inner space", "Le Roi", V::Ok},
      {"accents count as one", QString::fromUtf8("ÉÈÊËÀÂÎÏÔÛÙÇéèêë"), V::Ok},
      {"two", "ab", V::TooShort},
      {"seventeen", QString(17, 'a'), V::TooLong},
      {"right-to-left override", QString::fromUtf8("ab\u202Ecd"), V::Forbidden},
      {"left-to-right isolate", QString::fromUtf8("ab\u2066cd"), V::Forbidden},
      {"zero-width space", QString::fromUtf8("ab\u200Bcd"), V::Forbidden},
      {"zero-width joiner", QString::fromUtf8("ab\u200Dcd"), V::Forbidden},
      {"byte-order mark", QString::fromUtf8("ab\uFEFFc"), V::Forbidden},
      {"tab", "ab\tcd", V::Forbidden},
      {"line feed", "ab\ncd", V::Forbidden},
      {"no-break space", QString::fromUtf8("ab\u00A0cd"), V::Forbidden},
      {"ideographic space", QString::fromUtf8("ab\u3000cd"), V::Forbidden},
      {"private use", QString::fromUtf8("ab\uE000cd"), V::Forbidden},
      {"line separator", QString::fromUtf8("ab\u2028cd"), V::Forbidden},
  };
  for (const auto& c : cases) EXPECT_EQ(NameRules::check(c.text), c.verdict) << c.name;
}

TEST(NameRules, KeysIgnoreCaseAndWidth) {
  EXPECT_EQ(NameRules::key("ZOÉ"), NameRules::key("zoé"));
  EXPECT_EQ(NameRules::key(QString::fromUtf8("ｚｏｅ")), NameRules::key("ZOE"));
  EXPECT_EQ(NameRules::key("ÉLODIE"), NameRules::key("élodie"));
  // Case and width are folded but accents are not.
  EXPECT_NE(NameRules::key("Zoé"), NameRules::key("Zoe"));
}

TEST(TokenBucket, BurstThenRefillAtTheRate) {
  TokenBucket b(3, 2);  // 3 at once, 2 per second
  EXPECT_TRUE(b.take(0));
  EXPECT_TRUE(b.take(0));
  EXPECT_TRUE(b.take(0));
  EXPECT_FALSE(b.take(0));
  EXPECT_FALSE(b.take(400));  // 0.8 of a token
  // The refused take at 400 must keep its 0.8 of a token: the next 100 ms add 0.2 and make exactly
  // one. Had the refusal reset the count, this take would fail.
  EXPECT_TRUE(b.take(500));
  EXPECT_FALSE(b.take(500));
  EXPECT_TRUE(b.take(100000));  // a long pause refills to the burst, not beyond
  EXPECT_TRUE(b.take(100000));
  EXPECT_TRUE(b.take(100000));
  EXPECT_FALSE(b.take(100000));
}

TEST(VersionText, ComparesPartByPartAsIntegers) {
  EXPECT_LT(VersionText::compare("0.9", "0.10"), 0);
  // Parts that are absent count as 0, and so does text that is not a number, as the last line
  // shows.
  EXPECT_EQ(VersionText::compare("1.0", "1"), 0);
  EXPECT_GT(VersionText::compare("1.0.1", "1"), 0);
  EXPECT_LT(VersionText::compare("", "0.1"), 0);
  EXPECT_EQ(VersionText::compare("x", "0"), 0);
}

TEST(UpdateFiles, ServesOnlyPlainNamesOfItsFolder) {
  UpdateFiles files("/srv/u");
  struct Case {
    const char* path;
    QString file;
  };
  // The folder is never created here, so file_for works on the path's text alone and does not look
  // at the disk.
  const std::vector<Case> cases = {
      {"/version.json", "/srv/u/version.json"},
      {"/", "/srv/u/index.html"},
      {"/files/quorne-0.2.0.zip", "/srv/u/files/quorne-0.2.0.zip"},
      {"/download/quorne-setup.exe", "/srv/u/download/quorne-setup.exe"},
      {"/files/../lobby.sqlite", ""},
      {"/files/..", ""},
      {"/files/.hidden", ""},
      {"/files/a/b", ""},
      {"/files/", ""},
      {"/lobby.sqlite", ""},
      {"/files/a%2f..", ""},
      {"/download/a\\b", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(files.file_for(c.path), c.file) << c.path;
}

}  // namespace
}  // namespace quorne::lobby
