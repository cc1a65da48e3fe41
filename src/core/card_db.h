#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorne {

// Game constants.
constexpr int HERO_HEALTH = 25;
constexpr int MAX_ENERGY = 10;
constexpr int MAX_BOARD = 6;
constexpr int MAX_ENCHANTS = 2;
constexpr int MAX_HAND = 9;
constexpr int START_HAND = 3;

constexpr int CARD_COUNT = 60;  // catalogue size, token included
constexpr int DECK_SIZE = 100;  // cards of build_deck()

// Cards are identified inside the engine by their position in the catalogue,
// so decks, hands and graveyards are lists of bytes. The textual identifier
// ("boule_feu") is what events, actions, records and JSON carry.
using CardIndex = uint8_t;
constexpr CardIndex NO_CARD = 0xFF;

// Index of a card identifier, or NO_CARD when it is not in the catalogue.
CardIndex card_index(std::string_view id);
// Identifier of a card index; "" for NO_CARD or any index out of range.
std::string_view card_key(CardIndex index);

enum class CardType : uint8_t { Minion, Spell, Enchantment };
std::string_view card_type_key(CardType type);  // "minion", "spell", "enchantment"

enum class Keyword : uint8_t { Taunt, Charge, DivineShield, Battlecry, Deathrattle, Ongoing };
constexpr int KEYWORD_COUNT = 6;

struct KeywordInfo {
  Keyword keyword;
  std::string_view key;          // "taunt"
  std::string_view name;         // shown name, French
  std::string_view explanation;  // French
};
// In display order (the rules screen lists them so).
extern const std::array<KeywordInfo, KEYWORD_COUNT> KEYWORDS;
const KeywordInfo& keyword_info(Keyword k);
std::optional<Keyword> keyword_from_key(std::string_view key);

enum class EffectKind : uint8_t {
  None,  // no effect in this slot
  Damage,
  Heal,
  Buff,
  Draw,
  Summon,
  Destroy,
  GraveBuff,
  Resurrect,
  RecallSpell,
  PurgeDeck,
};
std::string_view effect_kind_key(EffectKind kind);  // "damage", ..., "" for None

enum class TargetKind : uint8_t {
  None,  // the effect has no target
  Chosen,
  RandomEnemy,
  EnemyHero,
  OwnHero,
  AllEnemyMinions,
  AllOtherMinions,
  AllMinions,
  AllEnemies,
  OwnMinions,
  AllEnemyEnchants,
  RandomEnemyEnchant,
};
std::string_view target_kind_key(TargetKind kind);  // "chosen", ..., "" for None

enum class TargetRule : uint8_t { Any, FriendlyMinion, EnemyEnchant };
std::string_view target_rule_key(TargetRule rule);  // "any", "friendly_minion", "enemy_enchant"

enum class DeckSide : uint8_t { Own, Enemy };

struct BonusGrave {
  int min = 0;
  int amount = 0;
};

// One effect record (battlecry, deathrattle, spell, turn_start, turn_end).
struct Effect {
  EffectKind kind = EffectKind::None;
  int amount = 0;  // damage, heal, draw
  int attack = 0;  // buff
  int health = 0;  // buff
  TargetKind target = TargetKind::None;
  TargetRule target_rule = TargetRule::Any;
  std::string_view fx;      // visual effect name, "" when none
  CardIndex card = NO_CARD;  // summon
  int count = 1;             // summon
  std::optional<BonusGrave> bonus_grave;  // draw
  int per = 0;               // grave_buff
  int max = 0;               // grave_buff: 0 = no cap
  std::optional<int> max_cost;  // resurrect, purge_deck (purge_deck: 99 when absent)
  int min_cost = 0;          // purge_deck
  DeckSide side = DeckSide::Own;  // purge_deck
  int index = -1;  // summon: first board position; set only on deathrattle copies

  bool present() const { return kind != EffectKind::None; }
};

struct Aura {
  int attack = 0;
  int health = 0;
};

// One card record. The rules fields never change during a run; only name,
// text and flavor of the localized copies follow the language.
struct Card {
  CardIndex index = NO_CARD;
  std::string_view id;  // "" for the empty record
  std::string name;
  CardType type = CardType::Minion;
  int cost = 0;
  int attack = 0;
  int health = 0;
  std::vector<Keyword> keywords;  // tip order
  Effect battlecry;
  Effect deathrattle;
  Effect spell;
  std::optional<Aura> aura;
  Effect turn_start;
  Effect turn_end;
  bool token = false;
  std::string text;
  std::string flavor;

  bool empty() const { return id.empty(); }
  bool has_keyword(Keyword k) const;
  std::string_view type_key() const { return card_type_key(type); }
};

struct DeckEntry {
  std::string_view id;
  int count;
};
// Every player's deck, in the order in which it is built before shuffling.
extern const std::array<DeckEntry, 59> DECK_LIST;
// Every card identifier as the collection shows them.
extern const std::array<std::string_view, CARD_COUNT> COLLECTION_ORDER;

struct HeroIdentity {
  std::string_view name;
  std::string_view title;  // French, translated when shown
  std::string_view portrait;
};
extern const std::array<HeroIdentity, 2> HEROES;

constexpr int AVATAR_COUNT = 15;
extern const std::array<int, 9> BASE_AVATARS;
struct AvatarName {
  int avatar;
  std::string_view name;  // French, translated when shown
};
extern const std::array<AvatarName, 9> AVATAR_NAMES;

// French flavour text of a card ("" when none); written in card_flavor.cpp.
std::string_view card_flavor(std::string_view id);

// The card catalogue: static data compiled into the program.
class CardDB {
 public:
  // The catalogue record of an index (the rules read these). An index out
  // of range gives the empty record. Inline: the rules look cards up at
  // every step.
  static const Card& card(CardIndex index) {
    return index < CARD_COUNT ? catalogue()[index] : empty_record();
  }
  // The record shown for an identifier: its localized copy when there is
  // one, else the catalogue record; the empty record for unknown ids.
  static const Card& get_card(std::string_view id);
  // All records in catalogue order, built on first use.
  static const std::array<Card, CARD_COUNT>& catalogue() {
    static const std::array<Card, CARD_COUNT>& all = _build_catalogue();
    return all;
  }
  static const Card& empty_record();
  // The 100 identifiers of DECK_LIST in list order, not shuffled.
  static std::vector<std::string_view> build_deck();
  // The same as catalogue indices (built once).
  static const std::vector<CardIndex>& build_deck_indices();
  // Keyword list of a card (empty for unknown ids).
  static const std::vector<Keyword>& card_keywords(std::string_view id);
  // Translates every card's name, text and flavour into the current
  // language (at start and after each language switch). The localized
  // records stay where they are, so references from get_card never dangle.
  static void localize();

 private:
  static const std::array<Card, CARD_COUNT>& _build_catalogue();
};

}  // namespace quorne
