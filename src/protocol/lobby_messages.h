#pragma once
#include <array>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "protocol/message_reader.h"

namespace quorne::protocol {

// The lobby messages whose fields the server reads, as values. Each reader
// takes the fields through a MessageReader, so a field of the wrong type is
// left at its default and named by `reader.wrong_field()`.
struct Hello {
  int version = 0;
  std::string game_version;
  std::string lang;
  std::string token;
  std::string name;
  int avatar = 1;
};

struct SetProfile {
  std::string name;
  int avatar = 1;
};

struct Relay {
  std::string kind;
  nlohmann::json args = nlohmann::json::array();
};

class LobbyMessages {
 public:
  static constexpr int PROTOCOL_VERSION = 1;
  // The remote calls of a match that may travel through the relay.
  static constexpr std::array<std::string_view, 8> RELAY_METHODS = {
      "_hello", "_start", "_request", "_apply", "_reject", "_chat", "_version_mismatch", "_rematch"};

  static bool is_relay_method(std::string_view kind);

  static Hello hello(MessageReader& r);
  static SetProfile set_profile(MessageReader& r);
  static Relay relay(MessageReader& r);
};

}  // namespace quorne::protocol
