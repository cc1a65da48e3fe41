#pragma once
#include <cstdint>
#include <memory>

#include <nlohmann/json.hpp>

#ifndef Q_MOC_RUN  // moc cannot parse the C++20 library headers
#include <qcoro/qcorotask.h>
#endif

#include "screens/battle/battle_seat.h"

namespace quorne {

class AIPlayer;

// The computer opponent's seat: when it is its turn it asks its AIPlayer
// for one action at a time, at the computer's pace, and hands each to the
// queue, waiting for its presentation before the next. "end" and a refused
// answer end its turn (ComputerTurn, the rule the verifier replays).
class ComputerSeat : public BattleSeat {
  Q_OBJECT
 public:
  // Pacing, in scaled seconds.
  static constexpr double FIRST_WAIT = 0.6;
  static constexpr double STEP_WAIT = 0.4;
  // Actions in one turn past which a warning is logged (the turn goes on:
  // the verifier replays it without a cap).
  static constexpr int TURN_WARNING = 40;

  ComputerSeat(int seat, int level, BattleController* controller);
  ~ComputerSeat() override;

  // Seeds the computer's generator (with MatchCheck::ai_seed of the match
  // seed, as the verifier does).
  void seed(int64_t s);
  // Starts the turn driver when it is this seat's turn.
  void wake() override;
  bool running() const { return _running; }

 private:
  QCoro::Task<> _turn();
  // Enqueues and waits until the queue has run it; false when the
  // controller went away meanwhile.
  QCoro::Task<bool> _play(nlohmann::json action);

  std::unique_ptr<AIPlayer> _ai;
  bool _running = false;
};

}  // namespace quorne
