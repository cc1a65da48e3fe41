/*
 * Hands out player slots as numbered leases: acquire() stamps the slot it takes with a fresh
 * token, and release() frees a slot only while that token is still its latest.
 */
#include "services/audio_pool.h"

#include <QRandomGenerator>
#include <algorithm>

namespace quorne {

// A size below 1 becomes 1, so that acquire() has a slot 0 to fall back on.
AudioPool::AudioPool(int size) : _busy(std::max(1, size), false), _tokens(_busy.size(), 0) {}

bool AudioPool::busy(int slot) const { return slot >= 0 && slot < size() && _busy[slot]; }

int AudioPool::busy_count() const { return int(std::count(_busy.begin(), _busy.end(), true)); }

AudioPool::Lease AudioPool::acquire() {
  auto idle = std::find(_busy.begin(), _busy.end(), false);
  const int slot = idle == _busy.end() ? 0 : int(idle - _busy.begin());
  _busy[slot] = true;
  _tokens[slot] = _next_token++;
  return {slot, _tokens[slot]};
}

void AudioPool::release(const Lease& lease) {
  if (lease.slot < 0 || lease.slot >= size() || _tokens[lease.slot] != lease.token) return;
  _busy[lease.slot] = false;
}

double AudioPool::pitch(double variation, QRandomGenerator& random) {
  if (!(variation > 0.0)) return 1.0;
  return 1.0 + (random.generateDouble() * 2.0 - 1.0) * variation;
}

}  // namespace quorne
