#pragma once
#include <QObject>
#include <QString>
#include <functional>
#include <map>
#include <vector>

#include <nlohmann/json.hpp>

#include "protocol/message_reader.h"

namespace quorne::lobby {

class Client;
class MessageStats;
class RoomService;
struct LobbyConfig;

// Live broadcasts and their spectators. A player's "live_start" opens its
// broadcast with the match's head (the replay data without actions),
// each "live_act" appends one encoded action and goes on to every
// spectator as "spectate_act", in the order received; "live_end", a new
// "live_start" or the broadcaster's connection ending sends "spectate_end".
// "spectate" with a broadcasting player's name answers "spectate" (the head,
// every action so far and the seat to show), so a late joiner starts where
// the others are; "spectate_stop" or the spectator's end leaves. The
// broadcaster hears its spectator count ("spectators") at every change.
// Everything runs on the main thread, so a joiner's catch-up and the next
// action cannot cross.
class LiveService : public QObject {
  Q_OBJECT
 public:
  // The longest encoded action taken: [seat, kind, up to three numbers],
  // with room to spare.
  static constexpr size_t MAX_ACTION_ITEMS = 8;
  // The longest head taken, as compact JSON: seats, seed, version, bonus.
  static constexpr size_t MAX_HEAD_BYTES = 4096;

  LiveService(const LobbyConfig& config, MessageStats& stats, RoomService& rooms, QObject* parent = nullptr);

  void live_start(Client& c, protocol::MessageReader& r);
  void live_act(Client& c, protocol::MessageReader& r);
  void live_end(Client& c);
  void spectate(Client& c, protocol::MessageReader& r);
  void spectate_stop(Client& c);
  // The client's connection ended: its broadcast ends, its watching stops.
  void client_gone(Client& c);

  // The "live" entry of a friend record while `c` broadcasts: "mode" ("ai",
  // or "pvp" as the host of a room with a guest), "vs" (the other seat's
  // name) and "spectators"; an empty object otherwise. The connection's
  // `live` holds it at every change.
  nlohmann::json live_record(const Client& c) const;
  // Whether `viewer` may watch `broadcaster`; every logged-in account when
  // not set.
  std::function<bool(const Client& viewer, const Client& broadcaster)> may_watch;
  // Told when what `c.live` holds changed (a broadcast began or ended, the
  // count moved) while its connection stays.
  std::function<void(Client& c)> live_changed;

  size_t broadcasts() const { return _broadcasts.size(); }

 private:
  struct Broadcast {
    nlohmann::json head;
    nlohmann::json actions = nlohmann::json::array();
    std::vector<Client*> spectators;  // in joining order
  };

  // Sends "spectate_end" to every spectator and forgets the broadcast;
  // `notify` tells live_changed (not for a connection that is ending).
  void end(Client* owner, bool notify = true);
  // Keeps `owner->live` as live_record says and tells live_changed.
  void publish(Client* owner);
  // Takes `spectator` off the broadcast it watches, if any.
  void unwatch(Client* spectator);
  void send_count(Client* owner, const Broadcast& b);
  Client* broadcaster_named(const QString& name) const;

  const LobbyConfig& _config;
  MessageStats& _stats;
  RoomService& _rooms;
  // Keyed by connection: an entry leaves in client_gone, before the
  // connection is deleted.
  std::map<Client*, Broadcast> _broadcasts;
  std::map<Client*, Client*> _watching;  // spectator -> broadcaster
};

}  // namespace quorne::lobby
