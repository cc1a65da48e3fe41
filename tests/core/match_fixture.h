#pragma once
// Small helpers for the rules tests: a match past its opening choices, and
// hand-placed cards with uids far from the ones the match hands out.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "core/game_state.h"
#include "core/match_check.h"

namespace quorne::testing {

inline CardIndex id(std::string_view key) {
  CardIndex c = card_index(key);
  EXPECT_NE(c, NO_CARD) << key;
  return c;
}

// Applies an action through the one entry point every caller uses.
inline bool apply(GameState& gs, int p, const Action& a) { return MatchCheck::apply_action(gs, p, a); }

inline std::vector<std::string> kinds(const std::vector<Event>& events) {
  std::vector<std::string> out;
  for (const Event& e : events) out.emplace_back(e.t());
  return out;
}

// A running match on player 0's first turn, the opening choices answered,
// its events dropped. Hands and boards are emptied and both players have
// 10 energy so that a test places exactly what it needs.
class Table {
 public:
  GameState gs;

  explicit Table(int64_t seed = 7) {
    gs.setup(0, seed);
    gs.keep_hand(0);
    gs.choose_draw(0, 0);
    for (Player& p : gs.players) {
      p.hand.clear();
      p.board.clear();
      p.enchants.clear();
      p.graveyard.clear();
      p.energy = p.max_energy = 10;
    }
    gs.pop_events();
  }

  // A card into p's hand; returns its hand uid.
  int give(int p, std::string_view key) {
    int uid = _next++;
    gs.players[p].hand.push_back(HandCard{uid, id(key)});
    return uid;
  }

  // A minion on p's board, awake, with the card's stats and keywords.
  int put(int p, std::string_view key) {
    const Card& c = CardDB::card(id(key));
    Entity m;
    m.uid = _next++;
    m.owner = p;
    m.card = c.index;
    m.attack = c.attack;
    m.health = m.max_health = c.health;
    m.taunt = c.has_keyword(Keyword::Taunt);
    m.charge = c.has_keyword(Keyword::Charge);
    m.shield = c.has_keyword(Keyword::DivineShield);
    m.sleeping = false;
    m.attacks_left = 1;
    gs.players[p].board.push_back(m);
    return m.uid;
  }

  int enchant(int p, std::string_view key) {
    Entity e;
    e.uid = _next++;
    e.owner = p;
    e.card = id(key);
    e.is_enchant = true;
    e.health = e.max_health = 1;
    gs.players[p].enchants.push_back(e);
    return e.uid;
  }

  // Plays a card from p's hand that it first puts there.
  bool play(int p, std::string_view key, int target = -1) {
    return gs.play_card(p, give(p, key), target);
  }

  Entity& at(int uid) { return *gs.get_entity(uid); }
  std::vector<Event> events() { return gs.pop_events(); }

 private:
  int _next = 900;
};

}  // namespace quorne::testing
