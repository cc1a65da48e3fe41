/*
 * Compares the rules sentences and tips built from card records with the text a player reads,
 * first in French, then in English and across switches between the two. The language is global
 * state in Loc and CardDB, so each fixture test starts and ends by loading French through
 * use_language. A test then fetches a record or an id and passes it to CardText, whose output is
 * compared whole or searched for a quoted line. The last tests check that switching changes the
 * wording but neither the rules fields nor the addresses of records.
 */
#include "core/card_text.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "core/card_db.h"
#include "core/loc.h"

namespace quorne {
namespace {

// The project's own English file, handed to Loc as the game does.
std::optional<std::string> read_project_file(const std::string& path) {
  // Binary mode keeps the bytes as stored, with no line-end conversion on Windows. A file that
  // cannot be opened gives nullopt, which differs from an empty file.
  std::ifstream in(std::string(QUORNE_SOURCE_DIR) + "/" + path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void use_language(const std::string& lang) {
  // The order matters: reset first, so it cannot undo what follows; the reader before the
  // language, whose file it has to supply; localize last, because it fills the card records from
  // the language now chosen.
  Loc::reset();
  Loc::set_file_reader(read_project_file);
  Loc::set_language(lang);
  CardDB::localize();
}

class CardTextTest : public ::testing::Test {
 protected:
  void SetUp() override { use_language("fr"); }
  // French is restored for tests that run later in the same program and do not use this fixture.
  void TearDown() override { use_language("fr"); }
};

std::string titles(const std::vector<Tip>& tips) {
  std::string out;
  for (const Tip& t : tips) out += (out.empty() ? "" : " | ") + t.title;
  return out;
}

// The result points into the caller's vector, so that vector must outlive it; the tests keep the
// tips in a named variable for this reason. A missing title gives nullptr, checked with ASSERT_NE
// before use.
const Tip* find_tip(const std::vector<Tip>& tips, std::string_view title) {
  for (const Tip& t : tips) {
    if (t.title == title) return &t;
  }
  return nullptr;
}

std::string hl(const std::string& line) { return "[color=#9fd8ff]" + line + "[/color]"; }

TEST_F(CardTextTest, EffectSentencesReadAsWritten) {
  struct Case {
    const char* card;
    // A pointer to member picks which effect of the record is read, battlecry, deathrattle or
    // spell, so one table covers all three.
    Effect Card::*slot;
    const char* sentence;
  };
  // The sentences begin in lower case because tips place them after an introduction such as "Ici :
  // "; where one stands alone, the tip capitalises it.
  const Case cases[] = {
      {"archer", &Card::battlecry,
       "inflige 1 dégât à un ennemi au hasard (le héros adverse ou l'un de ses serviteurs)."},
      {"dragon", &Card::battlecry,
       "inflige 2 dégâts à tous les autres serviteurs du plateau, les vôtres compris."},
      {"pacte_tombes", &Card::spell,
       "vous piochez 1 carte du dessus de votre deck (sans choix), +1 si votre cimetière contient "
       "au moins 8 cartes."},
      {"grimoire", &Card::spell, "vous piochez 2 cartes du dessus de votre deck (sans choix)."},
      {"sabotage", &Card::spell,
       "retire toutes les cartes de coût 6 ou plus du deck adverse ; elles vont dans le cimetière "
       "de leur propriétaire."},
      {"tri_archives", &Card::spell,
       "retire toutes les cartes de coût 1 ou moins de votre deck ; elles vont dans le cimetière de "
       "leur propriétaire."},
      {"renforts", &Card::spell, "invoque 2 Écuyer 1/2 sur votre plateau (s'il reste de la place)."},
      {"necromancien", &Card::deathrattle,
       "invoque un Squelette 2/1 sur votre plateau (s'il reste de la place)."},
      {"potion", &Card::spell,
       "rend 5 PV à la cible de votre choix : n'importe quel héros ou serviteur, allié ou ennemi "
       "(peut dépasser les PV de départ : il n'y a pas de maximum)."},
      {"benediction", &Card::spell,
       "donne +2 attaque et +2 PV (maximum augmenté) à un de vos serviteurs, au choix, de façon "
       "permanente."},
      {"dissipation", &Card::spell, "détruit un enchantement adverse, au choix."},
      {"briseur_sorts", &Card::battlecry,
       "détruit un enchantement adverse au hasard (s'il y en a un)."},
      {"goule", &Card::battlecry,
       "ce serviteur gagne +1/+1 par tranche de 4 cartes dans votre cimetière, sans limite."},
      {"resurrection", &Card::spell,
       "invoque au hasard un serviteur de votre cimetière coûtant 5 ou moins (il quitte le "
       "cimetière)."},
      {"fossoyeur", &Card::battlecry,
       "remet dans votre main le dernier sort de votre cimetière (s'il y en a un)."},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CardText::effect_text(CardDB::get_card(c.card).*c.slot), c.sentence) << c.card;
  }
}

TEST_F(CardTextTest, SentencesOfEffectsTheCatalogueDoesNotHold) {
  // With per 3 and max 4 the bonus stops at +4/+4, reached at 12 cards. The catalogue's goule has
  // no limit, so the capped wording needs a hand-made effect.
  Effect capped;
  capped.kind = EffectKind::GraveBuff;
  capped.per = 3;
  capped.max = 4;
  EXPECT_EQ(CardText::effect_text(capped),
            "ce serviteur gagne +1/+1 par tranche de 3 cartes dans votre cimetière (au plus "
            "+4/+4).");
  // The side is left at its default, which reads as the player's own deck.
  Effect own_purge;
  own_purge.kind = EffectKind::PurgeDeck;  // no max_cost, no min_cost: "0 ou plus"
  EXPECT_EQ(CardText::effect_text(own_purge),
            "retire toutes les cartes de coût 0 ou plus de votre deck ; elles vont dans le "
            "cimetière de leur propriétaire.");
  EXPECT_EQ(CardText::effect_text(Effect{}), "");
  Effect unknown;
  // A kind outside the known ones gives an empty sentence, as does the default effect, so nothing
  // half-written reaches a tip.
  unknown.kind = static_cast<EffectKind>(200);
  EXPECT_EQ(CardText::effect_text(unknown), "");
}

TEST_F(CardTextTest, TipsFollowTypeKeywordsAndToken) {
  struct Case {
    const char* card;
    const char* titles;
  };
  // The first tip sums up the card: attack/health for a minion, then the cost. Keyword tips follow
  // in the record's order, as with paladine. eclair has a targeting tip because the player picks
  // its target; lumiere has none.
  const Case cases[] = {
      {"ecuyer", "Serviteur 1/2  ·  coût 1"},
      {"archer", "Serviteur 1/1  ·  coût 1 | Cri de guerre"},
      {"paladine", "Serviteur 2/2  ·  coût 3 | Provocation | Bouclier divin"},
      {"eclair", "Sort  ·  coût 1 | Effet | Ciblage"},
      {"lumiere", "Sort  ·  coût 3 | Effet"},
      {"etendard", "Enchantement  ·  coût 3 | Effet permanent"},
      {"autel_vie", "Enchantement  ·  coût 2 | Début de votre tour"},
      {"tour_mage", "Enchantement  ·  coût 3 | Fin de votre tour"},
      {"squelette", "Serviteur 2/1  ·  coût 1 | Jeton"},
      {"guerisseuse", "Serviteur 1/4  ·  coût 3 | Effet continu"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(titles(CardText::tips(c.card)), c.titles) << c.card;
  }
  EXPECT_TRUE(CardText::tips("inconnu").empty());
}

TEST_F(CardTextTest, TipBodiesQuoteTheRecord) {
  const auto archer = CardText::tips("archer");
  ASSERT_EQ(archer.size(), 2u);
  // A keyword tip has two parts: the general explanation, taken from keyword_info so its wording
  // is free to change, then a highlighted line with this card's own effect.
  EXPECT_EQ(archer[1].body,
            std::string(keyword_info(Keyword::Battlecry).explanation) + "\n" +
                hl("Ici : inflige 1 dégât à un ennemi au hasard (le héros adverse ou l'un de ses "
                   "serviteurs)."));

  const auto porte = CardText::tips("porte_etendard");
  const Tip* ongoing = find_tip(porte, "Effet continu");
  ASSERT_NE(ongoing, nullptr);
  EXPECT_NE(ongoing->body.find("\n" + hl("Ici : vos autres serviteurs ont +1 attaque et +0 PV.")),
            std::string::npos);

  const auto guerisseuse = CardText::tips("guerisseuse");
  const Tip* healer = find_tip(guerisseuse, "Effet continu");
  ASSERT_NE(healer, nullptr);
  EXPECT_NE(healer->body.find(hl("Ici, à la fin de votre tour : rend 2 PV à votre héros (peut "
                                 "dépasser les PV de départ : il n'y a pas de maximum).")),
            std::string::npos);

  const auto etendard = CardText::tips("etendard");
  EXPECT_NE(etendard[0].body.find("(2 au maximum)"), std::string::npos);
  EXPECT_EQ(etendard[1].body,
            "Tant qu'il est en jeu : Vos serviteurs ont +1 attaque. S'il est détruit, le bonus "
            "disparaît.");

  const auto pacte = CardText::tips("pacte_tombes");
  const Tip* effect = find_tip(pacte, "Effet");
  ASSERT_NE(effect, nullptr);
  EXPECT_EQ(effect->body,
            "Vous piochez 1 carte du dessus de votre deck (sans choix), +1 si votre cimetière "
            "contient au moins 8 cartes.");

  const auto dissipation = CardText::tips("dissipation");
  const Tip* destroy = find_tip(dissipation, "Effet");
  ASSERT_NE(destroy, nullptr);
  EXPECT_EQ(destroy->body, "Détruit un enchantement adverse, au choix.");
}

TEST_F(CardTextTest, UpperFirstHandlesAccentedLetters) {
  // In UTF-8 these accented letters take two bytes: é is C3 A9 and É is C3 89, so raising the
  // first byte alone would change nothing. An empty string and a leading sign come back as they
  // are.
  EXPECT_EQ(CardText::upper_first("détruit"), "Détruit");
  EXPECT_EQ(CardText::upper_first("éclair"), "Éclair");
  EXPECT_EQ(CardText::upper_first("à la fin"), "À la fin");
  EXPECT_EQ(CardText::upper_first(""), "");
  EXPECT_EQ(CardText::upper_first("+1/+1"), "+1/+1");
}

// English comes from the project's en.json: the same patterns, filled the same way.
TEST_F(CardTextTest, EnglishRulesTextIsTranslatedPatternByPattern) {
  use_language("en");
  const auto archer = CardText::tips("archer");
  ASSERT_EQ(archer.size(), 2u);
  // The expected title is built from the same pattern through Loc, so rewording en.json does not
  // break the test. The next check rules out the case where both sides are still French.
  EXPECT_EQ(archer[0].title, Loc::fill(Loc::t("Serviteur %d/%d  ·  coût %d"), {1, 1, 1}));
  EXPECT_NE(archer[0].title, "Serviteur 1/1  ·  coût 1");
  EXPECT_EQ(CardText::effect_text(CardDB::get_card("dragon").battlecry),
            Loc::fill(Loc::t("inflige %d dégâts à %s."),
                      {2, Loc::t("tous les autres serviteurs du plateau, les vôtres compris")}));
  // The summoned card's name is its English name.
  EXPECT_NE(CardText::effect_text(CardDB::get_card("renforts").spell)
                .find(CardDB::get_card("ecuyer").name),
            std::string::npos);
  EXPECT_NE(CardDB::get_card("ecuyer").name, "Écuyer");
}

// After any switch, get_card shows the language's texts and the same rules.
TEST_F(CardTextTest, LanguageRoundTripKeepsRulesFields) {
  const Card& before = CardDB::card(card_index("boule_feu"));
  use_language("en");
  // The catalogue stays French whatever the language, which is why its name can serve as the
  // translation key while get_card gives the shown copy.
  for (const Card& french : CardDB::catalogue()) {
    const Card& shown = CardDB::get_card(french.id);
    SCOPED_TRACE(std::string(french.id));
    EXPECT_EQ(shown.name, Loc::t(french.name));
    EXPECT_NE(shown.text, french.text) << "no English text";
    EXPECT_FALSE(shown.flavor.empty());
    EXPECT_EQ(shown.cost, french.cost);
    EXPECT_EQ(shown.attack, french.attack);
    EXPECT_EQ(shown.health, french.health);
    EXPECT_EQ(shown.type, french.type);
    EXPECT_EQ(shown.keywords, french.keywords);
    EXPECT_EQ(shown.token, french.token);
    EXPECT_EQ(shown.battlecry.kind, french.battlecry.kind);
    EXPECT_EQ(shown.spell.amount, french.spell.amount);
    EXPECT_EQ(shown.spell.target, french.spell.target);
    EXPECT_EQ(shown.deathrattle.card, french.deathrattle.card);
    EXPECT_EQ(shown.aura.has_value(), french.aura.has_value());
  }
  EXPECT_EQ(CardDB::get_card("ecuyer").name, "Squire");
  EXPECT_EQ(CardDB::get_card("boule_feu").text, "Deals 5 damage to a hero or minion.");
  use_language("fr");
  EXPECT_EQ(CardDB::get_card("ecuyer").name, "Écuyer");
  EXPECT_EQ(CardDB::get_card("ecuyer").name, CardDB::catalogue()[card_index("ecuyer")].name);
  // The rules' own records never change.
  EXPECT_EQ(&before, &CardDB::card(card_index("boule_feu")));
  EXPECT_EQ(before.name, "Boule de feu");
  EXPECT_TRUE(CardDB::get_card("pas_une_carte").empty());
  EXPECT_TRUE(CardDB::card_keywords("pas_une_carte").empty());
}

// Screens, the computer and the log hold cards across a switch; under
// AddressSanitizer a dangling record would be reported here.
TEST_F(CardTextTest, HeldCardsSurviveLanguageSwitches) {
  const Card& held = CardDB::get_card("dragon");
  const Card* pointer = &CardDB::get_card("liche");
  const std::vector<Keyword>& keywords = CardDB::card_keywords("paladine");
  for (const char* lang : {"en", "fr", "en", "fr", "en"}) {
    use_language(lang);
    // The old reference must show the new language, so localize has to rewrite the records where
    // they stand. The address check below fails if it builds new ones instead.
    EXPECT_EQ(held.name, Loc::t("Dragon ancien"));
    EXPECT_EQ(pointer->name, Loc::t("Liche"));
    EXPECT_EQ(held.battlecry.amount, 2);
    EXPECT_EQ(keywords.size(), 2u);
    EXPECT_EQ(&held, &CardDB::get_card("dragon"));
  }
}

}  // namespace
}  // namespace quorne
