/*
 * Exercises I18nCheck at two levels. The extractors are called directly on fixture files or short
 * literals, and their keys, wrapper names or tags are compared with known texts. run() then gets
 * the root of a whole tree and returns its problems as text lines. Those tests work on a TreeCopy,
 * so a planted fault never touches the shared fixture. The untouched copy must give no problem at
 * all, which is what lets each fault case demand exactly one.
 */
#include "i18n_check.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include <unistd.h>

namespace quorne {
namespace {

namespace fs = std::filesystem;

// Built from a compile-time source path, so the tests do not depend on the folder they are started
// in.
const fs::path FIXTURE = fs::path(QUORNE_SOURCE_DIR) / "tests/data/i18n/tree";

// A file that cannot be opened gives an empty string, not an exception, so a wrong path shows up
// as failed expectations further on.
std::string read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void write(const fs::path& p, const std::string& text) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << text;
}

// A fresh copy of the fixture tree in which a test may plant a fault.
class TreeCopy {
 public:
  TreeCopy() {
    // Unique per process and per copy: ctest runs the tests side by side.
    static int copies = 0;
    // The process id separates test processes and the counter separates copies within one: the
    // second copy in process 4321 gets "quorne_i18n_4321_2".
    _root = fs::temp_directory_path() /
            ("quorne_i18n_" + std::to_string(::getpid()) + "_" + std::to_string(++copies));
    // Process ids are reused, so a folder left by a killed run may bear this name; fs::copy would
    // throw on the files already in it.
    fs::remove_all(_root);
    fs::copy(FIXTURE, _root, fs::copy_options::recursive);
  }
  ~TreeCopy() {
    std::error_code ec;
    // The error_code form does not throw on a failed removal; an exception leaving a destructor
    // would end the whole test program.
    fs::remove_all(_root, ec);
  }
  const fs::path& root() const { return _root; }
  // Replaces the first `from` of a file by `to`; false when it is not there.
  bool replace(const std::string& file, const std::string& from, const std::string& to) {
    // Works on raw bytes, so `from` must match the file exactly, line breaks included. An empty
    // `to` deletes the match, and later matches stay as they are.
    std::string text = read(_root / file);
    std::size_t at = text.find(from);
    if (at == std::string::npos) return false;
    text.replace(at, from.size(), to);
    write(_root / file, text);
    return true;
  }

 private:
  fs::path _root;
};

// An empty list gives "", so comparing the result with "" makes a failure print every problem.
std::string joined(const std::vector<std::string>& problems) {
  std::string out;
  for (const auto& p : problems) out += p + "\n";
  return out;
}

TEST(I18nCheckTest, SourceLiteralsOfLookupsAreKeys) {
  // No wrapper names are passed here, so texts reached only through the project's own shorthands,
  // such as "Par une fonction", stay out of the expected set although they stand in the same file.
  const auto keys = I18nCheck::source_keys(read(FIXTURE / "src/ui/panel.cpp"), "panel.cpp");
  std::set<std::string> got;
  for (const auto& [k, where] : keys) got.insert(k);
  const std::set<std::string> expected = {
      "Apprenti",      "Chevalier", "Bonjour",       "%d PV",
      "Victoire",      "Défaite",   "Égalité",   "[b]%s[/b] gagne", "Ici : ",
      "Une phrase écrite sur deux lignes.", "Texte « brut » avec \"guillemets\"",
      "Ligne 1\nLigne 2 \"citée\"", "%d sur %s"};
  EXPECT_EQ(got, expected);
  EXPECT_EQ(keys.at("Bonjour"), "panel.cpp:23");
}

TEST(I18nCheckTest, TheProjectsOwnShorthandsAreLookupsToo) {
  const std::string source = read(FIXTURE / "src/ui/panel.cpp");
  // Maps each wrapper's name to the positions of its text arguments, counted from 0, so {1} means
  // the second argument.
  const auto names = I18nCheck::wrappers(source);
  // failure() hands its second argument on to tr(), panel() its third to Loc::t.
  EXPECT_EQ(names, (I18nCheck::Wrappers{
                       {"tl", {0}}, {"tr", {0}}, {"trf", {0}}, {"failure", {1}}, {"panel", {2}}}));
  const auto keys = I18nCheck::source_keys(source, "panel.cpp", names);
  // "Bonjour" is a direct lookup: it shows that passing wrapper names adds to the built-in lookups
  // and does not replace them.
  for (const char* k : {"Par une fonction", "%d par une autre", "Par un lambda", "Échec", "Bonjour"}) {
    EXPECT_TRUE(keys.count(k)) << k;
  }
  EXPECT_FALSE(keys.count("pas une clé")) << "another argument, or a method of another object";
}

TEST(I18nCheckTest, DataFilesGiveTheirShownTexts) {
  auto cosmetics = I18nCheck::cosmetics_keys(read(FIXTURE / "data/cosmetics.json"));
  // The exact size together with the four names below proves that nothing else in the file, such
  // as an id, is taken for a shown text.
  EXPECT_EQ(cosmetics.size(), 4u);
  EXPECT_TRUE(cosmetics.count("Novice") && cosmetics.count("Chevalier") &&
              cosmetics.count("victoires en ligne") && cosmetics.count("L'Éveil"));
  auto notes = I18nCheck::patchnotes_keys(read(FIXTURE / "data/patchnotes.json"));
  EXPECT_EQ(notes.size(), 3u);
  EXPECT_TRUE(notes.count("Première version") && notes.count("Nouveautés") &&
              notes.count("Les cartes ont des bulles d'aide."));
  // Text that does not parse and valid JSON without the expected parts both give an empty result,
  // not an exception.
  EXPECT_TRUE(I18nCheck::cosmetics_keys("not json").empty());
  EXPECT_TRUE(I18nCheck::patchnotes_keys("{}").empty());
}

TEST(I18nCheckTest, CatalogueTextsAreKeys) {
  const auto keys = I18nCheck::catalogue_keys();
  for (const char* text : {"Écuyer", "Aucun effet spécial.", "Provocation", "Roi-Paladin",
                           "Rôdeuse", "Effet déclenché lorsque ce serviteur meurt."}) {
    EXPECT_TRUE(keys.count(text)) << text;
  }
  EXPECT_FALSE(keys.count("Sire Aldric")) << "hero names are not translated";
}

TEST(I18nCheckTest, MarkupTagsInOrder) {
  using V = std::vector<std::string>;
  // Tags come back whole, with their attributes and in order of appearance; the %d between them is
  // not a tag.
  EXPECT_EQ(I18nCheck::markup("[b]%d[/b] V / [color=#9fd8ff]x[/color] [url=card:ecuyer]y[/url]"),
            (V{"[b]", "[/b]", "[color=#9fd8ff]", "[/color]", "[url=card:ecuyer]", "[/url]"}));
  // Brackets alone do not make a tag: "[2]" is plain text and gives an empty list.
  EXPECT_EQ(I18nCheck::markup("Saison [2] : 8+ cartes"), V{});
}

TEST(I18nCheckTest, FixtureTreePasses) {
  TreeCopy tree;
  EXPECT_EQ(joined(I18nCheck::run(tree.root(), false)), "");
}

// Each planted fault gives exactly one problem, which names it.
TEST(I18nCheckTest, PlantedFaultsAreReported) {
  // The first three texts after the name go to TreeCopy::replace(); `reported` is a part of the
  // expected problem, not the whole line.
  struct Case {
    const char* name;
    const char* file;
    const char* from;
    const char* to;
    const char* reported;
  };
  // Each `from` must occur in the fixture as written, and its first occurrence is the one changed.
  // "{\n" therefore inserts right after the opening brace: the second "Bonjour" goes in at the top
  // while the first stays, hence "2 times". The case "new source text" stops its expected text
  // after the colon, so it does not depend on the line number.
  const Case cases[] = {
      {"entry removed", "data/i18n/en.json", "  \"Bonjour\": \"Hello\",\n", "",
       "missing \"Bonjour\" (src/ui/panel.cpp:23)"},
      {"entry nothing uses", "data/i18n/en.json", "{\n", "{\n  \"Au revoir\": \"Goodbye\",\n",
       "unused entry \"Au revoir\""},
      {"entry written twice", "data/i18n/en.json", "{\n", "{\n  \"Bonjour\": \"Hi\",\n",
       "entry written 2 times: \"Bonjour\""},
      {"empty value", "data/i18n/en.json", "\"Hello\"", "\"\"", "no English text for \"Bonjour\""},
      {"value not a text", "data/i18n/en.json", "\"Hello\"", "3", "no English text for \"Bonjour\""},
      {"conversion lost", "data/i18n/en.json", "\"%d HP\"", "\"HP\"",
       "conversions none instead of %d"},
      {"conversion of another kind", "data/i18n/en.json", "\"%d HP\"", "\"%s HP\"",
       "conversions %s instead of %d"},
      {"conversion with another precision", "data/i18n/en.json", "\"%d HP\"", "\"%.1d HP\"",
       "conversions %.1d instead of %d"},
      {"conversions swapped", "data/i18n/en.json", "\"%d of %s\"", "\"%s of %d\"",
       "conversions %s %d instead of %d %s"},
      {"markup dropped", "data/i18n/en.json", "\"[b]%s[/b] wins\"", "\"%s wins\"",
       "markup none instead of [b] [/b]"},
      {"markup changed", "data/i18n/en.json", "\"[b]%s[/b] wins\"", "\"[i]%s[/i] wins\"",
       "markup [i] [/i] instead of [b] [/b]"},
      {"trailing blank lost", "data/i18n/en.json", "\"Here: \"", "\"Here:\"",
       "leading or trailing blanks differ"},
      {"new source text", "src/ui/panel.cpp", "return s +", "s += Loc::t(\"Nouveau\");\n  return s +",
       "missing \"Nouveau\" (src/ui/panel.cpp:"},
      {"new cosmetic", "data/cosmetics.json", "\"boards\": []",
       "\"boards\": [{\"id\": \"pre\", \"name\": \"Pré fleuri\"}]", "missing \"Pré fleuri\""},
      {"new season name", "data/cosmetics.json", "\"1\": \"L'Éveil\"",
       "\"1\": \"L'Éveil\", \"2\": \"Aurore\"", "missing \"Aurore\""},
      {"new patch note line", "data/patchnotes.json", "[\"Les cartes",
       "[\"Nouvelle ligne\", \"Les cartes", "missing \"Nouvelle ligne\""},
      {"broken translation file", "data/i18n/en.json", "{", "", "not a JSON object"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new copy for each case keeps the faults from adding up.
    TreeCopy tree;
    // Stops the test when a fixture edit has made `from` disappear; otherwise the case would plant
    // nothing.
    ASSERT_TRUE(tree.replace(c.file, c.from, c.to));
    const auto problems = I18nCheck::run(tree.root(), false);
    // Exactly one, so a fault must not be reported twice under different rules: an empty value,
    // for instance, is not also a missing entry. It also guards the problems[0] below.
    ASSERT_EQ(problems.size(), 1u) << joined(problems);
    EXPECT_NE(problems[0].find(c.reported), std::string::npos) << problems[0];
  }
}

TEST(I18nCheckTest, MissingTranslationFileIsAProblem) {
  TreeCopy tree;
  fs::remove(tree.root() / "data/i18n/en.json");
  const auto problems = I18nCheck::run(tree.root(), false);
  // The absent file is reported once, not once more for each key left without a translation.
  ASSERT_EQ(problems.size(), 1u);
  // The path is relative to the tree's root, so the temporary folder's name does not show in the
  // message.
  EXPECT_EQ(problems[0], "data/i18n/en.json: missing file");
}

}  // namespace
}  // namespace quorne
