#pragma once
#include <nlohmann/json.hpp>
#ifndef Q_MOC_RUN  // moc cannot parse the C++20 library headers
#include <qcoro/qcorotask.h>
#endif

#include "screens/battle/battle_seat.h"

namespace quorne {

// The replay runner: a replay's recorded actions, both seats', handed to the
// queue one at a time once the opening is over. Each entry is decoded
// (MatchCheck); a malformed one (not a list, fewer than 2 elements, a seat
// other than 0 or 1, nothing decoded) is skipped; each waits for the
// presentation of the one before and for STEP_WAIT after it. A recorded
// action the rules refuse is skipped (printed under autoplay) and playback
// goes on.
//
// Playback state: paused (taken between actions: the presentation under
// way always finishes) and the speed (1, 2, 4 or 8), which multiplies the
// game clock's time scale (TimeScale::set_replay_speed), so every wait and
// animation of the replay runs that much faster, on top of the animation
// speed setting and of the speed-up key.
//
// A live match: the entries the lobby already held when the screen opened
// are the catch-up, played at CATCH_UP_SPEED; from then on each action
// plays at speed 1 (the speed button cannot hold a live match ahead), and
// when every received action is played the runner waits for more (append)
// or for the end of the broadcast (mark_ended). Under the autoplay flag the
// whole replay plays at CATCH_UP_SPEED.
//
// When the list runs out and the match is not over, ran_out() is raised
// (the screen shows the replay's end without a winner).
class ReplayFeed : public BattleSeat {
  Q_OBJECT
 public:
  static constexpr double STEP_WAIT = 0.3;
  static constexpr int CATCH_UP_SPEED = 8;

  ReplayFeed(nlohmann::json actions, bool autoplay, bool live, bool ended, BattleController* controller);

  void open() override;
  // Starts playback the first time the match has started.
  void wake() override;
  bool playing() const { return _playing; }
  bool done() const { return _done; }

  bool live() const { return _live; }
  bool ended() const { return _ended; }
  // Entries held (played or not) and how many were taken so far.
  int held() const { return int(_actions.size()); }
  int taken() const { return int(_index); }
  // Entries to play fast before the live match is caught up (0 for a
  // stored replay).
  int catch_up() const { return int(_catch_up); }

  // A live match's next action, as the lobby received it; entries beyond
  // the longest match are dropped.
  void append(const nlohmann::json& encoded);
  // The live match is over: once its actions are played the runner ends.
  void mark_ended();

  bool paused() const { return _paused; }
  void set_paused(bool paused);
  void toggle_pause() { set_paused(!_paused); }
  int speed() const { return _speed; }
  void set_speed(int speed);
  // The speed button: 1 -> 2 -> 4 -> 1; any other speed (the catch-up's)
  // goes to 1.
  void next_speed();

 signals:
  void paused_changed(bool paused);
  void speed_changed(int speed);
  // More entries, or the end of the live match.
  void grown();
  // The list is played to its end and the match is not over.
  void ran_out();

 private:
  QCoro::Task<> _play();
  // Waits for the queue to run what it holds; false when the controller
  // went away.
  QCoro::Task<bool> _idle();
  // Plays one entry (skips it when malformed); false when the feed went away.
  QCoro::Task<bool> _step(const nlohmann::json& rec);

  nlohmann::json _actions;
  bool _autoplay;
  bool _live;
  bool _ended;
  size_t _index = 0;
  size_t _catch_up = 0;
  bool _paused = false;
  int _speed = 1;
  bool _playing = false;
  bool _done = false;
};

}  // namespace quorne
