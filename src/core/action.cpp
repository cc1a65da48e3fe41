/*
 * Converts actions to and from their JSON records through one key table indexed by ActionType.
 * Writing and reading handle the same fields for each type, so an action with only its own type's
 * fields set survives a round trip unchanged. Both JSON flavours go through one template, which
 * keeps their treatment of malformed input identical.
 */
#include "core/action.h"

#include <array>

#include "core/json_fields.h"
#include "core/json_read.h"

namespace quorne {

namespace {

// The order must match ActionType, since an index here is cast to the enum and back: "attack" sits
// at 2, as Attack does.
constexpr std::array<std::string_view, 10> ACTION_KEYS = {
    "", "play", "attack", "choose", "discard", "mulligan", "keep", "end_turn", "concede", "end",
};

template <class J>
Action action_from_json_impl(const J& j) {
  Action a;
  if (!j.is_object()) return a;
  auto t = j.find("type");
  if (t == j.end() || !t->is_string()) return a;
  // An unrecognised key becomes None here, and the switch then leaves every field at -1.
  a.type = action_type_from_key(JsonRead::as_text_ref(*t));
  switch (a.type) {
    case ActionType::Play:
      a.hand_uid = JsonFields::read_int(j, "hand_uid", -1);
      a.target = JsonFields::read_int(j, "target", -1);
      break;
    case ActionType::Attack:
      a.attacker = JsonFields::read_int(j, "attacker", -1);
      a.defender = JsonFields::read_int(j, "defender", -1);
      break;
    case ActionType::Choose: a.index = JsonFields::read_int(j, "index", -1); break;
    case ActionType::Discard: a.hand_uid = JsonFields::read_int(j, "hand_uid", -1); break;
    default: break;
  }
  return a;
}

}  // namespace

std::string_view action_type_key(ActionType type) {
  auto i = std::size_t(type);
  return i < ACTION_KEYS.size() ? ACTION_KEYS[i] : std::string_view{};
}

ActionType action_type_from_key(std::string_view key) {
  if (key.empty()) return ActionType::None;
  // Starts at 1 because slot 0 is the empty key of None, already answered above.
  for (std::size_t i = 1; i < ACTION_KEYS.size(); ++i)
    if (ACTION_KEYS[i] == key) return ActionType(i);
  return ActionType::None;
}

nlohmann::ordered_json to_json(const Action& a) {
  nlohmann::ordered_json j = nlohmann::ordered_json::object();
  if (a.type == ActionType::None) return j;
  j["type"] = std::string(action_type_key(a.type));
  switch (a.type) {
    case ActionType::Play:
      j["hand_uid"] = a.hand_uid;
      j["target"] = a.target;
      break;
    case ActionType::Attack:
      j["attacker"] = a.attacker;
      j["defender"] = a.defender;
      break;
    case ActionType::Choose: j["index"] = a.index; break;
    case ActionType::Discard: j["hand_uid"] = a.hand_uid; break;
    default: break;
  }
  return j;
}

Action action_from_json(const nlohmann::json& j) { return action_from_json_impl(j); }
Action action_from_json(const nlohmann::ordered_json& j) { return action_from_json_impl(j); }

}  // namespace quorne
