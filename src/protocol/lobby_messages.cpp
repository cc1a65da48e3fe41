/*
 * Copies the fields of lobby messages into plain structs. A bad field does not stop a reader, so
 * check the MessageReader's ok() before acting on the result; relay() likewise leaves testing
 * `kind` to is_relay_method().
 */
#include "protocol/lobby_messages.h"

#include <algorithm>

namespace quorne::protocol {

bool LobbyMessages::is_relay_method(std::string_view kind) {
  return std::find(RELAY_METHODS.begin(), RELAY_METHODS.end(), kind) != RELAY_METHODS.end();
}

Hello LobbyMessages::hello(MessageReader& r) {
  Hello h;
  h.version = r.integer("version", 0);
  h.game_version = r.text("game_version");
  h.lang = r.text("lang");
  h.token = r.text("token");
  h.name = r.text("name");
  h.avatar = r.integer("avatar", 1);
  return h;
}

SetProfile LobbyMessages::set_profile(MessageReader& r) {
  SetProfile p;
  p.name = r.text("name");
  p.avatar = r.integer("avatar", 1);
  return p;
}

Relay LobbyMessages::relay(MessageReader& r) {
  Relay m;
  m.kind = r.text("kind");
  // Without a usable list, args stays an empty array.
  if (const auto* args = r.array("args")) m.args = *args;
  return m;
}

}  // namespace quorne::protocol
