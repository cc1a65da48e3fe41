#pragma once
#include <nlohmann/json.hpp>
#ifndef Q_MOC_RUN  // moc cannot parse the C++20 library headers
#include <qcoro/qcorotask.h>
#endif

#include "screens/battle/battle_seat.h"

namespace quorne {

// A replay's recorded actions, both seats', handed to the queue one at a
// time once the opening is over: each entry is decoded (MatchCheck), a
// malformed one (not a list, fewer than 2 elements, a seat other than 0 or
// 1, nothing decoded) is skipped, each waits for the presentation of the
// one before and for STEP_WAIT after it. A recorded action the rules refuse
// is skipped (printed under autoplay) and playback goes on.
class ReplayFeed : public BattleSeat {
  Q_OBJECT
 public:
  static constexpr double STEP_WAIT = 0.3;

  ReplayFeed(nlohmann::json actions, bool autoplay, BattleController* controller);

  void open() override;
  // Starts playback the first time the match has started.
  void wake() override;
  bool playing() const { return _playing; }
  bool done() const { return _done; }

 private:
  QCoro::Task<> _play();
  // Waits for the queue to run what it holds; false when the controller
  // went away.
  QCoro::Task<bool> _idle();

  nlohmann::json _actions;
  bool _autoplay;
  bool _playing = false;
  bool _done = false;
};

}  // namespace quorne
