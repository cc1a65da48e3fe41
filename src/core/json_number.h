#pragma once
#include <cstdint>
#include <optional>

#include <nlohmann/json.hpp>

namespace quorne {

// Reading numbers out of JSON that came from outside (match records, peer
// relays, verifier jobs). JSON writers often turn every number into a real,
// so reals are accepted; but a real only becomes an integer when it is finite
// and inside the integer's range, otherwise it counts as missing. Casting an
// out-of-range double to an integer is undefined behaviour in C++, so every
// conversion of outside numbers goes through here.
class JsonNumber {
 public:
  // Any JSON number as a 64-bit integer: integers as they are, reals
  // truncated toward zero. Anything else (text, bool, null, 1e300, an
  // unsigned above INT64_MAX) is nothing.
  static std::optional<int64_t> to_int64(const nlohmann::json& v);

  // The same within the range of int.
  static std::optional<int> to_int(const nlohmann::json& v);

  // Stricter form for fields whose value must be an exact integer: an
  // integral real (7.0) counts, a fractional one (7.5) does not.
  static std::optional<int64_t> exact_int64(const nlohmann::json& v);
};

}  // namespace quorne
