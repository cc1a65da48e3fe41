#pragma once
#include <string_view>

#include "core/card_db.h"
#include "core/entity.h"
#include "core/fixed_vec.h"

namespace quorne {

// Each player owns exactly the 100 cards of its deck for the whole match
// (tokens and summoned copies never reach a list), so these capacities are
// never reached; they leave room for hand-built test states.
constexpr int DECK_CAPACITY = 128;
constexpr int GRAVEYARD_CAPACITY = 160;

struct HandCard {
  int uid = 0;
  CardIndex card = NO_CARD;

  bool empty() const { return uid == 0; }
  std::string_view card_id() const { return card_key(card); }
  bool operator==(const HandCard&) const = default;
};

using Deck = FixedVec<CardIndex, DECK_CAPACITY>;
using Hand = FixedVec<HandCard, MAX_HAND>;
using Board = FixedVec<Entity, MAX_BOARD>;
using Enchants = FixedVec<Entity, MAX_ENCHANTS>;
using Graveyard = FixedVec<CardIndex, GRAVEYARD_CAPACITY>;

class Player {
 public:
  int index = 0;
  Entity hero;
  Deck deck;  // the LAST element is the top of the deck
  Hand hand;  // in the order the cards entered it
  Board board;  // left to right
  Enchants enchants;  // in placement order
  Graveyard graveyard;  // oldest first
  int energy = 0;
  int max_energy = 0;
  int fatigue = 0;
  int turns = 0;

  // A deep copy; Player holds no pointers, so this is a plain copy.
  Player copy() const { return *this; }

  // Lookups by uid; nullptr / -1 when absent.
  const HandCard* find_hand(int hand_uid) const;
  int hand_position(int hand_uid) const;
  Entity* find_minion(int uid);
  const Entity* find_minion(int uid) const;
  int board_position(int uid) const;
  Entity* find_enchant(int uid);
  const Entity* find_enchant(int uid) const;

  bool operator==(const Player&) const = default;
};

}  // namespace quorne
