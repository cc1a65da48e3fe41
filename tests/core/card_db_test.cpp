/*
 * Checks the fixed card tables that the rules read: the catalogue, the deck list, the collection
 * order, and the tables of keywords, heroes and avatars. The tests need no setup and pass no state
 * to each other; they read the static tables through CardDB or the free lookup functions.
 * Identifiers and indices are followed in both directions, so a record moved or renamed without
 * its counterpart shows up here.
 */
#include "core/card_db.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>

namespace quorne {
namespace {

TEST(CardDB, CatalogueHoldsSixtyDistinctCardsOfTheThreeTypes) {
  std::set<std::string_view> ids;
  std::map<CardType, int> by_type;
  for (const Card& c : CardDB::catalogue()) {
    ids.insert(c.id);
    ++by_type[c.type];
    // Id to index and back must agree: decks and hands hold a CardIndex, and a mismatch would turn
    // one card into another.
    EXPECT_EQ(card_index(c.id), c.index) << c.id;
    EXPECT_EQ(card_key(c.index), c.id);
    EXPECT_FALSE(c.name.empty()) << c.id;
    EXPECT_FALSE(c.text.empty()) << c.id;
    // Keywords and stats belong to minions; every spell has its effect.
    if (c.type != CardType::Minion) {
      EXPECT_TRUE(c.keywords.empty()) << c.id;
      EXPECT_FALSE(c.battlecry.present() || c.deathrattle.present()) << c.id;
    }
    EXPECT_EQ(c.type == CardType::Spell, c.spell.present()) << c.id;
  }
  // The set catches a repeated id, which the counts by type, 36 + 18 + 6 = 60, would miss.
  EXPECT_EQ(ids.size(), 60u);
  EXPECT_EQ(by_type[CardType::Minion], 36);
  EXPECT_EQ(by_type[CardType::Spell], 18);
  EXPECT_EQ(by_type[CardType::Enchantment], 6);
}

TEST(CardDB, KeywordsListedMatchTheEffectFields) {
  for (const Card& c : CardDB::catalogue()) {
    EXPECT_EQ(c.has_keyword(Keyword::Battlecry), c.battlecry.present()) << c.id;
    EXPECT_EQ(c.has_keyword(Keyword::Deathrattle), c.deathrattle.present()) << c.id;
    if (c.type == CardType::Minion) {
      // Ongoing covers three separate fields, and one of them is enough. Enchantments can have
      // such effects too but list no keywords, so only minions are checked.
      bool ongoing = c.aura.has_value() || c.turn_start.present() || c.turn_end.present();
      EXPECT_EQ(c.has_keyword(Keyword::Ongoing), ongoing) << c.id;
    }
  }
}

TEST(CardDB, BuildDeckFollowsTheDeckList) {
  auto deck = CardDB::build_deck();
  ASSERT_EQ(deck.size(), 100u);
  // 59 and not 60: the squelette token is in the catalogue but has no copy in the deck.
  EXPECT_EQ(std::set<std::string_view>(deck.begin(), deck.end()).size(), 59u);
  EXPECT_EQ(std::count(deck.begin(), deck.end(), "squelette"), 0);
  EXPECT_EQ(deck[0], "ecuyer");
  EXPECT_EQ(deck[1], "ecuyer");
  EXPECT_EQ(deck[2], "ecuyer");
  EXPECT_EQ(deck[3], "archer");
  EXPECT_EQ(deck.back(), "bibliotheque");
  auto indices = CardDB::build_deck_indices();
  ASSERT_EQ(indices.size(), deck.size());
  for (std::size_t i = 0; i < deck.size(); ++i) EXPECT_EQ(card_key(indices[i]), deck[i]);
}

TEST(CardDB, CollectionOrderIsEveryCardOnce) {
  std::set<std::string_view> seen(COLLECTION_ORDER.begin(), COLLECTION_ORDER.end());
  EXPECT_EQ(seen.size(), 60u);
  for (std::string_view id : COLLECTION_ORDER) EXPECT_NE(card_index(id), NO_CARD) << id;
  // Position 35 is the last of the 36 minions, counted from 0.
  EXPECT_EQ(COLLECTION_ORDER[35], "squelette");  // the token closes the minions
}

TEST(CardDB, UnknownIdentifiersGiveTheEmptyRecord) {
  for (std::string_view id : {"", "dragon2", "Dragon", "zzz"}) {
    EXPECT_TRUE(CardDB::get_card(id).empty()) << id;
    EXPECT_EQ(card_index(id), NO_CARD) << id;
    EXPECT_TRUE(CardDB::card_keywords(id).empty());
  }
  EXPECT_EQ(card_key(NO_CARD), "");
  // With 60 cards the valid indices are 0 to 59, so 60 is the first one past the end. It gives an
  // empty key, and 200 an empty record.
  EXPECT_EQ(card_key(CardIndex(60)), "");
  EXPECT_TRUE(CardDB::card(CardIndex(200)).empty());
}

// The records whose less common fields the rules read.
TEST(CardDB, SpecialEffectFields) {
  const Card& pacte = CardDB::get_card("pacte_tombes");
  ASSERT_TRUE(pacte.spell.bonus_grave.has_value());
  EXPECT_EQ(pacte.spell.bonus_grave->min, 8);
  EXPECT_EQ(pacte.spell.bonus_grave->amount, 1);
  EXPECT_EQ(CardDB::get_card("tri_archives").spell.max_cost, 1);
  EXPECT_EQ(CardDB::get_card("tri_archives").spell.side, DeckSide::Own);
  // An unset limit differs from a limit of 0: sabotage filters by min_cost alone, so max_cost has
  // to stay absent.
  EXPECT_FALSE(CardDB::get_card("sabotage").spell.max_cost.has_value());
  EXPECT_EQ(CardDB::get_card("sabotage").spell.min_cost, 6);
  EXPECT_EQ(CardDB::get_card("sabotage").spell.side, DeckSide::Enemy);
  EXPECT_EQ(CardDB::get_card("resurrection").spell.max_cost, 5);
  EXPECT_EQ(CardDB::get_card("goule").battlecry.per, 4);
  EXPECT_EQ(card_key(CardDB::get_card("liche").deathrattle.card), "squelette");
  EXPECT_EQ(CardDB::get_card("liche").deathrattle.count, 2);
  EXPECT_EQ(card_key(CardDB::get_card("renforts").spell.card), "ecuyer");
  EXPECT_TRUE(CardDB::get_card("squelette").token);
  EXPECT_EQ(CardDB::get_card("forge").aura->health, 1);
  EXPECT_EQ(CardDB::get_card("dissipation").spell.target_rule, TargetRule::EnemyEnchant);
  EXPECT_EQ(CardDB::get_card("benediction").spell.target_rule, TargetRule::FriendlyMinion);
  const auto& paladine = CardDB::card_keywords("paladine");
  ASSERT_EQ(paladine.size(), 2u);
  EXPECT_EQ(paladine[0], Keyword::Taunt);
  EXPECT_EQ(paladine[1], Keyword::DivineShield);
}

TEST(CardDB, TablesOfHeroesKeywordsAndAvatars) {
  EXPECT_EQ(KEYWORDS[0].key, "taunt");
  EXPECT_EQ(KEYWORDS[5].key, "ongoing");
  for (const KeywordInfo& k : KEYWORDS) EXPECT_EQ(keyword_from_key(k.key), k.keyword);
  EXPECT_FALSE(keyword_from_key("flying").has_value());
  EXPECT_EQ(HEROES[0].portrait, "hero_joueur");
  EXPECT_EQ(HEROES[1].name, "Morgrath");
  ASSERT_EQ(AVATAR_NAMES.size(), BASE_AVATARS.size());
  for (std::size_t i = 0; i < BASE_AVATARS.size(); ++i) {
    // The two arrays are matched by position, so adding an avatar to one alone breaks the pairing.
    EXPECT_EQ(AVATAR_NAMES[i].avatar, BASE_AVATARS[i]);
    EXPECT_LE(BASE_AVATARS[i], AVATAR_COUNT);
  }
}

}  // namespace
}  // namespace quorne
