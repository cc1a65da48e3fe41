#pragma once
#include <cstdint>

namespace quorne {

// PCG32 (XSH-RR, 64-bit state, 32-bit output), the published reference
// generator. Every copy of the program that plays, replays or verifies a
// match draws from this one algorithm with this one seeding, so a match
// recorded on one machine replays identically on every other.
class Pcg32 {
 public:
  Pcg32() { seed(0); }
  explicit Pcg32(int64_t s) { seed(s); }

  // Seeds from a 64-bit integer with sequence 54. A seed below 0 seeds
  // unpredictably (a 64-bit value from std::random_device).
  void seed(int64_t s);

  // The next 32-bit output.
  uint32_t next();

  // Uniform integer in [a, b], both ends included, by rejection; a range of
  // one value still takes one draw. Requires a <= b.
  int64_t range(int64_t a, int64_t b);

  // Uniform real in [0, 1): one draw divided by 2^32.
  double real();

  uint64_t state() const { return _state; }
  uint64_t inc() const { return _inc; }
  bool operator==(const Pcg32&) const = default;

 private:
  void seed_exact(uint64_t s);
  uint64_t _state = 0;
  uint64_t _inc = 0;
};

}  // namespace quorne
