// The lobby client's rooms against the real quorne-lobby: the game's Lobby
// (started with the services, as the game starts them) meets other players
// played by wire clients. Creating, the list and its states, joining,
// leaving, the relay both ways, invitations (the pending one, and those
// received), and the automation flags that let two games meet alone.
#include <QSignalSpy>

#include "lobby_test_support.h"
#include "services/net.h"
#include "services/time_scale.h"

namespace quorne::test {
namespace {

using nlohmann::json;

// A player on a wire client, greeted.
struct Other {
  WireClient wire;
  std::string name;
};

// The next message of type `t` on `w`, read while the game's event loop
// runs: the game's lobby lives in this process, so a blocking read would
// hold back what it sends.
std::optional<json> take(WireClient& w, const std::string& t, int ms = 5000) {
  std::optional<json> got;
  (void)QTest::qWaitFor(
      [&] {
        while (auto m = w.next(1))
          if (JsonRead::text(*m, "t") == t) {
            got = m;
            return true;
          }
        return false;
      },
      ms);
  return got;
}

// What the game prints while the object lives (the automation's lines).
class PrintedLines {
 public:
  PrintedLines() { testing::internal::CaptureStdout(); }
  ~PrintedLines() { text(); }
  const std::string& text() {
    if (!_done) _out = testing::internal::GetCapturedStdout();
    _done = true;
    return _out;
  }

 private:
  bool _done = false;
  std::string _out;
};

class LobbyClientRooms : public LobbyTest {
 protected:
  void SetUp() override { ASSERT_TRUE(server.start()) << server.log().toStdString(); }
  // The game's services on the test server, online as `name`.
  void online_as(const QString& name, const QStringList& flags = {}) {
    start(QStringList{"--server=127.0.0.1", "--port=" + QString::number(server.port)} + flags);
    connect_as(name);
    ASSERT_TRUE(wait([&] { return lobby()->online; }, 10000)) << lobby()->last_error.toStdString();
  }
  void greet(Other& o, const std::string& name) {
    o.name = name;
    ASSERT_TRUE(o.wire.connect(server.port));
    ASSERT_EQ(JsonRead::text(o.wire.hello(name), "t"), "welcome");
  }
  // A room of `o`, its id.
  std::string host_room(Other& o, const std::string& room_name) {
    o.wire.send({{"t", "create_room"}, {"name", room_name}});
    auto r = take(o.wire, "room");
    return r ? JsonRead::text((*r)["room"], "id") : "";
  }
  // `a` and the game's player become friends (`a` asks, the game accepts).
  void befriend(Other& a) {
    a.wire.send({{"t", "friend_request"}, {"name", "Alice"}});
    ASSERT_TRUE(wait([&] { return !lobby()->incoming.empty(); }));
    lobby()->respond_friend(QString::fromStdString(a.name), true);
    ASSERT_TRUE(wait([&] { return lobby()->friends.size() > 0 && lobby()->incoming.empty(); }));
  }
  static Net* net() { return Services::net(); }
  // The "_start" the game's Net relays to `guest`.
  static std::optional<json> take_start(Other& guest, int ms = 5000) {
    auto m = take(guest.wire, "relay", ms);
    while (m && JsonRead::text(*m, "kind") != "_start") m = take(guest.wire, "relay", ms);
    return m;
  }
  // Every room list received, and every room with its role.
  void record() {
    QObject::connect(lobby(), &Lobby::rooms_received, lobby(), [this](const json& l) { lists.push_back(l); });
    QObject::connect(lobby(), &Lobby::room_changed, lobby(),
                     [this](const json& r, const QString& role) { rooms.push_back({r, role}); });
    QObject::connect(lobby(), &Lobby::relay_received, lobby(),
                     [this](const QString& kind, const json& args) { relayed.push_back({kind, args}); });
  }
  // The states of the last list received, in its order.
  std::vector<std::string> states() const {
    std::vector<std::string> out;
    if (lists.empty()) return out;
    for (const json& r : lists.back()) out.push_back(JsonRead::text(r, "state"));
    return out;
  }
  std::vector<json> lists;
  std::vector<std::pair<json, QString>> rooms;
  std::vector<std::pair<QString, json>> relayed;

  LobbyProcess server;
};

TEST_F(LobbyClientRooms, CreatesListsJoinsAndLeaves) {
  ASSERT_NO_FATAL_FAILURE(online_as("Alice"));
  Other bruno, chloe, dan;
  greet(bruno, "Bruno");
  greet(chloe, "Chloe");
  greet(dan, "Dan");
  record();
  lobby()->watch_rooms(true);
  ASSERT_TRUE(wait([&] { return !lists.empty(); }));
  EXPECT_TRUE(states().empty());

  // Alice's own room, named with blanks around.
  net()->host_relay();
  lobby()->create_room("  Ma partie  ");
  ASSERT_TRUE(wait([&] { return rooms.size() == 1; }));
  EXPECT_EQ(rooms[0].second, "host");
  EXPECT_EQ(JsonRead::text(lobby()->room, "name"), "Ma partie");
  EXPECT_EQ(lobby()->role, "host");

  // Three more rooms in the three states: full, playing, waiting.
  const std::string full = host_room(bruno, "Pleine");
  chloe.wire.send({{"t", "join_room"}, {"room", full}});
  ASSERT_TRUE(take(chloe.wire, "room"));
  bruno.wire.send({{"t", "relay"}, {"kind", "_start"}, {"args", json::array({1, 0, "Bruno", 1, "Chloe", json::object()})}});
  const std::string waiting = host_room(dan, "Salle de Dan");
  ASSERT_TRUE(wait([&] { return states() == std::vector<std::string>{"waiting", "in_game", "waiting"}; }))
      << lists.size();

  // Leaving empties the room here at once, with no notice.
  const size_t notices = rooms.size();
  lobby()->leave_room();
  EXPECT_TRUE(lobby()->room.empty());
  EXPECT_TRUE(lobby()->role.isEmpty());
  EXPECT_EQ(rooms.size(), notices);
  ASSERT_TRUE(wait([&] { return states() == std::vector<std::string>{"in_game", "waiting"}; }));
  // Leaving outside a room sends nothing: the next list is the same.
  lobby()->leave_room();

  // Joining from the list makes Net the guest of that host.
  lobby()->join_listed_room(QString::fromStdString(waiting), "Dan");
  EXPECT_EQ(net()->mode, "client");
  EXPECT_EQ(net()->transport, "relay");
  EXPECT_EQ(net()->remote_name, "Dan");
  ASSERT_TRUE(wait([&] { return rooms.size() == notices + 1; }));
  EXPECT_NE(lobby()->role, "host");
  EXPECT_EQ(JsonRead::text(lobby()->room["host"], "name"), "Dan");
  auto dan_sees = take(dan.wire, "room");
  ASSERT_TRUE(dan_sees);
  EXPECT_EQ(JsonRead::text((*dan_sees)["room"]["guest"], "name"), "Alice");
  ASSERT_TRUE(wait([&] { return states() == std::vector<std::string>{"in_game", "full"}; }));

  // The host leaves: the room closes here, with a red notice.
  QSignalSpy closed(lobby(), &Lobby::room_closed);
  QSignalSpy toasts(lobby(), &Lobby::toast_shown);
  dan.wire.send({{"t", "leave_room"}});
  ASSERT_TRUE(wait([&] { return closed.count() == 1; }));
  EXPECT_TRUE(lobby()->room.empty());
  EXPECT_TRUE(lobby()->role.isEmpty());
  ASSERT_FALSE(toasts.isEmpty());
  EXPECT_EQ(toasts.last()[0].toString(), closed[0][0].toString());
}

TEST_F(LobbyClientRooms, RelaysBothWaysInOrder) {
  ASSERT_NO_FATAL_FAILURE(online_as("Alice"));
  Other bruno;
  greet(bruno, "Bruno");
  const std::string id = host_room(bruno, "");
  record();
  lobby()->join_listed_room(QString::fromStdString(id), "Bruno");
  ASSERT_TRUE(wait([&] { return rooms.size() == 1; }));
  ASSERT_TRUE(take(bruno.wire, "room"));

  const std::vector<json> from_host = {
      json::array({0, {{"type", "end_turn"}}}),
      // Seat 0: an "_apply" for the guest's seat that it never asked for
      // would make Net break the match off and leave the room.
      json::array({0, {{"type", "play"}, {"hand_uid", 3}, {"target", -1}}}),
      json::array({"é [b]x[/b]"}),
  };
  for (const json& args : from_host) bruno.wire.send({{"t", "relay"}, {"kind", "_apply"}, {"args", args}});
  ASSERT_TRUE(wait([&] { return relayed.size() >= from_host.size(); }));
  for (size_t i = 0; i < from_host.size(); ++i) {
    EXPECT_EQ(relayed[i].first, "_apply") << i;
    EXPECT_EQ(relayed[i].second, from_host[i]) << i;
  }
  // And from the game to the host; a list is required, anything else goes empty.
  lobby()->relay("_request", json::array({{{"type", "attack"}, {"attacker", 7}}}));
  lobby()->relay("_chat", json("pas une liste"));
  auto first = take(bruno.wire, "relay");
  ASSERT_TRUE(first);
  EXPECT_EQ(JsonRead::text(*first, "kind"), "_request");
  EXPECT_EQ((*first)["args"], json::array({{{"type", "attack"}, {"attacker", 7}}}));
  auto second = take(bruno.wire, "relay");
  ASSERT_TRUE(second);
  EXPECT_EQ((*second)["args"], json::array());
}

TEST_F(LobbyClientRooms, AnInvitationWaitsForTheRoomItAsksFor) {
  ASSERT_NO_FATAL_FAILURE(online_as("Alice"));
  Other bruno, chloe, dan;
  greet(bruno, "Bruno");
  greet(chloe, "Chloe");
  greet(dan, "Dan");
  ASSERT_NO_FATAL_FAILURE(befriend(bruno));
  ASSERT_NO_FATAL_FAILURE(befriend(chloe));

  // Alice is a guest in Dan's room: inviting leaves it for a room of her own.
  const std::string dans = host_room(dan, "");
  record();
  lobby()->join_listed_room(QString::fromStdString(dans), "Dan");
  ASSERT_TRUE(wait([&] { return rooms.size() == 1; }));
  QSignalSpy screen(lobby(), &Lobby::multiplayer_requested);
  lobby()->invite_friend("Bruno");
  EXPECT_EQ(lobby()->pending_invite(), "Bruno");
  EXPECT_EQ(net()->mode, "host");
  EXPECT_EQ(net()->transport, "relay");
  EXPECT_EQ(screen.count(), 1);
  ASSERT_TRUE(wait([&] { return lobby()->role == "host"; }));
  EXPECT_TRUE(lobby()->pending_invite().isEmpty());
  auto invited = take(bruno.wire, "invite");
  ASSERT_TRUE(invited);
  EXPECT_EQ(JsonRead::text(*invited, "from"), "Alice");
  EXPECT_EQ(JsonRead::text(*invited, "room"), JsonRead::text(lobby()->room, "id"));
  EXPECT_EQ(type_of(take(dan.wire, "peer_left")), "peer_left") << "Dan's room was left";

  // As host, the next invitation goes at once.
  lobby()->invite_friend("Chloe");
  EXPECT_TRUE(lobby()->pending_invite().isEmpty());
  EXPECT_EQ(screen.count(), 2);
  auto at_once = take(chloe.wire, "invite");
  ASSERT_TRUE(at_once);
  EXPECT_EQ(JsonRead::text(*at_once, "room"), JsonRead::text(lobby()->room, "id"));

  // Two invitations before any room arrives: two rooms asked for, the
  // second friend invited, to the room that stays.
  lobby()->leave_room();
  lobby()->invite_friend("Bruno");
  lobby()->invite_friend("Chloe");
  EXPECT_EQ(lobby()->pending_invite(), "Chloe");
  ASSERT_TRUE(wait([&] { return lobby()->role == "host" && lobby()->pending_invite().isEmpty(); }));
  auto second = take(chloe.wire, "invite");
  ASSERT_TRUE(second);
  ASSERT_TRUE(wait([&] { return JsonRead::text(lobby()->room, "id") == JsonRead::text(*second, "room"); }));
  EXPECT_FALSE(take(bruno.wire, "invite", 300)) << "the first friend is not invited";

  // A connection lost before the room came takes the invitation with it:
  // that room will never arrive, and a waiting invitation would block the
  // automatic host for the rest of the run.
  lobby()->leave_room();
  lobby()->invite_friend("Bruno");
  lobby()->connect_to_server();
  EXPECT_TRUE(lobby()->pending_invite().isEmpty());
  ASSERT_TRUE(wait([&] { return lobby()->online; }, 10000));
  EXPECT_TRUE(lobby()->room.empty());
}

TEST_F(LobbyClientRooms, AReceivedInvitationIsShownThenAcceptedIntoTheRoom) {
  ASSERT_NO_FATAL_FAILURE(online_as("Alice"));
  Other bruno;
  greet(bruno, "Bruno");
  ASSERT_NO_FATAL_FAILURE(befriend(bruno));
  const std::string id = host_room(bruno, "Viens");
  QSignalSpy invites(lobby(), &Lobby::invite_received);
  bruno.wire.send({{"t", "invite"}, {"name", "Alice"}});
  ASSERT_TRUE(wait([&] { return invites.count() == 1; }));
  EXPECT_EQ(invites[0][0].toString(), "Bruno");
  EXPECT_EQ(invites[0][2].toString(), QString::fromStdString(id));
  EXPECT_TRUE(lobby()->room.empty()) << "nothing joined before the player says so";

  QSignalSpy screen(lobby(), &Lobby::multiplayer_requested);
  lobby()->accept_invite(invites[0][0].toString(), invites[0][2].toString());
  EXPECT_EQ(net()->mode, "client");
  EXPECT_EQ(net()->remote_name, "Bruno");
  EXPECT_EQ(screen.count(), 1);
  ASSERT_TRUE(wait([&] { return !lobby()->room.empty(); }));
  EXPECT_EQ(JsonRead::text(lobby()->room, "id"), id);
  auto filled = take(bruno.wire, "room");
  ASSERT_TRUE(filled);
  EXPECT_EQ(JsonRead::text((*filled)["room"]["guest"], "name"), "Alice");
}

// ---- automation ---------------------------------------------------------------------

TEST_F(LobbyClientRooms, AutoCreateHostsAPublicRoomAndStartsASecondAfterTheGuest) {
  PrintedLines printed;
  online_as("Alice", {"--auto-create"});
  Other bruno, chloe;
  greet(bruno, "Bruno");
  greet(chloe, "Chloe");
  ASSERT_TRUE(wait([&] { return lobby()->role == "host"; }));
  EXPECT_EQ(JsonRead::text(lobby()->room, "name"), "Partie test de Alice");
  EXPECT_EQ(net()->mode, "host");
  EXPECT_EQ(net()->transport, "relay");
  bruno.wire.send({{"t", "watch_rooms"}, {"on", true}});
  auto listed = take(bruno.wire, "rooms");
  ASSERT_TRUE(listed);
  ASSERT_EQ((*listed)["rooms"].size(), 1u);
  EXPECT_EQ(JsonRead::text((*listed)["rooms"][0], "state"), "waiting");

  // A guest comes: the match starts one game second later, not before.
  QSignalSpy begun(net(), &Net::match_begun);
  bruno.wire.send({{"t", "join_room"}, {"room", JsonRead::text((*listed)["rooms"][0], "id")}});
  ASSERT_TRUE(wait([&] { return net()->remote_peer_id != 0; }));
  Services::time_scale()->advance(900);
  EXPECT_FALSE(take_start(bruno, 300)) << "started before its second";
  Services::time_scale()->advance(200);
  auto started = take_start(bruno);
  ASSERT_TRUE(started);
  const json& args = JsonRead::member(*started, "args");
  ASSERT_TRUE(args.is_array() && args.size() == 6) << started->dump();
  EXPECT_EQ(args[2], "Alice") << "the host's name";
  EXPECT_EQ(args[4], "Bruno") << "the guest's, as the host knows it";
  ASSERT_TRUE(wait([&] { return begun.count() == 1; }));

  // The wait was for one guest: the next one starts nothing by itself.
  bruno.wire.send({{"t", "leave_room"}});
  ASSERT_TRUE(wait([&] { return net()->remote_peer_id == 0; }));
  chloe.wire.send({{"t", "join_room"}, {"room", JsonRead::text(lobby()->room, "id")}});
  ASSERT_TRUE(wait([&] { return net()->remote_peer_id != 0; }));
  Services::time_scale()->advance(2000);
  EXPECT_FALSE(take_start(chloe, 300));
  const std::string out = printed.text();
  EXPECT_NE(out.find("[Lobby] création automatique d'une partie publique\n"), std::string::npos) << out;
  EXPECT_NE(out.find("[Lobby] Bruno a rejoint depuis la liste : lancement de la partie\n"), std::string::npos)
      << out;
  EXPECT_EQ(out.find("[Lobby] Chloe a rejoint"), std::string::npos) << out;
}

TEST_F(LobbyClientRooms, AutoJoinListJoinsTheFirstWaitingRoomOfAnother) {
  Other bruno, chloe, dan;
  greet(bruno, "Bruno");
  greet(chloe, "Chloe");
  greet(dan, "Dan");
  const std::string full = host_room(bruno, "Pleine");
  chloe.wire.send({{"t", "join_room"}, {"room", full}});
  ASSERT_TRUE(take(chloe.wire, "room"));
  host_room(dan, "Salle de Dan");
  PrintedLines printed;
  online_as("Alice", {"--auto-join-list"});
  ASSERT_TRUE(wait([&] { return !lobby()->room.empty(); }));
  const std::string out = printed.text();
  EXPECT_NE(out.find("[Lobby] rejoint depuis la liste : Salle de Dan\n"), std::string::npos) << out;
  EXPECT_EQ(JsonRead::text(lobby()->room["host"], "name"), "Dan");
  EXPECT_EQ(net()->mode, "client");
  EXPECT_EQ(net()->remote_name, "Dan");
  // Once in a room, later lists join nothing more.
  host_room(chloe, "Autre");
  QTest::qWait(300);
  EXPECT_EQ(JsonRead::text(lobby()->room["host"], "name"), "Dan");
}

TEST_F(LobbyClientRooms, AutoJoinListGoesOnAfterARefusedJoin) {
  // Dan plays another version of the game: his room refuses Alice.
  Other dan, eve;
  dan.name = "Dan";
  ASSERT_TRUE(dan.wire.connect(server.port));
  ASSERT_EQ(JsonRead::text(dan.wire.hello("Dan", "", "0.0.1-autre"), "t"), "welcome");
  greet(eve, "Eve");
  host_room(dan, "Autre version");
  start({"--server=127.0.0.1", "--port=" + QString::number(server.port), "--auto-join-list"});
  QSignalSpy errors(lobby(), &Lobby::server_error);
  connect_as("Alice");
  ASSERT_TRUE(wait([&] { return errors.count() == 1; }, 10000));
  EXPECT_EQ(errors[0][0].toString(), "room_version");
  EXPECT_EQ(net()->mode, "ai") << "no longer the guest of a room it is not in";
  dan.wire.send({{"t", "leave_room"}});
  host_room(eve, "Bonne version");
  ASSERT_TRUE(wait([&] { return !lobby()->room.empty(); }));
  EXPECT_EQ(JsonRead::text(lobby()->room["host"], "name"), "Eve");
  EXPECT_EQ(net()->remote_name, "Eve");
}

TEST_F(LobbyClientRooms, AutoHostAsksAFriendInvitesThemOnceOnlineAndStartsAfterTheirJoin) {
  PrintedLines printed;
  Other bruno;
  greet(bruno, "Bruno");
  online_as("Alice", {"--auto-host=Bruno"});
  // The friend request from the welcome; Bruno accepts it.
  auto asked = take(bruno.wire, "friends");
  ASSERT_TRUE(asked && !JsonRead::member(*asked, "incoming").empty());
  EXPECT_FALSE(take(bruno.wire, "invite", 300)) << "not a friend yet";
  bruno.wire.send({{"t", "friend_respond"}, {"name", "Alice"}, {"accept", true}});
  auto invited = take(bruno.wire, "invite");
  ASSERT_TRUE(invited);
  EXPECT_EQ(JsonRead::text(*invited, "from"), "Alice");
  EXPECT_EQ(JsonRead::text(*invited, "room"), JsonRead::text(lobby()->room, "id"));
  EXPECT_EQ(net()->mode, "host");
  // In her room now: further lists invite nobody again.
  bruno.wire.send({{"t", "status"}, {"status", "lobby"}});
  bruno.wire.send({{"t", "status"}, {"status", "online"}});
  EXPECT_FALSE(take(bruno.wire, "invite", 300));

  bruno.wire.send({{"t", "join_room"}, {"room", JsonRead::text(*invited, "room")}});
  ASSERT_TRUE(wait([&] { return net()->remote_peer_id != 0; }));
  Services::time_scale()->advance(900);
  EXPECT_FALSE(take_start(bruno, 300)) << "started before its second";
  Services::time_scale()->advance(200);
  EXPECT_TRUE(take_start(bruno));
  const std::string out = printed.text();
  EXPECT_NE(out.find("[Lobby] invitation automatique de Bruno\n"), std::string::npos) << out;
  EXPECT_NE(out.find("[Lobby] Bruno a rejoint : lancement de la partie\n"), std::string::npos) << out;
}

TEST_F(LobbyClientRooms, AutoAcceptTakesFriendsAndInvitationsAtOnce) {
  ASSERT_NO_FATAL_FAILURE(online_as("Alice", {"--auto-accept"}));
  Other bruno;
  greet(bruno, "Bruno");
  bruno.wire.send({{"t", "friend_request"}, {"name", "Alice"}});
  ASSERT_TRUE(wait([&] { return lobby()->friends.size() == 1; })) << "the request was accepted";
  const std::string id = host_room(bruno, "");
  QSignalSpy invites(lobby(), &Lobby::invite_received);
  bruno.wire.send({{"t", "invite"}, {"name", "Alice"}});
  auto filled = take(bruno.wire, "room");
  ASSERT_TRUE(filled);
  EXPECT_EQ(JsonRead::text((*filled)["room"]["guest"], "name"), "Alice");
  EXPECT_EQ(net()->mode, "client");
  EXPECT_EQ(net()->remote_name, "Bruno");
  EXPECT_EQ(invites.count(), 0) << "no notice for an invitation taken at once";
}

}  // namespace
}  // namespace quorne::test
