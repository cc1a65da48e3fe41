#pragma once
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <map>
#include <vector>

#include <nlohmann/json.hpp>

#include "protocol/message_reader.h"
#include "server/room.h"

namespace quorne::lobby {

class Client;
class MessageStats;
struct LobbyConfig;

// Rooms of two players and the relay between them. The creator is the host
// (player 0); a guest joins a waiting room only with the host's game
// version. Each "relay" of a member reaches the other member unchanged and
// in order, and only for the calls a match may relay; the room keeps the log
// of them. Watchers of the list get "rooms" after every change (gathered,
// at most one list per LIST_DELAY_MS).
class RoomService : public QObject {
  Q_OBJECT
 public:
  static constexpr int LIST_DELAY_MS = 100;
  static constexpr int MAX_NAME = 32;

  RoomService(const LobbyConfig& config, MessageStats& stats, QObject* parent = nullptr);

  void create_room(Client& c, protocol::MessageReader& r);
  void watch_rooms(Client& c, protocol::MessageReader& r);
  void join_room(Client& c, protocol::MessageReader& r);
  void leave_room(Client& c);
  void relay(Client& c, protocol::MessageReader& r);
  // The client's connection ended: it leaves its room and the watchers.
  void client_gone(Client& c);

  const Room* find(const QString& id) const;
  Room* find(const QString& id);
  // Told of every relayed call as it is logged, and of a member leaving
  // (seat 0 the host, 1 the guest) before the room forgets it.
  std::function<void(const Room&, const RelayEntry&)> on_relay;
  std::function<void(const Room&, int seat)> on_leave;
  // Told when a member's status changed with the room ("lobby" in a room,
  // back to "online" out of it).
  std::function<void(Client&)> on_status;
  size_t count() const { return _rooms.size(); }
  nlohmann::json list() const;

  static nlohmann::json player(const Client* c);

 private:
  Room* room_of(Client& c);
  void leave(Client& c);
  void send_room(const Room& room);
  void changed();
  void set_status(Client& c, const char* status);
  void send_lists();
  nlohmann::json summary(const Room& room) const;
  static nlohmann::json record(const Room& room);

  const LobbyConfig& _config;
  MessageStats& _stats;
  std::map<qint64, Room> _rooms;  // by number, in creation order
  qint64 _next_id = 1;
  std::vector<QPointer<Client>> _watchers;
  QTimer _list_timer;
};

}  // namespace quorne::lobby
