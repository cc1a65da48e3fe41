// Rooms and the relay through the real server.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include "lobby_fixture.h"

namespace quorne::test {
namespace {

// `room` holds the id as text, taken from the server's answer to create_room. It stays empty until
// meet() has filled it.
struct Pair {
  WireClient host, guest;
  std::string room;
};

// A host's room and a guest in it, both told.
void meet(LobbyProcess& lobby, Pair& p, const std::string& guest_version = "0.1.0") {
  ASSERT_TRUE(p.host.connect(lobby.port));
  ASSERT_TRUE(p.guest.connect(lobby.port));
  ASSERT_EQ(JsonRead::text(p.host.hello("Hote"), "t"), "welcome");
  ASSERT_EQ(JsonRead::text(p.guest.hello("Invite", "", guest_version), "t"), "welcome");
  p.host.send({{"t", "create_room"}, {"name", "Ma partie"}});
  auto created = p.host.next_of("room");
  ASSERT_TRUE(created);
  EXPECT_EQ(JsonRead::text(*created, "role"), "host");
  // A null guest is how a room shows that its seat is free. The same check serves at the end,
  // after a guest has been killed.
  EXPECT_TRUE((*created)["room"]["guest"].is_null());
  p.room = JsonRead::text((*created)["room"], "id");
  p.guest.send({{"t", "join_room"}, {"room", p.room}});
}

TEST(LobbyRooms, TwoClientsMeetAndAThousandRelaysArriveInOrder) {
  // Sent as fast as the test can write: past the default burst of the relay.
  LobbyProcess lobby(json{{"relay_burst", 5000}});
  ASSERT_TRUE(lobby.start());
  Pair p;
  meet(lobby, p);
  auto joined = p.guest.next_of("room");
  ASSERT_TRUE(joined);
  EXPECT_NE(JsonRead::text(*joined, "role"), "host");
  EXPECT_EQ(JsonRead::text((*joined)["room"]["host"], "name"), "Hote");
  auto filled = p.host.next_of("room");
  ASSERT_TRUE(filled);
  EXPECT_EQ(JsonRead::text((*filled)["room"]["guest"], "name"), "Invite");

  // Both ways at once, with arguments of every JSON kind.
  const json action = {{"type", "play"}, {"hand_uid", 17}, {"target", -1}};
  // All 2000 messages are written before any is read, so the server has to hold or pass on both
  // streams at once. The index i travels in each one and serves as its sequence number.
  for (int i = 0; i < 1000; ++i) {
    p.host.send({{"t", "relay"}, {"kind", "_apply"}, {"args", json::array({i % 2, action, i, 2.5, "é", nullptr})}});
    p.guest.send({{"t", "relay"}, {"kind", "_request"}, {"args", json::array({action, i})}});
  }
  for (int i = 0; i < 1000; ++i) {
    // Plain next() is used so that nothing else may come between two relays. A lost, doubled or
    // swapped message shows at once, because the arguments then carry another i than the loop.
    auto g = p.guest.next();
    ASSERT_EQ(type_of(g), "relay") << i << " " << (g ? g->dump() : "");
    ASSERT_TRUE(g) << i;
    EXPECT_EQ(JsonRead::text(*g, "kind"), "_apply");
    // Compares the whole array, so the number 2.5, the accented text, the null and the nested
    // object must all come through the relay unchanged.
    ASSERT_EQ((*g)["args"], json::array({i % 2, action, i, 2.5, "é", nullptr})) << i;
  }
  for (int i = 0; i < 1000; ++i) {
    auto h = p.host.next();
    ASSERT_EQ(type_of(h), "relay") << i << " " << (h ? h->dump() : "");
    ASSERT_TRUE(h) << i;
    ASSERT_EQ((*h)["args"], json::array({action, i})) << i;
  }
  // A call outside the relayed ones never reaches the other side.
  p.host.send({{"t", "relay"}, {"kind", "_evil"}, {"args", json::array()}});
  // A silence cannot be waited for, so a permitted call is sent right behind the other on the same
  // connection. Relays keep their order, so if the first had passed it would be read here in place
  // of _chat.
  p.host.send({{"t", "relay"}, {"kind", "_chat"}, {"args", json::array({"salut"})}});
  auto chat = p.guest.next_of("relay");
  ASSERT_TRUE(chat);
  EXPECT_EQ(JsonRead::text(*chat, "kind"), "_chat");
}

TEST(LobbyRooms, WatchersSeeRoomsAppearAndFill) {
  LobbyProcess lobby;
  ASSERT_TRUE(lobby.start());
  WireClient watcher;
  ASSERT_TRUE(watcher.connect(lobby.port));
  ASSERT_EQ(JsonRead::text(watcher.hello("Curieux"), "t"), "welcome");
  // Turning the watch on is answered with the present list, even when it is empty. Reading it here
  // keeps it from being taken for a later change.
  watcher.send({{"t", "watch_rooms"}, {"on", true}});
  auto empty = watcher.next_of("rooms");
  ASSERT_TRUE(empty);
  EXPECT_TRUE((*empty)["rooms"].empty());

  Pair p;
  meet(lobby, p);
  // Lists are gathered: wait for the one that shows the room full.
  std::string state;
  // Depending on how changes are gathered, the first list may show the room waiting or already
  // full, so the number of lists is not fixed. Ten are allowed, and each must hold exactly this
  // one room.
  for (int i = 0; i < 10 && state != "full"; ++i) {
    auto l = watcher.next_of("rooms");
    ASSERT_TRUE(l);
    ASSERT_EQ((*l)["rooms"].size(), 1u);
    const json& r = (*l)["rooms"][0];
    EXPECT_EQ(JsonRead::text(r, "name"), "Ma partie");
    EXPECT_EQ(JsonRead::text(r["host"], "name"), "Hote");
    state = JsonRead::text(r, "state");
    EXPECT_TRUE(state == "waiting" || state == "full") << state;
  }
  EXPECT_EQ(state, "full");
  // The server takes this relay as the start of the match: the room's state in the list turns to
  // in_game with no separate message from the host.
  p.host.send({{"t", "relay"}, {"kind", "_start"}, {"args", json::array({42, 0, "Hote", 1, "Invite", json::object()})}});
  auto playing = watcher.next_of("rooms");
  ASSERT_TRUE(playing);
  EXPECT_EQ(JsonRead::text((*playing)["rooms"][0], "state"), "in_game");
  p.host.send({{"t", "leave_room"}});
  auto gone = watcher.next_of("rooms");
  ASSERT_TRUE(gone);
  EXPECT_TRUE((*gone)["rooms"].empty());
}

TEST(LobbyRooms, JoinRefusalsAsATable) {
  LobbyProcess lobby;
  ASSERT_TRUE(lobby.start());
  Pair p;
  // The guest's version is the only obstacle here, as the room still has a free seat. The refusal
  // leaves that seat free, and g2 takes it below.
  meet(lobby, p, "0.1.1");
  auto refused = p.guest.next();
  ASSERT_EQ(type_of(refused), "error");
  EXPECT_EQ(JsonRead::text(*refused, "code"), "room_version") << "another game version";

  WireClient g2, g3;
  ASSERT_TRUE(g2.connect(lobby.port));
  ASSERT_TRUE(g3.connect(lobby.port));
  ASSERT_EQ(JsonRead::text(g2.hello("Deux"), "t"), "welcome");
  ASSERT_EQ(JsonRead::text(g3.hello("Trois"), "t"), "welcome");
  g2.send({{"t", "join_room"}, {"room", p.room}});
  // Waits until g2 is seated. g3 writes on another connection, so without this answer its join
  // could be handled first and succeed instead of finding the room full.
  ASSERT_EQ(type_of(g2.next_of("room")), "room");
  struct Case {
    const char* name;
    WireClient* who;
    std::string room;
    std::string code;
  };
  // By now the room is full, so the last case also fixes the order of the checks: the host asking
  // for its own room gets room_own and not room_full.
  const std::vector<Case> cases = {
      {"full", &g3, p.room, "room_full"},
      {"unknown id", &g3, "999", "room_missing"},
      {"not a number", &g3, "abc", "room_missing"},
      {"own room", &p.host, p.room, "room_own"},
  };
  for (const auto& c : cases) {
    c.who->send({{"t", "join_room"}, {"room", c.room}});
    // The host still has the room message about g2 unread, so its error has to be looked for and
    // not expected as the very next message.
    auto m = c.who->next_of("error");
    ASSERT_TRUE(m) << c.name;
    EXPECT_EQ(JsonRead::text(*m, "code"), c.code) << c.name;
  }
}

TEST(LobbyRooms, TheHostLeavingClosesTheRoomForTheGuest) {
  LobbyProcess lobby;
  ASSERT_TRUE(lobby.start());
  Pair p;
  meet(lobby, p);
  // Takes the answer to the join out of the way, so that the two plain next() calls below see
  // exactly what the host's leaving causes, in order: peer_left, then room_closed.
  ASSERT_TRUE(p.guest.next_of("room"));
  p.host.send({{"t", "leave_room"}});
  EXPECT_EQ(type_of(p.guest.next()), "peer_left");
  auto closed = p.guest.next();
  ASSERT_EQ(type_of(closed), "room_closed");
  EXPECT_FALSE(JsonRead::text(*closed, "msg").empty());
  // The guest is in no room any more: its relays go nowhere, and it can create one.
  p.guest.send({{"t", "create_room"}, {"name", ""}});
  auto own = p.guest.next_of("room");
  ASSERT_TRUE(own);
  EXPECT_EQ(JsonRead::text(*own, "role"), "host");
  EXPECT_EQ(JsonRead::text((*own)["room"], "name"), "Invite") << "a room without a name takes the host's";
}

// A guest in its own process, killed with SIGKILL: raw sockets only, since
// the child of a fork must not touch Qt.
pid_t guest_process(int port, const std::string& room) {
  // Both messages are encoded before the fork, so the child has only bytes to write. They go out
  // together, without waiting for the welcome, so the server must handle a join that arrives right
  // behind the hello.
  const std::string lines = protocol::WireJson::encode(WireClient::hello_msg("Victime")) +
                            protocol::WireJson::encode({{"t", "join_room"}, {"room", room}});
  pid_t pid = fork();
  // The parent leaves here with the child's pid, or with -1 when the fork failed, which the
  // caller's ASSERT_GT catches.
  if (pid != 0) return pid;
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(uint16_t(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // _exit ends the child without running the exit handlers or flushing the output buffers it
  // inherited from the test process. The codes 2 and 3 tell a failed connection from a failed
  // write.
  if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) _exit(2);
  if (::write(fd, lines.data(), lines.size()) != ssize_t(lines.size())) _exit(3);
  // Keeps the socket open and silent until SIGKILL. pause() returns after a handled signal, hence
  // the loop.
  for (;;) pause();
}

TEST(LobbyRooms, KillingTheGuestTellsTheHostPeerLeft) {
  LobbyProcess lobby;
  ASSERT_TRUE(lobby.start());
  WireClient host;
  ASSERT_TRUE(host.connect(lobby.port));
  ASSERT_EQ(JsonRead::text(host.hello("Hote"), "t"), "welcome");
  host.send({{"t", "create_room"}, {"name", ""}});
  auto created = host.next_of("room");
  ASSERT_TRUE(created);
  const pid_t child = guest_process(lobby.port, JsonRead::text((*created)["room"], "id"));
  ASSERT_GT(child, 0);
  // The kill must come after the server has seated the guest, otherwise there would be no peer to
  // lose.
  auto filled = host.next_of("room");
  ASSERT_TRUE(filled);
  EXPECT_EQ(JsonRead::text((*filled)["room"]["guest"], "name"), "Victime");
  kill(child, SIGKILL);
  // Collects the child so that it does not stay behind as a zombie. The kernel closes its socket
  // as it dies, and that is the server's only sign that the guest has gone.
  waitpid(child, nullptr, 0);
  EXPECT_EQ(type_of(host.next_of("peer_left")), "peer_left");
  // Unlike a host's leaving, which closes the room, the loss of a guest keeps it open with the
  // seat free again.
  auto waiting = host.next_of("room");
  ASSERT_TRUE(waiting);
  EXPECT_TRUE((*waiting)["room"]["guest"].is_null()) << "the room waits for another guest";
}

}  // namespace
}  // namespace quorne::test
