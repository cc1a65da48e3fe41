#pragma once
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace quorne::protocol {

// One message of the wire: a JSON object written compactly on one line.
class WireJson {
 public:
  enum class Error { None, Malformed, TooDeep, NotObject };

  struct Parsed {
    nlohmann::json value;  // an object when `error` is None, null otherwise
    Error error = Error::Malformed;
    bool ok() const { return error == Error::None; }
  };

  // A line (without its line feed) as a message. The nesting is checked by
  // a first pass that builds nothing, so a line of a million brackets costs
  // one scan and no recursion. Invalid UTF-8 is malformed.
  static Parsed parse(std::string_view line);

  // The message as compact JSON and a line feed. Text that is not valid
  // UTF-8 is written with replacement characters rather than throwing.
  static std::string encode(const nlohmann::json& message);
};

}  // namespace quorne::protocol
