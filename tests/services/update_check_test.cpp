/*
 * Runs whole update checks against an HTTP server on the loopback interface and compares the
 * state, message and manifest they return with what each kind of answer should give. A test sets
 * the server's mode, body and status; the fixture then builds a checker with a known key and
 * platform and waits for its task to end. The server lives in the test's own thread, so its timers
 * and sockets move only while the helpers run the event loop. The trust record is passed to each
 * check, so a version accepted by one check affects the next one in the same test unless the
 * directory is emptied.
 */
#include "services/update_check.h"

#include <gtest/gtest.h>

#include <QAbstractHttpServer>
#include <QDir>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

#include "qt_app.h"
#include "update_test_support.h"
#include "services/update_trust_record.h"

using nlohmann::json;
using quorne::UpdateCheck;
using quorne::UpdateTrustRecord;
namespace t = quorne::test;

namespace {

// A local update server on a free loopback port. It answers every request
// for "/version.json" the way the test sets: a body with a status, no answer
// at all, a body trickled one byte at a time, an endless chunked body whose
// length is never announced, a huge announced length followed by silence,
// or a redirect to "/moved.json", which serves the body.
class ManifestServer : public QAbstractHttpServer {
 public:
  // endless_headers differs from endless_chunks in where it stops the client: its response never
  // leaves the header section, so no body ever begins.
  enum class Mode { serve, hang, trickle, endless_chunks, huge_length, redirect, endless_headers };
  // These settings stay in force until a test changes them. Only serve uses the status; serve,
  // trickle and the target of redirect use the body.
  Mode mode = Mode::serve;
  QByteArray body;
  QHttpServerResponder::StatusCode status = QHttpServerResponder::StatusCode::Ok;
  // Counts requests for "/version.json" only; "/moved.json" returns before the count. A test can
  // wait on it to know that a request has arrived.
  int requests = 0;
  // Of the last flood: bytes the system took, and whether the client has
  // closed the connection.
  qint64 flooded = 0;
  bool flood_closed = false;

  // Port 0 lets the system choose a free port, so parallel runs do not collide. The result is that
  // port, or 0 when listening failed.
  quint16 start() { return listen(QHostAddress::LocalHost, 0); }

  // The port is known only after start(), so the address is built at each call.
  QUrl url(const char* path = "version.json") {
    return QUrl(QString("http://127.0.0.1:%1/%2").arg(serverPorts().value(0)).arg(path));
  }

 protected:
  // Returning true means the request is dealt with, even in hang mode where nothing is written.
  // False hands it to missingHandler, which answers 404.
  bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override {
    // Answered with a 200 in each mode: a client that followed the redirect would get a good
    // manifest, and the redirect case would then fail.
    if (request.url().path() == "/moved.json") {
      makeResponder(request, socket).write(body, "application/json");
      return true;
    }
    if (request.url().path() != "/version.json") return false;
    ++requests;
    switch (mode) {
      case Mode::serve:
        makeResponder(request, socket).write(body, "application/json", status);
        break;
      case Mode::hang:
        break;  // the connection stays open and silent
      case Mode::trickle:
        // Written by hand because the responder would send the body in one go. The full length is
        // announced, so the client knows that the body is still incomplete.
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                      QByteArray::number(body.size()) + "\r\n\r\n");
        drip(socket, body);
        break;
      case Mode::endless_chunks:
        // No zero-sized chunk ever follows, so the body has no end and no length to judge it by.
        socket->write("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n");
        watch(socket);
        flood(socket);
        break;
      case Mode::endless_headers:
        socket->write("HTTP/1.1 200 OK\r\n");
        watch(socket);
        // Each line is 10 + 100 + 2 = 112 bytes. The blank line that would end the headers is
        // never sent.
        flood(socket, "X-Filler: " + QByteArray(100, 'a') + "\r\n");
        break;
      case Mode::huge_length:
        // Announces 1,000,000,000 bytes but sends 10, so only a client that judges the announced
        // length can refuse it before its time-out.
        socket->write("HTTP/1.1 200 OK\r\nContent-Length: 1000000000\r\n\r\n{\"version\"");
        break;
      case Mode::redirect:
        // The zero length completes this response, so the client has nothing more to wait for.
        socket->write("HTTP/1.1 302 Found\r\nLocation: " + url("moved.json").toEncoded() +
                      "\r\nContent-Length: 0\r\n\r\n");
        break;
    }
    return true;
  }
  void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override {
    makeResponder(request, socket).write(QHttpServerResponder::StatusCode::NotFound);
  }

 private:
  // One byte every 50 ms: never idle long, never done in time.
  void drip(QTcpSocket* socket, QByteArray rest) {
    // The pointer turns null when the socket is deleted, so a timer that fires after the client
    // has gone does nothing.
    QPointer<QTcpSocket> s(socket);
    QTimer::singleShot(50, this, [this, s, rest] {
      // An empty rest also ends the chain of timers. At 50 ms a byte, a check limited to 400 ms
      // sees about eight bytes of the body.
      if (!s || rest.isEmpty()) return;
      s->write(rest.left(1));
      drip(s, rest.mid(1));
    });
  }
  void flood(QTcpSocket* socket) {
    QPointer<QTcpSocket> s(socket);
    QTimer::singleShot(1, this, [this, s] {
      if (!s || s->state() != QAbstractSocket::ConnectedState) return;
      // The chunk size is in hexadecimal: 4000 is 16,384, the same as the 0x4000 spaces that
      // follow. The two must agree or the chunk is malformed.
      s->write("4000\r\n" + QByteArray(0x4000, ' ') + "\r\n");
      flood(s);
    });
  }
  // As fast as the client takes it: the next block goes when the last one
  // has left, so `flooded` is what the client's side accepted.
  void flood(QTcpSocket* socket, const QByteArray& line) {
    QPointer<QTcpSocket> s(socket);
    QTimer::singleShot(0, this, [this, s, line] {
      if (!s || s->state() != QAbstractSocket::ConnectedState) return;
      // With 65,536 bytes or more still queued, this round adds nothing and only sets the next
      // timer. A batch is 64 x 112 = 7,168 bytes, so the queue stays bounded when the client stops
      // reading.
      if (s->bytesToWrite() < 0x10000) s->write(line.repeated(64));
      flood(s, line);
    });
  }
  // Call it once per socket: a second call would connect the signals again and count each byte
  // twice.
  void watch(QTcpSocket* socket) {
    flooded = 0;
    flood_closed = false;
    connect(socket, &QTcpSocket::bytesWritten, this, [this](qint64 n) { flooded += n; });
    connect(socket, &QTcpSocket::disconnected, this, [this] { flood_closed = true; });
  }
};

// The test framework builds a new fixture for each test, so server, port, directory and trust
// record are not shared between tests.
class UpdateCheckTest : public ::testing::Test {
 protected:
  // The application comes first because sockets and timers need it. A failed assertion here keeps
  // the test body from running.
  void SetUp() override {
    t::qt_app();
    ASSERT_TRUE(dir.isValid());
    ASSERT_NE(server.start(), 0);
  }

  // The platform is fixed so that the outcome does not depend on the system the tests run on.
  UpdateCheck::Options options(int timeout_ms = 3000) {
    UpdateCheck::Options o;
    o.public_key_pem = t::trusted_public_key();
    o.timeout_ms = timeout_ms;
    o.platform = "linux";
    return o;
  }

  // Each call uses a new checker; only the trust record and the server carry over. If the task
  // does not end, the state becomes "never ended", which matches no expected state, so the
  // caller's comparisons fail instead of reading an empty result.
  UpdateCheck::Result check(const QString& running = "1.0.0", int timeout_ms = 3000) {
    UpdateCheck checker(options(timeout_ms));
    std::optional<UpdateCheck::Result> r = t::run_task(checker.run(server.url(), running, &trust));
    EXPECT_TRUE(r) << "the check never ended";
    return r.value_or(UpdateCheck::Result{"never ended", "", json()});
  }

  // Changes the body only; mode and status stay as they were.
  void serve(const json& manifest) { server.body = QByteArray::fromStdString(manifest.dump()); }

  QTemporaryDir dir;
  // Must be declared after dir, since members are initialised in order and this one needs the
  // directory's path.
  UpdateTrustRecord trust{dir.filePath("updates")};
  ManifestServer server;
};

// A bad signature and a rollback share REFUSED, so the message alone does not tell them apart.
// INVALID covers bodies that are too large, not JSON or wrongly typed.
const QString REFUSED = "Mise à jour refusée : signature invalide.";
const QString INVALID = "Réponse du serveur invalide.";
const QString UNREACHABLE = "Serveur de mise à jour injoignable.";

// Works on a copy and does not sign it again, so the signature still belongs to the old value.
json tampered(json m, const char* key, json value) {
  m[key] = std::move(value);
  return m;
}

}  // namespace

TEST_F(UpdateCheckTest, EachServedManifestGivesItsOutcome) {
  using Mode = ManifestServer::Mode;
  using Status = QHttpServerResponder::StatusCode;
  const json good = t::signed_manifest(t::sample_manifest("1.4.2"));
  const std::string sig = good["signature"];
  json unsigned_manifest = good;
  unsigned_manifest.erase("signature");
  json big = t::sample_manifest("1.4.2");
  // Signed once the notes are in place, so the signature is good and only the size of the body can
  // have it refused.
  big["notes"] = std::string(70 * 1024, 'x');  // notes are unsigned, the cap still holds
  struct Case {
    const char* name;
    Mode mode;
    QByteArray body;
    Status status;
    QString running;
    QString state;
    QString message;
  };
  auto body = [](const json& j) { return QByteArray::fromStdString(j.dump()); };
  // The order of the checks shows here: a size of "3 Mo" also breaks the signature, yet INVALID is
  // expected, so types are judged before signatures. The 404 case carries a good manifest to show
  // that the status alone decides.
  const Case cases[] = {
      {"newer and signed", Mode::serve, body(good), Status::Ok, "1.0.0", "outdated", ""},
      {"fake old version", Mode::serve, body(t::signed_manifest(t::sample_manifest("1.0.0"))),
       Status::Ok, "0.0.1", "outdated", ""},
      {"same version", Mode::serve, body(good), Status::Ok, "1.4.2", "up_to_date", ""},
      {"running a newer one", Mode::serve, body(good), Status::Ok, "2.0", "up_to_date", ""},
      {"version only, signed", Mode::serve, body(t::signed_manifest({{"version", "3"}})),
       Status::Ok, "1.0.0", "outdated", ""},
      {"tampered version", Mode::serve, body(tampered(good, "version", "9.0.0")), Status::Ok,
       "1.0.0", "error", REFUSED},
      {"tampered file", Mode::serve, body(tampered(good, "file", "x/evil.rcc")), Status::Ok,
       "1.0.0", "error", REFUSED},
      {"wrong key", Mode::serve,
       body(t::signed_manifest(t::sample_manifest("1.4.2"), t::other_private_key())), Status::Ok,
       "1.0.0", "error", REFUSED},
      {"truncated signature", Mode::serve, body(tampered(good, "signature", sig.substr(0, 40))),
       Status::Ok, "1.0.0", "error", REFUSED},
      {"unsigned", Mode::serve, body(unsigned_manifest), Status::Ok, "1.0.0", "error", REFUSED},
      {"field of the wrong type", Mode::serve, body(tampered(good, "size", "3 Mo")), Status::Ok,
       "1.0.0", "error", INVALID},
      {"not JSON", Mode::serve, "<html>maintenance</html>", Status::Ok, "1.0.0", "error",
       INVALID},
      {"no version", Mode::serve, body({{"file", "q.rcc"}}), Status::Ok, "1.0.0", "error",
       INVALID},
      {"oversized, length announced", Mode::serve, body(t::signed_manifest(big)), Status::Ok,
       "1.0.0", "error", INVALID},
      {"oversized, length never announced", Mode::endless_chunks, "", Status::Ok, "1.0.0",
       "error", INVALID},
      {"not found", Mode::serve, body(good), Status::NotFound, "1.0.0", "offline", UNREACHABLE},
      // refused at the headers, without waiting for a body that never comes
      {"oversized, length announced only", Mode::huge_length, "", Status::Ok, "1.0.0", "error",
       INVALID},
      {"redirect to a good manifest", Mode::redirect, body(good), Status::Ok, "1.0.0", "offline",
       UNREACHABLE},
      {"never answers", Mode::hang, "", Status::Ok, "1.0.0", "offline", UNREACHABLE},
      {"answers too slowly", Mode::trickle, body(good), Status::Ok, "1.0.0", "offline",
       UNREACHABLE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server.mode = c.mode;
    server.body = c.body;
    server.status = c.status;
    // The first case records 1.4.2; without this, the signed 1.0.0 of the second would be refused
    // as a rollback.
    QDir(dir.path()).removeRecursively();  // no trusted version carried between cases
    // The short limit keeps the silent and slow cases quick. It also means that the endless and
    // huge answers must be refused within 400 ms, or they would come back as "offline".
    UpdateCheck::Result r = check(c.running, c.mode == Mode::serve ? 3000 : 400);
    EXPECT_EQ(r.state, c.state);
    EXPECT_EQ(r.message, c.message);
    // A refused manifest is never handed on; an accepted one is the
    // platform's view of it.
    bool accepted = c.state == "outdated" || c.state == "up_to_date";
    EXPECT_EQ(r.manifest.is_object(), accepted);
    if (accepted) {
      EXPECT_TRUE(r.manifest.contains("signature"));
    }
  }
  // Shows that the cases really reached the server and did not get their result beforehand.
  EXPECT_GE(server.requests, int(std::size(cases)));
}

TEST_F(UpdateCheckTest, PlatformFieldsReplaceTheTopLevelOnesInTheResult) {
  json m = t::sample_manifest("1.4.2");
  // The entry itself has no version, but its signature covers the top-level one, so it is repeated
  // here. The text signed is "QUORNE_UPDATE1|1.4.2|linux/quorne.rcc||5", with the digest left
  // empty.
  json linux_part = {{"version", "1.4.2"}, {"file", "linux/quorne.rcc"}, {"size", 5}};
  m["platforms"] = {{"linux",
                     {{"file", "linux/quorne.rcc"},
                      {"size", 5},
                      {"signature", t::sign_text(quorne::UpdateManifest::signed_text(linux_part),
                                                 t::trusted_private_key())}}}};
  serve(m);
  UpdateCheck::Result r = check();
  ASSERT_EQ(r.state, "outdated");
  EXPECT_EQ(r.manifest["file"], "linux/quorne.rcc");
  EXPECT_EQ(r.manifest["size"], 5);
  // The top-level digest belongs to another package and must not be paired with this file.
  EXPECT_FALSE(r.manifest.contains("sha256"));
  EXPECT_EQ(r.manifest["notes"], m["notes"]);
}

TEST_F(UpdateCheckTest, AnOlderSignedManifestAfterANewerOneIsARollback) {
  serve(t::signed_manifest(t::sample_manifest("1.5.0")));
  ASSERT_EQ(check().state, "outdated");
  EXPECT_EQ(trust.highest(), "1.5.0");
  EXPECT_TRUE(QFile::exists(dir.filePath("updates/trusted_version.json")));

  serve(t::signed_manifest(t::sample_manifest("1.4.2")));  // genuine, but replayed
  // The running version is 1.0.0, so without the record 1.4.2 would count as an ordinary update.
  UpdateCheck::Result r = check();
  EXPECT_EQ(r.state, "error");
  EXPECT_EQ(r.message, REFUSED);
  EXPECT_TRUE(r.manifest.is_null());
  EXPECT_EQ(trust.highest(), "1.5.0");

  // the same version again, or a newer one, is fine; the record only rises
  serve(t::signed_manifest(t::sample_manifest("1.5")));
  // 1.5 equals 1.5.0 because missing parts count as zero, so this is not a rollback.
  EXPECT_EQ(check().state, "outdated");
  serve(t::signed_manifest(t::sample_manifest("1.6.0")));
  // The record rises even when there is nothing to install.
  EXPECT_EQ(check("1.6.0").state, "up_to_date");
  EXPECT_EQ(trust.highest(), "1.6.0");
}

TEST_F(UpdateCheckTest, RefusedManifestsRecordNothing) {
  // Had 9.0.0 been recorded, each genuine manifest below it would afterwards be refused as a
  // rollback.
  serve(t::signed_manifest(t::sample_manifest("9.0.0"), t::other_private_key()));
  ASSERT_EQ(check().state, "error");
  EXPECT_EQ(trust.highest(), "");
  EXPECT_FALSE(QFile::exists(trust.path()));
}

TEST_F(UpdateCheckTest, ADamagedTrustRecordCountsAsNone) {
  // Opening a file for writing does not create its directory.
  QDir().mkpath(dir.filePath("updates"));
  // Broken JSON, a version that is a number, and a text that is not dotted numbers.
  for (const QByteArray& content : {QByteArray("{"), QByteArray(R"({"version":7})"),
                                    QByteArray(R"({"version":"x.y"})")}) {
    QFile file(trust.path());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
    file.close();
    EXPECT_EQ(trust.highest(), "") << content.constData();
    EXPECT_FALSE(trust.is_rollback("0.1"));
  }
  // The last damaged file is still in place, so this also shows that recording replaces it.
  EXPECT_TRUE(trust.record("1.2"));
  EXPECT_EQ(trust.highest(), "1.2");
}

TEST_F(UpdateCheckTest, NoServerOrNoAddressIsOffline) {
  UpdateCheck checker(options());
  QTcpServer closed;  // a port that was free a moment ago and now refuses
  ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
  QUrl refused(QString("http://127.0.0.1:%1/version.json").arg(closed.serverPort()));
  closed.close();
  auto r = t::run_task(checker.run(refused, "1.0.0", &trust));
  ASSERT_TRUE(r);
  EXPECT_EQ(r->state, "offline");
  EXPECT_EQ(r->message, UNREACHABLE);

  // An empty address and schemes other than HTTP are also "offline", but with a message of their
  // own.
  for (const QUrl& url : {QUrl(), QUrl("file:///etc/passwd"), QUrl("ftp://127.0.0.1/v.json")}) {
    r = t::run_task(checker.run(url, "1.0.0", &trust));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->state, "offline") << url.toString().toStdString();
    EXPECT_EQ(r->message, "Requête impossible.");
  }
}

TEST_F(UpdateCheckTest, StartingAnotherCheckDiscardsTheRequestInFlight) {
  server.mode = ManifestServer::Mode::hang;
  // Ten seconds, so that the first check ends because of the second and not by its own time-out.
  UpdateCheck checker(options(10000));
  std::optional<UpdateCheck::Result> first;
  auto waiting = checker.run(server.url(), "1.0.0", &trust).then(
      [&first](UpdateCheck::Result r) { first = std::move(r); });
  // The mode may change only once the first request has arrived; otherwise that request could be
  // answered with the good manifest.
  ASSERT_TRUE(t::wait_until([&] { return server.requests == 1; }));

  server.mode = ManifestServer::Mode::serve;
  serve(t::signed_manifest(t::sample_manifest("1.4.2")));
  auto second = t::run_task(checker.run(server.url(), "1.0.0", &trust));
  ASSERT_TRUE(first);
  EXPECT_EQ(first->state, "offline");
  ASSERT_TRUE(second);
  EXPECT_EQ(second->state, "outdated");
}

// A server that never ends its header lines is cut off by the header bound,
// and a chunked flood by the size cap: the connection itself is closed when
// the check ends, not when the program quits (Qt's HTTP client kept reading
// both on its own thread after its reply was aborted).
TEST_F(UpdateCheckTest, AHostileServerIsCutOffWhenTheCheckEnds) {
  using Mode = ManifestServer::Mode;
  struct Case {
    const char* name;
    Mode mode;
    QString state;
    QString message;
  };
  const Case cases[] = {
      {"header lines for ever", Mode::endless_headers, "offline", UNREACHABLE},
      {"a chunked body for ever", Mode::endless_chunks, "error", INVALID},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server.mode = c.mode;
    UpdateCheck::Result r = check("1.0.0", 3000);
    EXPECT_EQ(r.state, c.state);
    EXPECT_EQ(r.message, c.message);
    // The server hears of the disconnection through its event loop, possibly after the check has
    // returned, hence the wait.
    EXPECT_TRUE(t::wait_until([&] { return server.flood_closed; }, 3000))
        << "the connection stays open after the check";
    // Cut off at the bound, long before the deadline would have.
    EXPECT_LT(server.flooded, 32 << 20);
    const qint64 at_end = server.flooded;
    // The condition is never true: this only runs the event loop for 200 ms, so that a flood still
    // going would show in the count.
    t::wait_until([] { return false; }, 200);
    EXPECT_EQ(server.flooded, at_end);
  }
}
