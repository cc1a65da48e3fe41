// Stored replays against the real server and its verifier child: a verified
// match keeps a replay made from the server's own ticket, accounts and the
// verifier's actions, whatever else the report claims; any logged-in
// account can fetch it; a missing one is answered with an error.
#include <gtest/gtest.h>

#include "core/ai_player.h"
#include "core/match_check.h"
#include "lobby_fixture.h"
#include "verifier_fixture.h"

namespace quorne::test {
namespace {

json ask_ticket(WireClient& c, int level) {
  c.send({{"t", "match_start"}, {"mode", "ai"}, {"difficulty", level}});
  auto m = c.next_of("match_ticket");
  return m ? *m : json();
}

// The replay's actions applied to a state set up from the replay's own
// seed, first player and bonus: the final state.
GameState replayed(const json& replay) {
  GameState gs;
  gs.setup(JsonRead::integer(replay, "first", 0), JsonRead::int64(replay, "seed", 0),
           bonus_from_json(JsonRead::object_or_empty(replay, "bonus")));
  for (const json& a : JsonRead::array_or_empty(replay, "actions")) {
    EXPECT_TRUE(MatchCheck::apply_action(gs, JsonRead::as_int(a[0], -1), MatchCheck::decode(a))) << a.dump();
  }
  return gs;
}

// The report's actions as a client could send them: numbers as reals and
// an end of turn with a trailing element, which the verifier reads the
// same and re-encodes canonically.
json noisy(const json& actions) {
  json out = actions;
  bool padded = false;
  for (json& a : out) {
    for (size_t i = 2; i < a.size(); ++i) a[i] = a[i].get<double>();
    if (!padded && a[1] == "e") {
      a.push_back("bruit");
      padded = true;
    }
  }
  return out;
}

TEST(LobbyReplays, AVerifiedMatchKeepsTheServersOwnReplayWhateverTheReportClaims) {
  LobbyProcess lobby(json{{"min_match_s", 0}});
  ASSERT_TRUE(lobby.start());
  WireClient player, viewer;
  ASSERT_TRUE(player.connect(lobby.port));
  ASSERT_TRUE(viewer.connect(lobby.port));
  player.send(WireClient::hello_msg("Joueuse", "", "0.1.0", 7));
  ASSERT_EQ(type_of(player.next()), "welcome");
  ASSERT_EQ(JsonRead::text(viewer.hello("Curieux"), "t"), "welcome");

  struct Case {
    int level;
    int me;
  };
  // Level 3 gives the computer a bonus that the replay must carry; level 0 none.
  for (const Case k : {Case{0, 0}, Case{3, 1}}) {
    SCOPED_TRACE("level " + std::to_string(k.level) + " seat " + std::to_string(k.me));
    const json ticket = ask_ticket(player, k.level);
    const int64_t seed = JsonRead::int64(ticket, "seed", -1);
    const int first = JsonRead::integer(ticket, "first", -1);
    ASSERT_GE(seed, 0) << ticket.dump();
    auto m = testing::play_ai_match(seed, first, 1 - k.me, k.level, {.level = 2});
    const int winner = JsonRead::integer(m.expect, "winner", -1);
    // Everything but the actions and the seat is a lie the server must not keep.
    player.send({{"t", "report_ai"},
                 {"won", winner == k.me},
                 {"game_version", QUORNE_VERSION},
                 {"ticket", JsonRead::text(ticket, "id")},
                 {"me", k.me},
                 {"difficulty", 4},
                 {"duration", 300},
                 {"replay",
                  {{"seed", seed + 1},
                   {"first", 1 - first},
                   {"me", 1 - k.me},
                   {"game", "9.9.9"},
                   {"names", json::array({"Menteur", "Personne"})},
                   {"avatars", {99, 99}},
                   {"bonus", {{"player", k.me}, {"health", 500}, {"cards", 50}}},
                   {"actions", noisy(m.job["actions"])}}}});
    auto reward = player.next_of("reward", 60000);
    ASSERT_TRUE(reward) << lobby.log().toStdString();
    const int64_t id = JsonRead::int64(*reward, "match", 0);
    ASSERT_GT(id, 0);

    // Another account, which played no part in it, asks for it.
    viewer.send({{"t", "replay"}, {"id", id}});
    auto r = viewer.next_of("replay");
    ASSERT_TRUE(r) << lobby.log().toStdString();
    EXPECT_EQ(JsonRead::int64(*r, "id"), id);
    EXPECT_EQ(JsonRead::int64(*r, "seed", -1), seed);
    EXPECT_EQ(JsonRead::integer(*r, "first", -1), first);
    EXPECT_EQ(JsonRead::integer(*r, "me", -1), k.me);
    EXPECT_EQ(JsonRead::integer(*r, "difficulty", -1), k.level);
    EXPECT_EQ(JsonRead::text(*r, "game"), QUORNE_VERSION);
    json names = json::array({"", ""}), avatars = json::array({0, 0});
    names[size_t(k.me)] = "Joueuse";
    avatars[size_t(k.me)] = 7;
    names[size_t(1 - k.me)] = std::string("IA ") + std::string(AIPlayer::level_name(k.level));
    EXPECT_EQ((*r)["names"], names);
    EXPECT_EQ((*r)["avatars"], avatars);
    EXPECT_EQ(bonus_from_json(JsonRead::object_or_empty(*r, "bonus")), AIPlayer::level_bonus(k.level, 1 - k.me));
    // The verifier's canonical actions, not the report's bytes.
    EXPECT_EQ((*r)["actions"], m.expect["actions"]);
    const GameState end = replayed(*r);
    EXPECT_TRUE(end.is_over());
    EXPECT_EQ(end.winner, winner);
    EXPECT_EQ(end.turn_number, JsonRead::integer(m.expect, "turns"));
  }
}

TEST(LobbyReplays, AMissingOrMalformedRequestIsAnsweredWithAnError) {
  LobbyProcess lobby;
  ASSERT_TRUE(lobby.start());
  WireClient anonymous, c;
  ASSERT_TRUE(anonymous.connect(lobby.port));
  ASSERT_TRUE(c.connect(lobby.port));
  ASSERT_EQ(JsonRead::text(c.hello("Curieux"), "t"), "welcome");

  anonymous.send({{"t", "replay"}, {"id", 1}});
  auto refused = anonymous.next();
  ASSERT_TRUE(refused);
  EXPECT_EQ(JsonRead::text(*refused, "code"), "not_logged") << "only accounts may watch";

  struct Case {
    const char* what;
    json id;
    const char* code;
  };
  const std::vector<Case> cases = {
      {"a match that does not exist", 424242, "replay_missing"},
      {"zero", 0, "replay_missing"},
      {"a negative number", -3, "replay_missing"},
      {"no id", nullptr, "replay_missing"},
      {"a text", "1", "bad_message"},
      {"a list", json::array({1}), "bad_message"},
      {"beyond 64 bits", 1e30, "bad_message"},
  };
  for (const Case& k : cases) {
    json ask = {{"t", "replay"}};
    if (!k.id.is_null()) ask["id"] = k.id;
    c.send(ask);
    auto m = c.next();
    ASSERT_TRUE(m) << k.what;
    EXPECT_EQ(JsonRead::text(*m, "t"), "error") << k.what << ": " << m->dump();
    EXPECT_EQ(JsonRead::text(*m, "code"), k.code) << k.what;
    EXPECT_FALSE(JsonRead::text(*m, "msg").empty()) << k.what;
  }
  // The connection is still served.
  c.send({{"t", "get_friends"}});
  EXPECT_EQ(type_of(c.next()), "friends");
}

}  // namespace
}  // namespace quorne::test
