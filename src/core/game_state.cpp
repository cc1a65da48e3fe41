// GameState: set-up, copying, the turn cycle, drawing, choices and the
// legality queries. Card play, combat and effects are in
// game_state_effects.cpp.
#include "core/game_state.h"

#include <algorithm>

#include "core/json_fields.h"

// Events are built with designated initializers naming only the fields of
// their kind; the others keep their defaults on purpose. GCC warns there.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace quorne {

nlohmann::ordered_json to_json(const Bonus& b) {
  nlohmann::ordered_json j = nlohmann::ordered_json::object();
  if (b.empty()) return j;
  j["player"] = b.player;
  j["health"] = b.health;
  j["cards"] = b.cards;
  j["inferno"] = b.inferno;
  return j;
}

Bonus bonus_from_json(const nlohmann::json& j) {
  Bonus b;
  if (!j.is_object() || j.empty()) return b;
  // Any object with at least one key counts as a bonus, even if none of the fields below is in it;
  // such a one is for player 1 with no extra health or cards.
  b.present = true;
  b.player = JsonFields::read_int(j, "player", 1);
  b.health = JsonFields::read_int(j, "health", 0);
  b.cards = JsonFields::read_int(j, "cards", 0);
  b.inferno = JsonFields::read_bool(j, "inferno", false);
  return b;
}

GameState::GameState() {
  players[0].index = 0;
  players[1].index = 1;
}

// Prepares both players, deals the opening hands, applies the bonus and starts the first turn. It
// works once per object: a second call, or an invalid first player, returns false and changes
// nothing. Seeding comes before the shuffles and player 0 is shuffled before player 1, so the same
// seed gives the same decks.
bool GameState::setup(int first_player, int64_t seed, const Bonus& bonus) {
  if (_set_up || !_valid_player(first_player)) return false;
  _set_up = true;
  _rng.seed(seed);
  const std::vector<CardIndex>& deck = CardDB::build_deck_indices();
  for (int p = 0; p < 2; ++p) {
    Player& pl = players[p];
    // Replaces the whole record, so the index set by the constructor has to be written again.
    pl = Player{};
    pl.index = p;
    pl.hero.uid = HERO_UIDS[p];
    pl.hero.owner = p;
    pl.hero.is_hero = true;
    pl.hero.health = pl.hero.max_health = HERO_HEALTH;
    pl.deck.assign(deck);
    shuffle(pl.deck);
  }
  current = first_player;
  for (int k = 0; k < START_HAND; ++k) _draw(first_player);
  for (int k = 0; k < START_HAND + 1; ++k) _draw(1 - first_player);
  if (bonus.present) {
    // The bonus records in use are small; outside ones are bounded so that
    // health cannot overflow nor start at 0 or below, and the number of
    // draws stays within the deck (past it a draw only adds fatigue).
    int bp = std::clamp(bonus.player, 0, 1);
    int health = std::clamp(bonus.health, 1 - HERO_HEALTH, MAX_BONUS_HEALTH);
    Entity& hero = players[bp].hero;
    hero.health += health;
    hero.max_health += health;
    int cards = std::clamp(bonus.cards, 0, MAX_BONUS_CARDS);
    for (int k = 0; k < cards; ++k) _draw(bp);
    if (bonus.inferno) inferno = bp;
  }
  _turn_start();
  return true;
}

// Copies the match but not its queued events, and seeds the random generator anew: the clone
// shares the position, while its later random results follow from the given seed.
GameState GameState::clone(int64_t seed) const {
  GameState g;
  g.players = players;
  g.current = current;
  g.turn_number = turn_number;
  g.winner = winner;
  g.pending_choice = pending_choice;
  g.inferno = inferno;
  g.inferno_damage = inferno_damage;
  g.record_events = record_events;
  g._uid_counter = _uid_counter;
  g._set_up = _set_up;
  g._rng.seed(seed);
  return g;
}

Entity* GameState::get_entity(int uid) {
  for (Player& pl : players) {
    if (pl.hero.uid == uid) return &pl.hero;
    if (Entity* m = pl.find_minion(uid)) return m;
    if (Entity* e = pl.find_enchant(uid)) return e;
  }
  return nullptr;
}

const Entity* GameState::get_entity(int uid) const {
  return const_cast<GameState*>(this)->get_entity(uid);
}

HandCard GameState::hand_card(int p, int hand_uid) const {
  if (!_valid_player(p)) return {};
  const HandCard* h = players[p].find_hand(hand_uid);
  return h ? *h : HandCard{};
}

std::vector<Event> GameState::pop_events() {
  std::vector<Event> out;
  out.swap(events);
  return out;
}

void GameState::pop_events_into(std::vector<Event>& out) {
  // The cleared vector becomes the new queue, so a caller that passes the same one each time lets
  // the two buffers alternate and saves allocations.
  out.clear();
  out.swap(events);
}

// ---- Turn cycle ----

void GameState::_turn_start() {
  // Runs the start of the turn for current, which the caller has already set. The board wakes
  // before the permanents trigger, and the card choice comes last because it leaves the match
  // waiting for the player.
  const int p = current;
  Player& pl = players[p];
  ++turn_number;
  ++pl.turns;
  // Energy is refilled rather than carried over: the maximum grows by one per own turn up to
  // MAX_ENERGY, and unspent energy is lost.
  pl.max_energy = std::min(pl.max_energy + 1, MAX_ENERGY);
  pl.energy = pl.max_energy;
  for (Entity& m : pl.board) {
    m.sleeping = false;
    m.attacks_left = 1;
  }
  if (record_events) _push(Event{.kind = EventKind::TurnStart, .player = p, .turn = turn_number});
  _trigger_permanents(p, true);
  // A trigger can end the match, hence the test before anything is offered.
  if (is_over()) return;
  // pl.turns counts this player's own turns, so the offer can come only on the first of them. A
  // mulligan gives back one card fewer than it takes, so a hand of one would come back empty;
  // below two cards there is no offer.
  if (pl.turns == 1 && pl.hand.size() >= 2) {
    pending_choice = PendingChoice{};
    pending_choice.player = p;
    pending_choice.mulligan = true;
    if (record_events) _push(Event{.kind = EventKind::MulliganOffer, .player = p});
    // The draw choice waits until keep_hand or mulligan makes it.
    return;
  }
  _offer_draw_choice(p);
  _check_game_over();
}

void GameState::_offer_draw_choice(int p) {
  Player& pl = players[p];
  if (pl.deck.size() <= 1) {
    _draw(p);
    return;
  }
  PendingChoice c;
  c.player = p;
  const int n = std::min<int>(CHOICE_COUNT, int(pl.deck.size()));
  // The options leave the deck from its top, which is the back of the list, and live only in
  // pending_choice until choose_draw returns the others.
  for (int k = 0; k < n; ++k) {
    c.options.push_back(pl.deck.back());
    pl.deck.pop_back();
  }
  pending_choice = c;
  if (record_events) {
    Event e{.kind = EventKind::DrawChoice, .player = p};
    e.cards.assign(c.options.begin(), c.options.end());
    _push(std::move(e));
  }
}

bool GameState::can_choose(int p, int index) const {
  return _running() && _valid_player(p) && pending_choice.is_draw_choice() &&
         pending_choice.player == p && index >= 0 && index < int(pending_choice.options.size());
}

bool GameState::choose_draw(int p, int index) {
  if (!can_choose(p, index)) return false;
  const PendingChoice c = pending_choice;
  pending_choice = PendingChoice{};
  Player& pl = players[p];
  const CardIndex kept = c.options[std::size_t(index)];
  // For a deck A, B, C, D with D on top and three options, these are D, C, B. Index 1 keeps C; D
  // and then B go in at the front, which leaves B, D, A and to_bottom = 2.
  int to_bottom = 0;
  // Each other option goes under the deck in option order, so the last of
  // them ends at the very bottom.
  for (int k = 0; k < int(c.options.size()); ++k) {
    if (k == index) continue;
    pl.deck.insert_at(0, c.options[std::size_t(k)]);
    ++to_bottom;
  }
  if (record_events)
    _push(Event{.kind = EventKind::Chosen, .player = p, .card = kept, .index = index,
                .to_bottom = to_bottom});
  // With a full hand the kept card is burned here, after the Chosen event.
  _add_to_hand(p, kept);
  _check_game_over();
  return true;
}

bool GameState::can_mulligan(int p) const {
  return _running() && _valid_player(p) && p == current && pending_choice.is_mulligan() &&
         pending_choice.player == p;
}

bool GameState::keep_hand(int p) {
  if (!can_mulligan(p)) return false;
  pending_choice = PendingChoice{};
  if (record_events) _push(Event{.kind = EventKind::KeepHand, .player = p});
  _offer_draw_choice(p);
  _check_game_over();
  return true;
}

// Swaps the hand for one card fewer: four cards held go to the graveyard and three are drawn. They
// do not return to the deck, so these draws cannot bring them back. The normal draw choice of the
// turn follows.
bool GameState::mulligan(int p) {
  if (!can_mulligan(p)) return false;
  pending_choice = PendingChoice{};
  Player& pl = players[p];
  Event e{.kind = EventKind::Mulligan, .player = p};
  for (const HandCard& h : pl.hand) {
    pl.graveyard.push_back(h.card);
    if (record_events) {
      e.uids.push_back(h.uid);
      e.cards.push_back(h.card);
    }
  }
  const int held = int(pl.hand.size());
  pl.hand.clear();
  if (record_events) _push(std::move(e));
  for (int k = 0; k < held - 1; ++k) _draw(p);
  if (!is_over()) _offer_draw_choice(p);
  _check_game_over();
  return true;
}

void GameState::end_turn() {
  // A pending choice blocks the end of the turn; otherwise its options, already out of the deck,
  // would be left hanging.
  if (!_running() || !pending_choice.empty()) return;
  const int p = current;
  // End-of-turn triggers run while p is still current; if they decide the match, no TurnEnd is
  // queued and the turn does not pass.
  _trigger_permanents(p, false);
  if (is_over()) return;
  if (record_events) _push(Event{.kind = EventKind::TurnEnd, .player = p});
  current = 1 - p;
  _turn_start();
}

void GameState::concede(int p) {
  // Neither the turn nor a pending choice matters here, so a player can concede at any time while
  // the match runs.
  if (!_running() || !_valid_player(p)) return;
  players[p].hero.health = 0;
  _check_game_over();
}

void GameState::_check_game_over() {
  // The first verdict stands, so a later call queues no second GameOver.
  if (winner != -1) return;
  const bool dead0 = players[0].hero.health <= 0;
  const bool dead1 = players[1].hero.health <= 0;
  if (!dead0 && !dead1) return;
  // 0 or 1 names the winning player and 2 means both heroes fell: if only player 0 is dead, winner
  // is 1.
  winner = dead0 && dead1 ? 2 : dead0 ? 1 : 0;
  if (record_events) _push(Event{.kind = EventKind::GameOver, .winner = winner});
}

// ---- Drawing and the hand ----

void GameState::_draw(int p) {
  Player& pl = players[p];
  if (pl.deck.empty()) {
    // Raised before the damage, so each draw from an empty deck costs one more than the last.
    ++pl.fatigue;
    if (record_events) _push(Event{.kind = EventKind::Fatigue, .player = p, .amount = pl.fatigue});
    _damage(pl.hero, pl.fatigue);
    return;
  }
  const CardIndex c = pl.deck.back();
  pl.deck.pop_back();
  _add_to_hand(p, c);
}

void GameState::_add_to_hand(int p, CardIndex card) {
  Player& pl = players[p];
  if (pl.hand.size() >= std::size_t(MAX_HAND)) {
    pl.graveyard.push_back(card);
    if (record_events) _push(Event{.kind = EventKind::Burn, .player = p, .card = card});
    return;
  }
  const int uid = _next_uid();
  pl.hand.push_back(HandCard{uid, card});
  if (record_events) _push(Event{.kind = EventKind::Draw, .player = p, .uid = uid, .card = card});
}

bool GameState::can_discard(int p, int hand_uid) const {
  return _running() && _valid_player(p) && p == current && pending_choice.empty() &&
         players[p].find_hand(hand_uid) != nullptr;
}

bool GameState::discard(int p, int hand_uid) {
  // Discarding costs no energy; it needs the player's own turn and no pending choice. The check
  // also proves that the card is in hand, so pos below is a valid position.
  if (!can_discard(p, hand_uid)) return false;
  Player& pl = players[p];
  const int pos = pl.hand_position(hand_uid);
  const CardIndex card = pl.hand[std::size_t(pos)].card;
  pl.hand.erase_at(std::size_t(pos));
  pl.graveyard.push_back(card);
  if (record_events)
    _push(Event{.kind = EventKind::Discard, .player = p, .hand_uid = hand_uid, .card = card});
  return true;
}

// ---- Legality queries ----

bool GameState::needs_target(CardIndex card) {
  const Card& c = CardDB::card(card);
  return !c.empty() && c.type == CardType::Spell && c.spell.target == TargetKind::Chosen;
}

bool GameState::can_play(int p, int hand_uid) const {
  if (!_running() || !_valid_player(p) || p != current || !pending_choice.empty()) return false;
  const Player& pl = players[p];
  const HandCard* h = pl.find_hand(hand_uid);
  if (!h) return false;
  const Card& c = CardDB::card(h->card);
  if (c.empty() || c.cost > pl.energy) return false;
  if (c.type == CardType::Minion && pl.board.size() >= std::size_t(MAX_BOARD)) return false;
  if (c.type == CardType::Enchantment && pl.enchants.size() >= std::size_t(MAX_ENCHANTS))
    return false;
  if (needs_target(h->card) && valid_spell_targets(p, h->card).empty()) return false;
  return true;
}

UidList GameState::valid_spell_targets(int p, CardIndex card) const {
  UidList out;
  if (!_valid_player(p) || !needs_target(card)) return out;
  switch (CardDB::card(card).spell.target_rule) {
    case TargetRule::EnemyEnchant:
      for (const Entity& e : opponent(p).enchants) out.push_back(e.uid);
      break;
    case TargetRule::Any:
      // By player index, not own side first.
      for (const Player& pl : players) {
        out.push_back(pl.hero.uid);
        for (const Entity& m : pl.board) out.push_back(m.uid);
      }
      break;
    case TargetRule::FriendlyMinion:
      for (const Entity& m : players[p].board) out.push_back(m.uid);
      break;
  }
  return out;
}

UidList GameState::valid_attack_targets(int attacker_uid) const {
  UidList out;
  if (!_running() || !pending_choice.empty()) return out;
  const Entity* a = get_entity(attacker_uid);
  if (!a || !a->can_attack() || a->owner != current) return out;
  const Player& opp = opponent(a->owner);
  // Taunt minions hide everything else: if the opponent has one, neither the hero nor the other
  // minions are on the list.
  for (const Entity& m : opp.board)
    if (m.taunt) out.push_back(m.uid);
  if (!out.empty()) return out;
  out.push_back(opp.hero.uid);
  for (const Entity& m : opp.board) out.push_back(m.uid);
  return out;
}

}  // namespace quorne

namespace quorne {

// Lists moves in a fixed order: mulligan or keep, draw choices, plays, attacks, discards, end of
// turn, concede. Concede is added for a valid player whenever the match runs, even while the other
// one is to move.
ActionList GameState::legal_actions(int p) const {
  ActionList out;
  if (!_running() || !_valid_player(p)) return out;
  if (can_mulligan(p)) {
    out.push_back(Action::mulligan());
    out.push_back(Action::keep());
  }
  for (int i = 0; i < int(pending_choice.options.size()); ++i)
    if (can_choose(p, i)) out.push_back(Action::choose(i));
  if (p == current && pending_choice.empty()) {
    // The same tests as can_play and valid_attack_targets, with what they
    // share computed once: random play and the tools call this at every step.
    const Player& pl = players[p];
    const bool board_full = pl.board.size() >= std::size_t(MAX_BOARD);
    const bool enchants_full = pl.enchants.size() >= std::size_t(MAX_ENCHANTS);
    for (const HandCard& h : pl.hand) {
      const Card& c = CardDB::card(h.card);
      if (c.empty() || c.cost > pl.energy) continue;
      if (c.type == CardType::Minion && board_full) continue;
      if (c.type == CardType::Enchantment && enchants_full) continue;
      if (c.type != CardType::Spell || c.spell.target != TargetKind::Chosen) {
        out.push_back(Action::play(h.uid));
        continue;
      }
      for (int t : valid_spell_targets(p, h.card)) out.push_back(Action::play(h.uid, t));
    }
    // The defenders depend only on the opposing side, so one list serves all attackers.
    UidList defenders;
    const Player& opp = opponent(p);
    for (const Entity& m : opp.board)
      if (m.taunt) defenders.push_back(m.uid);
    if (defenders.empty()) {
      defenders.push_back(opp.hero.uid);
      for (const Entity& m : opp.board) defenders.push_back(m.uid);
    }
    for (const Entity& m : pl.board) {
      if (!m.can_attack()) continue;
      for (int d : defenders) out.push_back(Action::attack_with(m.uid, d));
    }
    for (const HandCard& h : pl.hand) out.push_back(Action::discard(h.uid));
    out.push_back(Action::end_turn());
  }
  out.push_back(Action::concede());
  return out;
}

}  // namespace quorne

namespace quorne {

namespace {

// FNV-1a, 64 bits, fed with integers one by one.
class Fnv {
 public:
  void add(int64_t v) {
    // Feeds eight bytes, lowest first, by shifting, so the result does not depend on the machine's
    // byte order. The unsigned copy keeps sign bits out of the shifts for values such as -1.
    uint64_t u = uint64_t(v);
    for (int i = 0; i < 8; ++i) {
      _h ^= (u >> (8 * i)) & 0xFF;
      _h *= 0x100000001B3ULL;
    }
  }
  void add(const Entity& e) {
    // Fields are listed by hand: one added to Entity must be added here too, or states that differ
    // only in it share a digest.
    for (int64_t v : {int64_t(e.uid), int64_t(e.owner), int64_t(e.is_hero), int64_t(e.card),
                      int64_t(e.attack), int64_t(e.health), int64_t(e.max_health),
                      int64_t(e.taunt), int64_t(e.charge), int64_t(e.shield),
                      int64_t(e.is_enchant), int64_t(e.aura_atk), int64_t(e.aura_hp),
                      int64_t(e.attacks_left), int64_t(e.sleeping), int64_t(e.summoned)})
      add(v);
  }
  template <class List>
  void add_cards(const List& list) {
    // The length goes in first so that neighbouring lists cannot blur: [1, 2] followed by [3]
    // differs from [1] followed by [2, 3].
    add(int64_t(list.size()));
    for (CardIndex c : list) add(c);
  }
  uint64_t value() const { return _h; }

 private:
  uint64_t _h = 0xCBF29CE484222325ULL;
};

}  // namespace

// Hashes the match state to one number; equal states give equal numbers. The random generator
// counts, so a clone with another seed normally differs, while queued events and record_events do
// not count. Changing the order of the fields changes the digests.
uint64_t GameState::digest() const {
  Fnv h;
  for (int64_t v : {int64_t(current), int64_t(turn_number), int64_t(winner), int64_t(inferno),
                    int64_t(inferno_damage), int64_t(_uid_counter), int64_t(_set_up),
                    int64_t(pending_choice.player), int64_t(pending_choice.mulligan)})
    h.add(v);
  h.add_cards(pending_choice.options);
  h.add(int64_t(_rng.state()));
  h.add(int64_t(_rng.inc()));
  for (const Player& p : players) {
    for (int64_t v : {int64_t(p.index), int64_t(p.energy), int64_t(p.max_energy),
                      int64_t(p.fatigue), int64_t(p.turns)})
      h.add(v);
    h.add(p.hero);
    h.add_cards(p.deck);
    h.add(int64_t(p.hand.size()));
    for (const HandCard& c : p.hand) {
      h.add(c.uid);
      h.add(c.card);
    }
    h.add(int64_t(p.board.size()));
    for (const Entity& m : p.board) h.add(m);
    h.add(int64_t(p.enchants.size()));
    for (const Entity& e : p.enchants) h.add(e);
    h.add_cards(p.graveyard);
  }
  return h.value();
}

}  // namespace quorne
