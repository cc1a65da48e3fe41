#pragma once
#include <optional>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/card_db.h"

namespace quorne {

// The kinds of change a match reports, in the order of the event table.
enum class EventKind : uint8_t {
  TurnStart,
  MulliganOffer,
  DrawChoice,
  Chosen,
  KeepHand,
  Mulligan,
  Draw,
  Burn,
  Fatigue,
  Discard,
  Play,
  Summon,
  Enchant,
  Attack,
  Fx,
  Damage,
  Heal,
  ShieldPop,
  Buff,
  Aura,
  Destroy,
  EnchantTrigger,
  MinionTrigger,
  Resurrect,
  Recall,
  Purge,
  EnchantDestroyed,
  Death,
  TurnEnd,
  GameOver,
};
constexpr int EVENT_KIND_COUNT = 30;

// The record's "t": "turn_start", "mulligan_offer", ...
std::string_view event_kind_key(EventKind kind);
std::optional<EventKind> event_kind_from_key(std::string_view key);

// One queued change. A typed value: the hot path never builds JSON. Each
// kind uses the fields its record has (see to_json); the others keep their
// defaults.
struct Event {
  EventKind kind = EventKind::TurnStart;
  int player = -1;
  int uid = -1;
  int hand_uid = -1;
  CardIndex card = NO_CARD;  // "card_id"
  int amount = 0;
  int index = -1;
  int to_bottom = 0;
  int turn = 0;
  int target = -1;
  int attacker = -1;
  int defender = -1;
  int source = -1;
  int attack = 0;
  int health = 0;
  int winner = -1;
  bool hero = false;
  int inferno = -1;  // the new Inferno score; -1 when the event has none
  std::string_view fx;  // "fx" events: a name from the catalogue, or ""
  std::vector<int> uids;  // "hand_uids" (mulligan), "targets" (fx)
  std::vector<CardIndex> cards;  // "options" (draw_choice), "cards" (mulligan, purge)

  std::string_view t() const { return event_kind_key(kind); }
  std::string_view card_id() const { return card_key(card); }
  bool operator==(const Event&) const = default;
};

// The event record: "t" first, then the fields of its kind in table order;
// card identifiers as texts.
nlohmann::ordered_json to_json(const Event& e);
// Reads an event record defensively (reals become integers, missing fields
// keep defaults); nullopt when "t" is missing or unknown.
std::optional<Event> event_from_json(const nlohmann::json& j);
std::optional<Event> event_from_json(const nlohmann::ordered_json& j);

}  // namespace quorne
