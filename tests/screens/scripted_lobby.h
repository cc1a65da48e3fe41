#pragma once
// A lobby server whose lines the test writes by hand, for screens that show
// what the server says: one listening socket on 127.0.0.1, the last client
// that came is the peer, and every line it sent is kept, parsed.
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/json_read.h"
#include "protocol/line_reader.h"
#include "protocol/wire_json.h"

namespace quorne::test {

class ScriptedLobby : public QObject {
 public:
  ScriptedLobby() {
    QObject::connect(&_server, &QTcpServer::pendingConnectionAvailable, this, [this] {
      while (QTcpSocket* s = _server.nextPendingConnection()) {
        peer = s;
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
    _server.listen(QHostAddress::LocalHost, 0);
  }

  int port() const { return _server.serverPort(); }
  void send(const nlohmann::json& m) {
    if (peer) peer->write(QByteArray::fromStdString(protocol::WireJson::encode(m)));
  }
  void welcome(const std::string& name) {
    send({{"t", "welcome"}, {"token", "tok-1"}, {"profile", {{"name", name}, {"avatar", 2}, {"gold", 40}}}});
  }
  // The messages of one type the client sent, in order.
  std::vector<nlohmann::json> of_type(const std::string& type) const {
    std::vector<nlohmann::json> out;
    for (const auto& m : received)
      if (JsonRead::text(m, "t") == type) out.push_back(m);
    return out;
  }
  void forget() { received.clear(); }
  void drop_peer() {
    if (peer) peer->abort();
  }

  QPointer<QTcpSocket> peer;
  std::vector<nlohmann::json> received;

 private:
  QTcpServer _server;
  protocol::LineReader _reader;
};

}  // namespace quorne::test
