/*
 * Turns match events into JSON records and back. One table, fields(), lists for each kind the
 * fields its record carries; to_json walks that list to write and event_from_json_impl walks the
 * same list to read, so both directions agree on which fields a kind has. A kind travels as the
 * text at its place in EVENT_KEYS and a card as its identifier text. The reader gives nothing
 * without a known "t", but for a known kind it puts up with missing fields and ignores keys
 * outside the kind's list.
 */
#include "core/event.h"

#include "core/json_fields.h"
#include "core/json_read.h"

#include <span>

namespace quorne {

namespace {

// Indexed by the value of EventKind, so the order must match the enum: DrawChoice is the third
// enumerator, value 2, and EVENT_KEYS[2] is "draw_choice". A new kind needs its key at the same
// place here, a larger EVENT_KIND_COUNT and a case in fields().
constexpr std::array<std::string_view, EVENT_KIND_COUNT> EVENT_KEYS = {
    "turn_start", "mulligan_offer", "draw_choice", "chosen",     "keep_hand",
    "mulligan",   "draw",           "burn",        "fatigue",    "discard",
    "play",       "summon",         "enchant",     "attack",     "fx",
    "damage",     "heal",           "shield_pop",  "buff",       "aura",
    "destroy",    "enchant_trigger", "minion_trigger", "resurrect", "recall",
    "purge",      "enchant_destroyed", "death",    "turn_end",   "game_over",
};

// The fields of the records, so that writing and reading share one table.
enum class F : uint8_t {
  // An entry names a JSON field, not a member of Event: Options and Cards both land in
  // Event::cards, HandUids and Targets both in Event::uids. No kind lists both entries of such a
  // pair, so neither overwrites the other.
  Player, Turn, Options, CardId, Index, ToBottom, HandUids, Cards, Uid, Amount, HandUid,
  Target, Attacker, Defender, Fx, Source, Targets, Hero, Inferno, Attack, Health, Winner,
};

// Gives each field list one static array of its own, so the returned span stays valid after the
// call; a local array would leave it dangling.
template <F... Fs>
std::span<const F> list() {
  static constexpr F FIELDS[] = {Fs...};
  return FIELDS;
}

// The order inside a list is the order of the keys in the written record, after "t".
std::span<const F> fields(EventKind k) {
  switch (k) {
    case EventKind::TurnStart: return list<F::Player, F::Turn>();
    case EventKind::MulliganOffer: return list<F::Player>();
    case EventKind::DrawChoice: return list<F::Player, F::Options>();
    case EventKind::Chosen: return list<F::Player, F::CardId, F::Index, F::ToBottom>();
    case EventKind::KeepHand: return list<F::Player>();
    case EventKind::Mulligan: return list<F::Player, F::HandUids, F::Cards>();
    case EventKind::Draw: return list<F::Player, F::Uid, F::CardId>();
    case EventKind::Burn: return list<F::Player, F::CardId>();
    case EventKind::Fatigue: return list<F::Player, F::Amount>();
    case EventKind::Discard: return list<F::Player, F::HandUid, F::CardId>();
    case EventKind::Play: return list<F::Player, F::HandUid, F::CardId, F::Target>();
    case EventKind::Summon: return list<F::Player, F::Uid, F::CardId, F::Index>();
    case EventKind::Enchant: return list<F::Player, F::Uid, F::CardId>();
    case EventKind::Attack: return list<F::Attacker, F::Defender>();
    case EventKind::Fx: return list<F::Fx, F::Player, F::Source, F::Targets>();
    case EventKind::Damage: return list<F::Uid, F::Amount, F::Hero, F::Inferno>();
    case EventKind::Heal: return list<F::Uid, F::Amount, F::Inferno>();
    case EventKind::ShieldPop: return list<F::Uid>();
    case EventKind::Buff: return list<F::Uid, F::Attack, F::Health>();
    case EventKind::Aura: return list<F::Uid, F::Attack, F::Health>();
    case EventKind::Destroy: return list<F::Uid>();
    case EventKind::EnchantTrigger: return list<F::Uid, F::CardId, F::Player>();
    case EventKind::MinionTrigger: return list<F::Uid, F::CardId, F::Player>();
    case EventKind::Resurrect: return list<F::Player, F::CardId>();
    case EventKind::Recall: return list<F::Player, F::CardId>();
    case EventKind::Purge: return list<F::Player, F::Cards>();
    case EventKind::EnchantDestroyed: return list<F::Uid, F::CardId, F::Player>();
    case EventKind::Death: return list<F::Uid, F::CardId, F::Player>();
    case EventKind::TurnEnd: return list<F::Player>();
    case EventKind::GameOver: return list<F::Winner>();
  }
  // Every enumerator returns above, so this is for a value cast from outside the enum; the empty
  // list then makes a record with nothing but "t".
  return {};
}

// The fx names of the catalogue; an "fx" event read back refers to one of
// them so that its text outlives the JSON it came from.
constexpr std::array<std::string_view, 9> FX_NAMES = {
    "arrow", "heal", "summon", "dragon_fire", "lightning", "buff", "draw", "fireball", "frost",
};

// Returns the table's own view, not the argument; a name that is not in the table comes back as
// empty text.
std::string_view intern_fx(std::string_view s) {
  for (std::string_view f : FX_NAMES)
    if (f == s) return f;
  return {};
}

// A template, like the readers below, because json and ordered_json are distinct types and both
// are accepted.
template <class J>
int read_int(const J& j, const char* key, int fallback) {
  return JsonFields::read_int(j, key, fallback);
}

template <class J>
CardIndex read_card(const J& j, const char* key) {
  // A missing key and a value that is not text both end as NO_CARD.
  auto it = j.find(key);
  if (it == j.end() || !it->is_string()) return NO_CARD;
  return card_index(JsonRead::as_text_ref(*it));
}

template <class J>
std::vector<CardIndex> read_cards(const J& j, const char* key) {
  std::vector<CardIndex> out;
  auto it = j.find(key);
  if (it == j.end() || !it->is_array()) return out;
  // An entry that is not text still takes a place as NO_CARD, so the positions match the array:
  // ["x", 5] gives two entries, the second NO_CARD.
  for (const auto& v : *it)
    out.push_back(v.is_string() ? card_index(JsonRead::as_text_ref(v)) : NO_CARD);
  return out;
}

template <class J>
std::vector<int> read_ints(const J& j, const char* key) {
  std::vector<int> out;
  auto it = j.find(key);
  if (it == j.end() || !it->is_array()) return out;
  for (const auto& v : *it) out.push_back(JsonFields::to_int(v, -1));
  return out;
}

nlohmann::ordered_json card_list(const std::vector<CardIndex>& cards) {
  auto a = nlohmann::ordered_json::array();
  for (CardIndex c : cards) a.push_back(std::string(card_key(c)));
  return a;
}

template <class J>
std::optional<Event> event_from_json_impl(const J& j) {
  if (!j.is_object()) return std::nullopt;
  auto t = j.find("t");
  if (t == j.end() || !t->is_string()) return std::nullopt;
  auto kind = event_kind_from_key(JsonRead::as_text_ref(*t));
  if (!kind) return std::nullopt;
  Event e;
  // Set before the loop, because the kind picks which fields are read.
  e.kind = *kind;
  for (F f : fields(e.kind)) {
    switch (f) {
      // The member's default serves as the fallback, so a record without "player" keeps -1.
      case F::Player: e.player = read_int(j, "player", e.player); break;
      case F::Turn: e.turn = read_int(j, "turn", e.turn); break;
      case F::Options: e.cards = read_cards(j, "options"); break;
      case F::CardId: e.card = read_card(j, "card_id"); break;
      case F::Index: e.index = read_int(j, "index", e.index); break;
      case F::ToBottom: e.to_bottom = read_int(j, "to_bottom", e.to_bottom); break;
      case F::HandUids: e.uids = read_ints(j, "hand_uids"); break;
      case F::Cards: e.cards = read_cards(j, "cards"); break;
      case F::Uid: e.uid = read_int(j, "uid", e.uid); break;
      case F::Amount: e.amount = read_int(j, "amount", e.amount); break;
      case F::HandUid: e.hand_uid = read_int(j, "hand_uid", e.hand_uid); break;
      case F::Target: e.target = read_int(j, "target", e.target); break;
      case F::Attacker: e.attacker = read_int(j, "attacker", e.attacker); break;
      case F::Defender: e.defender = read_int(j, "defender", e.defender); break;
      case F::Fx: {
        auto it = j.find("fx");
        // When "fx" is absent or not text, e.fx keeps its empty default.
        if (it != j.end() && it->is_string())
          e.fx = intern_fx(JsonRead::as_text_ref(*it));
        break;
      }
      case F::Source: e.source = read_int(j, "source", e.source); break;
      case F::Targets: e.uids = read_ints(j, "targets"); break;
      case F::Hero: {
        e.hero = JsonFields::read_bool(j, "hero", false);
        break;
      }
      // to_json leaves this key out for a negative score, and the fallback of -1 restores exactly
      // that state.
      case F::Inferno: e.inferno = read_int(j, "inferno", -1); break;
      case F::Attack: e.attack = read_int(j, "attack", e.attack); break;
      case F::Health: e.health = read_int(j, "health", e.health); break;
      case F::Winner: e.winner = read_int(j, "winner", e.winner); break;
    }
  }
  return e;
}

}  // namespace

std::string_view event_kind_key(EventKind kind) {
  // The kind may have been cast from a number, hence the bounds check; past the table the result
  // is empty text.
  auto i = std::size_t(kind);
  return i < EVENT_KEYS.size() ? EVENT_KEYS[i] : std::string_view{};
}

std::optional<EventKind> event_kind_from_key(std::string_view key) {
  for (std::size_t i = 0; i < EVENT_KEYS.size(); ++i)
    if (EVENT_KEYS[i] == key) return EventKind(i);
  return std::nullopt;
}

nlohmann::ordered_json to_json(const Event& e) {
  nlohmann::ordered_json j;
  // ordered_json keeps insertion order, so "t" written first stays first.
  j["t"] = std::string(e.t());
  for (F f : fields(e.kind)) {
    switch (f) {
      case F::Player: j["player"] = e.player; break;
      case F::Turn: j["turn"] = e.turn; break;
      case F::Options: j["options"] = card_list(e.cards); break;
      case F::CardId: j["card_id"] = std::string(e.card_id()); break;
      case F::Index: j["index"] = e.index; break;
      case F::ToBottom: j["to_bottom"] = e.to_bottom; break;
      case F::HandUids: j["hand_uids"] = e.uids; break;
      case F::Cards: j["cards"] = card_list(e.cards); break;
      case F::Uid: j["uid"] = e.uid; break;
      case F::Amount: j["amount"] = e.amount; break;
      case F::HandUid: j["hand_uid"] = e.hand_uid; break;
      case F::Target: j["target"] = e.target; break;
      case F::Attacker: j["attacker"] = e.attacker; break;
      case F::Defender: j["defender"] = e.defender; break;
      case F::Fx: j["fx"] = std::string(e.fx); break;
      case F::Source: j["source"] = e.source; break;
      case F::Targets: j["targets"] = e.uids; break;
      case F::Hero: j["hero"] = e.hero; break;
      case F::Inferno:
        // Only the Inferno hero's damage and healing carry the score.
        if (e.inferno >= 0) j["inferno"] = e.inferno;
        break;
      case F::Attack: j["attack"] = e.attack; break;
      case F::Health: j["health"] = e.health; break;
      case F::Winner: j["winner"] = e.winner; break;
    }
  }
  return j;
}

// Thin wrappers that instantiate the shared reader for each JSON type.
std::optional<Event> event_from_json(const nlohmann::json& j) { return event_from_json_impl(j); }
std::optional<Event> event_from_json(const nlohmann::ordered_json& j) { return event_from_json_impl(j); }

}  // namespace quorne
