#pragma once
#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

namespace quorne {

// The kinds of action a player can make. End is the computer opponent's
// "end", which the caller turns into EndTurn before applying or recording.
enum class ActionType : uint8_t {
  None,  // an empty or unreadable action record
  Play,
  Attack,
  Choose,
  Discard,
  Mulligan,
  Keep,
  EndTurn,
  Concede,
  End,
};

// The record's "type": "play", ..., "end"; "" for None.
std::string_view action_type_key(ActionType type);
ActionType action_type_from_key(std::string_view key);  // None when unknown

// One action, typed. The acting player is given beside it.
struct Action {
  ActionType type = ActionType::None;
  int hand_uid = -1;  // play, discard
  int target = -1;    // play: target uid, -1 = none
  int attacker = -1;  // attack
  int defender = -1;  // attack
  int index = -1;     // choose

  static Action play(int hand_uid, int target = -1) { return {ActionType::Play, hand_uid, target}; }
  static Action attack_with(int attacker, int defender) {
    return {ActionType::Attack, -1, -1, attacker, defender};
  }
  static Action choose(int index) { return {ActionType::Choose, -1, -1, -1, -1, index}; }
  static Action discard(int hand_uid) { return {ActionType::Discard, hand_uid}; }
  static Action mulligan() { return {ActionType::Mulligan}; }
  static Action keep() { return {ActionType::Keep}; }
  static Action end_turn() { return {ActionType::EndTurn}; }
  static Action concede() { return {ActionType::Concede}; }
  static Action end() { return {ActionType::End}; }

  bool empty() const { return type == ActionType::None; }
  bool operator==(const Action&) const = default;
};

// The action record, keys in table order: {"type":"play","hand_uid":105,"target":-1}.
// None gives an empty object.
nlohmann::ordered_json to_json(const Action& a);
// Reads an action record defensively: numbers may be reals (truncated to
// integers), missing fields keep -1; an unknown or missing "type" gives an
// action of type None.
Action action_from_json(const nlohmann::json& j);
Action action_from_json(const nlohmann::ordered_json& j);

}  // namespace quorne
