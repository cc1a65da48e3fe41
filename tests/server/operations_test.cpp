// What an operator meets: TLS with a certificate, the update files over
// HTTP, the stats line and a clean shutdown that tells the clients.
#include <gtest/gtest.h>

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSslCertificate>
#include <QTimer>

#include "lobby_fixture.h"
#include "test_authority.h"

namespace quorne::test {
namespace {

TEST(LobbyOperations, TlsWithTheServersCertificateAndANameCheck) {
  // Declared before the lobby so that it is destroyed after it: the certificate and key files stay
  // in place for as long as the server runs.
  QTemporaryDir pki;
  ASSERT_TRUE(TestAuthority::make(pki.path()));
  LobbyProcess lobby(json{{"tls_cert", (pki.path() + "/server.pem").toStdString()},
                      {"tls_key", (pki.path() + "/server.key").toStdString()}});
  ASSERT_TRUE(lobby.start()) << lobby.log().toStdString();
  const auto ca = QSslCertificate::fromPath(pki.path() + "/ca.pem");
  ASSERT_EQ(ca.size(), 1);

  WireClient good;
  ASSERT_TRUE(good.connect_tls(lobby.port + 2, ca, "localhost"));
  EXPECT_EQ(JsonRead::text(good.hello("Chiffre"), "t"), "welcome");

  // The two refusals each change one thing from the good connection: first the name with the same
  // authority, then the authority with the same name. A failure therefore points at the check that
  // is missing.
  WireClient wrong_name;
  EXPECT_FALSE(wrong_name.connect_tls(lobby.port + 2, ca, "quorne.example"));
  WireClient no_ca;
  EXPECT_FALSE(no_ca.connect_tls(lobby.port + 2, {}, "localhost"));

  WireClient plain;
  ASSERT_TRUE(plain.connect(lobby.port));
  EXPECT_EQ(JsonRead::text(plain.hello("EnClair"), "t"), "welcome") << "the plain port still serves";
}

// GET through Qt's HTTP client; status code and body.
std::pair<int, QByteArray> http_get(const QString& url) {
  QNetworkAccessManager nam;
  QNetworkReply* reply = nam.get(QNetworkRequest(QUrl(url)));
  // The network manager works asynchronously, so a local event loop runs until the reply finishes
  // or 30 seconds pass. If no status line has arrived by then, the attribute is empty and the
  // status reads as 0.
  QEventLoop loop;
  QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
  QTimer::singleShot(30000, &loop, &QEventLoop::quit);
  loop.exec();
  const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  QByteArray body = reply->readAll();
  reply->deleteLater();
  return {status, body};
}

// Reads the highest resident memory the process has reached, in kB, or -1 when the file or the
// line is absent. "VmHWM:   5120 kB" loses its six-character label, is trimmed, and gives 5120.
qint64 peak_rss_kb(qint64 pid) {
  QFile f(QString("/proc/%1/status").arg(pid));
  if (!f.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : f.readAll().split('\n')) {
    if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').first().toLongLong();
  }
  return -1;
}

TEST(LobbyOperations, UpdateFilesAreServedOnThePortAfterTheLobbys) {
  LobbyProcess lobby;
  // ASan keeps freed memory in quarantine, which would count every chunk
  // read as still held; the peak is measured without it.
  ASSERT_TRUE(lobby.start({"ASAN_OPTIONS=quarantine_size_mb=0:detect_leaks=0"}));
  // The files are written once the server is already running, so it has to find them at request
  // time rather than at startup.
  const QString updates = lobby.data + "/updates";
  ASSERT_TRUE(QDir().mkpath(updates + "/files"));
  QFile manifest(updates + "/version.json");
  ASSERT_TRUE(manifest.open(QIODevice::WriteOnly));
  manifest.write(R"({"version":"0.2.0","file":"quorne-0.2.0.zip"})");
  manifest.close();
  QByteArray package(48 << 20, '\0');
  // The bytes vary, starting 0, 30, 61, so the comparison covers content as well as length. The
  // product needs 64 bits: near the end of the 50,331,648 bytes it is far beyond the range of an
  // int.
  for (int i = 0; i < package.size(); ++i) package[i] = char((qint64(i) * 7919) >> 8);
  QFile pkg(updates + "/files/quorne-0.2.0.zip");
  ASSERT_TRUE(pkg.open(QIODevice::WriteOnly));
  pkg.write(package);
  pkg.close();
  // This file really exists, so its 404 below comes from the leading dot in its name, unlike that
  // of missing.zip.
  QFile secret(updates + "/files/.secret");
  ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
  secret.write("x");
  secret.close();

  const QString base = QString("http://127.0.0.1:%1/").arg(lobby.port + 1);
  auto [st, body] = http_get(base + "version.json");
  EXPECT_EQ(st, 200);
  EXPECT_EQ(body, R"({"version":"0.2.0","file":"quorne-0.2.0.zip"})");

  // Taken after a first small request, so what HTTP needs to get going is already in the baseline.
  // The mark never falls, so the difference is growth past the earlier peak; the limit of 24576 kB
  // is half the package.
  const qint64 before = peak_rss_kb(lobby.pid());
  auto [pst, pbody] = http_get(base + "files/quorne-0.2.0.zip");
  EXPECT_EQ(pst, 200);
  // Comparing inside EXPECT_TRUE keeps a failure from printing both 48 MB arrays.
  EXPECT_TRUE(pbody == package) << "48 MB package, " << pbody.size() << " bytes received";
  const qint64 after = peak_rss_kb(lobby.pid());
  EXPECT_LT(after - before, 24 * 1024) << "streamed, not held whole: peak grew by " << (after - before) << " kB";

  for (const char* path : {"files/.secret", "files/..%2Flobby.sqlite", "lobby.sqlite", "files/missing.zip"}) {
    EXPECT_EQ(http_get(base + path).first, 404) << path;
  }
}

TEST(LobbyOperations, StatsLineAndACleanShutdownThatTellsTheClients) {
  // With a line every second, the five-second waits below leave room for several.
  LobbyProcess lobby(json{{"stats_interval_s", 1}});
  ASSERT_TRUE(lobby.start());
  WireClient c;
  ASSERT_TRUE(c.connect(lobby.port));
  ASSERT_EQ(JsonRead::text(c.hello("Temoin"), "t"), "welcome");
  c.send({{"t", "no_such_type"}});
  EXPECT_TRUE(lobby.wait_log("in.hello=1", 5000)) << lobby.log().toStdString();
  EXPECT_TRUE(lobby.wait_log("in.unknown=1", 5000)) << lobby.log().toStdString();

  EXPECT_EQ(lobby.stop(), 0) << lobby.log().toStdString();
  // The client reads this after the server has exited, from what was already sent to its socket.
  // Being the next message, it also shows that the unknown type was counted but not answered. It
  // must come before closed_within(), which discards input.
  EXPECT_EQ(type_of(c.next()), "server_restart");
  EXPECT_TRUE(c.closed_within(5000));
  EXPECT_TRUE(lobby.log().contains("[Lobby] arrêté"));
}

TEST(LobbyOperations, CommandLineAndConfigurationErrors) {
  QTemporaryDir dir;
  struct Case {
    const char* name;
    QStringList args;
    int code;
    const char* says;
  };
  QFile bad(dir.path() + "/bad.json");
  ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
  bad.write(R"({"relay_rate":"fast"})");
  bad.close();
  // Each run must end by itself with the given code and a text naming the cause. 70000 is above
  // 65535, the highest port, and "fast" is a text where relay_rate takes a number.
  const std::vector<Case> cases = {
      {"help", {"--help"}, 0, "--data-dir"},
      {"port out of range", {"--port=70000", "--data-dir=" + dir.path() + "/d"}, 1, "Port invalide"},
      {"wrong value in the file", {"--config=" + dir.path() + "/bad.json", "--data-dir=" + dir.path() + "/d"}, 1,
       "relay_rate"},
      {"missing file", {"--config=" + dir.path() + "/none.json"}, 1, "illisible"},
  };
  for (const auto& c : cases) {
    QProcess p;
    // Merging both streams lets the text be found whether it went to standard output or standard
    // error.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QUORNE_LOBBY_PATH, c.args);
    // A server that accepted bad arguments would keep running, so the wait would time out and fail
    // the test here.
    ASSERT_TRUE(p.waitForFinished(20000)) << c.name;
    EXPECT_EQ(p.exitCode(), c.code) << c.name;
    EXPECT_TRUE(QString::fromUtf8(p.readAll()).contains(c.says)) << c.name;
  }
}

}  // namespace
}  // namespace quorne::test
