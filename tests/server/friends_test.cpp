// Friends and invitations through the real server: requests, answers and
// removals, what each side's lists show, presence, invitations only to an
// online friend, and the lists kept across a restart.
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "lobby_fixture.h"

namespace quorne::test {
namespace {

// A greeted player and the token that brings the same account back.
struct Player {
  // The default name makes Player default-constructible, which players[n] needs to create an entry
  // in the std::map of the table test; the name is then filled in before greet().
  explicit Player(std::string n = {}) : name(std::move(n)) {}
  std::string name;
  WireClient wire;
  std::string token;
};

// Sends the stored token along with the name and keeps the one that comes back. On a first
// greeting the token is empty; on a later one it names the account to return to. An ASSERT only
// leaves this function, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop the test as well.
void greet(LobbyProcess& lobby, Player& p) {
  ASSERT_TRUE(p.wire.connect(lobby.port));
  const json w = p.wire.hello(p.name, p.token);
  ASSERT_EQ(JsonRead::text(w, "t"), "welcome") << w.dump();
  p.token = JsonRead::text(w, "token");
}

// The next "friends" for which `ok` holds (lists that an earlier change
// sent are skipped); nothing after `ms`.
std::optional<json> friends_where(Player& p, const std::function<bool(const json&)>& ok, int ms = 5000) {
  // One clock covers the whole search, so skipped lists use up the same allowance: with ms = 5000
  // and an unwanted list at 1200, the next read may take 3800 at most.
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) {
    auto m = p.wire.next_of("friends", int(ms - t.elapsed()));
    if (!m) return std::nullopt;
    if (ok(*m)) return m;
  }
  return std::nullopt;
}

// Takes both shapes a list can have, plain strings or objects with a "name", so callers need not
// know which one the server used.
std::vector<std::string> names_in(const json& list) {
  std::vector<std::string> out;
  for (const json& n : list) out.push_back(n.is_string() ? n.get<std::string>() : JsonRead::text(n, "name"));
  return out;
}

// "friends" lists shown as one line: "friends=[B:online] in=[] out=[C]".
std::string shown(const json& m) {
  // The comma goes in front of every item but the first: B and C give "[B,C]", and an empty list
  // gives "[]".
  auto join = [](const std::vector<std::string>& v) {
    std::string s;
    for (const auto& x : v) s += (s.empty() ? "" : ",") + x;
    return "[" + s + "]";
  };
  std::vector<std::string> friends;
  for (const json& f : JsonRead::member(m, "friends"))
    friends.push_back(JsonRead::text(f, "name") + ":" + JsonRead::text(f, "status"));
  return "friends=" + join(friends) + " in=" + join(names_in(JsonRead::member(m, "incoming"))) +
         " out=" + join(names_in(JsonRead::member(m, "outgoing")));
}

// Asks for the lists and returns them as shown. A join that the server
// refuses follows the request: everything before that refusal is read, so
// no earlier list is left behind for the next step.
std::string lists_of(Player& p) {
  p.wire.send({{"t", "get_friends"}});
  p.wire.send({{"t", "join_room"}, {"room", "no-such-room"}});
  std::string last = "<none>";
  while (auto m = p.wire.next()) {
    const std::string t = JsonRead::text(*m, "t");
    if (t == "friends") last = shown(*m);
    // Only this code ends the reading; an error left over from an earlier step is passed over. The
    // last list before it wins, so older lists still queued do not matter.
    if (t == "error" && JsonRead::text(*m, "code") == "room_missing") return last;
  }
  return "<no answer>";
}

std::optional<json> error_of(Player& p) { return p.wire.next_of("error"); }

TEST(LobbyFriends, RequestsAnswersAndRemovalsAsATable) {
  LobbyProcess lobby;
  ASSERT_TRUE(lobby.start());
  std::map<std::string, Player> players;
  for (const char* n : {"Alice", "Bruno", "Chloe"}) {
    players[n].name = n;
    ASSERT_NO_FATAL_FAILURE(greet(lobby, players[n]));
  }
  struct Step {
    const char* what;
    const char* actor;
    json message;
    std::string error;  // the code answered, or "" when none
    std::string alice, bruno;  // both lists afterwards
  };
  // The rows are one story, not separate cases: each starts from the lists the row before left, so
  // moving or removing one changes what the later ones must expect. "declined" empties both sides,
  // for instance, which is why "asked again" shows the request as new. The request to "bruno" is
  // listed as "Bruno": names match whatever their case, and the account's own spelling is shown.
  const std::vector<Step> steps = {
      {"an unknown name", "Alice", {{"t", "friend_request"}, {"name", "Personne"}}, "friend_unknown",
       "friends=[] in=[] out=[]", "friends=[] in=[] out=[]"},
      {"oneself, in another case", "Alice", {{"t", "friend_request"}, {"name", "ALICE"}}, "friend_self",
       "friends=[] in=[] out=[]", "friends=[] in=[] out=[]"},
      {"a request", "Alice", {{"t", "friend_request"}, {"name", "bruno"}}, "",
       "friends=[] in=[] out=[Bruno]", "friends=[] in=[Alice] out=[]"},
      {"the same request again", "Alice", {{"t", "friend_request"}, {"name", "Bruno"}}, "",
       "friends=[] in=[] out=[Bruno]", "friends=[] in=[Alice] out=[]"},
      {"an answer to a request never made", "Alice", {{"t", "friend_respond"}, {"name", "Bruno"}, {"accept", true}},
       "friend_no_request", "friends=[] in=[] out=[Bruno]", "friends=[] in=[Alice] out=[]"},
      {"declined", "Bruno", {{"t", "friend_respond"}, {"name", "Alice"}, {"accept", false}}, "",
       "friends=[] in=[] out=[]", "friends=[] in=[] out=[]"},
      {"asked again", "Alice", {{"t", "friend_request"}, {"name", "Bruno"}}, "",
       "friends=[] in=[] out=[Bruno]", "friends=[] in=[Alice] out=[]"},
      {"accepted", "Bruno", {{"t", "friend_respond"}, {"name", "Alice"}, {"accept", true}}, "",
       "friends=[Bruno:online] in=[] out=[]", "friends=[Alice:online] in=[] out=[]"},
      {"the request answered twice", "Bruno", {{"t", "friend_respond"}, {"name", "Alice"}, {"accept", true}},
       "friend_no_request", "friends=[Bruno:online] in=[] out=[]", "friends=[Alice:online] in=[] out=[]"},
      {"a request between friends", "Bruno", {{"t", "friend_request"}, {"name", "Alice"}}, "",
       "friends=[Bruno:online] in=[] out=[]", "friends=[Alice:online] in=[] out=[]"},
      {"removed by either side", "Bruno", {{"t", "friend_remove"}, {"name", "Alice"}}, "",
       "friends=[] in=[] out=[]", "friends=[] in=[] out=[]"},
      {"a request crossing the other's", "Bruno", {{"t", "friend_request"}, {"name", "Alice"}}, "",
       "friends=[] in=[Bruno] out=[]", "friends=[] in=[] out=[Alice]"},
      {"... makes them friends", "Alice", {{"t", "friend_request"}, {"name", "Bruno"}}, "",
       "friends=[Bruno:online] in=[] out=[]", "friends=[Alice:online] in=[] out=[]"},
      {"a removal also withdraws a request", "Chloe", {{"t", "friend_request"}, {"name", "Alice"}}, "",
       "friends=[Bruno:online] in=[Chloe] out=[]", "friends=[Alice:online] in=[] out=[]"},
      {"... withdrawn", "Chloe", {{"t", "friend_remove"}, {"name", "Alice"}}, "",
       "friends=[Bruno:online] in=[] out=[]", "friends=[Alice:online] in=[] out=[]"},
  };
  for (const Step& s : steps) {
    Player& actor = players[s.actor];
    actor.wire.send(s.message);
    // The actor's answer: its change is stored and told to the others.
    auto answer = actor.wire.next_of(s.error.empty() ? "friends" : "error");
    ASSERT_TRUE(answer) << s.what;
    if (!s.error.empty()) {
      EXPECT_EQ(JsonRead::text(*answer, "code"), s.error) << s.what;
    }
    // Besides checking the lists, these two calls empty the wires of Alice and Bruno up to the
    // refusal, so the next row does not take an old list or error for its own answer.
    EXPECT_EQ(lists_of(players["Alice"]), s.alice) << s.what;
    EXPECT_EQ(lists_of(players["Bruno"]), s.bruno) << s.what;
  }
}

TEST(LobbyFriends, ChangesReachTheOtherSideWithoutAsking) {
  LobbyProcess lobby;
  ASSERT_TRUE(lobby.start());
  Player a("Alice"), b("Bruno");
  ASSERT_NO_FATAL_FAILURE(greet(lobby, a));
  ASSERT_NO_FATAL_FAILURE(greet(lobby, b));
  a.wire.send({{"t", "friend_request"}, {"name", "Bruno"}});
  auto asked = friends_where(b, [](const json& m) { return !JsonRead::member(m, "incoming").empty(); });
  ASSERT_TRUE(asked) << "a request reaches its receiver";
  EXPECT_EQ(shown(*asked), "friends=[] in=[Alice] out=[]");
  b.wire.send({{"t", "friend_respond"}, {"name", "Alice"}, {"accept", true}});
  auto made = friends_where(a, [](const json& m) { return !JsonRead::member(m, "friends").empty(); });
  ASSERT_TRUE(made) << "an acceptance reaches the asker";
  // A reference into the message held by made, which therefore has to stay unchanged while rec is
  // in use.
  const json& rec = (*made)["friends"][0];
  EXPECT_EQ(JsonRead::text(rec, "name"), "Bruno");
  EXPECT_EQ(JsonRead::text(rec, "border"), "none");
  EXPECT_TRUE(rec.contains("avatar") && rec.contains("title"));
  EXPECT_FALSE(rec.contains("live")) << "no broadcast";

  // Presence, as Alice's lists show it after each of Bruno's moves.
  auto status_of_bruno = [](const json& m) {
    // Bruno is Alice's only friend here, so the first entry is his. With no friend the result is
    // empty, which matches none of the expected statuses.
    const json& f = JsonRead::member(m, "friends");
    return f.empty() ? std::string() : JsonRead::text(f[0], "status");
  };
  struct Move {
    const char* what;
    json message;  // Bruno sends it (null: Bruno's connection ends)
    std::string status;
  };
  // The order matters: each move starts from the state the last one left, and "gone" closes the
  // connection, so nothing can follow it. Neighbouring rows never expect the same status, so a
  // repeat of the list that ended one wait cannot satisfy the next. The first and fifth rows send
  // no status at all: there the server works it out from the room.
  const std::vector<Move> moves = {
      {"a room created", {{"t", "create_room"}, {"name", ""}}, "lobby"},
      {"a match begun", {{"t", "status"}, {"status", "in_game"}}, "in_game"},
      {"back on the menu", {{"t", "status"}, {"status", "online"}}, "online"},
      {"in a room again", {{"t", "status"}, {"status", "lobby"}}, "lobby"},
      {"out of the room", {{"t", "leave_room"}}, "online"},
      {"gone", nullptr, "offline"},
  };
  for (const Move& m : moves) {
    // abort() drops the connection at once, with no farewell message: the server has to notice the
    // loss by itself.
    if (m.message.is_null()) b.wire.socket().abort();
    else b.wire.send(m.message);
    auto seen = friends_where(a, [&](const json& l) { return status_of_bruno(l) == m.status; });
    EXPECT_TRUE(seen) << m.what << ": " << m.status;
  }
  // Back on line: Bruno gets his own lists at once, Alice sees him.
  b.wire = WireClient();
  // The new connection carries the token kept from the first greeting, so this is the same account
  // and the friendship is still there.
  ASSERT_NO_FATAL_FAILURE(greet(lobby, b));
  // Accepts the first list that comes: nothing asked for it on this new connection, so its arrival
  // is what is being tested.
  auto own = friends_where(b, [](const json&) { return true; });
  ASSERT_TRUE(own) << "an account with friends gets its lists after its welcome";
  EXPECT_EQ(shown(*own), "friends=[Alice:online] in=[] out=[]");
  EXPECT_TRUE(friends_where(a, [&](const json& l) { return status_of_bruno(l) == "online"; }));
}

TEST(LobbyFriends, InvitationsGoFromARoomsHostToAnOnlineFriendOnly) {
  LobbyProcess lobby;
  ASSERT_TRUE(lobby.start());
  Player host("Hote"), pal("Copain"), away("Absent"), stranger("Inconnu");
  for (Player* p : {&host, &pal, &away, &stranger}) ASSERT_NO_FATAL_FAILURE(greet(lobby, *p));
  for (Player* p : {&pal, &away}) {
    host.wire.send({{"t", "friend_request"}, {"name", p->name}});
    // Waits until the request has arrived before answering it, since the two players write on
    // separate connections and nothing else orders their messages.
    ASSERT_TRUE(friends_where(*p, [](const json& m) { return !JsonRead::member(m, "incoming").empty(); }));
    p->wire.send({{"t", "friend_respond"}, {"name", "Hote"}, {"accept", true}});
    ASSERT_TRUE(friends_where(*p, [](const json& m) { return !JsonRead::member(m, "friends").empty(); }));
  }
  away.wire.socket().abort();
  // The host's wire still holds lists from the friendships made above; those without Absent, or
  // with Absent still online, are skipped. The wait is needed because the "invite_offline" case
  // below relies on the server having seen the connection end.
  ASSERT_TRUE(friends_where(host, [](const json& m) {
    for (const json& f : JsonRead::member(m, "friends"))
      if (JsonRead::text(f, "name") == "Absent") return JsonRead::text(f, "status") == "offline";
    return false;
  }));

  // Copain is already a friend and on line, so the missing room is the only thing left to refuse.
  host.wire.send({{"t", "invite"}, {"name", "Copain"}});
  auto no_room = error_of(host);
  ASSERT_TRUE(no_room);
  EXPECT_EQ(JsonRead::text(*no_room, "code"), "invite_no_room") << "only the host of a room invites";

  host.wire.send({{"t", "create_room"}, {"name", "Chez moi"}});
  auto room = host.wire.next_of("room");
  ASSERT_TRUE(room);
  const std::string room_id = JsonRead::text((*room)["room"], "id");
  struct Case {
    const char* what;
    std::string name;
    std::string error;
  };
  // The host now has a room, so the reason for each refusal lies in the name alone. An unknown
  // name gets the same code as a stranger, unlike a friend request, which answers
  // "friend_unknown".
  const std::vector<Case> cases = {
      {"not a friend", "Inconnu", "invite_not_friend"},
      {"nobody of that name", "Personne", "invite_not_friend"},
      {"oneself", "Hote", "invite_not_friend"},
      {"a friend off line", "Absent", "invite_offline"},
  };
  for (const Case& c : cases) {
    host.wire.send({{"t", "invite"}, {"name", c.name}});
    auto e = error_of(host);
    ASSERT_TRUE(e) << c.what;
    EXPECT_EQ(JsonRead::text(*e, "code"), c.error) << c.what;
  }
  // The sender is the account of the connection, whatever the message says.
  host.wire.send({{"t", "invite"}, {"name", "Copain"}, {"from", "Inconnu"}, {"room", "999"}});
  auto got = pal.wire.next_of("invite");
  ASSERT_TRUE(got);
  EXPECT_EQ(JsonRead::text(*got, "from"), "Hote");
  EXPECT_EQ(JsonRead::text(*got, "room"), room_id);
  // The fallback 0 differs from the expected 1, so a missing avatar fails the check too.
  EXPECT_EQ(JsonRead::integer(*got, "avatar", 0), 1);
  // Absence can only be shown by waiting. Copain has already received the invitation at this
  // point, so a short 300 ms is spent here rather than a full timeout.
  EXPECT_FALSE(stranger.wire.next_of("invite", 300)) << "nobody else is invited";
  // The invitation leads into the room.
  pal.wire.send({{"t", "join_room"}, {"room", room_id}});
  auto joined = pal.wire.next_of("room");
  ASSERT_TRUE(joined);
  EXPECT_EQ(JsonRead::text((*joined)["room"]["host"], "name"), "Hote");
}

TEST(LobbyFriends, ListsSurviveARestart) {
  // Declared outside the block so that the directory outlives the first server and is handed to
  // the second one.
  QTemporaryDir data;
  Player a("Alice"), b("Bruno"), c("Chloe");
  {
    LobbyProcess lobby(json::object(), data.path());
    ASSERT_TRUE(lobby.start());
    for (Player* p : {&a, &b, &c}) ASSERT_NO_FATAL_FAILURE(greet(lobby, *p));
    a.wire.send({{"t", "friend_request"}, {"name", "Bruno"}});
    ASSERT_TRUE(friends_where(b, [](const json& m) { return !JsonRead::member(m, "incoming").empty(); }));
    b.wire.send({{"t", "friend_respond"}, {"name", "Alice"}, {"accept", true}});
    ASSERT_TRUE(friends_where(b, [](const json& m) { return !JsonRead::member(m, "friends").empty(); }));
    c.wire.send({{"t", "friend_request"}, {"name", "Alice"}});
    // Each change is waited for on the receiving side before the server stops; otherwise the stop
    // could overtake a request still on its way.
    ASSERT_TRUE(friends_where(a, [](const json& m) { return !JsonRead::member(m, "incoming").empty(); }));
    EXPECT_EQ(lobby.stop(), 0);
  }
  LobbyProcess lobby(json::object(), data.path());
  ASSERT_TRUE(lobby.start());
  // The old connections went with the first server, but the tokens in the Players bring the
  // accounts back. All three are greeted before any list is read, which is why Alice and Bruno
  // show each other as online.
  for (Player* p : {&a, &b, &c}) {
    p->wire = WireClient();
    ASSERT_NO_FATAL_FAILURE(greet(lobby, *p));
  }
  EXPECT_EQ(lists_of(a), "friends=[Bruno:online] in=[Chloe] out=[]");
  EXPECT_EQ(lists_of(b), "friends=[Alice:online] in=[] out=[]");
  // A request without an answer survives as well, and from both ends: outgoing here, incoming in
  // Alice's lists.
  EXPECT_EQ(lists_of(c), "friends=[] in=[] out=[Alice]");
}

}  // namespace
}  // namespace quorne::test
