#pragma once
#include <array>
#include <functional>
#include <utility>
#include <vector>

#include <QColor>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <nlohmann/json.hpp>
#ifndef Q_MOC_RUN  // moc cannot parse the C++20 library headers
#include <qcoro/qcorotask.h>
#endif

namespace quorne {

namespace protocol {
class MessageReader;
}
class LobbyConnection;
class Notices;
class RewardFx;

// The lobby client: one connection to the lobby server (plain TCP, or TLS
// to the official server), the greeting and the welcome, the reconnection
// rules, the status texts, and one sender per client message and one
// handler per server message. Incoming fields are read through the
// defensive readers: a field of the wrong type takes its default.
//
// Reconnection delays and the attempt's time limit count in real time, not
// on the game clock: the speed-up key, the animation speed and a replay's
// speed would otherwise turn a 6-second wait into a hot loop.
//
// The look, gold and season come from the profile, or from the settings'
// cosmetics cache before the first welcome; results against the computer
// are counted locally and, with a ticket, sent or queued for the next
// welcome, to the server that gave the ticket only.
class Lobby : public QObject {
  Q_OBJECT
 public:
  static constexpr int PROTOCOL_VERSION = 1;
  static constexpr int TICKET_TIMEOUT_MS = 4000;
  static constexpr int RECONNECT_DELAY_MS = 6000;
  static constexpr int RESTART_RECONNECT_MS = 1500;

  explicit Lobby(QObject* parent = nullptr);
  ~Lobby() override;

  bool online = false;
  nlohmann::json profile = nlohmann::json::object();
  nlohmann::json room = nlohmann::json::object();
  QString role;
  QString last_error;
  int spectators = 0;
  nlohmann::json unread = nlohmann::json::object();
  QString dm_open_with;
  QString pending_update;
  nlohmann::json friends = nlohmann::json::array();
  nlohmann::json incoming = nlohmann::json::array();
  nlohmann::json outgoing = nlohmann::json::array();
  // The reward presentation layer, made here; the game window puts it on
  // its topmost layer (and then owns it as part of its scene).
  QPointer<RewardFx> fx;
  // The column of notices (toasts), made here; the game window puts it on
  // the lobby's layer.
  QPointer<Notices> notices;
  // "report_ai" messages not yet answered, in match order, each with the
  // server ("address:port") it was played on. Also kept in RESULTS_FILE of
  // the data folder: an entry goes when its answer ("reward" or
  // "match_rejected" with its "ticket") comes, and the next welcome of its
  // server sends it again until then.
  struct QueuedResult {
    QString server;
    nlohmann::json message;
  };
  std::vector<QueuedResult> result_queue;
  static constexpr const char* RESULTS_FILE = "pending_results.json";
  // The last ticket the server gave ({"id", "seed", "first"}), or empty. One
  // that comes after its wait ended stays here, unused, until the next
  // request empties it.
  nlohmann::json ticket = nlohmann::json::object();
  bool ticket_awaited = false;
  // The display name (French, translated when shown) of each cosmetic kind.
  static constexpr std::array<std::pair<const char*, const char*>, 5> KIND_SINGULAR = {{
      {"title", "Titre"},
      {"avatar", "Avatar"},
      {"border", "Contour"},
      {"card_back", "Dos de cartes"},
      {"board", "Plateau"},
  }};
  // The translated display name of a kind; the kind itself when unknown.
  static QString kind_singular(const QString& kind);

  bool has_profile() const;
  QString status_text() const;
  // Total of the unread direct messages.
  int unread_count() const;

  // ---- the connection
  void connect_to_server();
  void disconnect_from_server(bool notify = true);
  void update_profile();
  // An attempt is under way (resolving, connecting, handshaking).
  bool connecting() const { return _connecting; }
  // A reconnection is planned (tests and the options overlay read it).
  bool reconnect_planned() const { return _reconnect.isActive(); }
  int reconnect_remaining_ms() const { return _reconnect.isActive() ? _reconnect.remainingTime() : -1; }
  bool restart_announced() const { return _restarting; }
  // The stream in use (tests read its figures).
  const LobbyConnection* connection() const { return _connection; }
  // What the status message says after a welcome: the app tells whether the
  // current screen plays a match (none without a window).
  void set_screen_status(std::function<QString()> source) { _screen_status = std::move(source); }
  // "--auto-ai=": runs the automatic match against the computer now (once
  // per run) when the flag is set; emits auto_ai_match. The app calls it
  // when no first attempt is under way; the lobby calls it at the welcome
  // and when the first attempt fails.
  void run_auto_ai();
  // A "--quit-after-game" run calls it once its last match is over: no
  // later welcome (after a server restart) creates, joins or starts another.
  void end_automation() { _automation_over = true; }

  // ---- client messages (one sender each)
  void send(const nlohmann::json& msg);
  void set_status(const QString& status);
  void set_lang(const QString& lang);
  void request_leaderboard();
  void request_friends();
  void add_friend(const QString& name);
  void respond_friend(const QString& name, bool accept);
  void remove_friend(const QString& name);
  // ---- rooms (lobby_rooms.cpp)
  // An empty name leaves the naming to the server.
  void create_room(const QString& name = {});
  void watch_rooms(bool on);
  void join_room(const QString& room_id);
  // Makes Net the guest of `host_name`, then joins.
  void join_listed_room(const QString& room_id, const QString& host_name);
  // Sends "leave_room" when in a room; the room and role are emptied here at
  // once, without notification.
  void leave_room();
  // As host of a room: invites at once. Otherwise the friend becomes the
  // pending invitation, Net hosts a relayed match and a room without a name
  // is asked for; the invitation leaves when that room arrives. Either way
  // multiplayer_requested is raised.
  void invite_friend(const QString& name);
  // A received invitation accepted: Net becomes the guest of `from`, the
  // room is joined and multiplayer_requested is raised. With "--auto-accept"
  // the lobby does this itself as the invitation arrives.
  void accept_invite(const QString& from, const QString& room_id);
  QString pending_invite() const { return _pending_invite; }
  // One call of a relayed match.
  void relay(const QString& kind, const nlohmann::json& args);
  // A ticket {"id", "seed", "first"}, or an empty object: at once while
  // offline, after TICKET_TIMEOUT_MS real milliseconds without an answer,
  // or on "match_ticket_refused".
  QCoro::Task<nlohmann::json> request_ticket(QString mode, int difficulty = 0);
  void report_ai_result(bool won, const nlohmann::json& details = nlohmann::json::object());
  void report_pvp_result(const QString& winner, const nlohmann::json& details = nlohmann::json::object());
  // A report sent on this link still waits for its answer ("reward", and
  // the profile the server sends after it, or "match_rejected");
  // answers_settled is raised once none does, or when the link goes.
  bool answers_pending() const { return _answers_awaited > 0 || _profile_awaited; }
  // level: an int, or "all"; the coins of the answer fly from `from` to `to`.
  void claim_pass(const nlohmann::json& level, QPointF from = QPointF(640, 360), QPointF to = QPointF(1190, 50));
  void buy(const QString& kind, const nlohmann::json& id);
  void equip(const QString& kind, const nlohmann::json& id);
  void request_history(const QString& name = {}, int limit = 100);
  void request_global_stats(const QString& mode);
  void search_players(const QString& query);
  void request_player_profile(const QString& name = {});
  void spectate(const QString& name);
  void spectate_stop();
  void live_start(const nlohmann::json& head);
  void live_act(const nlohmann::json& encoded_action);
  void live_end();
  void request_replay(int64_t id);
  // Opens a watched match (a stored replay, or a live one with "live" set):
  // closes the options and Net, puts Net in "replay" with the data and its
  // "view", then raises replay_opening. Data without "actions" is ignored.
  void start_replay(const nlohmann::json& data);
  // The seat a watched match shows at the bottom: a live match's "view"; else
  // the seat named own_name; else the recorded "me"; 0 when none says.
  static int replay_view(const nlohmann::json& data, const QString& own_name);
  // A live match is watched now (its actions are taken).
  bool watching_live() const;
  // Each start_replay makes a new generation; the battle screen of that one
  // ends it with stop_watching ("spectate_stop" to the server).
  int watch_generation() const { return _watch_generation; }
  void stop_watching(int generation);
  void send_dm(const QString& to, const QString& text);
  void request_dm_history(const QString& with);
  void send_suggestion(const nlohmann::json& cards, const QString& kind, const QString& text);
  void request_sugg_list(const QString& kind, const QString& query, const nlohmann::json& cards, bool open_only);
  void request_sugg_thread(int64_t id);
  void reply_sugg(int64_t id, const QString& text);
  void lock_sugg(int64_t id);
  void unlock_sugg(int64_t id);
  void close_sugg();

  // A notice in the column: plain text, in `color` (invalid: the light
  // text colour), for `seconds` of real time. Nothing for an empty text.
  void toast(const QString& text, const QColor& color = QColor(), double seconds = 4.0);

  int gold() const;
  nlohmann::json season() const;
  nlohmann::json claimable_levels() const;
  nlohmann::json my_look() const;
  // Owned by the cache's "unlocked" list (ids compared as text), or free
  // for everybody (no unlocking rule in the catalogue).
  bool is_unlocked(const QString& kind, const nlohmann::json& id) const;
  // Where the queue of results is kept ("" in the verifier).
  QString results_path() const;

 signals:
  void connection_changed(bool online);
  void profile_changed();
  void reward_received(const nlohmann::json& reward);
  void gold_changed();
  void unread_changed();
  void spectators_changed(int n);
  void spectate_update();
  void pass_claimed(const nlohmann::json& msg);
  void cosmetics_unlocked(const nlohmann::json& items);
  void friends_changed();
  void leaderboard_received(const nlohmann::json& rows);
  void rooms_received(const nlohmann::json& rooms);
  void room_changed(const nlohmann::json& room, const QString& role);
  void room_closed(const QString& message);
  void peer_left();
  void relay_received(const QString& kind, const nlohmann::json& args);
  void server_error(const QString& code, const QString& message);
  void history_received(const QString& name, int total, const nlohmann::json& rows);
  void dm_received(const nlohmann::json& dm);
  void dm_history_received(const QString& with, const nlohmann::json& messages);
  void global_stats_received(const nlohmann::json& msg);
  void players_found(const QString& query, const nlohmann::json& rows);
  void player_profile_received(const nlohmann::json& msg);
  void sugg_list_received(const nlohmann::json& topics);
  void sugg_thread_received(const nlohmann::json& topic, bool created);
  void replay_received(const nlohmann::json& replay);
  void spectate_received(const nlohmann::json& replay);
  void spectate_action(const nlohmann::json& encoded_action);
  void spectate_ended();
  // Net holds a watched match: the battle screen is to open on it.
  void replay_opening();
  // An invitation to show (not raised when "--auto-accept" took it).
  void invite_received(const QString& from, int avatar, const QString& room);
  // The multiplayer screen is to open (when it is not the current one).
  void multiplayer_requested();
  void new_version_offered(const QString& version);
  void update_prompt_requested(const QString& required);
  void ticket_answered(const nlohmann::json& ticket);  // empty: refused
  // No report of this link waits for an answer any more (answers_pending).
  void answers_settled();
  // Every toast(), for listeners and tests.
  void toast_shown(const QString& text, const QColor& color, double seconds);
  // The automatic match against the computer is to open now.
  void auto_ai_match(int level);

 private:
  void _schedule_reconnect(int ms);
  void _on_up();
  void _on_lost(bool timed_out);
  void _first_attempt_over();
  void _dispatch(const nlohmann::json& msg);
  void _on_welcome(const nlohmann::json& msg);
  void _on_error(const nlohmann::json& msg);
  void _take_profile(const nlohmann::json& profile);
  void _send_queued_results();
  // The answers about results, tickets, the pass and the shop; false for
  // any other type.
  bool _on_result_message(const std::string& type, const nlohmann::json& msg);
  void _load_results();
  void _save_results();
  void _drop_result(const std::string& ticket_id);
  // Counts the answers the sent reports wait for (lobby_results.cpp).
  void _watch_answers();
  void _report_sent();
  void _answer_came(bool reward);
  void _check_settled(bool was_pending);
  // Ends the ticket's wait at the next turn of the event loop.
  void _end_ticket_wait();
  void _run_automation();
  // Watching (lobby_watch.cpp).
  void _on_replay(const nlohmann::json& msg);
  void _on_spectate(const nlohmann::json& msg);
  void _on_spectate_act(const nlohmann::json& msg);
  void _on_spectate_end();
  // lobby_rooms.cpp
  void _on_room_message(const std::string& type, protocol::MessageReader& r);
  void _after_friends();
  void _on_join_refused(const QString& code);
  void _auto_create();
  void _auto_join_from(const nlohmann::json& rooms);
  void _auto_host_step();
  // Waits once for Net's next opponent, writes "[Lobby] " + name + line,
  // and starts the match a second later; a newer wait replaces it.
  void _start_after_join(const QString& line);
  QCoro::Task<> _start_after_join_task(int generation, QString line);

  LobbyConnection* _connection = nullptr;
  QTimer _reconnect;  // real time
  bool _connecting = false;
  bool _hello_sent = false;
  bool _restarting = false;
  bool _first_attempt = true;  // for --auto-ai=: the run's first attempt
  int _not_logged_in_a_row = 0;
  QString _pending_invite;
  QTimer* _ticket_wait = nullptr;  // the running wait's limit, in its frame
  QPointF _claim_from = QPointF(640, 360);
  QPointF _claim_to = QPointF(1190, 50);
  bool _watching_live = false;
  int _watch_generation = 0;
  int _join_wait = 0;  // generation of the automation's wait for an opponent
  bool _automation_over = false;
  int _answers_awaited = 0;  // reports sent on this link, not yet answered
  bool _profile_awaited = false;  // a reward came, the profile after it not yet
  std::function<QString()> _screen_status;
};

}  // namespace quorne
