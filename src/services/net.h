#pragma once
#include <array>
#include <cstdint>
#include <deque>
#include <utility>
#include <vector>

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <nlohmann/json.hpp>
#ifndef Q_MOC_RUN  // moc cannot parse the C++20 library headers
#include <qcoro/qcorotask.h>
#endif

namespace quorne {

class Lobby;

// The peer match session: the battle screen's only way to the remote side.
//
// A match is host-authoritative: the host (player 0) applies every action
// on its own state; the guest (player 1) asks for each of its actions
// ("_request") and applies only what the host sends back ("_apply", both
// seats' actions, in the host's order) or hears "_reject". Net moves the
// calls and judges nothing of the rules; the battle applies them.
//
// The transport built is the lobby's relay: every call travels as a lobby
// "relay" message to the other member of the room, and arrives with its
// numbers as JSON reals, so each relayed call's arguments are normalised
// before use (a whole real becomes an integer). "direct" is only the
// resting value of `transport`: no direct transport is opened.
//
// What the other side sends is bounded before use (names cleaned, avatars
// clamped, chat cut and stripped of control characters), and the guest
// checks the host's word where it can: an "_apply" for the guest's seat
// must be the oldest request not yet answered (else the host is playing
// for the guest: the match is broken off), and a request unanswered for
// REQUEST_TIMEOUT_MS real milliseconds counts the host as gone.
class Net : public QObject {
  Q_OBJECT
 public:
  static constexpr int DEFAULT_PORT = 7777;
  static constexpr int PROTOCOL_VERSION = 1;
  static constexpr std::array<const char*, 8> RELAY_METHODS = {
      "_hello", "_start", "_request", "_apply", "_reject", "_chat", "_version_mismatch", "_rematch"};
  static constexpr int CHAT_MAX = 200;
  static constexpr int NAME_CHARS = 16;
  // Real time, not the game clock: the speed-up key and --clock-rate must
  // not make a slow host look gone.
  static constexpr int REQUEST_TIMEOUT_MS = 10000;
  // After a restart the server announced, how long a relayed match waits
  // for the new server's welcome before it ends without a result.
  static constexpr int RESTART_WAIT_MS = 30000;

  using Pending = std::vector<std::pair<int, nlohmann::json>>;

  explicit Net(QObject* parent = nullptr);
  ~Net() override;

  // The lobby client whose relay, rooms and tickets this session uses
  // (Services makes the lobby after Net, then attaches it).
  void attach(Lobby* lobby);

  QString mode = "ai";  // "ai", "host", "client" or "replay"
  QString transport = "direct";  // "direct" or "relay"
  QString local_name;
  QString remote_name;
  int local_avatar = 1;
  int remote_avatar = 1;
  nlohmann::json remote_look = nlohmann::json::object();
  nlohmann::json replay = nlohmann::json::object();
  int games_played = 0;
  bool rematch_local = false;
  bool rematch_remote = false;
  // The match generator's seed is 64-bit, as in the engine.
  int64_t match_seed = 0;
  int match_first = 0;
  int remote_peer_id = 0;
  Pending pending_actions;

  bool is_online() const { return mode == "host" || mode == "client"; }
  // "view" of the replay in "replay" mode, 1 for the guest, 0 otherwise.
  int local_index() const;
  Pending take_pending();
  // A start waits for the server's ticket.
  bool starting() const { return _starting; }
  // The server announced a restart and the relay is down until its welcome.
  bool relay_waiting() const { return _restart_wait; }
  // Guest: requests sent and not yet answered, oldest first.
  const std::deque<nlohmann::json>& requests_waiting() const { return _asked; }

  // Closes any match and takes the local name and avatar; the caller
  // creates (host) or joins (guest) the lobby room.
  void host_relay();
  void join_relay(const QString& host_name);
  // Host only: the ticket's seed and first player go to the guest in
  // "_start", then both sides begin.
  void start_match();

  void send_request(const nlohmann::json& action);
  void broadcast_action(int player, const nlohmann::json& action);
  void reject_request();
  // Sends the first CHAT_MAX characters of text.
  void send_chat(const QString& text);
  void ask_rematch();
  void accept_rematch();
  void decline_rematch();
  // Ends any match: the room is left (relay), then back to "ai", replay and
  // rematch state cleared.
  void close();

  // A name from the other side, safe to show: its first NAME_CHARS
  // characters without control characters, "[" or "]"; "Adversaire"
  // (translated) when nothing but blanks is left.
  static QString clean_name(const QString& n);
  // A relayed value with every real that has no fractional part made an
  // integer, through lists and dictionaries (keys unchanged).
  static nlohmann::json normalised(const nlohmann::json& value);
  // A chat line from the other side as plain text: control characters
  // made spaces, cut to CHAT_MAX characters (never inside a character).
  static QString clean_chat(const QString& text);

 signals:
  void action_received(int player, const nlohmann::json& action);
  void action_rejected();
  void opponent_left();
  void chat_received(const QString& sender, const QString& text);
  void rematch_changed(const QString& state);
  void status_changed(const QString& text);
  void peer_joined(const QString& name);
  void connected_to_host();
  // Both sides begin a match now: the app opens the battle screen.
  void match_begun();
  // The match cannot go on and counts for nothing (the host played for the
  // guest, or the server restarted and lost the room): the battle shows
  // the text and reports nothing. Net closes right after.
  void match_broken(const QString& text);
  // The relay is down while the server restarts (true) or back (false):
  // nothing played meanwhile would reach the other side, so play holds.
  void relay_held(bool held);

 private:
  // Sends one remote call to the opponent.
  void _call(const char* method, const nlohmann::json& args);
  void _prepare(const QString& new_mode);
  QCoro::Task<> _start_relay(int session);
  void _begin();
  void _deliver(int player, const nlohmann::json& action);
  void _status(const QString& text);
  void _on_relay(const QString& kind, const nlohmann::json& args);
  void _run_call(const QString& kind, const nlohmann::json& args);
  void _on_start(const nlohmann::json& args);
  void _on_apply(const nlohmann::json& args);
  void _on_reject();
  void _on_rematch(const QString& state);
  void _on_version_mismatch(const nlohmann::json& args);
  void _on_room(const nlohmann::json& room, const QString& role);
  void _on_left();
  void _on_connection(bool online);
  void _answered();
  void _host_silent();
  void _break(const QString& text);
  bool _relayed_match() const { return transport == "relay" && is_online(); }

  QPointer<Lobby> _lobby;
  bool _starting = false;
  // Bumped by close(): a start awaiting its ticket from an older session
  // sends nothing.
  int _session = 0;
  std::deque<nlohmann::json> _asked;
  QTimer _answer_timer;  // real time
  QTimer _restart_timer;  // real time
  bool _restart_wait = false;
};

}  // namespace quorne
