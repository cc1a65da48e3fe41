// The rules text: its sections, the keyword list, and its translation as a
// single entry.
#include <gtest/gtest.h>

#include <QFile>
#include <nlohmann/json.hpp>

#include "core/card_db.h"
#include "core/loc.h"
#include "ui/markup.h"
#include "ui/rules_panel.h"

namespace quorne {
namespace {

// Reads the English table from the source tree. A file that can't be opened gives an empty string,
// which english() then rejects at its is_object() assertion.
std::string en_json() {
  QFile f(QUORNE_SOURCE_DIR "/data/i18n/en.json");
  return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string();
}

class RulesTextTest : public ::testing::Test {
 protected:
  // The language and the loaded translations are shared by the whole process, so each test hands
  // them back reset; the tests expecting French headings rely on that.
  void TearDown() override { Loc::reset(); }
  // English from en.json, optionally without the rules text's entry.
  static void english(bool with_rules_entry) {
    // With exceptions off, bad JSON yields a discarded value instead of throwing, and the
    // assertion below reports it.
    nlohmann::json en = nlohmann::json::parse(en_json(), nullptr, false);
    ASSERT_TRUE(en.is_object());
    // The whole French text is the key of its translation, so erasing that one key removes the
    // English rules and leaves the other entries, keywords included.
    if (!with_rules_entry) en.erase(RulesPanel::RULES_TEXT);
    const std::string text = en.dump();
    Loc::reset();
    // Serves the edited table from memory for English and reports every other language as absent.
    Loc::load_translations([text](const std::string& path) -> std::optional<std::string> {
      if (path == Loc::translation_path("en")) return text;
      return std::nullopt;
    });
    Loc::set_language("en");
  }
};

TEST_F(RulesTextTest, FifteenSectionsInOrderWithTheKeywordsInPlace) {
  const QStringList titles = {"BUT DU JEU", "QUI COMMENCE ?", "L'ÉNERGIE", "DÉROULEMENT D'UN TOUR",
                              "LES DECKS", "SERVITEURS", "SORTS", "ENCHANTEMENTS", "CIMETIÈRE ET DECK",
                              "CONTRE L'IA", "MULTIJOUEUR", "PIÈCES D'OR, BOUTIQUE ET PASSE DE COMBAT",
                              "FAIR-PLAY", "MOTS-CLÉS", "CONTRÔLES"};
  const QString text = RulesPanel::rules_bbcode();
  qsizetype at = 0;
  for (const QString& title : titles) {
    const bool violet = title == "ENCHANTEMENTS" || title == "CIMETIÈRE ET DECK";
    const QString heading = QString("[center][b][color=%1]%2[/color][/b][/center]")
                                .arg(violet ? "#c9a0ff" : "#f2c14e", title);
    // Searching from the previous heading makes order count: a title found only earlier gives -1,
    // which is below `at`. `at` then stays put, so the later titles are still checked.
    const qsizetype found = text.indexOf(heading, at);
    EXPECT_GE(found, at) << title.toStdString();
    if (found >= 0) at = found;
  }
  // Catches a sixteenth centred heading, which the loop above would miss.
  EXPECT_EQ(text.count("[center]"), 15);
  EXPECT_FALSE(text.contains("%s"));
  EXPECT_TRUE(text.contains(RulesPanel::keyword_list()));
}

TEST_F(RulesTextTest, KeywordListHasOneLinePerKeyword) {
  const QStringList lines = RulesPanel::keyword_list().split('\n', Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), KEYWORD_COUNT);
  EXPECT_TRUE(lines.first().startsWith("• [b]Provocation[/b] : "));
  EXPECT_TRUE(lines.last().startsWith("• [b]Effet continu[/b] : "));
}

TEST_F(RulesTextTest, EnglishComesFromOneEntryElseFrenchWithEnglishKeywords) {
  english(true);
  const QString en = Markup::plain(RulesPanel::rules_bbcode());
  EXPECT_FALSE(en.contains("BUT DU JEU"));
  EXPECT_FALSE(en.contains("Provocation"));
  EXPECT_TRUE(en.contains("GOAL OF THE GAME"));

  english(false);
  const QString mixed = Markup::plain(RulesPanel::rules_bbcode());
  EXPECT_TRUE(mixed.contains("BUT DU JEU"));
  EXPECT_FALSE(mixed.contains("Provocation :"));  // the keyword lines are English
  EXPECT_TRUE(mixed.contains(Markup::plain(RulesPanel::keyword_list())));
}

}  // namespace
}  // namespace quorne
