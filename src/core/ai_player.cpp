/*
 * Chooses the computer opponent's next action from a game state it does not change. A pending
 * choice is answered first; higher levels then hand over to AISearch, while lower ones try lethal
 * damage, the best card, the best attack and finally the end of the turn, with some random moves
 * at level 0. The scoring functions depend only on the state and the card data, and randomness
 * comes from the instance's generator, whose order of draws must stay fixed for replays. One call
 * yields one action, so the caller applies it and asks again with the new state.
 */
#include "core/ai_player.h"

#include <algorithm>
#include <array>
#include <limits>

#include "core/ai_search.h"
#include "core/loc.h"

namespace quorne {

namespace {

// The position is the level number, so the order has to agree with level_bonus, where 3 and 4
// carry the extra bonuses. An entry left out would compile and give an empty name.
constexpr std::array<std::string_view, AI_LEVEL_COUNT> LEVEL_NAMES = {
    Loc::key("Apprenti"), Loc::key("Chevalier"), Loc::key("Seigneur de guerre"),
    Loc::key("Challenger"), Loc::key("Inferno")};

const Card& card_of(const HandCard& hc) { return CardDB::card(hc.card); }

bool is_chosen_damage_spell(const Card& c) {
  return c.type == CardType::Spell && c.spell.kind == EffectKind::Damage &&
         c.spell.target == TargetKind::Chosen;
}

bool has_taunt_minion(const Player& pl) {
  for (const Entity& m : pl.board)
    if (m.taunt) return true;
  return false;
}

bool graveyard_has_type(const Player& pl, CardType type) {
  for (CardIndex c : pl.graveyard)
    if (CardDB::card(c).type == type) return true;
  return false;
}

bool graveyard_has_minion_up_to(const Player& pl, int max_cost) {
  for (CardIndex c : pl.graveyard) {
    const Card& card = CardDB::card(c);
    if (card.type == CardType::Minion && card.cost <= max_cost) return true;
  }
  return false;
}

// The minion's bonus from a grave_buff battlecry, as the rules would give it.
int grave_buff_bonus(const Player& pl, const Effect& e) {
  // Guards the division below. With 7 cards in the graveyard and per 3 the bonus is 2; a max of 1
  // would cut it to 1, while a max of 0 means no cap.
  if (e.per <= 0) return 0;
  int k = int(pl.graveyard.size()) / e.per;
  if (e.max > 0) k = std::min(k, e.max);
  return k;
}

double minion_play_score(const GameState& gs, int me, const Card& c) {
  const Player& own = gs.me(me);
  // Cost weighs most, so dearer minions tend to come first: a 3-cost 3/4 without a battlecry
  // scores 10 + 12 + 3 + 4 = 29.
  double s = 10.0 + 4.0 * c.cost + c.attack + c.health;
  const Effect& bc = c.battlecry;
  if (bc.kind == EffectKind::Damage &&
      (bc.target == TargetKind::AllOtherMinions || bc.target == TargetKind::AllEnemyMinions)) {
    s += 0.7 * AIPlayer::area(gs, me, bc.amount, bc.target == TargetKind::AllOtherMinions, false);
  } else if (bc.kind == EffectKind::Buff && bc.target == TargetKind::OwnMinions) {
    s += 4.0 * double(own.board.size());
  } else if (bc.kind == EffectKind::Destroy) {
    if (!gs.opponent(me).enchants.empty())
      s += 0.8 * AIPlayer::threat(gs, me);
    else
      s -= 4.0;
  } else if (bc.kind == EffectKind::GraveBuff) {
    s += 3.0 * grave_buff_bonus(own, bc);
  } else if (bc.kind == EffectKind::RecallSpell) {
    if (graveyard_has_type(own, CardType::Spell)) s += 4.0;
  }
  if (c.has_keyword(Keyword::Ongoing)) s += 4.0;
  return s;
}

double enchant_play_score(const GameState& gs, int me, const Card& c) {
  double s = 12.0 + 4.0 * c.cost;
  if (c.aura) {
    // The - 6 belongs to the aura clause.
    s = s + 3.0 * double(gs.me(me).board.size()) * (c.aura->attack + c.aura->health) - 6.0;
  }
  return s;
}

// The friendly minion a chosen-target buff goes to: a later minion takes
// over when its value, plus 5 if it can attack now, beats the current
// pick's plain value.
const Entity* buff_pick(const Player& own) {
  const Entity* pick = nullptr;
  for (const Entity& m : own.board) {
    if (!pick) {
      pick = &m;
      continue;
    }
    // The 5 counts only for the challenger, so of two equal minions that can both attack the later
    // one wins.
    double v = AIPlayer::minion_value(m) + (m.can_attack() ? 5.0 : 0.0);
    if (v > AIPlayer::minion_value(*pick)) pick = &m;
  }
  return pick;
}

// A score left at 0 means the spell is not worth casting now, and best_play then skips it. Only
// the target of the returned action matters, because score_play builds the final action around it.
AIPlayer::Scored spell_play_score(const GameState& gs, int me, const Card& c) {
  const Player& own = gs.me(me);
  const Player& opp = gs.opponent(me);
  const Effect& e = c.spell;
  const int n = int(own.board.size());
  AIPlayer::Scored r;
  switch (e.kind) {
    case EffectKind::Destroy: {
      if (e.target == TargetKind::Chosen) {
        // Highest cost; the earliest placed among equals.
        const Entity* best = nullptr;
        for (const Entity& en : opp.enchants)
          if (!best || CardDB::card(en.card).cost > CardDB::card(best->card).cost) best = &en;
        if (best) {
          r.score = 14.0 + 4.0 * CardDB::card(best->card).cost;
          r.action.target = best->uid;
        }
      } else if (!opp.enchants.empty()) {
        r.score = 8.0 + AIPlayer::threat(gs, me);
      }
      break;
    }
    case EffectKind::Damage:
      if (e.target == TargetKind::Chosen) return AIPlayer::best_damage_target(gs, me, e.amount);
      r.score = AIPlayer::area(gs, me, e.amount, e.target == TargetKind::AllMinions,
                               e.target == TargetKind::AllEnemies);
      break;
    case EffectKind::Heal: {
      int missing = own.hero.max_health - own.hero.health;
      // For the seat named in gs.inferno, missing health is replaced by the smaller of
      // inferno_damage and the heal amount: 7 and 5 give 5, which just passes the threshold below
      // and scores 17.
      if (gs.inferno == me) missing = std::min(gs.inferno_damage, e.amount);
      if (missing >= 5) {
        r.score = 12.0 + missing;
        r.action.target = own.hero.uid;
      }
      break;
    }
    case EffectKind::Buff:
      if (e.target == TargetKind::OwnMinions) {
        if (n >= 2) r.score = 10.0 + 5.0 * n;
      } else if (e.target == TargetKind::Chosen) {
        const Entity* pick = buff_pick(own);
        r.score = 22.0 + (pick ? pick->attack : 0);
        r.action.target = pick ? pick->uid : 0;
      }
      break;
    case EffectKind::Summon: {
      int room = MAX_BOARD - n;
      // Summons beyond the free places earn nothing: one free place and a count of 3 score 12 + 6
      // = 18.
      if (room > 0) r.score = 12.0 + 6.0 * std::min(room, e.count);
      break;
    }
    case EffectKind::Draw:
      if (own.hand.size() <= 5) r.score = 18.0;
      break;
    case EffectKind::Resurrect: {
      // Without a max_cost only minions of cost 0 qualify, and the score then stays at its base of
      // 14.
      int max_cost = e.max_cost.value_or(0);
      if (n < MAX_BOARD && graveyard_has_minion_up_to(own, max_cost))
        r.score = 14.0 + 2.0 * max_cost;
      break;
    }
    case EffectKind::PurgeDeck:
      if (e.side == DeckSide::Enemy) {
        // Purging the enemy deck pays per card that would be hit, so three cards at or above
        // min_cost score 18 and none leaves the spell in hand.
        int hits = 0;
        for (CardIndex ci : opp.deck)
          if (CardDB::card(ci).cost >= e.min_cost) ++hits;
        if (hits > 0) r.score = 6.0 + 4.0 * hits;
      } else if (gs.turn_number >= 8) {
        r.score = 8.0;
      }
      break;
    default:
      break;
  }
  return r;
}

}  // namespace

// The seed -1 requests the unpredictable start; repeatable seeds are 0 or more.
AIPlayer::AIPlayer(int me_, int difficulty_) : me(me_), difficulty(difficulty_), _rng(-1) {}

AIPlayer::AIPlayer(int me_, int difficulty_, int64_t seed)
    : me(me_), difficulty(difficulty_), _rng(seed) {}

// The clamp happens on each read because difficulty is a public field that can be set at any time:
// 9 acts as level 4 and -3 as level 0.
int AIPlayer::level() const { return std::clamp(difficulty, 0, AI_LEVEL_COUNT - 1); }

Bonus AIPlayer::challenger_bonus(int ai_index) {
  Bonus b;
  b.present = true;
  b.player = ai_index;
  b.health = 5;
  b.cards = 1;
  return b;
}

Bonus AIPlayer::level_bonus(int level, int ai_index) {
  if (level == 3) return challenger_bonus(ai_index);
  if (level == 4) return inferno_bonus(ai_index);
  return {};
}

Bonus AIPlayer::inferno_bonus(int ai_index) {
  Bonus b;
  b.present = true;
  b.player = ai_index;
  b.health = 0;
  b.cards = 1;
  b.inferno = true;
  return b;
}

std::string_view AIPlayer::level_name(int level) {
  if (level < 0 || level >= AI_LEVEL_COUNT) return "";
  return LEVEL_NAMES[level];
}

// A 4/3 minion with taunt and shield is worth 6 + 3 + 2 + 4 = 15.
double AIPlayer::minion_value(const Entity& m) {
  double v = 1.5 * m.attack + m.health;
  if (m.taunt) v += 2.0;
  if (m.shield) v += m.attack;
  return v;
}

// Damage counts only up to each minion's remaining health. Two points against an unshielded 3/2
// and 2/5 deal 4 and kill the first, worth 6.5, so the result is 3 x 6.5 + 2 x 4 = 27.5.
double AIPlayer::area(const GameState& gs, int me, int amount, bool hits_own, bool hits_hero) {
  const Player& opp = gs.opponent(me);
  double killed = 0.0;
  double dmg = 0.0;
  for (const Entity& m : opp.board) {
    // A shielded minion adds neither damage nor a kill, and shielded minions of its own side are
    // likewise not counted as losses.
    if (m.shield) continue;
    dmg += std::min(amount, m.health);
    if (m.health <= amount) killed += minion_value(m);
  }
  double lost = 0.0;
  if (hits_own) {
    for (const Entity& m : gs.me(me).board)
      if (!m.shield && m.health <= amount) lost += minion_value(m);
  }
  if (hits_hero) {
    dmg += amount;
    // Killing the hero outweighs whatever is lost on the own board, so this returns before the
    // losses are subtracted.
    if (opp.hero.health <= amount) return 999.0;
  }
  double s = 3.0 * killed + 2.0 * dmg - 3.0 * lost;
  // Without a kill, less than 4 total damage is treated as a wasted card and gives 0.
  if (s > 0.0 && (killed > 0.0 || dmg >= 4.0)) return s;
  return 0.0;
}

double AIPlayer::threat(const GameState& gs, int me) {
  double t = 0.0;
  for (const Entity& en : gs.opponent(me).enchants) t += 6.0 + 3.0 * CardDB::card(en.card).cost;
  return t;
}

// The pointers refer into the board of gs, so the list is usable only while that state stays alive
// and unchanged.
AIPlayer::ReadyList AIPlayer::ready_minions(const GameState& gs, int me) {
  ReadyList ready;
  for (const Entity& m : gs.me(me).board) {
    if (!m.can_attack()) continue;
    // Stable insertion: after every minion of equal or higher attack.
    size_t pos = ready.size();
    while (pos > 0 && ready[pos - 1]->attack < m.attack) --pos;
    ready.insert_at(pos, &m);
  }
  return ready;
}

Action AIPlayer::lethal_check(const GameState& gs, int me) {
  const Player& own = gs.me(me);
  const Player& opp = gs.opponent(me);
  // One enemy taunt minion ends the check, damage spells included, and leaves the turn to
  // best_play and best_attack.
  if (has_taunt_minion(opp)) return {};
  ReadyList ready = ready_minions(gs, me);
  int total = 0;
  for (const Entity* m : ready) total += m->attack;
  int burn = 0;
  // Energy is spent in hand order on each damage spell that still fits. With 5 energy and spells
  // costing 3, 3 and 2, the first and the last are counted.
  int budget = own.energy;
  for (const HandCard& hc : own.hand) {
    const Card& c = card_of(hc);
    if (is_chosen_damage_spell(c) && c.cost <= budget) {
      burn += c.spell.amount;
      budget -= c.cost;
    }
  }
  const int opp_health = opp.hero.health;
  // The test for total > 0 guarantees that ready[0] exists. Only the first blow is returned; later
  // calls find the hero's health reduced and carry on.
  if (total >= opp_health && total > 0) return Action::attack_with(ready[0]->uid, opp.hero.uid);
  // Spells go first when attacks alone fall short: against 8 health with 5 attack and 3 burn the
  // spell is cast, and the next call sees 5 against 5 and attacks.
  if (burn > 0 && total + burn >= opp_health) {
    for (const HandCard& hc : own.hand)
      if (is_chosen_damage_spell(card_of(hc)) && gs.can_play(me, hc.uid))
        return Action::play(hc.uid, opp.hero.uid);
  }
  return {};
}

AIPlayer::Scored AIPlayer::best_damage_target(const GameState& gs, int me, int amount) {
  const Player& opp = gs.opponent(me);
  Scored best;
  for (const Entity& m : opp.board) {
    // Only minions the spell would kill are candidates; a shield or one health point too many
    // leaves them out. With no kill at all the score stays 0 and the spell is kept.
    if (m.shield || m.health > amount) continue;
    double s = 10.0 + 3.0 * minion_value(m);
    if (s > best.score) {
      best.score = s;
      best.action.target = m.uid;
    }
  }
  // The hero is a target only when the damage is lethal, and then replaces any minion found above.
  if (opp.hero.health <= amount) {
    best.score = 999.0;
    best.action.target = opp.hero.uid;
  }
  return best;
}

AIPlayer::Scored AIPlayer::score_play(const GameState& gs, int me, const HandCard& hc) {
  const Card& c = card_of(hc);
  Scored r;
  switch (c.type) {
    case CardType::Minion:
      r.score = minion_play_score(gs, me, c);
      break;
    case CardType::Enchantment:
      r.score = enchant_play_score(gs, me, c);
      break;
    case CardType::Spell:
      r = spell_play_score(gs, me, c);
      break;
  }
  // Minions and enchantments have left the target at -1, so only a spell's choice is carried over
  // here.
  r.action = Action::play(hc.uid, r.action.target);
  return r;
}

Action AIPlayer::best_play(const GameState& gs, int me) {
  Scored best;  // starts at 0: only a score above 0 is played
  for (const HandCard& hc : gs.me(me).hand) {
    if (!gs.can_play(me, hc.uid)) continue;
    Scored s = score_play(gs, me, hc);
    // The strict comparison keeps the earlier card in hand when scores are equal.
    if (s.score > best.score) best = s;
  }
  return best.score > 0.0 ? best.action : Action{};
}

// The attackers are not compared with each other: the strongest ready minion that has a target
// acts, and the others get their turn in later calls.
Action AIPlayer::best_attack(const GameState& gs, int me) {
  for (const Entity* a : ready_minions(gs, me)) {
    UidList targets = gs.valid_attack_targets(a->uid);
    if (targets.empty()) continue;
    // Starting at minus infinity lets even a negative score win, so a minion with only poor
    // targets still attacks rather than staying idle.
    double best = -std::numeric_limits<double>::infinity();
    int best_uid = -1;
    for (int uid : targets) {
      const Entity* t = gs.get_entity(uid);
      if (!t) continue;
      double s;
      if (t->is_hero) {
        s = 4.0 + 0.5 * a->attack;
      } else {
        // Take a 3/2 attacker and an unshielded 2/3 target: both die, giving 2 x 6 - 1.5 x 6.5 =
        // 2.25, while the hero scores 4 + 1.5 = 5.5 and is attacked instead. Had the attacker
        // survived, the kill would score 20.
        bool kills = t->health <= a->attack && !t->shield;
        bool dies = a->health <= t->attack && !a->shield;
        if (kills && !dies)
          s = 8.0 + 2.0 * minion_value(*t);
        else if (kills)
          s = 2.0 * minion_value(*t) - 1.5 * minion_value(*a);
        else if (t->shield)
          s = dies ? -5.0 : 3.0;
        else
          s = -10.0 + 0.5 * a->attack;
        // Removing a minion with 4 or more attack is worth extra even in an even trade.
        if (kills && t->attack >= 4) s += 6.0;
      }
      if (s > best) {
        best = s;
        best_uid = uid;
      }
    }
    return Action::attack_with(a->uid, best_uid);
  }
  return {};
}

double AIPlayer::choice_score(const GameState& gs, int me, CardIndex card) {
  const Player& own = gs.me(me);
  const Player& opp = gs.opponent(me);
  const Card& c = CardDB::card(card);
  const int energy = own.energy;
  // A card that can be paid now gains from its cost, one that cannot is marked down per missing
  // energy. With 5 energy, cost 3 starts at 16 and cost 7 at 7 - 4 = 3.
  double s = c.cost <= energy ? 10.0 + 2.0 * c.cost : c.cost - 2.0 * (c.cost - energy);
  switch (c.type) {
    case CardType::Minion:
      s = s + c.attack + c.health;
      if (own.board.empty()) s += 3.0;
      if (c.has_keyword(Keyword::Taunt) && own.hero.health <= 12) s += 5.0;
      if (!opp.enchants.empty() && c.battlecry.kind == EffectKind::Destroy) s += 6.0;
      break;
    case CardType::Enchantment:
      // A third enchantment is discouraged, as the first two are what the bonus aims at.
      s += own.enchants.size() < 2 ? 4.0 : -8.0;
      break;
    case CardType::Spell: {
      const Effect& e = c.spell;
      switch (e.kind) {
        case EffectKind::Damage:
          for (const Entity& m : opp.board)
            if (m.health <= e.amount) s += 4.0;
          break;
        case EffectKind::Heal:
          if (own.hero.max_health - own.hero.health >= 8) s += 8.0;
          break;
        case EffectKind::Buff:
          s += own.board.empty() ? -6.0 : 4.0;
          break;
        case EffectKind::Summon:
          s += own.board.size() < 5 ? 5.0 : -4.0;
          break;
        case EffectKind::Destroy:
          s += opp.enchants.empty() ? -8.0 : 8.0;
          break;
        case EffectKind::Resurrect:
          s += graveyard_has_minion_up_to(own, e.max_cost.value_or(0)) ? 4.0 : -6.0;
          break;
        case EffectKind::Draw:
          if (own.hand.size() <= 4) s += 4.0;
          break;
        default:
          break;
      }
      break;
    }
  }
  return s;
}

int AIPlayer::best_choice(const GameState& gs, int me) {
  const auto& options = gs.pending_choice.options;
  int best = 0;
  double best_score = -std::numeric_limits<double>::infinity();
  for (size_t i = 0; i < options.size(); ++i) {
    double s = choice_score(gs, me, options[i]);
    // Equal scores keep the lowest index, which replays depend on; an empty list would yield 0.
    if (s > best_score) {
      best_score = s;
      best = int(i);
    }
  }
  return best;
}

Action AIPlayer::_random_action(const GameState& gs) {
  // Every target is drawn as the list is built, also for options that end
  // up not chosen: the verifier repeats exactly these draws.
  FixedVec<Action, MAX_HAND + MAX_BOARD> options;
  const Player& own = gs.me(me);
  for (const HandCard& hc : own.hand) {
    if (!gs.can_play(me, hc.uid)) continue;
    int target = -1;
    if (GameState::needs_target(hc.card)) {
      UidList targets = gs.valid_spell_targets(me, hc.card);
      if (targets.empty()) continue;  // can_play rules this out
      target = targets[size_t(_rng.range(0, int64_t(targets.size()) - 1))];
    }
    // Each hand card and each minion adds at most one option, which is what the list's capacity of
    // MAX_HAND + MAX_BOARD relies on.
    options.push_back(Action::play(hc.uid, target));
  }
  for (const Entity& m : own.board) {
    UidList targets = gs.valid_attack_targets(m.uid);
    if (targets.empty()) continue;
    int defender = targets[size_t(_rng.range(0, int64_t(targets.size()) - 1))];
    options.push_back(Action::attack_with(m.uid, defender));
  }
  // The empty action sends next_action on to the heuristic steps instead of ending the turn.
  if (options.empty()) return {};
  return options[size_t(_rng.range(0, int64_t(options.size()) - 1))];
}

Action AIPlayer::next_action(const GameState& gs) {
  if (gs.is_over() || gs.current != me) return Action::end();
  const int lvl = level();
  const PendingChoice& pc = gs.pending_choice;
  // This must come before the search, whose candidates are only plays, attacks and the end of the
  // turn.
  if (!pc.empty()) {
    // A pending choice always belongs to the current player.
    if (pc.is_mulligan()) return Action::keep();
    if (lvl == 0) return Action::choose(int(_rng.range(0, int64_t(pc.options.size()) - 1)));
    return Action::choose(best_choice(gs, me));
  }
  if (lvl >= AI_SEARCH_LEVEL) return AISearch::search(gs, me, _rng, samples, threads);
  // The level test stands first so that level 1 draws no number here; AISearch runs its simulated
  // players at that level.
  if (lvl == 0 && _rng.real() < AI_RANDOM_RATE) {
    Action a = _random_action(gs);
    if (!a.empty()) return a;
  }
  // Level 0 skips this step and so can overlook a win on the board.
  if (lvl >= 1) {
    Action a = lethal_check(gs, me);
    if (!a.empty()) return a;
  }
  Action a = best_play(gs, me);
  if (!a.empty()) return a;
  a = best_attack(gs, me);
  if (!a.empty()) return a;
  return Action::end();
}

}  // namespace quorne
