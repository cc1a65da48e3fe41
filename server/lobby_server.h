#pragma once
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QSslConfiguration>
#include <QTimer>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "protocol/message_reader.h"
#include "protocol/wire_json.h"
#include "server/account_store.h"
#include "server/client.h"
#include "server/cosmetic_service.h"
#include "server/friend_service.h"
#include "server/live_service.h"
#include "server/lobby_config.h"
#include "server/message_stats.h"
#include "server/profile_service.h"
#include "server/result_service.h"
#include "server/room_service.h"
#include "server/season_pass.h"

class QThread;
class QTcpServer;

namespace quorne::lobby {

class Database;
class UpdateFiles;

// The lobby: listens on the plain port, on the TLS port when a certificate
// is set, and serves the update files on the port after the plain one;
// accepts connections within the per-address limit; routes each message by
// its type to the service that handles it, after the login and rate checks;
// counts everything and writes the counters to the log.
class LobbyServer : public QObject {
  Q_OBJECT
 public:
  LobbyServer(const LobbyConfig& config, Database& db, QObject* parent = nullptr);
  ~LobbyServer() override;

  // Opens every port; false with `error` (French) when one cannot be opened.
  bool start(QString& error);
  // Tells every client "server_restart", gives the messages a moment to
  // leave, closes every connection and emits `stopped`.
  void shutdown();
  void write_stats();

  const MessageStats& stats() const { return _stats; }

 signals:
  void stopped();

 private:
  struct Handler {
    std::function<void(Client&, protocol::MessageReader&)> run;
    Client::Bucket bucket = Client::Bucket::Other;
    bool needs_login = true;
  };

  void add_handlers();
  // A connection accepted on the plain or the TLS port, as its descriptor.
  void accept(qintptr descriptor, bool tls);
  // Takes a client made on its network thread into the tables.
  void adopt(Client* c);
  void on_message(Client* c, const nlohmann::json& message);
  void on_refused(Client* c, protocol::WireJson::Error error);
  void on_oversized(Client* c);
  void on_finished(Client* c);

  LobbyConfig _config;
  Database& _db;
  AccountStore _accounts;
  MessageStats _stats;
  SeasonPass _pass;
  ProfileService _profiles;
  CosmeticService _cosmetics;
  RoomService* _rooms;
  ResultService* _results;
  FriendService _friends;
  LiveService* _live;
  std::map<std::string, Handler> _handlers;
  QTcpServer* _plain = nullptr;
  QTcpServer* _tls = nullptr;
  QSslConfiguration _tls_config;
  UpdateFiles* _http = nullptr;
  std::vector<QThread*> _io;  // network threads; connections are dealt round the table
  std::vector<QObject*> _io_context;  // an object living on each network thread
  size_t _next_io = 0;
  QSet<Client*> _clients;
  QHash<QString, int> _per_address;
  QTimer _stats_timer;
  bool _stopping = false;
};

}  // namespace quorne::lobby
