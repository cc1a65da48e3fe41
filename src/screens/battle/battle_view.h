#pragma once
#include <vector>

#include <QString>
#ifndef Q_MOC_RUN  // moc cannot parse the C++20 library headers
#include <qcoro/qcorotask.h>
#endif

#include "core/event.h"

namespace quorne {

// What the battle controller asks of the screen that shows its match. The
// controller owns the match and the order of things; the view only shows
// them. BattleScreen implements it with its presenter, layout, input and
// side panel; the controller's tests give a scripted view.
//
// The coroutines return when what they show is over (in scaled seconds);
// the controller waits for them before it goes on.
class BattleView {
 public:
  virtual ~BattleView() = default;

  // Presents the events of one action (or of the set-up, quick) in order.
  // A "game_over" event among them opens the end of the match, after which
  // the view calls BattleController::mark_game_over().
  virtual QCoro::Task<> present(std::vector<Event> events, bool quick) = 0;
  // The coin toss for the seat that begins, until its layer is gone.
  virtual QCoro::Task<> coin_toss(int first) = 0;
  // A banner across the middle of the board; returns when the next step may
  // begin (the banner may still be fading).
  virtual QCoro::Task<> banner(QString text, double duration) = 0;
  // The first-player token on that seat's hero.
  virtual void place_first_token(int first) = 0;
  // The state is set up: the heroes, an Inferno sign, the piles.
  virtual void match_set_up() = 0;
  // The controls follow the controller's gates (enabled buttons, glows,
  // mulligan box, draw-choice overlay).
  virtual void refresh() = 0;
  virtual void cancel_targeting() = 0;
  virtual void log_line(const QString& markup) = 0;
  virtual void system_chat(const QString& text) = 0;
  virtual void opponent_chat(const QString& text) = 0;
  // The host refused the guest's request.
  virtual void action_refused() = 0;
  // The opponent left a finished match: no rematch any more.
  virtual void rematch_withdrawn() = 0;
  // The match was broken off without a result (plain text: why).
  virtual void match_interrupted(const QString& reason) = 0;
};

}  // namespace quorne
