#pragma once
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "core/json_number.h"

namespace quorne {

// Reading fields out of JSON that came from outside: a file, a server or a
// peer. nlohmann's `value(key, T)` and `get<T>()` throw on a field of the
// wrong type, and a thrown exception inside a coroutine or a slot is lost or
// ends the process, so outside data is read only through here. Every reader
// takes the field's default, which it returns when the value is absent, of
// another type, or (for numbers) outside the field's range.
//
// The readers accept any object (nlohmann::json and ordered_json alike) and
// anything that is not an object reads as an empty one.
class JsonRead {
 public:
  // Any JSON number as a 64-bit integer through JsonNumber's rules; nothing
  // for another type.
  template <class J>
  static std::optional<int64_t> number(const J& v) {
    if (!v.is_number()) return std::nullopt;
    if constexpr (std::is_same_v<J, nlohmann::json>) {
      return JsonNumber::to_int64(v);
    } else {
      return JsonNumber::to_int64(nlohmann::json(v));  // a lone number: a cheap copy
    }
  }

  // The member `key` of `j`, or nullptr when `j` is not an object or has none.
  template <class J>
  static const J* field(const J& j, const char* key) {
    if (!j.is_object()) return nullptr;
    auto it = j.find(key);
    return it == j.end() ? nullptr : &*it;
  }

  // The member `key`, or a null value when `j` is not an object or has
  // none: for handing a field on to a reader of its own.
  template <class J>
  static const J& member(const J& j, const char* key) {
    static const J null_value;
    const J* v = field(j, key);
    return v ? *v : null_value;
  }

  template <class J>
  static std::string text(const J& j, const char* key, const std::string& fallback = {}) {
    const J* v = field(j, key);
    return v && v->is_string() ? v->template get_ref<const std::string&>() : fallback;
  }

  template <class J>
  static bool boolean(const J& j, const char* key, bool fallback = false) {
    const J* v = field(j, key);
    return v ? as_boolean(*v, fallback) : fallback;
  }

  // An integer field: integers, and reals truncated toward zero (JSON writers
  // often turn every number into a real). A value outside [lo, hi], a real
  // that is not finite, text or anything else gives the fallback, never a
  // clamped or undefined cast: an out-of-range count or id is not a smaller one.
  template <class J>
  static int64_t int64(const J& j, const char* key, int64_t fallback = 0,
                       int64_t lo = std::numeric_limits<int64_t>::min(),
                       int64_t hi = std::numeric_limits<int64_t>::max()) {
    const J* v = field(j, key);
    return v ? as_int64(*v, fallback, lo, hi) : fallback;
  }

  template <class J>
  static int integer(const J& j, const char* key, int fallback = 0,
                     int lo = std::numeric_limits<int>::min(),
                     int hi = std::numeric_limits<int>::max()) {
    return static_cast<int>(int64(j, key, fallback, lo, hi));
  }

  // A finite real (integers accepted); anything else gives the fallback.
  template <class J>
  static double real(const J& j, const char* key, double fallback = 0.0) {
    const J* v = field(j, key);
    return v ? as_real(*v, fallback) : fallback;
  }

  // The member as an object or an array, or nullptr for any other type; the
  // caller reads it further with these same readers.
  template <class J>
  static const J* object(const J& j, const char* key) {
    const J* v = field(j, key);
    return v && v->is_object() ? v : nullptr;
  }

  template <class J>
  static const J* array(const J& j, const char* key) {
    const J* v = field(j, key);
    return v && v->is_array() ? v : nullptr;
  }

  // Copies of the member when it has the type, else an empty object / array:
  // for callers that keep the value.
  template <class J>
  static J object_or_empty(const J& j, const char* key) {
    const J* v = object(j, key);
    return v ? *v : J::object();
  }

  template <class J>
  static J array_or_empty(const J& j, const char* key) {
    const J* v = array(j, key);
    return v ? *v : J::array();
  }

  // Element readers for arrays and lone values (a list of ids, say).
  // as_text_ref: the text in place, or an empty one, for record readers
  // that look a key up and keep nothing.
  template <class J>
  static const std::string& as_text_ref(const J& v) {
    static const std::string empty;
    return v.is_string() ? v.template get_ref<const std::string&>() : empty;
  }

  template <class J>
  static std::string as_text(const J& v, const std::string& fallback = {}) {
    return v.is_string() ? v.template get_ref<const std::string&>() : fallback;
  }

  template <class J>
  static bool as_boolean(const J& v, bool fallback = false) {
    return v.is_boolean() ? v.template get<bool>() : fallback;
  }

  template <class J>
  static double as_real(const J& v, double fallback = 0.0) {
    if (!v.is_number()) return fallback;
    const double d = v.template get<double>();
    return std::isfinite(d) ? d : fallback;
  }

  template <class J>
  static int64_t as_int64(const J& v, int64_t fallback = 0,
                          int64_t lo = std::numeric_limits<int64_t>::min(),
                          int64_t hi = std::numeric_limits<int64_t>::max()) {
    auto n = number(v);
    return n && *n >= lo && *n <= hi ? *n : fallback;
  }

  template <class J>
  static int as_int(const J& v, int fallback = 0, int lo = std::numeric_limits<int>::min(),
                    int hi = std::numeric_limits<int>::max()) {
    return static_cast<int>(as_int64(v, fallback, lo, hi));
  }
};

}  // namespace quorne
