#pragma once
#include <memory>

#include <QPointer>

#include "app/game/screen.h"
#include "screens/battle/battle_config.h"
#include "screens/battle/battle_view.h"

class QGraphicsObject;

namespace quorne {

class BattleController;
class BattleLayout;
class BattlePresenter;
class BattleInput;
class BattleSidePanel;
class BattleGameOver;
class Fx3D;
class ReplayBar;
class ReplayEnd;
class SpectatorLabel;

// The battle screen (tag "battle"): one match. It owns the controller (the
// match, its queue and drivers) and the pieces that show it, each in its
// own file:
//   BattleController  modes, seats, opening, queue, computer, autoplay
//   BattlePresenter   the events of each action (present, banner)
//   BattleLayout      the board drawn from the state, hit tests
//   BattleInput       clicks, drags, keys, targeting, end of turn -> submit
//   BattleSidePanel   log and chat
//   BattleCoinToss    the opening's coin toss
//   BattleGameOver    the end of the match
// Drawing order inside the screen: input -1 (under the board: the clicks
// no widget took), layout 0, side panel 2, end-turn button 3, the 3D
// effects 50, the overlay 60 (coin toss, banner, game over), a replay's bar
// 65 (ReplayBar, with its end: ReplayEnd).
//
// Opened by the main menu (or any caller) as
//   Navigator::open_battle(BattleConfig{});
// after putting Net in the wanted mode ("ai" for a match against the
// computer, whose level is then read from Settings once).
class BattleScreen : public Screen, public BattleView {
  Q_OBJECT
 public:
  static constexpr int FX_Z = 50;
  static constexpr int OVERLAY_Z = 60;
  static constexpr int REPLAY_BAR_Z = 65;
  // "--quit-after-game" quits this long after a replay's end.
  static constexpr double REPLAY_QUIT_WAIT = 1.0;
  // ... and this long after a broken-off match, which reports nothing (in
  // game seconds at clock rate 1, as below).
  static constexpr double INTERRUPTED_QUIT_WAIT = 1.0;
  static constexpr double FIRST_TOKEN_POP_S = 0.35;
  // "--quit-after-game" quits at the end of the match once the lobby awaits
  // no answer to a report (the reward and its profile, or the refusal), at
  // once when none was sent, and at the latest this long after the end (in
  // game seconds at clock rate 1: a faster clock does not shorten it).
  static constexpr double QUIT_WAIT = 8.0;

  explicit BattleScreen(const BattleConfig& config = {}, QGraphicsItem* parent = nullptr);
  ~BattleScreen() override;

  void concede() override;
  bool is_game_running() const override;
  bool on_unused_key(QKeyEvent* event) override;

  BattleController* controller() const { return _controller.get(); }
  BattleLayout* layout() const { return _layout; }
  BattlePresenter* presenter() const { return _presenter; }
  BattleInput* input() const { return _input; }
  BattleSidePanel* side_panel() const { return _side; }
  Fx3D* fx() const { return _fx; }
  QGraphicsObject* overlay() const { return _overlay; }
  BattleGameOver* game_over() const { return _game_over; }
  // A replay's bar (from the end of its opening) and its end screen.
  ReplayBar* replay_bar() const { return _replay_bar; }
  ReplayEnd* replay_end() const { return _replay_end; }
  SpectatorLabel* spectator_label() const { return _spectators; }
  // The first-player token once placed (scale 0 to 1 while it pops in).
  QGraphicsItem* first_token() const { return _first_token; }

  // The "game_over" event's presentation ends here: reports, log, music
  // and the end screen.
  void show_game_over(int winner);
  // A replay's end: winner 0 or 1, 2 for a draw, -1 for none.
  void show_replay_end(int winner);

  // BattleView
  QCoro::Task<> present(std::vector<Event> events, bool quick) override;
  QCoro::Task<> coin_toss(int first) override;
  QCoro::Task<> banner(QString text, double duration) override;
  void place_first_token(int first) override;
  void match_set_up() override;
  void refresh() override;
  void cancel_targeting() override;
  void log_line(const QString& markup) override;
  void system_chat(const QString& text) override;
  void opponent_chat(const QString& text) override;
  void action_refused() override;
  void rematch_withdrawn() override;
  void match_interrupted(const QString& reason) override;

 private:
  QCoro::Task<> _quit_later(double seconds);
  // Quits once Lobby::answers_pending is false, or after limit_s.
  QCoro::Task<> _quit_when_answered(double limit_s);
  QCoro::Task<> _auto_rematch_later();
  void _connect_services();
  // A replay's runner is about to play: its bar.
  void _start_replay();
  // Back to the menu from a replay.
  void _leave_replay();

  BattleConfig _config;
  std::unique_ptr<BattleController> _controller;
  BattleLayout* _layout = nullptr;
  BattleInput* _input = nullptr;
  BattleSidePanel* _side = nullptr;
  BattlePresenter* _presenter = nullptr;
  Fx3D* _fx = nullptr;
  QGraphicsObject* _overlay = nullptr;
  QGraphicsItem* _first_token = nullptr;
  BattleGameOver* _game_over = nullptr;
  ReplayBar* _replay_bar = nullptr;
  ReplayEnd* _replay_end = nullptr;
  // The lobby's watch this screen shows (a live match), -1 for none.
  int _watch_generation = -1;
  SpectatorLabel* _spectators = nullptr;
};

}  // namespace quorne
