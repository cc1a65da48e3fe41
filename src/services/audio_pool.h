#pragma once
#include <cstdint>
#include <vector>

class QRandomGenerator;

namespace quorne {

// Which of the fixed effect players a new sound takes: the first idle one,
// or the first of the pool when all are busy (its sound is cut off). Kept
// apart from the media players so that it can be checked without a sound
// device, where every player fails at once.
class AudioPool {
 public:
  // A taken player: its index and the token of this use. A release that
  // carries an older token (the end of a sound that was cut off) is ignored.
  struct Lease {
    int slot = 0;
    uint64_t token = 0;
  };

  explicit AudioPool(int size);

  int size() const { return int(_busy.size()); }
  bool busy(int slot) const;
  int busy_count() const;

  Lease acquire();
  // The sound of that lease is over; the player is idle again.
  void release(const Lease& lease);

  // 1.0 plus a uniform draw in [-variation, +variation]; exactly 1.0 without
  // drawing when the variation is 0 or less.
  static double pitch(double variation, QRandomGenerator& random);

 private:
  std::vector<bool> _busy;
  std::vector<uint64_t> _tokens;
  uint64_t _next_token = 1;
};

}  // namespace quorne
