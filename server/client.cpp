/*
 * Carries one connection between its socket and the server: bytes are read in chunks, cut into
 * lines, parsed and emitted as signals, and each reply leaves as one line. Public calls post their
 * work to the object's own thread, where write_line, close_now and drop_now touch the socket. Once
 * _closing is set, reading and writing stop. The ways a connection can end meet in finish, which
 * reports it once, and not before adoption.
 */
#include "server/client.h"

#include <QSslSocket>
#include <QTcpSocket>

#include "core/loc.h"
#include "server/lobby_config.h"
#include "server/server_log.h"

namespace quorne::lobby {

namespace {
// Read in pieces so that one line never asks for more than the cap plus a piece.
constexpr qint64 READ_CHUNK = 64 * 1024;
// Bounds the wait in close_now: a peer that stops reading would otherwise hold the socket open
// with output still queued.
constexpr int CLOSE_GRACE_MS = 3000;
}  // namespace

Client::Client(QTcpSocket* socket, const LobbyConfig& config, const QString& address, QObject* parent)
    : QObject(parent),
      _socket(socket),
      _address(address),
      _relay(config.relay_burst, config.relay_rate),
      _chat(config.chat_burst, config.chat_rate),
      _other(config.other_burst, config.other_rate),
      _output_limit(qint64(config.output_limit_kb) * 1024),
      _hello_timer(this),
      _close_timer(this) {
  _clock.start();
  socket->setParent(this);
  socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
  socket->setSocketOption(QAbstractSocket::KeepAliveOption, 1);
  connect(socket, &QTcpSocket::readyRead, this, &Client::read_available);
  // The end is reported from the event loop, never from inside a send or a
  // handler, so the server's loops over rooms and clients stay valid.
  connect(socket, &QTcpSocket::disconnected, this, &Client::finish, Qt::QueuedConnection);
  // Errors on a socket that is still connected are left alone. Here and on disconnection finish
  // may be queued twice; its second run returns at _finished.
  connect(socket, &QAbstractSocket::errorOccurred, this, [this](QAbstractSocket::SocketError) {
    if (_socket && _socket->state() != QAbstractSocket::ConnectedState) {
      _closing = true;
      QMetaObject::invokeMethod(this, &Client::finish, Qt::QueuedConnection);
    }
  });
  _hello_timer.setSingleShot(true);
  connect(&_hello_timer, &QTimer::timeout, this, [this] {
    if (_adopted && !greeted && !_closing) emit hello_timed_out(this);
  });
  _hello_timer.start(config.hello_timeout_s * 1000);
  _close_timer.setSingleShot(true);
  connect(&_close_timer, &QTimer::timeout, this, [this] {
    if (_socket) _socket->abort();
    QMetaObject::invokeMethod(this, &Client::finish, Qt::QueuedConnection);
  });
}

// The flag is set on the client's thread, where it is also read. readyRead is not repeated for
// bytes already buffered, so they are fetched here, and an end that came too early is reported
// now.
void Client::adopted() {
  QMetaObject::invokeMethod(this, [this] {
    _adopted = true;
    if (_finish_pending) return finish();
    read_available();  // bytes that arrived with the connection
  });
}

Client::~Client() = default;

// On a TLS socket bytesToWrite counts plain bytes not yet encrypted, and the encrypted ones wait
// in a second queue: 1000 and 500 make 1500.
qint64 Client::unsent_bytes() const {
  if (!_socket) return 0;
  qint64 n = _socket->bytesToWrite();
  if (auto* tls = qobject_cast<QSslSocket*>(_socket.data())) n += tls->encryptedBytesToWrite();
  return n;
}

// Encoding happens on the network thread. write_line tests _closing again because it can change
// while the task waits.
void Client::send(nlohmann::json&& message) {
  if (_closing) return;
  QMetaObject::invokeMethod(this, [this, m = std::move(message)] { write_line(protocol::WireJson::encode(m)); });
}

void Client::write_line(const std::string& line) {
  if (_closing || !_socket) return;
  _socket->write(line.data(), qint64(line.size()));
  // The test follows the write, so the queue can pass the limit by one line before the client is
  // dropped.
  if (unsent_bytes() > _output_limit) drop_now("file d'envoi pleine (le client ne lit plus)");
}

void Client::send_error(const char* code, const char* french_message, const nlohmann::json& extra) {
  nlohmann::json m = {{"t", "error"}, {"code", code}, {"msg", french_message}};
  // Merged last, so a key in extra replaces a standard one of the same name.
  if (extra.is_object()) m.update(extra);
  send(m);
}

bool Client::fields_ok(const protocol::MessageReader& r) {
  if (r.ok()) return true;
  send_error("bad_message", Loc::key("Message refusé : un champ n'a pas le bon type."),
             {{"field", r.wrong_field()}});
  return false;
}

bool Client::take(Bucket bucket) {
  const qint64 now = _clock.elapsed();
  switch (bucket) {
    case Bucket::Relay: return _relay.take(now);
    case Bucket::Chat: return _chat.take(now);
    case Bucket::Other: return _other.take(now);
  }
  return false;
}

// Complete lines are drained before the next chunk is read. A line that is too long or does not
// parse is only reported and reading goes on; what follows is left to the receiver of the signal.
void Client::read_available() {
  if (!_adopted) return;
  std::string line;
  while (_socket && !_closing) {
    const QByteArray bytes = _socket->read(READ_CHUNK);
    if (bytes.isEmpty()) break;
    _reader.append(std::string_view(bytes.constData(), size_t(bytes.size())));
    for (;;) {
      if (_closing) return;
      const auto status = _reader.next(line);
      if (status == protocol::LineReader::Status::NeedMore) break;
      if (status == protocol::LineReader::Status::Oversized) {
        emit line_oversized(this);
        continue;
      }
      auto parsed = protocol::WireJson::parse(line);
      if (parsed.ok()) {
        emit message_received(this, parsed.value);
      } else {
        emit line_refused(this, parsed.error);
      }
    }
  }
}

// Posted like send, so messages sent earlier from the same thread are written before the close
// begins.
void Client::close() {
  QMetaObject::invokeMethod(this, [this] { close_now(); });
}

void Client::close_now() {
  if (_closing || !_socket) return;
  _closing = true;
  _hello_timer.stop();
  _close_timer.start(CLOSE_GRACE_MS);
  _socket->disconnectFromHost();
}

void Client::drop(const QString& reason) {
  QMetaObject::invokeMethod(this, [this, reason] { drop_now(reason); });
}

// Tests _dropped rather than _closing, so a client in its closing grace can still be cut, and the
// reason is logged once.
void Client::drop_now(const QString& reason) {
  if (_finished || _dropped) return;
  _dropped = true;
  ServerLog::line("Lobby", QString("connexion de %1 coupée : %2").arg(_address, reason));
  _closing = true;
  if (_socket) _socket->abort();
  QMetaObject::invokeMethod(this, &Client::finish, Qt::QueuedConnection);
}

void Client::finish() {
  if (!_adopted) {
    _finish_pending = true;
    return;
  }
  if (_finished) return;
  _finished = true;
  _closing = true;
  _hello_timer.stop();
  _close_timer.stop();
  // The server deletes the object once it has let go of it.
  emit finished(this);
}

}  // namespace quorne::lobby
