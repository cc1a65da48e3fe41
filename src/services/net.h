#pragma once
#include <array>
#include <utility>
#include <vector>

#include <QObject>
#include <QString>
#include <nlohmann/json.hpp>

namespace quorne {

// The peer match session: the battle screen's only way to the remote side.
// Only the offline mode "ai" is built so far: no transport is ever opened,
// so every send goes nowhere (there is no opponent, remote_peer_id is 0)
// and no notification is raised. The members are those the battle screen
// and the main menu use.
class Net : public QObject {
  Q_OBJECT
 public:
  static constexpr int DEFAULT_PORT = 7777;
  static constexpr int PROTOCOL_VERSION = 1;
  static constexpr std::array<const char*, 8> RELAY_METHODS = {
      "_hello", "_start", "_request", "_apply", "_reject", "_chat", "_version_mismatch", "_rematch"};
  static constexpr int CHAT_MAX = 200;

  using Pending = std::vector<std::pair<int, nlohmann::json>>;

  explicit Net(QObject* parent = nullptr);
  ~Net() override;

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
  int match_seed = 0;
  int match_first = 0;
  int remote_peer_id = 0;
  Pending pending_actions;

  bool is_online() const { return mode == "host" || mode == "client"; }
  // "view" of the replay in "replay" mode, 1 for the guest, 0 otherwise.
  int local_index() const;
  Pending take_pending();

  void send_request(const nlohmann::json& action);
  void broadcast_action(int player, const nlohmann::json& action);
  void reject_request();
  // Sends the first CHAT_MAX characters of text.
  void send_chat(const QString& text);
  // A relayed match through a lobby room (the caller creates or joins the
  // room): any match is closed first, the local name and avatar taken.
  void host_relay();
  void join_relay(const QString& host_name);
  // Host only, with an opponent: starts the match (the relayed session
  // fills it in; until then nothing starts).
  void start_match();
  void ask_rematch();
  void accept_rematch();
  void decline_rematch();
  // Ends any match: back to "ai", replay and rematch state cleared.
  void close();

 signals:
  void action_received(int player, const nlohmann::json& action);
  void action_rejected();
  void opponent_left();
  void chat_received(const QString& sender, const QString& text);
  void rematch_changed(const QString& state);
  void status_changed(const QString& text);
  void peer_joined(const QString& name);

 private:
  // Sends one remote call to the opponent; with no transport open (the only
  // case so far) it goes nowhere.
  void _call(const char* method, const nlohmann::json& args);
  void _take_local();
};

}  // namespace quorne
