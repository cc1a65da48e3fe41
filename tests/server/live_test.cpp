// Live broadcasts through the real server: actions reach every spectator in
// order, a late joiner starts from every action so far, the broadcaster
// hears the count go up and down, and a broadcast that ends in any way ends
// for its spectators. Every list and count is bounded.
#include <gtest/gtest.h>

#include "lobby_fixture.h"

namespace quorne::test {
namespace {

json head() {
  return {{"seed", 1234},     {"first", 1},
          {"me", 1},          {"difficulty", 2},
          {"game", "0.1.0"},  {"names", json::array({"IA Seigneur de guerre", "Diffuseur"})},
          {"avatars", {0, 3}}, {"bonus", json::object()}};
}

// The i-th action of a made-up match: distinct, so order shows.
json action(int i) { return json::array({i % 2, "p", 100 + i, -1}); }

// The next message other than a friends list (friends hear of each other's
// broadcasts), or nothing.
std::optional<json> heard(WireClient& w, int ms = 5000) {
  for (;;) {
    auto m = w.next(ms);
    if (!m || JsonRead::text(*m, "t") != "friends") return m;
  }
}

// Makes two greeted players friends: each asks for the other.
void befriend(WireClient& a, const std::string& a_name, WireClient& b, const std::string& b_name) {
  a.send({{"t", "friend_request"}, {"name", b_name}});
  EXPECT_TRUE(a.next_of("friends"));
  b.send({{"t", "friend_request"}, {"name", a_name}});
  // Both lists now hold the friend.
  for (WireClient* w : {&a, &b}) {
    const std::string other = w == &a ? b_name : a_name;
    bool found = false;
    for (int i = 0; i < 10 && !found; ++i) {
      auto m = w->next_of("friends");
      if (!m) break;
      for (const json& f : JsonRead::array_or_empty(*m, "friends")) found = found || JsonRead::text(f, "name") == other;
    }
    EXPECT_TRUE(found) << a_name << " and " << b_name;
  }
}

struct Broadcast {
  WireClient owner;
  std::vector<std::unique_ptr<WireClient>> watchers;

  std::string token;
  std::string name;

  void greet(LobbyProcess& lobby, const std::string& owner_name) {
    name = owner_name;
    ASSERT_TRUE(owner.connect(lobby.port));
    const json welcome = owner.hello(name);
    ASSERT_EQ(JsonRead::text(welcome, "t"), "welcome");
    token = JsonRead::text(welcome, "token");
  }
  // A friend of the broadcaster, who may watch.
  WireClient& watcher(LobbyProcess& lobby, const std::string& watcher_name, bool friend_of_owner = true) {
    watchers.push_back(std::make_unique<WireClient>());
    WireClient& w = *watchers.back();
    EXPECT_TRUE(w.connect(lobby.port));
    EXPECT_EQ(JsonRead::text(w.hello(watcher_name), "t"), "welcome");
    if (friend_of_owner) befriend(owner, name, w, watcher_name);
    return w;
  }
  // Sends actions [from, to) and waits until the server has taken them
  // (it answers each connection in order), so a spectator who asks next
  // finds them there.
  void act(int from, int to) {
    for (int i = from; i < to; ++i) owner.send({{"t", "live_act"}, {"a", action(i)}});
    sync();
  }
  void sync() {
    owner.send({{"t", "replay"}, {"id", 0}});  // answered with an error, in turn
    auto m = owner.next_of("error");
    EXPECT_TRUE(m && JsonRead::text(*m, "code") == "replay_missing");
  }
};

// The next "spectators" count the broadcaster hears, or -1.
int next_count(WireClient& owner) {
  auto m = owner.next_of("spectators");
  return m ? JsonRead::integer(*m, "n", -1) : -1;
}

// The next n "spectate_act" a spectator gets, each checked against the
// made-up match from `from` on.
void expect_actions(WireClient& w, int from, int n, const char* who) {
  for (int i = from; i < from + n; ++i) {
    auto m = heard(w);
    ASSERT_TRUE(m) << who << " action " << i;
    ASSERT_EQ(JsonRead::text(*m, "t"), "spectate_act") << who << " " << m->dump();
    EXPECT_EQ((*m)["a"], action(i)) << who;
  }
}

TEST(LobbyLive, SpectatorsFollowInOrderAndLateJoinersCatchUp) {
  LobbyProcess lobby(json{{"relay_burst", 100000}, {"relay_rate", 100000}});
  ASSERT_TRUE(lobby.start());
  Broadcast b;
  b.greet(lobby, "Diffuseur");
  json h = head();
  h["actions"] = json::array({action(999)});  // a head has no actions: the server keeps none of these
  h["secret"] = "jeton";
  b.owner.send({{"t", "live_start"}, {"head", h}});
  b.act(0, 30);

  WireClient& early = b.watcher(lobby, "Premiere");
  early.send({{"t", "spectate"}, {"name", "diffuseur"}});  // names match whatever their case
  auto first = early.next_of("spectate");
  ASSERT_TRUE(first) << lobby.log().toStdString();
  EXPECT_EQ(JsonRead::integer(*first, "view", -1), 1) << "the broadcaster's own seat";
  for (const char* key : {"seed", "first", "me", "difficulty", "game", "names", "avatars", "bonus"})
    EXPECT_EQ((*first)[key], head()[key]) << key;
  EXPECT_FALSE(first->contains("secret"));
  ASSERT_EQ((*first)["actions"].size(), 30u);
  for (int i = 0; i < 30; ++i) EXPECT_EQ((*first)["actions"][size_t(i)], action(i));
  EXPECT_EQ(next_count(b.owner), 1);

  b.act(30, 45);
  expect_actions(early, 30, 15, "early");
  WireClient& late = b.watcher(lobby, "Retardataire");
  late.send({{"t", "spectate"}, {"name", "Diffuseur"}});
  auto caught = late.next_of("spectate");
  ASSERT_TRUE(caught);
  ASSERT_EQ((*caught)["actions"].size(), 45u) << "every action so far";
  EXPECT_EQ((*caught)["actions"][44], action(44));
  EXPECT_EQ(next_count(b.owner), 2);
  b.act(45, 60);
  expect_actions(early, 45, 15, "early");
  expect_actions(late, 45, 15, "late");

  // One stops, the other's connection ends: the count goes back down.
  early.send({{"t", "spectate_stop"}});
  EXPECT_EQ(next_count(b.owner), 1);
  late.socket().abort();
  EXPECT_EQ(next_count(b.owner), 0);
  b.act(60, 61);
  EXPECT_FALSE(heard(early, 300)) << "a spectator who stopped gets nothing more";

  // A new spectator, then the end of the match.
  WireClient& last = b.watcher(lobby, "Derniere");
  last.send({{"t", "spectate"}, {"name", "Diffuseur"}});
  ASSERT_TRUE(last.next_of("spectate"));
  EXPECT_EQ(next_count(b.owner), 1);
  b.owner.send({{"t", "live_end"}});
  EXPECT_EQ(type_of(heard(last)), "spectate_end");
  last.send({{"t", "spectate"}, {"name", "Diffuseur"}});
  auto after = heard(last);
  ASSERT_TRUE(after);
  EXPECT_EQ(JsonRead::text(*after, "code"), "not_live") << "the match is over";
}

TEST(LobbyLive, EveryWayABroadcastEndsReachesItsSpectators) {
  LobbyProcess lobby(json{{"relay_burst", 100000}, {"relay_rate", 100000}});
  ASSERT_TRUE(lobby.start());
  struct Case {
    const char* what;
    std::function<void(WireClient&)> end;
  };
  const std::vector<Case> cases = {
      {"live_end", [](WireClient& o) { o.send({{"t", "live_end"}}); }},
      {"the next match", [](WireClient& o) { o.send({{"t", "live_start"}, {"head", head()}}); }},
      {"the broadcaster's connection cut", [](WireClient& o) { o.socket().abort(); }},
  };
  int n = 0;
  for (const Case& k : cases) {
    Broadcast b;
    const std::string name = "Diffuseur" + std::to_string(n++);
    b.greet(lobby, name);
    b.owner.send({{"t", "live_start"}, {"head", head()}});
    b.act(0, 5);
    WireClient& w = b.watcher(lobby, "Regard" + std::to_string(n));
    w.send({{"t", "spectate"}, {"name", name}});
    ASSERT_TRUE(w.next_of("spectate")) << k.what;
    ASSERT_EQ(next_count(b.owner), 1) << k.what;
    k.end(b.owner);
    EXPECT_EQ(type_of(heard(w)), "spectate_end") << k.what;
  }
  // The broadcaster's account logs in from another window: the old
  // connection, and its broadcast, end.
  Broadcast b;
  b.greet(lobby, "Diffuseur");
  b.owner.send({{"t", "live_start"}, {"head", head()}});
  b.sync();
  WireClient& w = b.watcher(lobby, "Regard");
  w.send({{"t", "spectate"}, {"name", "Diffuseur"}});
  ASSERT_TRUE(w.next_of("spectate"));
  WireClient again;
  ASSERT_TRUE(again.connect(lobby.port));
  ASSERT_EQ(JsonRead::text(again.hello("Diffuseur", b.token), "t"), "welcome");
  EXPECT_EQ(type_of(heard(w)), "spectate_end");
  w.send({{"t", "spectate"}, {"name", "Diffuseur"}});
  auto m = heard(w);
  ASSERT_TRUE(m);
  EXPECT_EQ(JsonRead::text(*m, "code"), "not_live") << "the new window broadcasts nothing yet";
}

TEST(LobbyLive, RefusalsAndBounds) {
  LobbyProcess lobby(json{{"relay_burst", 100000}, {"relay_rate", 100000}, {"live_max_actions", 10},
                          {"live_max_spectators", 1}});
  ASSERT_TRUE(lobby.start());
  Broadcast b;
  b.greet(lobby, "Diffuseur");
  WireClient idle;
  ASSERT_TRUE(idle.connect(lobby.port));
  ASSERT_EQ(JsonRead::text(idle.hello("Inactif"), "t"), "welcome");
  b.owner.send({{"t", "live_start"}, {"head", head()}});
  b.sync();

  // Whom one cannot watch.
  WireClient& w = b.watcher(lobby, "Regard");
  struct Case {
    const char* what;
    json name;
    const char* code;
  };
  const std::vector<Case> refused = {
      {"nobody of that name", "Personne", "not_live"},
      {"a player who is not broadcasting", "Inactif", "not_live"},
      {"oneself", "Regard", "not_live"},
      {"an empty name", "", "not_live"},
      {"a name that is not a text", 12, "bad_message"},
  };
  for (const Case& k : refused) {
    w.send({{"t", "spectate"}, {"name", k.name}});
    auto m = heard(w);
    ASSERT_TRUE(m) << k.what;
    EXPECT_EQ(JsonRead::text(*m, "code"), k.code) << k.what << ": " << m->dump();
  }
  // Only friends watch: to anyone else the match is not there.
  WireClient& stranger = b.watcher(lobby, "Inconnu", false);
  stranger.send({{"t", "spectate"}, {"name", "Diffuseur"}});
  auto hidden = heard(stranger);
  ASSERT_TRUE(hidden);
  EXPECT_EQ(JsonRead::text(*hidden, "code"), "not_live");

  // One spectator at most here.
  w.send({{"t", "spectate"}, {"name", "Diffuseur"}});
  ASSERT_TRUE(w.next_of("spectate"));
  EXPECT_EQ(next_count(b.owner), 1);
  WireClient& second = b.watcher(lobby, "Second");
  second.send({{"t", "spectate"}, {"name", "Diffuseur"}});
  auto full = heard(second);
  ASSERT_TRUE(full);
  EXPECT_EQ(JsonRead::text(*full, "code"), "spectate_full");
  // Asking again while watching sends the catch-up again and counts once.
  w.send({{"t", "spectate"}, {"name", "Diffuseur"}});
  ASSERT_TRUE(w.next_of("spectate"));

  // Actions that are not encoded actions are refused and not forwarded.
  const std::vector<std::pair<const char*, json>> bad_actions = {
      {"an object", json::object({{"type", "end_turn"}})},
      {"one element", json::array({0})},
      {"too many elements", json::array({0, "p", 1, 2, 3, 4, 5, 6, 7})},
      {"a nested list", json::array({0, "p", json::array({1}), 2})},
      {"a long text", json::array({0, std::string(100, 'p')})},
  };
  for (const auto& [what, a] : bad_actions) {
    b.owner.send({{"t", "live_act"}, {"a", a}});
    auto m = heard(b.owner);
    ASSERT_TRUE(m) << what;
    EXPECT_EQ(JsonRead::text(*m, "code"), "bad_message") << what;
  }
  // A head larger than any match's is refused; the broadcast goes on.
  json huge = head();
  huge["names"] = json::array({std::string(5000, 'n'), "x"});
  b.owner.send({{"t", "live_start"}, {"head", huge}});
  auto big = heard(b.owner);
  ASSERT_TRUE(big);
  EXPECT_EQ(JsonRead::text(*big, "code"), "bad_message");

  // Ten actions at most: the eleventh ends the broadcast for its spectator.
  b.act(0, 11);
  expect_actions(w, 0, 10, "watcher");
  EXPECT_EQ(type_of(heard(w)), "spectate_end");
  b.act(11, 12);
  EXPECT_FALSE(heard(w, 300));
}

// Whether `w` gets, within its next friends lists, one where the record
// of `name` has the "live" entry `want` (null: none). Earlier lists may
// still show the state before.
bool lists_show(WireClient& w, const std::string& name, const json& want) {
  for (auto m = w.next_of("friends", 3000); m; m = w.next_of("friends", 3000)) {
    for (const json& f : JsonRead::array_or_empty(*m, "friends")) {
      if (JsonRead::text(f, "name") != name) continue;
      const json live = f.contains("live") ? f["live"] : json();
      if (live == want) return true;
    }
  }
  return false;
}

TEST(LobbyLive, FriendsSeeTheBroadcastInTheirLists) {
  LobbyProcess lobby(json{{"relay_burst", 100000}, {"relay_rate", 100000}});
  ASSERT_TRUE(lobby.start());
  Broadcast b;
  b.greet(lobby, "Diffuseur");
  WireClient& pal = b.watcher(lobby, "Copain");
  b.owner.send({{"t", "live_start"}, {"head", head()}});
  // Against the computer; the other seat's name; nobody watching yet.
  json live = {{"mode", "ai"}, {"vs", "IA Seigneur de guerre"}, {"spectators", 0}};
  EXPECT_TRUE(lists_show(pal, "Diffuseur", live));
  pal.send({{"t", "spectate"}, {"name", "Diffuseur"}});
  live["spectators"] = 1;
  EXPECT_TRUE(lists_show(pal, "Diffuseur", live));
  b.owner.send({{"t", "live_end"}});
  EXPECT_TRUE(lists_show(pal, "Diffuseur", json())) << "the match is over";
}

}  // namespace
}  // namespace quorne::test
