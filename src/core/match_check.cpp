/*
 * Applies players' actions to a game, converts actions between typed, named-record and compact
 * array forms, counts match statistics and runs verifier jobs. JSON becomes an Action through
 * action_of or decode, and apply_action then plays it on the GameState and tells whether it was
 * carried out. A job file goes from verify_file to verify_text, which picks the mode, has
 * VerifierJob read the job and passes it to MatchVerifier. A job that cannot be read ends in a
 * failure result before any verification starts.
 */
#include "core/match_check.h"

#include <filesystem>
#include <fstream>
#include <string>

#include "core/card_db.h"
#include "core/json_number.h"
#include "core/json_read.h"
#include "core/match_verifier.h"
#include "core/verifier_job.h"

namespace quorne {

namespace {

using nlohmann::json;

bool valid_seat(int p) { return p == 0 || p == 1; }

// The integer at key, or `missing` when the key is absent or its value is
// not a number that fits in an int.
int int_field(const json& rec, const char* key, int missing) {
  auto it = rec.find(key);
  if (it == rec.end()) return missing;
  return JsonNumber::to_int(*it).value_or(missing);
}

// Element i of an encoded action as an integer, -1 when it is not one.
int int_element(const json& a, size_t i) { return JsonNumber::to_int(a[i]).value_or(-1); }

// A key enters the record on its first count, starting at amount, so this never adds zero entries
// for things that did not happen.
void count(StatRecord& rec, std::string_view key, int amount) {
  auto it = rec.find(key);
  if (it == rec.end())
    rec.emplace(std::string(key), amount);
  else
    it->second += amount;
}

// Both records are indexed by seat, so an event with another seat is dropped before any access.
// One play can raise several counters: a minion with Taunt and Charge adds 1 to its card id in
// plays, and 1 each to minions_played, taunt_played and charge_played in stats.
void track_play(const Event& ev, PlayerStats& stats, PlayerStats& plays) {
  if (!valid_seat(ev.player)) return;
  const Card& card = CardDB::card(ev.card);
  if (card.empty()) return;
  count(plays[ev.player], card.id, 1);
  StatRecord& s = stats[ev.player];
  switch (card.type) {
    case CardType::Minion: count(s, "minions_played", 1); break;
    case CardType::Spell: count(s, "spells_played", 1); break;
    case CardType::Enchantment: count(s, "enchants_played", 1); break;
  }
  for (Keyword k : card.keywords) {
    switch (k) {
      case Keyword::Taunt: count(s, "taunt_played", 1); break;
      case Keyword::Charge: count(s, "charge_played", 1); break;
      case Keyword::DivineShield: count(s, "shield_played", 1); break;
      case Keyword::Deathrattle: count(s, "deathrattle_played", 1); break;
      case Keyword::Battlecry:
      case Keyword::Ongoing: break;  // counted nowhere
    }
  }
}

}  // namespace

bool MatchCheck::apply_action(GameState& gs, int p, const Action& act) {
  // A seat that is not 0 or 1 can do nothing; refusing it keeps a concession
  // from such a seat from being reported as applied.
  if (gs.is_over() || !valid_seat(p)) return false;
  switch (act.type) {
    case ActionType::Play: return gs.play_card(p, act.hand_uid, act.target);
    case ActionType::Attack: {
      // The call to attack passes two uids and no seat, so ownership has to be settled here;
      // otherwise a player could attack with the opponent's entity.
      const Entity* attacker = gs.get_entity(act.attacker);
      if (!attacker || attacker->owner != p) return false;
      return gs.attack(act.attacker, act.defender);
    }
    case ActionType::Choose: return gs.choose_draw(p, act.index);
    case ActionType::Discard: return gs.discard(p, act.hand_uid);
    case ActionType::Mulligan: return gs.mulligan(p);
    case ActionType::Keep: return gs.keep_hand(p);
    case ActionType::EndTurn:
      // end_turn is not told who is acting, so this is where a player is kept from ending the
      // other's turn, or from ending their own while a choice is still open.
      if (p != gs.current || !gs.pending_choice.empty()) return false;
      gs.end_turn();
      return true;
    case ActionType::Concede: gs.concede(p); return true;
    case ActionType::None:
    case ActionType::End: return false;
  }
  return false;
}

bool MatchCheck::apply_action(GameState& gs, int p, const json& act) {
  return apply_action(gs, p, action_of(act));
}

// The layout is seat, one-letter code, then operands in the order decode reads them: seat 0
// playing hand uid 12 on target 2 gives [0,"p",12,2]. The "?" code has no case in decode, which
// answers it with a default Action.
json MatchCheck::encode(int p, const Action& act) {
  switch (act.type) {
    case ActionType::Play: return json::array({p, "p", act.hand_uid, act.target});
    case ActionType::Attack: return json::array({p, "a", act.attacker, act.defender});
    case ActionType::Choose: return json::array({p, "c", act.index});
    case ActionType::Discard: return json::array({p, "d", act.hand_uid});
    case ActionType::Mulligan: return json::array({p, "m"});
    case ActionType::Keep: return json::array({p, "k"});
    case ActionType::EndTurn: return json::array({p, "e"});
    case ActionType::Concede: return json::array({p, "x"});
    case ActionType::None:
    case ActionType::End: break;
  }
  return json::array({p, "?"});
}

// A choose record whose index is missing or unusable is encoded with 0, although action_of gives
// -1 for the same record; an explicit -1 stays -1.
json MatchCheck::encode(int p, const json& act) {
  Action a = action_of(act);
  // The typed action cannot tell a missing index from -1; the record can.
  if (a.type == ActionType::Choose) a.index = int_field(act, "index", 0);
  return encode(p, a);
}

// The seat in element 0 is not read, so the caller has to take it from the array. A short array or
// unknown code gives a default Action, but a bad operand only becomes -1 and the type is kept:
// [0,"a",5,"x"] is an attack by 5 on -1.
Action MatchCheck::decode(const json& a) {
  if (!a.is_array() || a.size() < 2 || !a[1].is_string()) return {};
  const std::string& code = JsonRead::as_text_ref(a[1]);
  if (code.size() != 1) return {};
  switch (code[0]) {
    case 'p':
      if (a.size() < 4) return {};
      return Action::play(int_element(a, 2), int_element(a, 3));
    case 'a':
      if (a.size() < 4) return {};
      return Action::attack_with(int_element(a, 2), int_element(a, 3));
    case 'c':
      if (a.size() < 3) return {};
      return Action::choose(int_element(a, 2));
    case 'd':
      if (a.size() < 3) return {};
      return Action::discard(int_element(a, 2));
    case 'm': return Action::mulligan();
    case 'k': return Action::keep();
    case 'e': return Action::end_turn();
    case 'x': return Action::concede();
    default: return {};
  }
}

// Only top-level reals are converted: 2.9 becomes 2, while 1e300 has no 64-bit value and its key
// is left out. Other values, nested ones included, are copied unchanged, and a non-object gives an
// empty object.
json MatchCheck::normalize(const json& act) {
  json out = json::object();
  if (!act.is_object()) return out;
  for (auto it = act.begin(); it != act.end(); ++it) {
    if (it.value().is_number_float()) {
      if (auto v = JsonNumber::to_int64(it.value())) out[it.key()] = *v;
    } else {
      out[it.key()] = it.value();
    }
  }
  return out;
}

// Reads just the fields that belong to the type, so stray ones have no effect. A missing or
// unusable field becomes -1 and does not reject the action here.
Action MatchCheck::action_of(const json& act) {
  if (!act.is_object()) return {};
  auto type = act.find("type");
  if (type == act.end() || !type->is_string()) return {};
  Action a;
  a.type = action_type_from_key(JsonRead::as_text_ref(*type));
  switch (a.type) {
    case ActionType::Play:
      a.hand_uid = int_field(act, "hand_uid", -1);
      a.target = int_field(act, "target", -1);
      break;
    case ActionType::Attack:
      a.attacker = int_field(act, "attacker", -1);
      a.defender = int_field(act, "defender", -1);
      break;
    case ActionType::Choose: a.index = int_field(act, "index", -1); break;
    case ActionType::Discard: a.hand_uid = int_field(act, "hand_uid", -1); break;
    default: break;
  }
  return a;
}

std::string MatchCheck::action_text(const Action& act) { return to_json(act).dump(); }

// An FNV-1a hash of the decimal seed followed by ":ai", so game seed 42 hashes the text "42:ai".
// The same game seed gives the same result on each run, and changing the text or the constants
// would change it for existing games.
int64_t MatchCheck::ai_seed(int64_t game_seed) {
  constexpr uint64_t FNV_OFFSET = 14695981039346656037ULL;
  constexpr uint64_t FNV_PRIME = 1099511628211ULL;
  uint64_t h = FNV_OFFSET;
  for (char c : std::to_string(game_seed) + ":ai") {
    h ^= uint64_t(static_cast<unsigned char>(c));
    h *= FNV_PRIME;
  }
  // Keeps the low 31 bits, so the result lies between 0 and 2147483647 and is never negative.
  return int64_t(h & 2147483647ULL);
}

void MatchCheck::track(const Event& ev, PlayerStats& stats, PlayerStats& plays) {
  switch (ev.kind) {
    case EventKind::Play: track_play(ev, stats, plays); break;
    // The source of the damage is not looked at: a hero hurt by its own side still counts for the
    // opponent. Damage to other uids is not counted.
    case EventKind::Damage:
      // The hero of player 0 is uid 1: damage to it counts for player 1.
      if (ev.uid == HERO_UIDS[0]) count(stats[1], "hero_damage", ev.amount);
      if (ev.uid == HERO_UIDS[1]) count(stats[0], "hero_damage", ev.amount);
      break;
    case EventKind::EnchantDestroyed:
      // The credit goes to the opposite seat: an event with player 0 raises the count of seat 1.
      if (valid_seat(ev.player)) count(stats[1 - ev.player], "enchants_destroyed", 1);
      break;
    default: break;
  }
}

json MatchCheck::stats_json(const PlayerStats& stats) {
  json out = json::array();
  for (const StatRecord& rec : stats) {
    // Starting from an object makes a seat without counts come out as {} and not as null.
    json r = json::object();
    for (const auto& [key, value] : rec) r[key] = value;
    out.push_back(std::move(r));
  }
  return out;
}

json MatchCheck::verify_ai(const json& job) {
  auto read = VerifierJob::read_ai(job);
  if (!read) return MatchVerifier::failure("fichier illisible");
  return MatchVerifier::verify_ai(*read);
}

json MatchCheck::verify_pvp(const json& job) {
  auto read = VerifierJob::read_pvp(job);
  if (!read) return MatchVerifier::failure("fichier illisible");
  return MatchVerifier::verify_pvp(*read);
}

json MatchCheck::verify_text(std::string_view text) {
  auto job = VerifierJob::parse(text);
  if (!job) return MatchVerifier::failure("fichier illisible");
  // A job without a mode, or with a text other than "pvp", is read as an AI match; a mode that is
  // not text is refused.
  auto mode = job->find("mode");
  bool pvp = false;
  if (mode != job->end()) {
    if (!mode->is_string()) return MatchVerifier::failure("fichier illisible");
    // The iterator points into the job, so the comparison has to happen before the job is moved
    // from below.
    pvp = JsonRead::as_text_ref(*mode) == "pvp";
  }
  // The parsed job is not needed afterwards: its lists move into the read
  // job rather than being copied.
  auto read = pvp ? VerifierJob::read_pvp(std::move(*job)) : VerifierJob::read_ai(std::move(*job));
  if (!read) return MatchVerifier::failure("fichier illisible");
  return pvp ? MatchVerifier::verify_pvp(*read) : MatchVerifier::verify_ai(*read);
}

json MatchCheck::verify_file(const std::string& path) {
  namespace fs = std::filesystem;
  // With an error code these filesystem calls report trouble through their results and do not
  // throw.
  std::error_code ec;
  if (path.empty() || !fs::exists(path, ec)) return MatchVerifier::failure("aucune partie à vérifier");
  // A directory, a device or anything else that is not a plain file is not
  // a job; nor is a file too large to be one (it is not even read).
  if (!fs::is_regular_file(path, ec)) return MatchVerifier::failure("fichier illisible");
  auto size = fs::file_size(path, ec);
  if (ec || size > VerifierJob::MAX_BYTES) return MatchVerifier::failure("fichier illisible");
  std::ifstream in(path, std::ios::binary);
  if (!in) return MatchVerifier::failure("fichier illisible");
  std::string text(size, '\0');
  in.read(text.data(), std::streamsize(size));
  // The file may have become shorter since its size was taken; cutting to the bytes really read
  // keeps trailing zero bytes out of the parser.
  text.resize(size_t(in.gcount()));
  return verify_text(text);
}

}  // namespace quorne
