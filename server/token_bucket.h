#pragma once
#include <cstdint>

namespace quorne::lobby {

// A bucket of `burst` tokens refilled at `rate` tokens per second; each
// message takes one. Time is given by the caller in milliseconds of a
// monotonic clock, so tests can drive it.
class TokenBucket {
 public:
  TokenBucket(double burst, double rate_per_second) : _burst(burst), _rate(rate_per_second), _tokens(burst) {}

  // Takes a token at `now_ms`; false when none is left.
  bool take(int64_t now_ms);

 private:
  double _burst;
  double _rate;
  double _tokens;
  int64_t _last_ms = -1;
};

}  // namespace quorne::lobby
