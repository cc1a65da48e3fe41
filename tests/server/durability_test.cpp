// kill -9 during a burst of profile changes: every change the server
// acknowledged is on disk when it starts again.
#include <gtest/gtest.h>

#include "lobby_fixture.h"

namespace quorne::test {
namespace {

TEST(LobbyDurability, AcknowledgedProfileChangesSurviveKill9) {
  LobbyProcess lobby(json{{"other_burst", 100000}, {"other_rate", 100000}});
  ASSERT_TRUE(lobby.start());
  WireClient c;
  ASSERT_TRUE(c.connect(lobby.port));
  const std::string token = JsonRead::text(c.hello("Durable"), "token");
  ASSERT_FALSE(token.empty());

  // Change i sets the avatar 1 + i % 99 and the name "Durable<i>"; the
  // changes are sent ahead of their answers, as a burst.
  constexpr int SENT = 400;
  for (int i = 0; i < SENT; ++i) {
    c.send({{"t", "set_profile"}, {"name", "Durable" + std::to_string(i)}, {"avatar", 1 + i % 99}});
  }
  int acked = 0;
  for (; acked < SENT / 4; ++acked) ASSERT_EQ(type_of(c.next_of("profile", 10000)), "profile") << acked;
  lobby.kill9();

  // What the socket still holds was acknowledged before the kill too.
  while (auto m = c.next(200)) acked += type_of(m) == "profile";
  ASSERT_GE(acked, SENT / 4);

  ASSERT_TRUE(lobby.start()) << lobby.log().toStdString();
  WireClient back;
  ASSERT_TRUE(back.connect(lobby.port));
  back.send({{"t", "hello"}, {"version", 1}, {"game_version", "0.1.0"}, {"lang", "fr"}, {"token", token},
             {"name", ""}, {"avatar", 1}});
  auto w = back.next();
  ASSERT_EQ(type_of(w), "welcome") << (w ? w->dump() : "");
  const std::string name = JsonRead::text((*w)["profile"], "name");
  ASSERT_EQ(name.rfind("Durable", 0), 0u);
  const int last = std::stoi(name.substr(7));
  EXPECT_GE(last, acked - 1) << "the last acknowledged change, or a later one, is kept";
  EXPECT_LT(last, SENT);
  EXPECT_EQ(JsonRead::integer((*w)["profile"], "avatar"), 1 + last % 99) << "name and avatar change together";
}

}  // namespace
}  // namespace quorne::test
