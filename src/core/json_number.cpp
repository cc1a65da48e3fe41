/*
 * Turns one JSON number into an integer, or into nothing when it has no faithful value in range.
 * The public readers share number_to_int64, which splits on the stored number type and sends reals
 * to real_to_int64; they differ only in whether a fraction is accepted and in the final range.
 */
#include "core/json_number.h"

#include <cmath>
#include <limits>

namespace quorne {

namespace {

// 2^63 as a double is exact; every double strictly below it and at or above
// -2^63 fits in int64_t after truncation.
constexpr double TWO_63 = 9223372036854775808.0;

std::optional<int64_t> real_to_int64(double d, bool exact) {
  if (!std::isfinite(d)) return std::nullopt;
  double t = std::trunc(d);
  if (exact && t != d) return std::nullopt;
  // The upper bound is exclusive because 2^63 is one more than INT64_MAX, while -2^63 is exactly
  // INT64_MIN and passes.
  if (t < -TWO_63 || t >= TWO_63) return std::nullopt;
  return static_cast<int64_t>(t);
}

std::optional<int64_t> number_to_int64(const nlohmann::json& v, bool exact) {
  switch (v.type()) {
    case nlohmann::json::value_t::number_integer:
      return v.get<int64_t>();
    case nlohmann::json::value_t::number_unsigned: {
      uint64_t u = v.get<uint64_t>();
      if (u > uint64_t(std::numeric_limits<int64_t>::max())) return std::nullopt;
      return static_cast<int64_t>(u);
    }
    case nlohmann::json::value_t::number_float:
      return real_to_int64(v.get<double>(), exact);
    default:
      return std::nullopt;
  }
}

}  // namespace

std::optional<int64_t> JsonNumber::to_int64(const nlohmann::json& v) {
  return number_to_int64(v, false);
}

std::optional<int> JsonNumber::to_int(const nlohmann::json& v) {
  auto w = number_to_int64(v, false);
  if (!w || *w < std::numeric_limits<int>::min() || *w > std::numeric_limits<int>::max())
    return std::nullopt;
  return static_cast<int>(*w);
}

std::optional<int64_t> JsonNumber::exact_int64(const nlohmann::json& v) {
  return number_to_int64(v, true);
}

}  // namespace quorne
