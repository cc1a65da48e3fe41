#pragma once
#include <nlohmann/json.hpp>

#include "protocol/message_reader.h"
#include "server/friend_store.h"

namespace quorne::lobby {

class Client;
class MessageStats;
class ProfileService;
class RoomService;

// Friends and match invitations. Every request acts for the account logged
// in on its connection, never for a name the message carries: the only
// name read is the other player's. Each change sends "friends" to both
// players when online, and a player's presence (logging in or out, its
// status, entering or leaving a room) reaches every online friend the same
// way. "invite" reaches an online friend only, from the host of a room.
class FriendService {
 public:
  FriendService(Database& db, ProfileService& profiles, RoomService& rooms, MessageStats& stats)
      : _store(db), _profiles(profiles), _rooms(rooms), _stats(stats) {}

  void friend_request(Client& c, protocol::MessageReader& r);
  void friend_respond(Client& c, protocol::MessageReader& r);
  void friend_remove(Client& c, protocol::MessageReader& r);
  void get_friends(Client& c);
  void invite(Client& c, protocol::MessageReader& r);

  // The account came online on `c` (after its welcome): its lists when it
  // has any, and its presence to its friends.
  void logged_in(Client& c);
  // The connection of `account` ended; told to its friends when no newer
  // connection holds the account.
  void logged_out(qint64 account);
  // The status of `c` changed, or what its friends see of it.
  void presence_changed(const Client& c);

  bool are_friends(qint64 a, qint64 b) { return _store.are_friends(a, b); }
  // The "friends" message for an account, as stored now.
  nlohmann::json lists(qint64 account);

 private:
  // Sends the lists to the account when it is online.
  void send_lists(qint64 account);
  qint64 other(Client& c, protocol::MessageReader& r, QString& name);

  FriendStore _store;
  ProfileService& _profiles;
  RoomService& _rooms;
  MessageStats& _stats;
};

}  // namespace quorne::lobby
