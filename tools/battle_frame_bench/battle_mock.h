#pragma once
#include <QGraphicsScene>
#include <vector>

#include "core/player.h"

namespace quorne {

class CardView;
class EnchantView;
class HeroView;
class MinionView;

// A full battle board built from the battle widgets alone, laid out as the
// battle screen lays it out: the board picture, two lanes, 6 minions a side
// (shields, taunts, sleepers, damage and buffs), 9 cards in the local hand
// (some playable, some too dear, one selected), 6 face-down cards of the
// opponent, 2 enchantments a side and both heroes (one of them Inferno's).
class BattleMock {
 public:
  BattleMock();
  QGraphicsScene& scene() { return _scene; }
  // Gives every widget new values, as a refresh of the battle screen does
  // after an action: round r changes health, attack, energy, piles, ready
  // borders, playable glows and cost colours.
  void refresh(int round);

  const std::vector<MinionView*>& minions() const { return _minions; }
  const std::vector<CardView*>& hand() const { return _hand; }

 private:
  QGraphicsScene _scene;
  Player _players[2];
  std::vector<MinionView*> _minions;
  std::vector<EnchantView*> _enchants;
  std::vector<CardView*> _hand;
  std::vector<CardView*> _enemy_hand;
  HeroView* _heroes[2] = {nullptr, nullptr};
};

}  // namespace quorne
