#include "services/audio_pool.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

using quorne::AudioPool;

TEST(AudioPool, EleventhSoundInOneFrameTakesTheFirstPlayer) {
  AudioPool pool(10);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(pool.acquire().slot, i);
  EXPECT_EQ(pool.busy_count(), 10);
  EXPECT_EQ(pool.acquire().slot, 0);
  EXPECT_EQ(pool.acquire().slot, 0);  // and the twelfth too: always the first
}

TEST(AudioPool, FinishedPlayersAreReusedFirstIdleFirst) {
  AudioPool pool(10);
  std::vector<AudioPool::Lease> leases;
  for (int i = 0; i < 5; ++i) leases.push_back(pool.acquire());
  pool.release(leases[3]);
  pool.release(leases[1]);
  EXPECT_EQ(pool.acquire().slot, 1);
  EXPECT_EQ(pool.acquire().slot, 3);
  EXPECT_EQ(pool.acquire().slot, 5);
}

TEST(AudioPool, TheEndOfACutOffSoundDoesNotFreeItsReplacement) {
  AudioPool pool(2);
  const AudioPool::Lease first = pool.acquire();
  pool.acquire();
  const AudioPool::Lease replacement = pool.acquire();  // cuts off `first`
  ASSERT_EQ(replacement.slot, first.slot);
  pool.release(first);  // the stop notice of the sound that was cut off
  EXPECT_TRUE(pool.busy(0));
  pool.release(replacement);
  EXPECT_FALSE(pool.busy(0));
  pool.release({7, 1});  // an index outside the pool is ignored
  EXPECT_EQ(pool.busy_count(), 1);
}

TEST(AudioPool, PitchVariation) {
  QRandomGenerator random(12345);
  for (double none : {0.0, -0.3}) {
    const QRandomGenerator before = random;
    EXPECT_EQ(AudioPool::pitch(none, random), 1.0);
    EXPECT_EQ(random, before) << "no draw without variation";
  }
  double lo = 2.0, hi = 0.0;
  for (int i = 0; i < 2000; ++i) {
    const double p = AudioPool::pitch(0.15, random);
    ASSERT_GE(p, 0.85);
    ASSERT_LE(p, 1.15);
    lo = std::min(lo, p);
    hi = std::max(hi, p);
  }
  // Uniform over the whole range, not a narrow part of it.
  EXPECT_LT(lo, 0.86);
  EXPECT_GT(hi, 1.14);
}
