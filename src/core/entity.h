#pragma once
#include <string_view>

#include "core/card_db.h"

namespace quorne {

// A hero, a minion on a board, or an enchantment in play. A plain record:
// copying it copies everything.
struct Entity {
  int uid = 0;
  int owner = 0;
  bool is_hero = false;
  CardIndex card = NO_CARD;  // the card it came from; NO_CARD for heroes
  int attack = 0;            // aura bonus included
  int health = 0;            // may fall to 0 or below until the next death check
  int max_health = 0;        // base health plus buffs and aura; healing ignores it
  bool taunt = false;
  bool charge = false;
  bool shield = false;  // divine shield still standing
  bool is_enchant = false;
  int aura_atk = 0;  // already counted in attack
  int aura_hp = 0;
  int attacks_left = 0;
  bool sleeping = true;
  bool summoned = false;  // created by a summon effect: never goes to a graveyard

  Entity copy() const { return *this; }
  bool can_attack() const;
  // The card identifier, "" for heroes.
  std::string_view card_id() const { return card_key(card); }
  bool operator==(const Entity&) const = default;
};

}  // namespace quorne
