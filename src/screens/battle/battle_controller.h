#pragma once
#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include <QObject>
#include <QString>
#include <nlohmann/json.hpp>
#ifndef Q_MOC_RUN  // moc cannot parse the C++20 library headers
#include <qcoro/qcorotask.h>
#endif

#include "core/ai_player.h"
#include "core/game_state.h"
#include "core/loc.h"
#include "screens/battle/battle_config.h"

namespace quorne {

class BattleView;

// The match of one battle screen: its mode and seats, the opening (ticket,
// coin toss, set-up), the one first-in first-out action queue through which
// every action reaches the state, the record of applied actions, the
// computer's turns, the autoplay driver, concession and the opponent
// leaving.
//
// Every action (the local player's, the computer's, the peer's) goes
// through _enqueue; the runner applies one, records it, waits for the
// view's presentation of its events and only then takes the next, so the
// screen is never more than one action behind the state. Long sequences are
// coroutines on the main thread; the flags below are the only mutual
// exclusion (one runner, one computer driver, one autoplay step).
class BattleController : public QObject {
  Q_OBJECT
 public:
  // French, translated when shown.
  static constexpr const char* AI_NAMES[5] = {Loc::key("Apprenti"), Loc::key("Chevalier"),
                                              Loc::key("Seigneur de guerre"), Loc::key("Challenger"),
                                              Loc::key("Inferno")};
  // Pacing of the computer, in scaled seconds.
  static constexpr double AI_FIRST_WAIT = 0.6;
  static constexpr double AI_STEP_WAIT = 0.4;
  // Computer actions in one turn past which a warning is logged (the turn
  // goes on: the verifier replays it without a cap).
  static constexpr int AI_TURN_WARNING = 40;
  static constexpr double AUTOPLAY_WAIT = 0.5;
  // The autoplay step that ends the turn whatever was proposed.
  static constexpr int AUTOPLAY_MAX_STEPS = 41;
  static constexpr double START_BANNER = 1.2;
  static constexpr int64_t MAX_LOCAL_SEED = 2147483646;

  // The seed and first seat of a server ticket; nothing when the record is
  // not a usable ticket ("first" not 0 or 1, "seed" not a whole number
  // from 0 up).
  struct Ticket {
    QString id;
    int64_t seed = 0;
    int first = 0;
  };
  static std::optional<Ticket> read_ticket(const nlohmann::json& ticket);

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

  // Reads the mode, seats and level now (from Net and Settings) and, in
  // "ai" mode, makes the computer. Nothing starts before open().
  BattleController(const BattleConfig& config, BattleView* view, QObject* parent = nullptr);
  ~BattleController() override;

  // Listens to Net, takes its pending actions, waits one frame and plays
  // the opening; the queue starts when the opening is over.
  void open();

  // The local player's actions (input, autoplay, concession) enter here.
  void submit(const nlohmann::json& action);
  // Cancels the targeting and submits {"type": "concede"}.
  void concede();
  bool is_game_running() const { return gs.is_set_up() && !gs.is_over(); }

  // Gates of the local seat's input: false in a replay, before the start,
  // while busy and while a guest waits for the host.
  bool can_act() const;
  bool can_choose() const;
  bool can_decide_hand() const;
  // Refreshes the view's controls and, under autoplay, schedules a step.
  void refresh_controls();
  // The end-of-match screen is open: input stays closed from now on.
  void mark_game_over();

  // Seats as every battle piece shows them.
  QString display_name(int seat) const;
  nlohmann::json look(int seat) const;
  // Avatar number of the seat's portrait; 0 for none (the catalogue hero's).
  int portrait(int seat) const;

  // The match record: the result details and the replay data assembled
  // from the controller's fields.
  nlohmann::json replay_data(bool with_actions = true) const;
  nlohmann::json result_details() const;

  // Read-only state for the view and the tests.
  const QString& mode() const { return _mode; }
  int me() const { return _me; }
  int opp() const { return _opp; }
  int level() const { return _level; }
  bool autoplay() const { return _autoplay; }
  bool busy() const { return _busy; }
  bool started() const { return _started; }
  bool awaiting_server() const { return _awaiting_server; }
  bool queue_running() const { return _queue_running; }
  bool ai_running() const { return _ai_running; }
  bool last_ok() const { return _last_ok; }
  int queued() const { return int(_queue.size()); }
  int first() const { return _first; }
  int64_t seed() const { return _seed; }
  const QString& ticket() const { return _ticket; }
  const Bonus& bonus() const { return _bonus; }
  const QString& end_reason() const { return _end_reason; }
  const nlohmann::json& record() const { return _record; }
  int64_t start_msec() const { return _start_msec; }
  // The monotonic clock start_msec() is read on (the match clock's too).
  static int64_t clock_msec() { return _now_msec(); }
  const std::array<std::map<std::string, int>, 2>& card_plays() const { return _card_plays; }

  GameState gs;

 signals:
  // The runner has emptied the queue.
  void queue_idle();
  // The opening is over and the queue may run.
  void match_started();

 private:
  using Pending = std::pair<int, nlohmann::json>;

  QCoro::Task<> _open();
  QCoro::Task<> _start_match();
  // The end of the opening: the queue, the computer and the gates start.
  void _opening_over();
  // What each started task leaves behind when it stops on an exception
  // (see Spawn): the flags it raised come down and the match goes on.
  void _opening_stopped();
  void _queue_stopped();
  void _ai_turn_stopped();
  void _enqueue(int seat, const nlohmann::json& action);
  void _kick_queue();
  QCoro::Task<> _run_queue();
  bool _apply(int seat, const nlohmann::json& action);
  // Counts card plays up to a "game_over" and hands the list to the view.
  QCoro::Task<> _present(std::vector<Event> events, bool quick);
  void _maybe_start_ai();
  QCoro::Task<> _run_ai_turn();
  QCoro::Task<> _autoplay_step();
  void _schedule_autoplay();
  void _on_action_received(int seat, const nlohmann::json& action);
  void _on_action_rejected();
  void _on_opponent_left();
  void _try_opponent_left();
  QCoro::Task<> _apply_opponent_left();
  bool _gate_open() const;
  static int64_t _now_msec();

  BattleView* _view;
  BattleConfig _config;
  QString _mode = "ai";
  int _me = 0;
  int _opp = 1;
  int _level = 1;
  bool _autoplay = false;
  std::unique_ptr<AIPlayer> _ai;
  std::unique_ptr<AIPlayer> _autoplayer;

  bool _busy = true;
  bool _started = false;
  bool _awaiting_server = false;
  std::deque<Pending> _queue;
  bool _queue_running = false;
  bool _ai_running = false;
  bool _last_ok = false;
  bool _over_shown = false;
  bool _leave_pending = false;
  bool _presenting_leave = false;
  int64_t _start_msec = 0;
  QString _end_reason = "normal";
  nlohmann::json _record = nlohmann::json::array();
  bool _broadcast = false;
  bool _live = false;
  std::array<std::map<std::string, int>, 2> _card_plays;
  int _first = 0;
  int64_t _seed = 0;
  QString _ticket;
  Bonus _bonus;

  // The autoplay driver: one pending step, and its counts.
  bool _autoplay_pending = false;
  AutoplayCount _autoplay_count;
};

}  // namespace quorne
