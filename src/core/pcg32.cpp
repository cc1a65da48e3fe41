/*
 * Seeding and drawing both advance the state through next(), so the number and order of calls,
 * rejected draws included, decide every later value.
 */
#include "core/pcg32.h"

#include <random>

namespace quorne {

namespace {
constexpr uint64_t MULTIPLIER = 6364136223846793005ULL;
constexpr uint64_t SEQUENCE = 54;
}  // namespace

void Pcg32::seed(int64_t s) {
  if (s < 0) {
    std::random_device rd;
    uint64_t v = (uint64_t(rd()) << 32) ^ uint64_t(rd());
    seed_exact(v);
    return;
  }
  seed_exact(uint64_t(s));
}

void Pcg32::seed_exact(uint64_t s) {
  // From state 0 the first step leaves _state equal to _inc, 109; s is added before the second
  // step so that it passes through the multiplier.
  _state = 0;
  _inc = (SEQUENCE << 1) | 1;
  next();
  _state += s;
  next();
}

uint32_t Pcg32::next() {
  uint64_t old = _state;
  _state = old * MULTIPLIER + _inc;
  uint32_t x = uint32_t(((old >> 18) ^ old) >> 27);
  uint32_t rot = uint32_t(old >> 59);
  return (x >> rot) | (x << ((-rot) & 31));
}

int64_t Pcg32::range(int64_t a, int64_t b) {
  // Ranges in the rules are small; the bound always fits in 32 bits there.
  uint64_t span = uint64_t(b - a) + 1;
  if (span > 0xFFFFFFFFULL) span = 0xFFFFFFFFULL;
  uint32_t bound = uint32_t(span);
  // 2^32 mod bound: for bound 6 it is 4, so draws 0 to 3 are redrawn and each remainder stays
  // equally likely.
  uint32_t threshold = uint32_t((0x100000000ULL - bound) % bound);
  uint32_t r;
  do {
    r = next();
  } while (r < threshold);
  return a + int64_t(r % bound);
}

double Pcg32::real() { return double(next()) / 4294967296.0; }

}  // namespace quorne
