#pragma once
#include <memory>

#include <nlohmann/json.hpp>
#ifndef Q_MOC_RUN  // moc cannot parse the C++20 library headers
#include <qcoro/qcorotask.h>
#endif

#include "core/action.h"
#include "screens/battle/battle_seat.h"

namespace quorne {

class AIPlayer;
class GameState;

// The local player's seat: input, concession and the autoplay driver hand
// their actions here. On the host and against the computer they go to the
// queue; a guest sends them to the host instead and waits for its answer
// (it applies nothing until the host's PeerSeat brings the action back).
class LocalSeat : public BattleSeat {
  Q_OBJECT
 public:
  static constexpr double AUTOPLAY_WAIT = 0.5;
  // The autoplay step that ends the turn whatever was proposed.
  static constexpr int AUTOPLAY_MAX_STEPS = 41;

  // The autoplay driver's rules on the action its player proposed for the
  // local seat: once per turn (remembered in discard_turn), with 4 cards or
  // more in hand and an action other than a choice or a keep, discard the
  // costliest card (the first of them in hand order); "end", or the step
  // that makes AUTOPLAY_MAX_STEPS since the last reset, becomes an end of
  // turn and resets the count.
  struct AutoplayCount {
    int steps = 0;
    int discard_turn = -1;
  };
  static Action autoplay_action(const GameState& gs, int me, Action proposed, AutoplayCount& count);

  LocalSeat(int seat, bool autoplay, BattleController* controller);
  ~LocalSeat() override;

  void submit(const nlohmann::json& action);
  // Under autoplay, schedules one step when the seat may act.
  void wake() override;

 private:
  QCoro::Task<> _autoplay_step();

  bool _autoplay;
  bool _pending = false;
  AutoplayCount _count;
  std::unique_ptr<AIPlayer> _player;
};

}  // namespace quorne
