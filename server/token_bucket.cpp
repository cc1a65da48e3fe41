/*
 * Refills by elapsed time, capped at the burst, then spends one whole token; a clock stepping back
 * adds nothing.
 */
#include "server/token_bucket.h"

#include <algorithm>

namespace quorne::lobby {

bool TokenBucket::take(int64_t now_ms) {
  if (_last_ms >= 0 && now_ms > _last_ms) {
    _tokens = std::min(_burst, _tokens + double(now_ms - _last_ms) * _rate / 1000.0);
  }
  if (_last_ms < 0 || now_ms > _last_ms) _last_ms = now_ms;
  if (_tokens < 1.0) return false;
  _tokens -= 1.0;
  return true;
}

}  // namespace quorne::lobby
