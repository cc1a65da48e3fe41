// Accounts and the greeting against the real server: new accounts, tokens,
// replaced connections, versions and the name rules as the client meets them.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QSqlDatabase>
#include <QSqlQuery>

#include "lobby_fixture.h"

namespace quorne::test {
namespace {

// Gives the code of an error message and "" for a message of any other type, so the refusal table
// can write a welcome as an empty expected code.
std::string code_of(const json& m) { return JsonRead::text(m, "t") == "error" ? JsonRead::text(m, "code") : ""; }

TEST(LobbyGreeting, ANewAccountThenTheSameAccountByItsToken) {
  LobbyProcess lobby;
  ASSERT_TRUE(lobby.start());
  std::string token;
  {
    // The scope drops this client before the token is used again, so the second hello logs in to
    // an account with no live connection. Logging in over a live one is the next test's subject.
    WireClient c;
    ASSERT_TRUE(c.connect(lobby.port));
    json w = c.hello("Zoé");
    ASSERT_EQ(JsonRead::text(w, "t"), "welcome");
    token = JsonRead::text(w, "token");
    EXPECT_EQ(token.size(), 64u) << "256 bits as hexadecimal";
    const json& p = w["profile"];
    EXPECT_EQ(JsonRead::text(p, "name"), "Zoé");
    // The fallback of -1 differs from the expected 0, so a profile without "gold" fails here
    // instead of passing as an empty purse.
    EXPECT_EQ(JsonRead::integer(p, "gold", -1), 0);
    EXPECT_TRUE(p["stats"].is_object());
    EXPECT_TRUE(p["equipped"].is_object());
  }
  WireClient again;
  ASSERT_TRUE(again.connect(lobby.port));
  json w = again.hello("Zoé", token);
  ASSERT_EQ(JsonRead::text(w, "t"), "welcome");
  EXPECT_EQ(JsonRead::text(w, "token"), token);
  // Stopping first means the database is read after its writer has exited. It also drains the last
  // output into the log, which the search for the token at the end relies on.
  lobby.stop();

  // Only the token's SHA-256 is on disk.
  {
    // A named connection must have no live QSqlDatabase or QSqlQuery when removeDatabase() is
    // called, hence the inner scope that ends both before the removal.
    auto db = QSqlDatabase::addDatabase("QSQLITE", "check");
    db.setDatabaseName(lobby.data + "/lobby.sqlite");
    ASSERT_TRUE(db.open());
    QSqlQuery q(db);
    ASSERT_TRUE(q.exec("SELECT token_hash, name FROM accounts"));
    ASSERT_TRUE(q.next());
    // The column holds the raw 32-byte digest. It is taken over the token's 64 hexadecimal
    // characters as text, not over the 32 bytes they stand for.
    EXPECT_EQ(q.value(0).toByteArray(),
              QCryptographicHash::hash(QByteArray::fromStdString(token), QCryptographicHash::Sha256));
    EXPECT_FALSE(q.next()) << "one account";
  }
  QSqlDatabase::removeDatabase("check");
  // Reading the file as plain bytes looks beyond the accounts table: the token must not appear in
  // another table or in leftover page content either.
  QFile file(lobby.data + "/lobby.sqlite");
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_FALSE(file.readAll().contains(QByteArray::fromStdString(token)));
  EXPECT_FALSE(lobby.log().contains(QString::fromStdString(token))) << "never logged";
}

TEST(LobbyGreeting, ASecondConnectionOnTheTokenReplacesTheFirst) {
  LobbyProcess lobby;
  ASSERT_TRUE(lobby.start());
  WireClient first;
  ASSERT_TRUE(first.connect(lobby.port));
  const std::string token = JsonRead::text(first.hello("Alice"), "token");
  WireClient second;
  ASSERT_TRUE(second.connect(lobby.port));
  EXPECT_EQ(JsonRead::text(second.hello("Alice", token), "t"), "welcome");
  // The error has to be read before closed_within(), which throws away whatever arrives while it
  // waits. With next() rather than next_of(), it must also be the first message after the welcome.
  auto m = first.next();
  ASSERT_EQ(type_of(m), "error");
  EXPECT_EQ(JsonRead::text(*m, "code"), "replaced");
  EXPECT_TRUE(first.closed_within(5000));
  // The newer connection stays served.
  second.send({{"t", "get_friends"}});
  EXPECT_EQ(type_of(second.next()), "friends");
}

TEST(LobbyGreeting, RefusalsOfTheGreetingAsATable) {
  LobbyProcess lobby(json{{"min_version", "0.2.0"}});
  ASSERT_TRUE(lobby.start());
  {
    // The account outlives this connection, so "Marcel" stays taken for the table below. The
    // version is given because hello() defaults to 0.1.0, under this server's minimum.
    WireClient owner;
    ASSERT_TRUE(owner.connect(lobby.port));
    ASSERT_EQ(JsonRead::text(owner.hello("Marcel", "", "0.2.0"), "t"), "welcome");
  }
  struct Case {
    const char* name;
    json hello;
    std::string code;
  };
  auto hello = [](const std::string& name, const std::string& version = "0.2.0") {
    return WireClient::hello_msg(name, "", version);
  };
  // "version" is the protocol number and stands apart from "game_version", which stays at the
  // accepted 0.2.0, so the protocol alone causes this refusal.
  json old_protocol = hello("Paul");
  old_protocol["version"] = 2;
  // Order matters for "Paul": the last case is welcome only if the two earlier refusals left no
  // account of that name. Versions compare by number: as text "0.10.0" would sort before "0.2.0",
  // but 10 is above 2. "  ab  " has six characters, yet two once trimmed.
  const std::vector<Case> cases = {
      {"older game", hello("Paul", "0.1.9"), "outdated"},
      {"other protocol", old_protocol, "version"},
      {"name taken in another case", hello("MARCEL"), "name_taken"},
      {"name too short once trimmed", hello("  ab  "), "name_invalid"},
      {"name too long", hello(std::string(17, 'z')), "name_invalid"},
      {"bidirectional override", hello("ab\u202Ecd"), "name_invalid"},
      {"zero-width space", hello("ab\u200Bcd"), "name_invalid"},
      {"newer game is welcome", hello("Paul", "0.10.0"), ""},
  };
  for (const auto& c : cases) {
    WireClient w;
    ASSERT_TRUE(w.connect(lobby.port));
    w.send(c.hello);
    auto m = w.next();
    ASSERT_TRUE(m) << c.name;
    EXPECT_EQ(code_of(*m), c.code) << c.name << ": " << m->dump();
    if (c.code == "outdated") EXPECT_EQ(JsonRead::text(*m, "required"), "0.2.0");
    if (c.code.empty()) EXPECT_EQ(type_of(m), "welcome") << c.name;
  }
}

TEST(LobbyGreeting, ProfileChangesAreAnsweredAndKept) {
  LobbyProcess lobby;
  ASSERT_TRUE(lobby.start());
  WireClient other;
  ASSERT_TRUE(other.connect(lobby.port));
  ASSERT_EQ(JsonRead::text(other.hello("Pris"), "t"), "welcome");
  WireClient c;
  ASSERT_TRUE(c.connect(lobby.port));
  const std::string token = JsonRead::text(c.hello("Avant"), "token");

  c.send({{"t", "set_profile"}, {"name", " Après "}, {"avatar", 7}});
  auto p = c.next();
  ASSERT_EQ(type_of(p), "profile");
  EXPECT_EQ(JsonRead::text((*p)["profile"], "name"), "Après");
  EXPECT_EQ(JsonRead::integer((*p)["profile"], "avatar"), 7);

  // "Pris" belongs to the other client, so this differs from a taken name by case alone. This
  // refusal and the next must leave "Après" in place, which the welcome further down confirms.
  c.send({{"t", "set_profile"}, {"name", "pris"}, {"avatar", 7}});
  auto taken = c.next();
  EXPECT_EQ(code_of(taken.value_or(json())), "name_taken");
  c.send({{"t", "set_profile"}, {"name", "x"}, {"avatar", 7}});
  EXPECT_EQ(code_of(c.next().value_or(json())), "name_invalid");
  // Replies come in order, so an answer to set_lang would be read before the friends list and fail
  // the check.
  c.send({{"t", "set_lang"}, {"lang", "en"}});
  c.send({{"t", "get_friends"}});
  EXPECT_EQ(type_of(c.next()), "friends") << "set_lang has no answer";

  // A hello carrying another name is a change made offline.
  WireClient later;
  ASSERT_TRUE(later.connect(lobby.port));
  // The welcome still carries the stored name; the new one is applied afterwards and announced in
  // a separate "profile" message. Checking both shows that "Après" was kept and that "Encore" then
  // replaced it.
  json w = later.hello("Encore", token);
  ASSERT_EQ(JsonRead::text(w, "t"), "welcome");
  EXPECT_EQ(JsonRead::text(w["profile"], "name"), "Après");
  auto renamed = later.next_of("profile");
  ASSERT_TRUE(renamed);
  EXPECT_EQ(JsonRead::text((*renamed)["profile"], "name"), "Encore");
}

}  // namespace
}  // namespace quorne::test
