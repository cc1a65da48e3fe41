#pragma once
// The lobby client as the tests meet it: the services started as the game
// starts them, a scripted server (a QTcpServer, or a QSslServer with a test
// authority) whose lines the test writes by hand, and waits that let the
// event loop run.
#include <gtest/gtest.h>

#include <QFile>
#include <QPointer>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <vector>

#include <nlohmann/json.hpp>

#include "../server/lobby_fixture.h"
#include "../server/test_authority.h"
#include "core/json_read.h"
#include "protocol/line_reader.h"
#include "protocol/wire_json.h"
#include "qt_app.h"
#include "services/lobby.h"
#include "services/lobby_connection.h"
#include "services/services.h"
#include "services/settings.h"

namespace quorne::test {

// One listening socket on 127.0.0.1; the last client that came is `peer`,
// and every line it sent is kept, parsed, in `received`.
class ScriptedServer : public QObject {
 public:
  // tls_dir: a folder with server.pem and server.key (TLS), or empty (plain).
  explicit ScriptedServer(const QString& tls_dir = {}) {
    if (tls_dir.isEmpty()) {
      _server = std::make_unique<QTcpServer>();
    } else {
      auto tls = std::make_unique<QSslServer>();
      QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
      conf.setLocalCertificateChain(QSslCertificate::fromPath(tls_dir + "/server.pem"));
      QFile key(tls_dir + "/server.key");
      key.open(QIODevice::ReadOnly);
      conf.setPrivateKey(QSslKey(key.readAll(), QSsl::Rsa));
      conf.setPeerVerifyMode(QSslSocket::VerifyNone);
      tls->setSslConfiguration(conf);
      _server = std::move(tls);
    }
    QObject::connect(_server.get(), &QTcpServer::pendingConnectionAvailable, this, [this] {
      while (QTcpSocket* s = _server->nextPendingConnection()) {
        peer = s;
        ++connections;
        received.clear();
        _reader = protocol::LineReader();
        QObject::connect(s, &QIODevice::readyRead, this, [this, s] {
          if (s != peer) return;
          const QByteArray bytes = s->readAll();
          _reader.append(std::string_view(bytes.constData(), size_t(bytes.size())));
          std::string line;
          while (_reader.next(line) == protocol::LineReader::Status::Line) {
            auto p = protocol::WireJson::parse(line);
            if (p.ok()) received.push_back(p.value);
          }
        });
      }
    });
    _server->listen(QHostAddress::LocalHost, 0);
  }

  int port() const { return _server->serverPort(); }
  void write(const QByteArray& bytes) {
    if (peer) peer->write(bytes);
  }
  void send(const nlohmann::json& m) { write(QByteArray::fromStdString(protocol::WireJson::encode(m))); }
  void welcome(const std::string& name = "Alice", const std::string& token = "tok-1") {
    send({{"t", "welcome"}, {"token", token}, {"profile", {{"name", name}, {"avatar", 2}, {"gold", 40}}}});
  }
  // The types of the received messages, in order.
  std::vector<std::string> types() const {
    std::vector<std::string> out;
    for (const auto& m : received) out.push_back(JsonRead::text(m, "t"));
    return out;
  }
  void drop_peer() {
    if (peer) peer->abort();
  }

  QPointer<QTcpSocket> peer;
  int connections = 0;
  std::vector<nlohmann::json> received;

 private:
  std::unique_ptr<QTcpServer> _server;
  protocol::LineReader _reader;
};

// The services as the game starts them, in a fresh data folder.
class LobbyTest : public ::testing::Test {
 protected:
  // The application first: the fixtures' servers are members built after it.
  LobbyTest() { qt_app(); }
  void TearDown() override { Services::stop(); }

  // Started without a name, so nothing connects until the test says.
  void start(QStringList flags, Services::Options options = {}) {
    options.flags = CommandLine::parse(flags);
    options.data_dir = dir.path();
    Services::start(options);
  }
  // Sets the name and starts an attempt.
  void connect_as(const QString& name) {
    Services::settings()->player_name = name;
    Services::lobby()->connect_to_server();
  }
  static Lobby* lobby() { return Services::lobby(); }
  static Settings* settings() { return Services::settings(); }
  static bool wait(const std::function<bool()>& pred, int ms = 5000) { return QTest::qWaitFor(pred, ms); }

  QTemporaryDir dir;
};

}  // namespace quorne::test
