// GameState: card play, combat, summons, enchantments, triggers, auras,
// effect resolution, damage, healing and deaths.
#include <algorithm>

#include "core/game_state.h"

// Events are built with designated initializers naming only the fields of
// their kind; the others keep their defaults on purpose. GCC warns there.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace quorne {

namespace {

bool contains(const UidList& list, int uid) {
  return std::find(list.begin(), list.end(), uid) != list.end();
}

}  // namespace

// All checks come before the first change, so a refused play leaves energy, hand and event queue
// as they were. After that the order is pay, leave the hand, resolve the card, clear away the
// dead, then look for a winner.
bool GameState::play_card(int p, int hand_uid, int target_uid) {
  if (!can_play(p, hand_uid)) return false;
  Player& pl = players[p];
  const int pos = pl.hand_position(hand_uid);
  // The index is copied out because erase_at below removes the hand entry it comes from.
  const CardIndex card = pl.hand[std::size_t(pos)].card;
  // For a card that needs no target, target_uid is not checked; it is still passed on to the
  // effect and the Play event.
  if (needs_target(card) && !contains(valid_spell_targets(p, card), target_uid)) return false;
  const Card& c = CardDB::card(card);

  pl.energy -= c.cost;
  pl.hand.erase_at(std::size_t(pos));
  if (record_events)
    _push(Event{.kind = EventKind::Play, .player = p, .hand_uid = hand_uid, .card = card,
                .target = target_uid});
  switch (c.type) {
    case CardType::Minion: {
      // The pointer refers to a slot on the board. The battlecry may move or remove minions, so
      // m->uid is passed by value and m is not used afterwards.
      Entity* m = _summon(p, card, -1);
      // can_play kept a place on the board, so the minion exists.
      if (m && c.battlecry.present()) _resolve_effect(c.battlecry, p, m->uid, target_uid);
      break;
    }
    case CardType::Enchantment: _place_enchant(p, card); break;
    case CardType::Spell:
      // The spell reaches the graveyard only after it resolved.
      _resolve_effect(c.spell, p, pl.hero.uid, target_uid);
      pl.graveyard.push_back(card);
      break;
  }
  // Deathrattles can still hurt a hero, so the winner is decided after the deaths.
  _resolve_deaths();
  _check_game_over();
  return true;
}

// Removal waits for _resolve_deaths, so a defender that is killed still strikes back. A 3/2
// attacking a 2/3 leaves both at health 0, and both leave the board in the same pass. Since
// _damage does not touch the boards, a and d stay valid until then.
bool GameState::attack(int attacker_uid, int defender_uid) {
  if (!_running()) return false;
  if (!contains(valid_attack_targets(attacker_uid), defender_uid)) return false;
  Entity* a = get_entity(attacker_uid);
  Entity* d = get_entity(defender_uid);
  --a->attacks_left;
  if (record_events)
    _push(Event{.kind = EventKind::Attack, .attacker = attacker_uid, .defender = defender_uid});
  // Both amounts are read before either is dealt; heroes do not strike back.
  const int dealt = a->attack;
  const int returned = d->is_hero ? 0 : d->attack;
  _damage(*d, dealt);
  if (!d->is_hero && returned > 0) _damage(*a, returned);
  _resolve_deaths();
  _check_game_over();
  return true;
}

// Shared by played, resurrected and effect-made minions; it runs no battlecry, which play_card
// does itself. The returned pointer is good until the board next changes.
Entity* GameState::_summon(int p, CardIndex card, int position) {
  Player& pl = players[p];
  // Tested before _next_uid, so a summon lost to a full board uses up no uid.
  if (pl.board.size() >= std::size_t(MAX_BOARD)) return nullptr;
  const Card& c = CardDB::card(card);
  Entity m;
  m.uid = _next_uid();
  m.owner = p;
  m.card = card;
  m.attack = c.attack;
  m.health = m.max_health = c.health;
  m.taunt = c.has_keyword(Keyword::Taunt);
  m.charge = c.has_keyword(Keyword::Charge);
  m.shield = c.has_keyword(Keyword::DivineShield);
  m.sleeping = true;
  m.attacks_left = 1;
  // A negative position, or one past the end, means the right end. With three minions on the
  // board, -1 and 5 both become 3, while 1 puts the newcomer second from the left.
  int i = position;
  if (i < 0 || i > int(pl.board.size())) i = int(pl.board.size());
  pl.board.insert_at(std::size_t(i), m);
  if (record_events)
    _push(Event{.kind = EventKind::Summon, .player = p, .uid = m.uid, .card = card, .index = i});
  // Runs after the insertion, so the newcomer receives the auras already in play and the others
  // receive its own.
  _recompute_auras();
  return &pl.board[std::size_t(i)];
}

void GameState::_place_enchant(int p, CardIndex card) {
  Player& pl = players[p];
  if (pl.enchants.size() >= std::size_t(MAX_ENCHANTS)) return;
  Entity e;
  e.uid = _next_uid();
  e.owner = p;
  e.card = card;
  e.is_enchant = true;
  // Health is just a marker here: 1 keeps the enchantment in play, and Destroy sets it to 0 so
  // that _resolve_deaths removes it. _damage and _heal ignore enchantments.
  e.health = e.max_health = 1;
  pl.enchants.push_back(e);
  if (record_events) _push(Event{.kind = EventKind::Enchant, .player = p, .uid = e.uid, .card = card});
  _recompute_auras();
}

void GameState::_trigger_permanents(int p, bool turn_start) {
  Player& pl = players[p];
  // Sources that arrive during the pass do not act in it.
  FixedVec<int, MAX_ENCHANTS + MAX_BOARD> sources;
  // Uids are stored instead of pointers because an effect may shift or remove entries.
  // Enchantments act before minions, both in board order.
  for (const Entity& e : pl.enchants) sources.push_back(e.uid);
  for (const Entity& m : pl.board) sources.push_back(m.uid);
  for (int uid : sources) {
    // An earlier source in this pass may have ended the match; the rest then do not act.
    if (is_over()) return;
    const Entity* s = pl.find_enchant(uid);
    const bool enchant = s != nullptr;
    if (!s) s = pl.find_minion(uid);
    // A source removed by an earlier one is found in neither list and loses its trigger.
    if (!s || s->health <= 0) continue;
    const Card& c = CardDB::card(s->card);
    const Effect& effect = turn_start ? c.turn_start : c.turn_end;
    if (!effect.present()) continue;
    if (record_events)
      _push(Event{.kind = enchant ? EventKind::EnchantTrigger : EventKind::MinionTrigger,
                  .player = p, .uid = uid, .card = s->card});
    _resolve_effect(effect, p, uid, -1);
    _resolve_deaths();
    _check_game_over();
  }
}

// Works by difference: aura_atk and aura_hp hold the share a minion already has, and just the
// change to the new share is applied. Buffs and damage therefore survive, and a repeated call with
// nothing changed does nothing and queues no event. Auras reach their owner's side alone.
void GameState::_recompute_auras() {
  for (Player& pl : players) {
    int base_atk = 0, base_hp = 0;
    for (const Entity& e : pl.enchants) {
      const Card& c = CardDB::card(e.card);
      if (c.aura) {
        base_atk += c.aura->attack;
        base_hp += c.aura->health;
      }
    }
    // The auras of living minions, summed once; each minion then leaves
    // out its own.
    int board_atk = 0, board_hp = 0;
    // Minions at health 0 may still be on the board while deaths are being resolved; their auras
    // no longer count.
    for (const Entity& m : pl.board) {
      const Card& c = CardDB::card(m.card);
      if (c.aura && m.health > 0) {
        board_atk += c.aura->attack;
        board_hp += c.aura->health;
      }
    }
    for (Entity& m : pl.board) {
      const Card& c = CardDB::card(m.card);
      int want_atk = base_atk + board_atk;
      int want_hp = base_hp + board_hp;
      // With two +1/+1 aura minions and one plain minion, board_atk is 2: the plain one gets 2 and
      // each aura minion gets 1, from the other.
      if (c.aura && m.health > 0) {
        want_atk -= c.aura->attack;
        want_hp -= c.aura->health;
      }
      const int da = want_atk - m.aura_atk;
      const int dh = want_hp - m.aura_hp;
      if (da == 0 && dh == 0) continue;
      m.aura_atk = want_atk;
      m.aura_hp = want_hp;
      m.attack = std::max(0, m.attack + da);
      // Take a 2/2 with a +0/+2 aura, damaged to 1 of 4. Losing the aura gives a maximum of 2 and
      // a health of max(1, 1 - 2) = 1. The health test below keeps a minion already at 0 from
      // being lifted back to 1.
      m.max_health = std::max(1, m.max_health + dh);
      // Losing an aura never kills: health stops at 1.
      if (m.health > 0) m.health = std::max(1, m.health + dh);
      if (record_events)
        _push(Event{.kind = EventKind::Aura, .uid = m.uid, .attack = da, .health = dh});
    }
  }
}

// Returns uids, not pointers, so the caller can look each one up again while the boards change.
// The order of the list is the order in which the effect is applied. owner must be 0 or 1, as it
// indexes players directly.
UidList GameState::_effect_targets(const Effect& e, int owner, int source_uid, int chosen_uid) {
  UidList out;
  const Player& own = players[owner];
  const Player& opp = players[1 - owner];
  switch (e.target) {
    case TargetKind::None: break;
    case TargetKind::Chosen:
      if (get_entity(chosen_uid)) out.push_back(chosen_uid);
      break;
    // The hero is entry 0 of the pool and counts like one minion: against three minions the draw
    // is over 0..3.
    case TargetKind::RandomEnemy: {
      UidList pool;
      pool.push_back(opp.hero.uid);
      for (const Entity& m : opp.board) pool.push_back(m.uid);
      out.push_back(pool[std::size_t(_rng.range(0, int64_t(pool.size()) - 1))]);
      break;
    }
    case TargetKind::EnemyHero: out.push_back(opp.hero.uid); break;
    case TargetKind::OwnHero: out.push_back(own.hero.uid); break;
    case TargetKind::AllEnemyMinions:
      for (const Entity& m : opp.board) out.push_back(m.uid);
      break;
    // A spell passes its hero's uid as source, so for spells no minion is left out here or in
    // OwnMinions.
    case TargetKind::AllOtherMinions:
      for (const Player& pl : players)
        for (const Entity& m : pl.board)
          if (m.uid != source_uid) out.push_back(m.uid);
      break;
    case TargetKind::AllMinions:
      for (const Player& pl : players)
        for (const Entity& m : pl.board) out.push_back(m.uid);
      break;
    case TargetKind::AllEnemies:
      out.push_back(opp.hero.uid);
      for (const Entity& m : opp.board) out.push_back(m.uid);
      break;
    case TargetKind::OwnMinions:
      for (const Entity& m : own.board)
        if (m.uid != source_uid) out.push_back(m.uid);
      break;
    case TargetKind::AllEnemyEnchants:
      for (const Entity& en : opp.enchants) out.push_back(en.uid);
      break;
    case TargetKind::RandomEnemyEnchant:
      // No enchantment: no target and no draw from the generator.
      if (!opp.enchants.empty())
        out.push_back(opp.enchants[std::size_t(_rng.range(0, int64_t(opp.enchants.size()) - 1))].uid);
      break;
  }
  return out;
}

// Applies one effect without removing the dead; callers run _resolve_deaths, or are that function
// and pick them up in its next pass. Targets are fixed once at the start, and the Fx event
// precedes the events of the results.
void GameState::_resolve_effect(const Effect& e, int owner, int source_uid, int chosen_uid) {
  const UidList targets = _effect_targets(e, owner, source_uid, chosen_uid);
  if (record_events) {
    Event fx{.kind = EventKind::Fx, .player = owner, .source = source_uid, .fx = e.fx};
    fx.uids.assign(targets.begin(), targets.end());
    _push(std::move(fx));
  }
  Player& own = players[owner];
  switch (e.kind) {
    case EffectKind::None: break;
    case EffectKind::Damage:
      for (int uid : targets)
        if (Entity* t = get_entity(uid)) _damage(*t, e.amount);
      break;
    case EffectKind::Heal:
      for (int uid : targets)
        if (Entity* t = get_entity(uid)) _heal(*t, e.amount);
      break;
    case EffectKind::Buff:
      for (int uid : targets) {
        Entity* t = get_entity(uid);
        if (!t) continue;
        t->attack += e.attack;
        t->health += e.health;
        t->max_health += e.health;
        if (record_events)
          _push(Event{.kind = EventKind::Buff, .uid = uid, .attack = e.attack, .health = e.health});
      }
      break;
    case EffectKind::Draw: {
      int n = e.amount;
      // The number of cards is settled before the first draw. With amount 1 and a bonus of 1 from
      // 5 cards, a graveyard of 4 gives one draw and a graveyard of 5 gives two.
      if (e.bonus_grave && int(own.graveyard.size()) >= e.bonus_grave->min) n += e.bonus_grave->amount;
      for (int k = 0; k < n; ++k) _draw(owner);
      break;
    }
    case EffectKind::GraveBuff: {
      // Guards the division below. With per 3, max 2 and 10 cards in the graveyard, 10 / 3 is 3,
      // capped to 2, for +2/+2. A max of 0 means no cap.
      if (e.per <= 0) break;
      int k = int(own.graveyard.size()) / e.per;
      if (e.max > 0) k = std::min(k, e.max);
      Entity* s = get_entity(source_uid);
      if (!s || k <= 0) break;
      s->attack += k;
      s->health += k;
      s->max_health += k;
      if (record_events)
        _push(Event{.kind = EventKind::Buff, .uid = source_uid, .attack = k, .health = k});
      break;
    }
    case EffectKind::Resurrect: {
      const int max_cost = e.max_cost.value_or(99);
      // Holds graveyard positions, not cards, in one byte each, so GRAVEYARD_CAPACITY must not
      // exceed 256. A card that lies there twice has two chances.
      FixedVec<uint8_t, GRAVEYARD_CAPACITY> candidates;
      for (std::size_t i = 0; i < own.graveyard.size(); ++i) {
        const Card& c = CardDB::card(own.graveyard[i]);
        if (c.type == CardType::Minion && c.cost <= max_cost) candidates.push_back(uint8_t(i));
      }
      // Decided before the draw and the erase: with a full board the card stays in the graveyard
      // and the generator does not advance.
      if (candidates.empty() || own.board.size() >= std::size_t(MAX_BOARD)) break;
      const std::size_t pick = candidates[std::size_t(_rng.range(0, int64_t(candidates.size()) - 1))];
      const CardIndex card = own.graveyard[pick];
      own.graveyard.erase_at(pick);
      if (record_events) _push(Event{.kind = EventKind::Resurrect, .player = owner, .card = card});
      // Not marked summoned: it goes back to the graveyard when it dies.
      _summon(owner, card, -1);
      break;
    }
    case EffectKind::RecallSpell:
      // Searches from the newest card down and takes the first spell. A spell being played is not
      // in the graveyard yet, so it cannot recall itself. Leaving the loop straight after the
      // erase keeps i from being used on the shortened list.
      for (std::size_t i = own.graveyard.size(); i-- > 0;) {
        const CardIndex card = own.graveyard[i];
        if (CardDB::card(card).type != CardType::Spell) continue;
        own.graveyard.erase_at(i);
        if (record_events) _push(Event{.kind = EventKind::Recall, .player = owner, .card = card});
        _add_to_hand(owner, card);
        break;
      }
      break;
    case EffectKind::PurgeDeck: {
      const int victim = e.side == DeckSide::Own ? owner : 1 - owner;
      Player& v = players[victim];
      const int lo = e.min_cost;
      const int hi = e.max_cost.value_or(99);
      Event ev{.kind = EventKind::Purge, .player = victim};
      Deck kept;
      // Bottom to top, so the graveyard receives them in deck order.
      for (CardIndex card : v.deck) {
        const int cost = CardDB::card(card).cost;
        // Both ends are inclusive, so a range of 2 to 3 removes cards costing 2 or 3 and keeps
        // those costing 1 or 4.
        if (cost >= lo && cost <= hi) {
          v.graveyard.push_back(card);
          if (record_events) ev.cards.push_back(card);
        } else {
          kept.push_back(card);
        }
      }
      v.deck = kept;
      if (record_events) _push(std::move(ev));
      break;
    }
    case EffectKind::Destroy:
      for (int uid : targets) {
        Entity* t = get_entity(uid);
        if (!t || t->is_hero) continue;
        // Written directly instead of through _damage, so a divine shield does not help. This also
        // works on enchantments, which _damage skips.
        t->health = 0;
        if (record_events) _push(Event{.kind = EventKind::Destroy, .uid = uid});
      }
      break;
    case EffectKind::Summon: {
      // Deathrattles set index to the place of the dead minion. Starting from 1 with a count of 2,
      // the new minions land at 1 and 2, left to right; -1 appends each.
      int pos = e.index >= 0 ? e.index : -1;
      for (int k = 0; k < e.count; ++k) {
        Entity* m = _summon(owner, e.card, pos);
        if (!m) continue;  // a full board loses the summon
        m->summoned = true;
        if (pos != -1) ++pos;
      }
      break;
    }
  }
}

void GameState::_damage(Entity& t, int amount) {
  // A hit of 0 or less does nothing, so it does not break a divine shield.
  if (amount <= 0 || t.is_enchant) return;
  // The shield absorbs the whole hit whatever its size: 7 damage removes the shield and leaves
  // health untouched.
  if (t.shield) {
    t.shield = false;
    if (record_events) _push(Event{.kind = EventKind::ShieldPop, .uid = t.uid});
    return;
  }
  if (t.is_hero && t.owner == inferno) {
    // The Inferno hero keeps its health; the damage becomes the score.
    inferno_damage += amount;
    if (record_events)
      _push(Event{.kind = EventKind::Damage, .uid = t.uid, .amount = amount, .hero = true,
                  .inferno = inferno_damage});
    return;
  }
  // Health may fall below 0. Nothing is removed here, so references to the entity remain usable by
  // the caller.
  t.health -= amount;
  if (record_events)
    _push(Event{.kind = EventKind::Damage, .uid = t.uid, .amount = amount, .hero = t.is_hero});
}

void GameState::_heal(Entity& t, int amount) {
  if (amount <= 0 || t.is_enchant) return;
  if (t.is_hero && t.owner == inferno) {
    // Healing lowers the score, but not below 0: a score of 5 healed by 8 becomes 0. The event
    // still carries the full 8 as its amount.
    inferno_damage = std::max(0, inferno_damage - amount);
    if (record_events)
      _push(Event{.kind = EventKind::Heal, .uid = t.uid, .amount = amount, .inferno = inferno_damage});
    return;
  }
  // No upper limit: healing may rise above the maximum health.
  t.health += amount;
  if (record_events) _push(Event{.kind = EventKind::Heal, .uid = t.uid, .amount = amount});
}

// Each pass removes everything dead on both sides, then runs the deathrattles; what those kill is
// handled by the next pass. The loop ends when no minion is dead, or after ten passes.
void GameState::_resolve_deaths() {
  struct Dead {
    Entity minion;
    int position;
  };
  for (int pass = 0; pass < 10; ++pass) {
    // Full copies with their positions from before any removal, since the deathrattle step needs
    // both after the minions have left the board.
    FixedVec<Dead, 2 * MAX_BOARD> dead;
    for (const Player& pl : players)
      for (std::size_t i = 0; i < pl.board.size(); ++i)
        if (pl.board[i].health <= 0) dead.push_back(Dead{pl.board[i], int(i)});

    bool enchant_left = false;
    for (int p = 0; p < 2; ++p) {
      Player& pl = players[p];
      // The index advances just for survivors, because erase_at moves the next enchantment into
      // the freed slot.
      for (std::size_t i = 0; i < pl.enchants.size();) {
        const Entity en = pl.enchants[i];
        if (en.health > 0) {
          ++i;
          continue;
        }
        pl.enchants.erase_at(i);
        pl.graveyard.push_back(en.card);
        enchant_left = true;
        if (record_events)
          _push(Event{.kind = EventKind::EnchantDestroyed, .player = p, .uid = en.uid,
                      .card = en.card});
      }
    }
    if (enchant_left) _recompute_auras();
    if (dead.empty()) return;

    for (const Dead& d : dead) {
      Player& pl = players[d.minion.owner];
      // Looked up again by uid, because earlier removals in this loop may have shifted the minion
      // from its recorded position.
      pl.board.erase_at(std::size_t(pl.board_position(d.minion.uid)));
      if (!d.minion.summoned && !CardDB::card(d.minion.card).token) pl.graveyard.push_back(d.minion.card);
      if (record_events)
        _push(Event{.kind = EventKind::Death, .player = d.minion.owner, .uid = d.minion.uid,
                    .card = d.minion.card});
    }
    _recompute_auras();
    // Runs once all the dead are gone and auras are updated, so their places are free and they
    // cannot be hit again. Player 0's minions go first, each side from left to right.
    for (const Dead& d : dead) {
      const Card& c = CardDB::card(d.minion.card);
      if (!c.deathrattle.present()) continue;
      // What it summons takes the dead minion's place.
      Effect copy = c.deathrattle;
      // If B and C die from a board of A B C, their positions are 1 and 2 and one minion remains.
      // B's summon goes to 1; C's then goes to min(2, 2) = 2, or to 1 if B summoned nothing. The
      // copy keeps the shared card data unchanged.
      copy.index = std::min(d.position, int(players[d.minion.owner].board.size()));
      _resolve_effect(copy, d.minion.owner, d.minion.uid, -1);
    }
  }
}

}  // namespace quorne
