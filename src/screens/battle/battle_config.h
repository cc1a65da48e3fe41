#pragma once
#include <cstdint>

namespace quorne {

// What the opener of a battle screen may decide. Everything else (the
// mode, the seats, the names) is read from Net, Lobby and Settings when the
// screen opens, once.
//
//   Navigator::open_battle(BattleConfig{});
//
// opens a match in the mode Net is in ("ai" after the main menu put it
// back there) at the level stored in Settings.
struct BattleConfig {
  // The computer's level for this match, 0 to 4; -1 reads ai_difficulty of
  // Settings when the screen opens. Clamped either way.
  int level = -1;
  // -1 follows the autoplay flag of Settings; 0 or 1 forces the autoplay
  // driver off or on (tests).
  int autoplay = -1;
  // A fixed seed (0 or more) and first seat (0 or 1) in place of the locally
  // drawn ones, as a ticket would give them: reproducible matches for tests
  // and developer runs. A ticket still takes precedence.
  int64_t seed = -1;
  int first = -1;
};

}  // namespace quorne
