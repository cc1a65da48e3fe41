#pragma once
#include <array>
#include <cstdint>
#include <deque>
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
#include "core/match_check.h"
#include "screens/battle/battle_config.h"
#include "screens/battle/battle_snapshot.h"

namespace quorne {

class BattleView;
class BattleSeat;
class LocalSeat;
class ComputerSeat;
class PeerSeat;
class ReplayFeed;

// The match of one battle screen: its snapshot (mode, seats, names), the
// seats that play it, the opening (ticket, coin toss, set-up), the one
// first-in first-out action queue through which every action reaches the
// state, the record of applied actions, concession, the opponent leaving
// and the end of the match (result reports and local records).
//
// Every action comes from a seat (BattleSeat: local input, the computer, a
// networked peer, a replay feed) and enters by enqueue; the runner applies
// one, records it, tells its subscribers (action_applied / action_refused:
// Net's broadcast and rejection on the host, the lobby's live broadcast),
// waits for the view's presentation of its events and only then takes the
// next, so the screen is never more than one action behind the state. Long
// sequences are coroutines on the main thread; the flags below are the only
// mutual exclusion (one runner, one computer driver, one autoplay step).
class BattleController : public QObject {
  Q_OBJECT
 public:
  // French, translated when shown.
  static constexpr const char* AI_NAMES[5] = {Loc::key("Apprenti"), Loc::key("Chevalier"),
                                              Loc::key("Seigneur de guerre"), Loc::key("Challenger"),
                                              Loc::key("Inferno")};
  static constexpr double START_BANNER = 1.2;
  static constexpr int64_t MAX_LOCAL_SEED = 2147483646;
  // The longest game version a replay's "game" shows in the chat.
  static constexpr int MAX_VERSION_CHARS = 32;

  // The seed and first seat of a server ticket; nothing when the record is
  // not a usable ticket ("first" not 0 or 1, "seed" not a whole number
  // from 0 up).
  struct Ticket {
    QString id;
    int64_t seed = 0;
    int first = 0;
  };
  static std::optional<Ticket> read_ticket(const nlohmann::json& ticket);

  // What the end of the match decided, for the end screen to show.
  struct Outcome {
    int winner = -1;  // 0 or 1, 2 for a draw
    bool won = false;
    bool draw = false;
    // The Inferno best score stored before this match.
    int stored_best = 0;
  };

  // Takes the snapshot now (Net, Settings, Lobby) and makes the seats of
  // its mode. Nothing starts before open().
  BattleController(const BattleConfig& config, BattleView* view, QObject* parent = nullptr);
  ~BattleController() override;

  // The seats listen (Net, pending actions), one frame passes and the
  // opening plays; the queue starts when the opening is over.
  void open();

  // The one door of every seat: appends the action to the queue (it runs
  // once the opening is over).
  void enqueue(int seat, const nlohmann::json& action);

  // The local player's actions (input, autoplay, concession) enter here.
  void submit(const nlohmann::json& action);
  // Cancels the targeting and submits {"type": "concede"}.
  void concede();
  bool is_game_running() const { return gs.is_set_up() && !gs.is_over() && !_interrupted; }

  // Gates of the local seat's input: false in a replay, before the start,
  // while busy and while a guest waits for the host.
  bool can_act() const;
  bool can_choose() const;
  bool can_decide_hand() const;
  // Refreshes the view's controls and wakes the local seat (autoplay).
  void refresh_controls();
  // The end-of-match screen is open: input stays closed from now on.
  void mark_game_over();
  // The "game_over" event was presented: input closes, the result is
  // reported (the computer's level beaten, the local counts, the relayed
  // result), the live broadcast ends and the Inferno record is kept.
  Outcome finish(int winner);

  // A guest's request is on its way to the host: input waits for the answer.
  void await_host();
  // The host refused the guest's last request: input reopens.
  void host_refused();
  // The opponent of a networked match left.
  void opponent_left();
  // The networked match cannot go on and counts for nothing (reason: plain
  // text): the queue stops, input closes, nothing is reported, and the
  // view shows why. Once only.
  void interrupt(const QString& reason);
  bool interrupted() const { return _interrupted; }
  // The relay is down for a while (a server restart): the local seat's
  // input holds, since nothing it played would reach the other side.
  void hold(bool held);
  bool held() const { return _held; }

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
  const BattleSnapshot& snapshot() const { return _snap; }
  BattleMode mode() const { return _snap.mode; }
  bool is_replay() const { return _snap.mode == BattleMode::Replay; }
  int me() const { return _snap.me; }
  int opp() const { return _snap.opp; }
  int level() const { return _snap.level; }
  bool autoplay() const { return _snap.autoplay; }
  bool busy() const { return _busy; }
  bool started() const { return _started; }
  // The match goes out live: from its set-up to its end screen.
  bool broadcasting() const { return _broadcast; }
  bool awaiting_server() const { return _awaiting_server; }
  bool queue_running() const { return _queue_running; }
  bool ai_running() const;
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
  const PlayerStats& card_plays() const { return _card_plays; }
  const PlayerStats& stats() const { return _stats; }
  // The seats of this match (the local one first when there is one).
  const std::vector<BattleSeat*>& seats() const { return _seat_list; }
  LocalSeat* local_seat() const { return _local.get(); }
  ComputerSeat* computer_seat() const { return _computer.get(); }
  ReplayFeed* replay_feed() const { return _replay.get(); }

  GameState gs;

 signals:
  // The runner has emptied the queue.
  void queue_idle();
  // The opening is over and the queue may run.
  void match_started();
  // An action of the queue was applied (encoded: its record form) or
  // refused by the rules.
  void action_applied(int seat, const nlohmann::json& action, const nlohmann::json& encoded);
  void action_refused(int seat, const nlohmann::json& action);

 private:
  using Pending = std::pair<int, nlohmann::json>;

  QCoro::Task<> _open();
  QCoro::Task<> _start_match();
  void _opening_chat();
  void _level_bonus();
  void _start_broadcast();
  void _opening_over();
  void _opening_stopped();
  void _kick_queue();
  QCoro::Task<> _run_queue();
  void _queue_stopped();
  void _wake_seats();
  bool _apply(int seat, const nlohmann::json& action);
  // Counts statistics and card plays up to a "game_over" and hands the
  // list to the view.
  QCoro::Task<> _present(std::vector<Event> events, bool quick);
  void _try_opponent_left();
  QCoro::Task<> _apply_opponent_left();
  bool _gate_open() const;
  // Guest: the host's applied action was refused by this side's state.
  void _desync(int seat, const nlohmann::json& action);
  static int64_t _now_msec();

  BattleView* _view;
  BattleConfig _config;
  BattleSnapshot _snap;

  bool _busy = true;
  bool _started = false;
  bool _awaiting_server = false;
  std::deque<Pending> _queue;
  bool _queue_running = false;
  bool _last_ok = false;
  bool _over_shown = false;
  bool _finished = false;
  bool _leave_pending = false;
  bool _presenting_leave = false;
  bool _interrupted = false;
  bool _held = false;
  int64_t _start_msec = 0;
  QString _end_reason = "normal";
  nlohmann::json _record = nlohmann::json::array();
  bool _broadcast = false;
  PlayerStats _stats;
  PlayerStats _card_plays;
  int _first = 0;
  int64_t _seed = 0;
  QString _ticket;
  Bonus _bonus;

  // The seats, last: the destructor deletes them first, so that no seat's
  // coroutine resumes into a controller that is going away.
  std::unique_ptr<LocalSeat> _local;
  std::unique_ptr<ComputerSeat> _computer;
  std::unique_ptr<PeerSeat> _peer;
  std::unique_ptr<ReplayFeed> _replay;
  std::vector<BattleSeat*> _seat_list;
};

}  // namespace quorne
