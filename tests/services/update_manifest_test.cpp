/*
 * Tests the manifest rules alone, without a server or an event loop: how versions are ordered,
 * which field types are accepted, how a platform's entry is merged, and what a signature covers.
 * The functions under test are static and take all they need as arguments, so the tests share no
 * state and can run in any order. Most are tables of small variations on one good manifest, where
 * a single change decides the result.
 */
#include "services/update_manifest.h"

#include <gtest/gtest.h>

#include "update_test_support.h"

using nlohmann::json;
using quorne::UpdateManifest;
namespace t = quorne::test;

TEST(UpdateManifest, VersionsCompareAsWholeNumbersPartByPart) {
  struct Case {
    const char* a;
    const char* b;
    int expected;
  };
  // Parts compare as numbers, so 1.10 is above 1.9 although it sorts below it as text. Missing
  // parts count as zero and leading zeros are ignored. A part that is not a number also counts as
  // zero, as in "1.x", so compare() does not tell whether a version is valid.
  const Case cases[] = {
      {"1.2", "1.2.0", 0},   {"1.10", "1.9", 1},     {"2", "10", -1},
      {"0.0.1", "1.0.0", -1}, {"1.4.2", "1.4.2", 0}, {"01.2", "1.2", 0},
      {"", "0.0", 0},        {"1.0.1", "1", 1},      {"1.x", "1.0", 0},
      // far beyond any integer type: still compared, never overflowed
      {"99999999999999999999999", "99999999999999999999998", 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(UpdateManifest::compare(c.a, c.b), c.expected) << c.a << " vs " << c.b;
    // Swapping the arguments must flip the sign, and equal versions must stay at 0.
    EXPECT_EQ(UpdateManifest::compare(c.b, c.a), -c.expected) << c.b << " vs " << c.a;
  }
}

TEST(UpdateManifest, OnlyDottedWholeNumbersAreVersions) {
  for (const char* good : {"1", "1.4.2", "0.0.0", "10.20"}) {
    EXPECT_TRUE(UpdateManifest::is_version(good)) << good;
  }
  // The empty text is refused here although compare() takes it as equal to "0.0". Spaces are not
  // trimmed and each dot needs digits on both sides.
  for (const char* bad : {"", ".", "1.", ".1", "1..2", "1.4-beta", "v1", " 1", "1.2 "}) {
    EXPECT_FALSE(UpdateManifest::is_version(bad)) << bad;
  }
}

TEST(UpdateManifest, FieldsOfTheWrongTypeAreNamed) {
  struct Case {
    const char* name;
    json manifest;
    bool valid;
  };
  // The one manifest that uses each optional part; the failing cases below break one field of a
  // copy, so the rest cannot be the cause.
  json full = t::sample_manifest();
  // Only the type matters to type_error(): a signature has to be a text here, not a correct one.
  full["signature"] = "c2ln";
  full["platforms"] = {{"linux", {{"file", "a.rcc"}, {"size", 1.0}, {"signature", "c2ln"}}}};
  full["downloads"] = {{"android", {{"file", "quorne.apk"}, {"size", 20}}}};
  auto with = [](json m, const char* key, json value) {
    m[key] = std::move(value);
    return m;
  };
  // A whole number written as a real, 12.0, is a valid size, while 1.5 is not. A null counts as a
  // wrong type and not as a missing field. Entries under platforms and downloads are checked as
  // well.
  const Case cases[] = {
      {"complete manifest", full, true},
      {"version only", {{"version", "1.0"}}, true},
      {"integral real size", with(full, "size", 12.0), true},
      {"version missing", {{"file", "a.rcc"}}, false},
      {"version is a number", {{"version", 1}}, false},
      {"version is not dotted numbers", {{"version", "1.0; rm"}}, false},
      {"file is a number", with(full, "file", 3), false},
      {"sha256 is null", with(full, "sha256", nullptr), false},
      {"size is a text", with(full, "size", "12"), false},
      {"size is negative", with(full, "size", -1), false},
      {"size is fractional", with(full, "size", 1.5), false},
      {"signature is a list", with(full, "signature", json::array({"c2ln"})), false},
      {"notes are an object", with(full, "notes", json::object()), false},
      {"platforms is a list", with(full, "platforms", json::array()), false},
      {"platform entry is a text", with(full, "platforms", {{"linux", "a.rcc"}}), false},
      {"platform size is a text", with(full, "platforms", {{"linux", {{"size", "9"}}}}), false},
      {"download file is a number", with(full, "downloads", {{"ios", {{"file", 7}}}}), false},
  };
  for (const Case& c : cases) {
    // An empty text means that no error was found.
    EXPECT_EQ(UpdateManifest::type_error(c.manifest).empty(), c.valid) << c.name;
  }
  // The reason is logged: a platform name cannot smuggle a line break into it.
  std::string why = UpdateManifest::type_error(
      with(full, "platforms", {{"linux\n[Updater] version 1 -> up_to_date", 1}}));
  EXPECT_NE(why, "");
  EXPECT_EQ(why.find('\n'), std::string::npos) << why;
}

TEST(UpdateManifest, BodiesThatAreNotJsonObjectsDoNotParse) {
  // Valid JSON is not enough, as the list and the bare text show. The last body holds the byte
  // 0xff, which is not valid UTF-8.
  for (const char* body : {"", "[1,2]", "\"1.0\"", "{\"version\":", "{\"v\":\"\xff\"}"}) {
    EXPECT_FALSE(UpdateManifest::parse(body)) << body;
  }
  ASSERT_TRUE(UpdateManifest::parse(R"({"version":"1.0"})"));
}

TEST(UpdateManifest, PlatformEntryReplacesThePackageFieldsAndDropsMissingOnes) {
  json m = t::sample_manifest();
  m["signature"] = "top";
  m["platforms"] = {{"linux", {{"file", "linux/q.rcc"}, {"signature", "lin"}}}};
  // File, digest, size and signature are replaced as a group: mixing an entry's file with the
  // top-level size or digest would describe a package that does not exist. Other fields, such as
  // the notes, are kept.
  json linux_view = UpdateManifest::for_platform(m, "linux");
  EXPECT_EQ(linux_view["file"], "linux/q.rcc");
  EXPECT_EQ(linux_view["signature"], "lin");
  EXPECT_FALSE(linux_view.contains("size"));    // the entry lacks it: no size shown
  EXPECT_FALSE(linux_view.contains("sha256"));  // nor a digest to accept a package by
  EXPECT_EQ(linux_view["notes"], m["notes"]);
  // A platform without an entry gets the manifest unchanged.
  EXPECT_EQ(UpdateManifest::for_platform(m, "windows"), m);
}

TEST(UpdateManifest, SignedTextJoinsThePrefixAndPackageFields) {
  EXPECT_EQ(UpdateManifest::SIGNED_PREFIX.size(), 14u);
  json m = {{"version", "1.4.2"}, {"file", "q.rcc"}, {"sha256", "ABcd"}, {"size", 12.0}};
  // The digest is put in lower case and 12.0 is written as 12, so the way the JSON spells a value
  // does not change what is signed.
  EXPECT_EQ(UpdateManifest::signed_text(m), "QUORNE_UPDATE1|1.4.2|q.rcc|abcd|12");
  // Missing texts leave an empty place between the bars and a missing size becomes 0, so each
  // field keeps its position.
  EXPECT_EQ(UpdateManifest::signed_text({{"version", "2"}}), "QUORNE_UPDATE1|2|||0");
}

TEST(UpdateManifest, OnlyAnIntactSignatureByTheUpdateKeyVerifies) {
  const QByteArray key = t::trusted_public_key();
  // With an empty key the cases that expect a refusal would pass for the wrong reason.
  ASSERT_FALSE(key.isEmpty());
  const json good = t::signed_manifest(t::sample_manifest());
  ASSERT_FALSE(good["signature"].get<std::string>().empty());
  auto with = [](json m, const char* field, json value) {
    m[field] = std::move(value);
    return m;
  };
  std::string sig = good["signature"];
  json unsigned_manifest = good;
  unsigned_manifest.erase("signature");
  struct Case {
    const char* name;
    json manifest;
    bool verifies;
  };
  // The changes are made after signing. Dropping 8 characters removes two whole Base64 groups, so
  // the truncated signature still decodes but is too short. The "%%" case keeps the full signature
  // behind two invalid characters, which must not be skipped.
  const Case cases[] = {
      {"intact", good, true},
      // the notes are outside the signed text: changing them keeps it valid,
      // which is why they are only ever shown escaped
      {"notes changed", with(good, "notes", "autre"), true},
      {"digest in upper or lower case", with(good, "sha256", "ab12cd34ef56ab12cd34ef56ab12cd34ef56ab12cd34ef56ab12cd34ef56ab12"), true},
      {"version changed", with(good, "version", "9.9.9"), false},
      {"file changed", with(good, "file", "evil.rcc"), false},
      {"digest changed", with(good, "sha256", std::string(64, '0')), false},
      {"size changed", with(good, "size", 1), false},
      {"signed by another key", t::signed_manifest(t::sample_manifest(), t::other_private_key()), false},
      {"truncated signature", with(good, "signature", sig.substr(0, sig.size() - 8)), false},
      {"signature not Base64", with(good, "signature", "%%" + sig), false},
      {"empty signature", with(good, "signature", ""), false},
      {"no signature", unsigned_manifest, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(UpdateManifest::verify(c.manifest, key.toStdString()), c.verifies) << c.name;
  }
  // A key that cannot be read gives a plain false, as a bad signature does.
  EXPECT_FALSE(UpdateManifest::verify(good, "not a key"));
  EXPECT_FALSE(UpdateManifest::verify(good, ""));
}

// Signed with the openssl command line as the release notes describe:
//   printf '%s' "$SIGNED_TEXT" | openssl dgst -sha256 -sign KEY.pem | base64 -w0
// (the digest in upper case in the file, lower case in the signed text).
TEST(UpdateManifest, AManifestSignedWithTheOpensslToolVerifies) {
  // A stored file, not one signed by the test helpers, so signing and verifying cannot agree
  // merely by sharing a mistake.
  QByteArray text = t::updater_key("manifest_signed_by_openssl_cli.json");
  std::optional<json> m = UpdateManifest::parse(text.toStdString());
  ASSERT_TRUE(m);
  EXPECT_EQ(UpdateManifest::type_error(*m), "");
  EXPECT_TRUE(UpdateManifest::verify(*m, t::trusted_public_key().toStdString()));
  (*m)["size"] = 3145729;
  // The same file with another size must fail, which shows that the success above depends on the
  // signed fields.
  EXPECT_FALSE(UpdateManifest::verify(*m, t::trusted_public_key().toStdString()));
}

TEST(UpdateManifest, MobilePlatformsInstallAWholeApplication) {
  for (const char* p : {"android", "ios"}) EXPECT_TRUE(UpdateManifest::needs_app_download(p));
  for (const char* p : {"linux", "macos", "windows"}) {
    EXPECT_FALSE(UpdateManifest::needs_app_download(p));
  }
#if defined(__linux__) && !defined(__ANDROID__)
  // Android also defines __linux__, so it has to be excluded for this key to be the expected one.
  EXPECT_EQ(UpdateManifest::platform_key(), "linux");
#endif
  // Both kinds of slash separate: splitting at "/" alone would give "b\c.rcc".
  EXPECT_EQ(UpdateManifest::last_component("a/b\\c.rcc"), "c.rcc");
  EXPECT_EQ(UpdateManifest::last_component("c.rcc"), "c.rcc");
}
