// The update check's own GET over TLS: the answer is taken only from a
// server whose certificate chains to a trusted authority (Qt also checks
// that it names the host).
#include "services/bounded_get.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTemporaryDir>

#include "../server/test_authority.h"
#include "qt_app.h"
#include "update_test_support.h"

namespace quorne {
namespace {

namespace t = quorne::test;

QByteArray read_file(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(BoundedGetTls, OnlyACertificateOfATrustedAuthorityIsAnswered) {
  t::qt_app();
  QTemporaryDir dir;
  ASSERT_TRUE(t::TestAuthority::make(dir.path()));
  QSslConfiguration served = QSslConfiguration::defaultConfiguration();
  served.setLocalCertificate(QSslCertificate(read_file(dir.filePath("server.pem"))));
  served.setPrivateKey(QSslKey(read_file(dir.filePath("server.key")), QSsl::Rsa));
  QSslServer server;
  server.setSslConfiguration(served);
  ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
  QObject::connect(&server, &QTcpServer::pendingConnectionAvailable, &server, [&server] {
    while (QTcpSocket* s = server.nextPendingConnection()) {
      QObject::connect(s, &QTcpSocket::readyRead, s, [s] {
        s->readAll();
        s->write("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\n{}");
      });
    }
  });
  // The address, not the name: a fresh machine may have no hosts file to
  // resolve "localhost" (the certificate names both).
  const QString url = QString("https://127.0.0.1:%1/version.json").arg(server.serverPort());

  // No trust in the test authority: the handshake fails and nothing is read.
  BoundedGet untrusted(1024, 5000);
  auto r = t::run_task(untrusted.get(QUrl(url)));
  ASSERT_TRUE(r);
  EXPECT_EQ(*r, BoundedGet::Outcome::unreachable);
  EXPECT_TRUE(untrusted.body().isEmpty());

  // The authority trusted: the answer is read.
  QSslConfiguration client = QSslConfiguration::defaultConfiguration();
  client.addCaCertificate(QSslCertificate(read_file(dir.filePath("ca.pem"))));
  QSslConfiguration::setDefaultConfiguration(client);
  BoundedGet trusted(1024, 5000);
  r = t::run_task(trusted.get(QUrl(url)));
  ASSERT_TRUE(r);
  EXPECT_EQ(*r, BoundedGet::Outcome::ok);
  EXPECT_EQ(trusted.status(), 200);
  EXPECT_EQ(trusted.body(), "{}");
}

}  // namespace
}  // namespace quorne
