// The lobby client against the real quorne-lobby (plain and TLS) and against
// scripted TLS servers with a test authority: who is greeted, who refused,
// and which token goes where.
#include <QElapsedTimer>
#include <QSignalSpy>

#include "lobby_test_support.h"

namespace quorne::test {
namespace {

using nlohmann::json;

// Runs each test against its own server process. The application exists before `server` is built,
// since the base constructor creates it, and TearDown stops the client before `server` is
// destroyed.
class LobbyRealServer : public LobbyTest {
 protected:
  // A failed ASSERT only leaves this helper, not the test that called it, so callers wrap the call
  // in ASSERT_NO_FATAL_FAILURE.
  void start_plain(const QStringList& extra = {}) {
    ASSERT_TRUE(server.start()) << server.log().toStdString();
    start(QStringList{"--server=127.0.0.1", "--port=" + QString::number(server.port)} + extra);
  }
  LobbyProcess server;
};

TEST_F(LobbyRealServer, WelcomesAndKeepsTheTokenForThisServerOnly) {
  ASSERT_NO_FATAL_FAILURE(start_plain());
  QElapsedTimer t;
  t.start();
  connect_as("Alice");
  ASSERT_TRUE(wait([&] { return lobby()->online; }, 10000)) << lobby()->last_error.toStdString();
  std::printf("[Test] TCP : tentative -> welcome en %lld ms\n", (long long)t.elapsed());
  EXPECT_EQ(JsonRead::text(lobby()->profile, "name"), "Alice");
  EXPECT_FALSE(settings()->token_for_server(false).isEmpty());
  EXPECT_TRUE(settings()->account_token.isEmpty());  // the official server's slot
  EXPECT_TRUE(lobby()->last_error.isEmpty());
  // The token came back from the file too, and no log line shows it.
  const QString token = settings()->token_for_server(false);
  Services::stop();
  // Same data folder, address and port as the first start, so the lookup below is for the same
  // server with settings read afresh.
  start({"--server=127.0.0.1", "--port=" + QString::number(server.port)});
  EXPECT_EQ(settings()->token_for_server(false), token);
  EXPECT_FALSE(server.log().contains(token));
}

TEST_F(LobbyRealServer, ASecondClientOnTheSameTokenLeavesTheFirstReplacedForGood) {
  ASSERT_NO_FATAL_FAILURE(start_plain());
  connect_as("Alice");
  ASSERT_TRUE(wait([&] { return lobby()->online; }, 10000));
  WireClient other;
  ASSERT_TRUE(other.connect(server.port));
  // Greets with the token the client has just stored, so the server sees one account arriving
  // twice.
  const json answer = other.hello("Alice", settings()->token_for_server(false).toStdString());
  EXPECT_EQ(JsonRead::text(answer, "t"), "welcome");
  ASSERT_TRUE(wait([&] { return !lobby()->online; }));
  EXPECT_EQ(lobby()->last_error, "Vous êtes connecté depuis une autre fenêtre du jeu.");
  // Absence can't be waited for: the event loop runs a little longer so that a retry planned late
  // would still be caught.
  QTest::qWait(300);
  EXPECT_FALSE(lobby()->reconnect_planned());
  EXPECT_FALSE(lobby()->connecting());
}

TEST_F(LobbyRealServer, ATakenNameStopsTheGreetingButNotAProfileChange) {
  ASSERT_NO_FATAL_FAILURE(start_plain());
  WireClient bob;
  ASSERT_TRUE(bob.connect(server.port));
  ASSERT_EQ(JsonRead::text(bob.hello("Bobby"), "t"), "welcome");
  // Attached before the attempt so the first refusal is counted; the second one is then errors[1].
  QSignalSpy errors(lobby(), &Lobby::server_error);
  connect_as("Bobby");
  ASSERT_TRUE(wait([&] { return errors.count() == 1; }, 10000));
  EXPECT_EQ(errors[0][0].toString(), "name_taken");
  QTest::qWait(300);
  EXPECT_FALSE(lobby()->online);
  EXPECT_FALSE(lobby()->reconnect_planned());
  // Corrected: a new attempt, welcomed; then a change to the taken name is
  // refused and the link stays.
  settings()->set_profile("Carole", 1);
  // Offline, this call is enough to start a new attempt. The same call further down, made while
  // online, only asks for a change of profile.
  lobby()->update_profile();
  ASSERT_TRUE(wait([&] { return lobby()->online; }, 10000));
  settings()->set_profile("Bobby", 1);
  lobby()->update_profile();
  ASSERT_TRUE(wait([&] { return errors.count() == 2; }, 5000));
  EXPECT_EQ(errors[1][0].toString(), "name_taken");
  QTest::qWait(300);
  EXPECT_TRUE(lobby()->online);
}

TEST_F(LobbyRealServer, KilledServerMeansARetryAfterTheDelay) {
  ASSERT_NO_FATAL_FAILURE(start_plain());
  connect_as("Alice");
  ASSERT_TRUE(wait([&] { return lobby()->online; }, 10000));
  server.kill9();
  ASSERT_TRUE(wait([&] { return !lobby()->online; }, 5000));
  EXPECT_EQ(lobby()->last_error, QString("Serveur injoignable (127.0.0.1:%1).").arg(server.port));
  EXPECT_TRUE(lobby()->reconnect_planned());
  // The countdown is already running when it is read, so up to a second may have passed since the
  // retry was planned.
  EXPECT_GT(lobby()->reconnect_remaining_ms(), Lobby::RECONNECT_DELAY_MS - 1000);
}

// ---- TLS ---------------------------------------------------------------------------

class LobbyTls : public LobbyTest {
 protected:
  void SetUp() override {
    // A failure here keeps the test body from running without certificates.
    ASSERT_TRUE(TestAuthority::make(pki.path()));
    QFile ca(pki.path() + "/ca.pem");
    ca.open(QIODevice::ReadOnly);
    ca_pem = ca.readAll();
  }
  // The official server is 127.0.0.1:plain_port, reached over TLS on tls_port.
  void start_official(int plain_port, int tls_port, const QString& tls_name, bool trust_ca,
                      const QStringList& extra = {}) {
    // The official address and port equal the ones given by the flags, which makes the chosen
    // server the official one. tls_name is the name the certificate must carry, although the
    // connection goes to 127.0.0.1.
    Services::Options o;
    o.official_address = "127.0.0.1";
    o.official_port = plain_port;
    o.official_tls_port = tls_port;
    o.official_tls_name = tls_name;
    // Left out, the client has no reason to accept the test authority, which is what the untrusted
    // case needs.
    if (trust_ca) o.extra_authority_pem = ca_pem;
    start(QStringList{"--server=127.0.0.1", "--port=" + QString::number(plain_port)} + extra, o);
  }
  // A refused attempt: never online, the usual retry planned.
  void expect_refused(int ms = 5000) {
    // A planned retry marks the end of the attempt, so the checks after it don't read a state
    // still in progress.
    ASSERT_TRUE(wait([&] { return lobby()->reconnect_planned(); }, ms));
    EXPECT_FALSE(lobby()->online);
    // Only the start is compared, because the rest of the message holds the address and port.
    EXPECT_TRUE(lobby()->last_error.startsWith("Serveur injoignable"));
  }

  QTemporaryDir pki;
  QByteArray ca_pem;
};

TEST_F(LobbyTls, TheOfficialPathGreetsOverTlsAndKeepsTheOfficialToken) {
  LobbyProcess server({{"tls_cert", (pki.path() + "/server.pem").toStdString()},
                       {"tls_key", (pki.path() + "/server.key").toStdString()}});
  ASSERT_TRUE(server.start()) << server.log().toStdString();
  // The server's TLS port is its plain port plus 2: plain 5000 would give TLS 5002.
  start_official(server.port, server.port + 2, "localhost", true);
  EXPECT_TRUE(settings()->uses_tls());
  QElapsedTimer t;
  t.start();
  connect_as("Alice");
  ASSERT_TRUE(wait([&] { return lobby()->online; }, 10000)) << lobby()->last_error.toStdString();
  std::printf("[Test] TLS : tentative -> welcome en %lld ms\n", (long long)t.elapsed());
  EXPECT_TRUE(lobby()->connection()->uses_tls());
  EXPECT_FALSE(settings()->account_token.isEmpty());
  // The mirror of the plain test: here the official slot is filled and the per-server list stays
  // empty.
  EXPECT_TRUE(settings()->server_tokens.empty());
}

TEST_F(LobbyTls, UntrustedWrongOrExpiredCertificatesAndPlainServersAreRefused) {
  QTemporaryDir expired_pki;
  ASSERT_TRUE(TestAuthority::make(expired_pki.path(), true));
  struct Case {
    const char* name;
    QString cert_dir;  // empty: a plain server on the TLS port
    QString tls_name;
    bool trust;
  };
  // Each row breaks one thing only and keeps the rest valid, so a refusal can be put down to that
  // one cause.
  const std::vector<Case> cases = {
      {"wrong name", pki.path(), "lobby.other.example", true},
      {"untrusted authority", pki.path(), "localhost", false},
      {"expired certificate", expired_pki.path(), "localhost", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The expired case's authority is its own folder's.
    if (c.cert_dir == expired_pki.path()) {
      // ca_pem stays replaced for the rest of the loop, so a trusting case that uses `pki` must
      // come before this one.
      QFile ca(expired_pki.path() + "/ca.pem");
      ca.open(QIODevice::ReadOnly);
      ca_pem = ca.readAll();
    }
    ScriptedServer tls(c.cert_dir);
    start_official(7778, tls.port(), c.tls_name, c.trust);
    connect_as("Alice");
    expect_refused();
    EXPECT_TRUE(tls.received.empty());  // no hello, so no token, went out
    // Stops the client while `tls` still exists, and lets the next case start with its own
    // options.
    Services::stop();
  }
}

TEST_F(LobbyTls, APlainServerOnTheTlsPortIsRefused) {
  LobbyProcess server;
  ASSERT_TRUE(server.start());
  start_official(7778, server.port, "localhost", true);
  // Set before the attempt, so that there is a token to give away if the client fell back to plain
  // text.
  settings()->account_token = "SECRET-OFFICIAL";
  connect_as("Alice");
  expect_refused(12000);
  EXPECT_FALSE(server.log().contains("SECRET-OFFICIAL"));
}

TEST_F(LobbyTls, AStalledHandshakeEndsAtTheAttemptLimit) {
  ScriptedServer silent;  // accepts, never answers the client's hello
  start_official(7778, silent.port(), "localhost", true);
  connect_as("Alice");
  // The TCP connection is accepted but no TLS answer follows, so the client must still be
  // connecting at this point.
  ASSERT_TRUE(wait([&] { return silent.connections == 1; }));
  EXPECT_TRUE(lobby()->connecting());
  // Nothing but the client's own time limit ends this attempt, so the wait has to be longer than
  // that limit.
  expect_refused(14000);
}

TEST_F(LobbyTls, NoTlsSpeaksPlainAndNeverSendsTheOfficialToken) {
  ScriptedServer plain;
  start_official(plain.port(), plain.port() + 2, "localhost", true, {"--no-tls"});
  EXPECT_FALSE(settings()->uses_tls());
  settings()->account_token = "SECRET-OFFICIAL";
  connect_as("Alice");
  // Must hold before front() is used below, which is undefined on an empty vector.
  ASSERT_TRUE(wait([&] { return !plain.received.empty(); }));
  EXPECT_EQ(plain.types().front(), "hello");
  EXPECT_EQ(JsonRead::text(plain.received.front(), "token"), "");
  plain.welcome("Alice", "plain-token");
  ASSERT_TRUE(wait([&] { return lobby()->online; }));
  EXPECT_EQ(settings()->account_token, "SECRET-OFFICIAL");  // untouched
  EXPECT_EQ(settings()->token_for_server(false), "plain-token");
}

}  // namespace
}  // namespace quorne::test
