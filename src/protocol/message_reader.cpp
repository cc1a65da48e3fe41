/*
 * Reads typed fields from one JSON message, first looking at the raw member to note a mismatch,
 * then returning its value or a default. The message is held by reference and must outlive the
 * reader.
 */
#include "protocol/message_reader.h"

#include "core/json_read.h"

namespace quorne::protocol {

using nlohmann::json;

std::string MessageReader::type() const { return JsonRead::text(_m, "t"); }

const json* MessageReader::any(const char* key) const { return JsonRead::field(_m, key); }

void MessageReader::wrong(const char* key) {
  // Later mismatches are ignored, so the order of reads decides which field is named.
  if (_wrong.empty()) _wrong = key;
}

std::string MessageReader::text(const char* key, const std::string& fallback) {
  const json* v = any(key);
  if (v && !v->is_string()) wrong(key);
  return JsonRead::text(_m, key, fallback);
}

bool MessageReader::boolean(const char* key, bool fallback) {
  const json* v = any(key);
  if (v && !v->is_boolean()) wrong(key);
  return JsonRead::boolean(_m, key, fallback);
}

int64_t MessageReader::int64(const char* key, int64_t fallback, int64_t lo, int64_t hi) {
  const json* v = any(key);
  if (!v) return fallback;
  auto n = JsonRead::number(*v);
  // Bounds are inclusive, and a number outside them yields the fallback, not the nearest bound.
  if (!n || *n < lo || *n > hi) {
    wrong(key);
    return fallback;
  }
  return *n;
}

int MessageReader::integer(const char* key, int fallback, int lo, int hi) {
  // The cast loses nothing: the bounds and the fallback are all ints.
  return static_cast<int>(int64(key, fallback, lo, hi));
}

const json* MessageReader::array(const char* key) {
  const json* v = any(key);
  if (v && !v->is_array()) wrong(key);
  return JsonRead::array(_m, key);
}

const json* MessageReader::object(const char* key) {
  const json* v = any(key);
  if (v && !v->is_object()) wrong(key);
  return JsonRead::object(_m, key);
}

}  // namespace quorne::protocol
