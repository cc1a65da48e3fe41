#pragma once
#include <cmath>
#include <cstdint>
#include <limits>

#include <nlohmann/json.hpp>

namespace quorne {

// Defensive reading of the rules' JSON records (events, actions, bonus).
// Works for nlohmann::json and nlohmann::ordered_json alike.
class JsonFields {
 public:
  // A JSON number as an int: reals (JSON readers often produce them) are
  // truncated, out-of-range values clamped (never a cast that overflows);
  // anything that is not a finite number gives the fallback.
  template <class J>
  static int to_int(const J& v, int fallback) {
    constexpr int MAX = std::numeric_limits<int>::max();
    constexpr int MIN = std::numeric_limits<int>::min();
    if (v.is_number_unsigned()) {
      auto u = v.template get<uint64_t>();
      return u > uint64_t(MAX) ? MAX : int(u);
    }
    if (v.is_number_integer()) {
      auto i = v.template get<int64_t>();
      return i > MAX ? MAX : i < MIN ? MIN : int(i);
    }
    if (v.is_number_float()) {
      double d = v.template get<double>();
      if (!std::isfinite(d)) return fallback;
      d = std::trunc(d);
      return d > MAX ? MAX : d < MIN ? MIN : int(d);
    }
    return fallback;
  }

  // Field `key` of object j as an int, or the fallback when absent.
  template <class J>
  static int read_int(const J& j, const char* key, int fallback) {
    if (!j.is_object()) return fallback;
    auto it = j.find(key);
    return it == j.end() ? fallback : to_int(*it, fallback);
  }

  template <class J>
  static bool read_bool(const J& j, const char* key, bool fallback) {
    if (!j.is_object()) return fallback;
    auto it = j.find(key);
    return it != j.end() && it->is_boolean() ? it->template get<bool>() : fallback;
  }
};

}  // namespace quorne
