/*
 * Checks how Loc picks a language, loads its texts through a replaceable file reader and fills
 * printf-like patterns. The French text is itself the lookup key, so whatever lacks a usable
 * translation reads as its key. The tests put a small in-memory tree behind the reader, choose a
 * language, then look texts up with t or translate and fill them with tf. Language, reader and
 * loaded texts are shared by the whole process, so the fixture resets them around each test.
 */
#include "core/loc.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

namespace quorne {
namespace {

// A data directory in memory: path -> file text; absent paths are missing files.
Loc::FileReader files(std::map<std::string, std::string> tree) {
  // The reader owns the map it was given, so it stays usable after the caller's tree is gone.
  return [tree = std::move(tree)](const std::string& path) -> std::optional<std::string> {
    auto it = tree.find(path);
    if (it == tree.end()) return std::nullopt;
    return it->second;
  };
}

class LocTest : public ::testing::Test {
 protected:
  void SetUp() override { Loc::reset(); }
  void TearDown() override { Loc::reset(); }
};

// One entry of each kind: a plain text, an empty value, a pattern with two conversions and a value
// that is not a text.
const char* const EN_FIXTURE = R"({
  "Fermer": "Close",
  "Titre vide": "",
  "inflige %d dégâts à %s.": "deals %d damage to %s.",
  "Nombre": 5
})";

TEST_F(LocTest, LanguagesAndTheirShownNames) {
  ASSERT_EQ(Loc::LANGS.size(), 2u);
  EXPECT_EQ(Loc::LANGS[0], "fr");
  EXPECT_EQ(Loc::LANGS[1], "en");
  EXPECT_EQ(Loc::lang_name("fr"), "Français");
  EXPECT_EQ(Loc::lang_name("en"), "English");
  EXPECT_EQ(Loc::system_language(), "fr");
}

// Which file tree, which language asked for, and what "Fermer" then reads.
TEST_F(LocTest, SetLanguageChoosesKnownLanguagesAndFallsBackToFrench) {
  struct Case {
    const char* name;
    std::optional<std::string> en_file;
    const char* lang;
    const char* current;
    const char* fermer;
  };
  const Case cases[] = {
      {"english from a good file", std::string(EN_FIXTURE), "en", "en", "Close"},
      {"french ignores the file", std::string(EN_FIXTURE), "fr", "fr", "Fermer"},
      {"unknown code gives french", std::string(EN_FIXTURE), "de", "fr", "Fermer"},
      {"empty code gives french", std::string(EN_FIXTURE), "", "fr", "Fermer"},
      {"missing file leaves french texts", std::nullopt, "en", "en", "Fermer"},
      {"broken json leaves french texts", std::string("{\"Fermer\": \"Clo"), "en", "en", "Fermer"},
      {"json that is not an object", std::string("[\"Fermer\", \"Close\"]"), "en", "en", "Fermer"},
  };
  // The language and its texts are separate results: with a missing or broken file "en" is still
  // the current language, while "Fermer" stays French. An unknown code changes the language itself
  // to "fr".
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Loaded texts are kept for the run, so without this reset a later case would still see
    // "Close" from the first one.
    Loc::reset();
    std::map<std::string, std::string> tree;
    if (c.en_file) tree["data/i18n/en.json"] = *c.en_file;
    Loc::set_file_reader(files(tree));
    Loc::set_language(c.lang);
    EXPECT_EQ(Loc::language(), c.current);
    EXPECT_EQ(Loc::t("Fermer"), c.fermer);
  }
}

TEST_F(LocTest, EmptyValuesStayFrenchWhileOtherEntriesApply) {
  Loc::set_file_reader(files({{"data/i18n/en.json", EN_FIXTURE}}));
  Loc::set_language("en");
  EXPECT_EQ(Loc::t("Titre vide"), "Titre vide");
  EXPECT_EQ(Loc::t("Fermer"), "Close");
  // A number in the file is shown as its text instead of being skipped like the empty value.
  EXPECT_EQ(Loc::t("Nombre"), "5");
  EXPECT_EQ(Loc::t("Pas dans le fichier"), "Pas dans le fichier");
}

TEST_F(LocTest, FilesAreReadOncePerRun) {
  int reads = 0;
  // A second read would answer "Shut", so reading again would show in the text as well as in the
  // count.
  Loc::set_file_reader([&reads](const std::string&) -> std::optional<std::string> {
    ++reads;
    return std::string(reads == 1 ? R"({"Fermer": "Close"})" : R"({"Fermer": "Shut"})");
  });
  Loc::set_language("en");
  Loc::set_language("fr");
  // Even an explicit load does not call the reader again once the file has been read.
  Loc::load_translations();
  Loc::set_language("en");
  EXPECT_EQ(reads, 1);
  EXPECT_EQ(Loc::t("Fermer"), "Close");
}

TEST_F(LocTest, ALanguageChosenBeforeTheReaderIsInstalledLoadsLater) {
  // With no reader yet, the choice leaves French texts and must not count as a finished load;
  // otherwise the second set_language would find nothing to load.
  Loc::set_language("en");
  EXPECT_EQ(Loc::t("Fermer"), "Fermer");
  Loc::set_file_reader(files({{"data/i18n/en.json", EN_FIXTURE}}));
  Loc::set_language("en");
  EXPECT_EQ(Loc::t("Fermer"), "Close");
}

TEST_F(LocTest, SwitchingBackToFrenchRestoresTheKeys) {
  Loc::load_translations(files({{"data/i18n/en.json", EN_FIXTURE}}));
  Loc::set_language("en");
  EXPECT_EQ(Loc::t("Fermer"), "Close");
  Loc::set_language("fr");
  EXPECT_EQ(Loc::t("Fermer"), "Fermer");
}

TEST_F(LocTest, FillWritesEachConversionFromItsArgument) {
  struct Case {
    const char* name;
    std::string got;
    const char* expected;
  };
  // A conversion that cannot be filled stays as written, so a bad pattern shows up in the text
  // instead of reading a wrong argument. In "50 % de %s", printf would take "% d" as a conversion
  // with a space flag; here it is plain text and "rien" goes to %s. In "[%05s]" the zero flag is
  // dropped but the width of 5 is kept, so "ab" gets three spaces before it.
  const Case cases[] = {
      {"integer and text", Loc::fill("inflige %d dégâts à %s.", {3, "votre héros"}),
       "inflige 3 dégâts à votre héros."},
      {"zero padding", Loc::fill("%02d:%02d", {5, 7}), "05:07"},
      {"explicit sign", Loc::fill("%+d / %+d", {2, -1}), "+2 / -1"},
      {"one decimal", Loc::fill("%.1f Mo", {12.345}), "12.3 Mo"},
      {"no decimal from an integer", Loc::fill("%.0f %%", {42}), "42 %"},
      {"percent sign alone", Loc::fill("100%% sûr", {}), "100% sûr"},
      {"number shown as text", Loc::fill("%s PO", {250}), "250 PO"},
      {"missing argument stays written", Loc::fill("%d / %d", {1}), "1 / %d"},
      {"wrong kind stays written", Loc::fill("coût %d", {"cinq"}), "coût %d"},
      {"a stray percent is plain text", Loc::fill("50 % de %s", {"rien"}), "50 % de rien"},
      {"huge width is not a conversion", Loc::fill("%999999999d", {1}), "%999999999d"},
      {"undefined flags are dropped", Loc::fill("[%05s]", {"ab"}), "[   ab]"},
      {"pointer conversions are not honoured", Loc::fill("%n%p", {1, 2}), "%n%p"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.got, c.expected) << c.name;
  }
}

TEST_F(LocTest, PatternsAreTranslatedBeforeTheyAreFilled) {
  // The second pattern asks for two arguments where the French one has a single one, and the third
  // changes %d into %s: the first must be refused, the other accepted.
  Loc::load_translations(files({{"data/i18n/en.json", R"({
    "inflige %d dégâts à %s.": "deals %d damage to %s.",
    "coût %d": "cost %s and %s",
    "%d PV": "%s HP"
  })"}}));
  Loc::set_language("en");
  EXPECT_EQ(Loc::tf("inflige %d dégâts à %s.", {3, "your hero"}), "deals 3 damage to your hero.");
  // A translation that would read a missing argument falls back to French.
  EXPECT_EQ(Loc::tf("coût %d", {4}), "coût 4");
  // %s may show an integer: the translation fits.
  EXPECT_EQ(Loc::tf("%d PV", {4}), "4 HP");
}

TEST_F(LocTest, ConversionsListsKindsInOrder) {
  using V = std::vector<std::string>;
  // Each conversion is listed with its flags, width and precision, and "%%" is listed too although
  // it takes no argument.
  EXPECT_EQ(Loc::conversions("inflige %d dégâts à %s."), (V{"%d", "%s"}));
  EXPECT_EQ(Loc::conversions("%02d:%02d, %+d, %.1f, %.0f, 100%%"),
            (V{"%02d", "%02d", "%+d", "%.1f", "%.0f", "%%"}));
  EXPECT_EQ(Loc::conversions("50 % de rien"), V{});
}

}  // namespace
}  // namespace quorne
