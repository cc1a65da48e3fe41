// The lobby's framing and limits over real sockets: what a broken, hostile
// or slow client sends is answered or dropped, and the server keeps serving.
#include <gtest/gtest.h>

#include "lobby_fixture.h"

namespace quorne::test {
namespace {

// After each hostile input the same connection still gets its friends list:
// the server neither crashed nor lost the stream.
TEST(LobbyWire, HostileLinesGetAnErrorAndTheStreamGoesOn) {
  LobbyProcess lobby;
  ASSERT_TRUE(lobby.start()) << lobby.log().toStdString();
  WireClient c;
  ASSERT_TRUE(c.connect(lobby.port));
  ASSERT_EQ(JsonRead::text(c.hello("Alice"), "t"), "welcome");

  struct Case {
    const char* name;
    QByteArray line;
    std::string code;  // "" = no answer at all
  };
  const std::vector<Case> cases = {
      {"broken JSON", "{\"t\":\n", "bad_message"},
      {"not an object", "[1,2,3]\n", "bad_message"},
      {"100,000 nested brackets", QByteArray(100000, '[') + "\n", "bad_message"},
      {"oversized line", QByteArray(2 << 20, 'x') + "\n", "line_too_long"},
      {"wrong field type", R"({"t":"set_profile","name":["x"],"avatar":2})" "\n", "bad_message"},
      {"wrong relay args", R"({"t":"relay","kind":"_chat","args":"hi"})" "\n", "bad_message"},
      {"unknown type", R"({"t":"no_such_message","x":1})" "\n", ""},
      {"no type", R"({"x":1})" "\n", ""},
      {"type of the wrong type", R"({"t":5})" "\n", ""},
      {"served later, accepted now", R"({"t":"leaderboard"})" "\n", ""},
  };
  for (const auto& c_ : cases) {
    c.send_raw(c_.line);
    // A probe sent right behind the bad line. If "friends" is the first answer, the line was
    // passed over in silence; otherwise the error must come first and "friends" second.
    c.send({{"t", "get_friends"}});
    auto first = c.next();
    if (c_.code.empty()) {
      EXPECT_EQ(type_of(first), "friends") << c_.name;
      continue;
    }
    ASSERT_EQ(type_of(first), "error") << c_.name;
    EXPECT_EQ(JsonRead::text(*first, "code"), c_.code) << c_.name;
    EXPECT_FALSE(JsonRead::text(*first, "msg").empty()) << c_.name;
    EXPECT_EQ(type_of(c.next()), "friends") << c_.name;
  }
  EXPECT_TRUE(lobby.stop() == 0) << lobby.log().toStdString();
  // Four cases go unanswered but the count is three: "leaderboard", by its label an accepted
  // message, is not expected among the unknown ones.
  EXPECT_TRUE(lobby.log().contains("in.unknown=3")) << lobby.log().toStdString();
}

TEST(LobbyWire, NothingButHelloIsServedBeforeTheGreeting) {
  LobbyProcess lobby;
  ASSERT_TRUE(lobby.start());
  WireClient c;
  ASSERT_TRUE(c.connect(lobby.port));
  c.send({{"t", "create_room"}, {"name", "x"}});
  auto m = c.next();
  ASSERT_EQ(type_of(m), "error");
  EXPECT_EQ(JsonRead::text(*m, "code"), "not_logged");
}

TEST(LobbyWire, AClientThatStopsMidLineOrNeverGreetsIsForgotten) {
  // The limit is cut to one second so that the silent client below is dropped well within its
  // five-second wait.
  LobbyProcess lobby(json{{"hello_timeout_s", 1}});
  ASSERT_TRUE(lobby.start());
  {
    WireClient half;
    ASSERT_TRUE(half.connect(lobby.port));
    // No newline, and the text ends inside a key: the server holds an unfinished line when the
    // client goes away at the end of this block.
    half.send_raw(R"({"t":"hello","version":1,"na)");
  }  // gone in the middle of its line
  WireClient silent;
  ASSERT_TRUE(silent.connect(lobby.port));
  EXPECT_TRUE(silent.closed_within(5000)) << "no hello within the limit";

  // A new client is still greeted after both failures.
  WireClient next;
  ASSERT_TRUE(next.connect(lobby.port));
  EXPECT_EQ(JsonRead::text(next.hello("Bruno"), "t"), "welcome");
}

TEST(LobbyWire, ConnectionsPerAddressAreLimited) {
  LobbyProcess lobby(json{{"max_per_address", 3}});
  ASSERT_TRUE(lobby.start());
  std::vector<std::unique_ptr<WireClient>> same;
  for (int i = 0; i < 4; ++i) {
    same.push_back(std::make_unique<WireClient>());
    // Connecting is expected to work for the fourth client too. The refusal shows as a close
    // afterwards, which is why closed_within checks it.
    ASSERT_TRUE(same.back()->connect(lobby.port, "127.0.0.5"));
  }
  EXPECT_TRUE(same[3]->closed_within(3000)) << "the fourth from one address";
  // The refusal must not touch the connections already counted: the first one can still log in.
  same[0]->send(WireClient::hello_msg("Premier"));
  EXPECT_EQ(type_of(same[0]->next()), "welcome");
  WireClient other;
  ASSERT_TRUE(other.connect(lobby.port, "127.0.0.6"));
  EXPECT_EQ(JsonRead::text(other.hello("Deux"), "t"), "welcome") << "another address is not counted";
}

TEST(LobbyWire, TooManyMessagesGetARateErrorNotASilentDrop) {
  LobbyProcess lobby(json{{"other_burst", 5}, {"other_rate", 0.01}});
  ASSERT_TRUE(lobby.start());
  WireClient c;
  ASSERT_TRUE(c.connect(lobby.port));
  ASSERT_EQ(JsonRead::text(c.hello("Alice"), "t"), "welcome");  // the hello took one token
  for (int i = 0; i < 6; ++i) c.send({{"t", "get_friends"}});
  int friends = 0, rate = 0;
  for (int i = 0; i < 6; ++i) {
    auto m = c.next();
    ASSERT_TRUE(m);
    // Each comparison adds 0 or 1. A message of another kind adds to neither count, so the totals
    // below would fall short.
    friends += type_of(m) == "friends";
    rate += type_of(m) == "error" && JsonRead::text(*m, "code") == "rate";
  }
  // Of the burst of five, the hello took one, which leaves four answers for six requests; the
  // other two get the error. The rate is set so low that no token should come back during the
  // test.
  EXPECT_EQ(friends, 4);
  EXPECT_EQ(rate, 2);
}

TEST(LobbyWire, AClientThatNeverReadsIsDroppedAndItsPeerTold) {
  LobbyProcess lobby(json{{"output_limit_kb", 256}});
  ASSERT_TRUE(lobby.start());
  WireClient host, guest;
  ASSERT_TRUE(host.connect(lobby.port));
  ASSERT_TRUE(guest.connect(lobby.port));
  ASSERT_EQ(JsonRead::text(host.hello("Hote"), "t"), "welcome");
  ASSERT_EQ(JsonRead::text(guest.hello("Invite"), "t"), "welcome");
  host.send({{"t", "create_room"}, {"name", ""}});
  auto room = host.next_of("room");
  ASSERT_TRUE(room);
  guest.send({{"t", "join_room"}, {"room", (*room)["room"]["id"]}});
  // The host hears of the room again once the guest is in it. Waiting for that makes sure the
  // relays below have someone to go to.
  ASSERT_TRUE(host.next_of("room"));
  // The guest reads nothing from now on; the host relays 100 KB calls.
  guest.socket().setReadBufferSize(1);
  const std::string big(100 * 1024, 'a');
  bool told = false;
  // The system's socket buffers take in data before the server's own queue starts to grow, so
  // passing 256 KB takes more than three calls. 400 calls of 100 KB, about 40 MB, leave ample
  // room, and the loop ends as soon as the host is told.
  for (int i = 0; i < 400 && !told; ++i) {
    host.send({{"t", "relay"}, {"kind", "_apply"}, {"args", json::array({0, big})}});
    if (host.socket().waitForReadyRead(5)) {
      while (auto m = host.next(50)) told = told || type_of(m) == "peer_left";
    }
  }
  // The notice may still be on its way when the loop runs out, so it gets ten more seconds.
  if (!told) told = type_of(host.next_of("peer_left", 10000)) == "peer_left";
  EXPECT_TRUE(told) << lobby.log().toStdString();
  // The logged reason tells this drop from a guest that left for some other cause.
  EXPECT_TRUE(lobby.wait_log("le client ne lit plus", 5000));
}

}  // namespace
}  // namespace quorne::test
