/*
 * Carries one stream to the lobby server from an address to parsed messages. open() resolves the
 * name if needed, _begin() connects with or without TLS, up() is emitted, and _pump() turns the
 * bytes into JSON objects until the stream is lost or closed. One timer covers the attempt until
 * settle() stops it. close() and the time limit raise _generation; code that resumes after a
 * queued call or a signal compares it with its saved value, because a slot may have closed or
 * reopened the stream meanwhile.
 */
#include "services/lobby_connection.h"

#include <cstdio>
#include <string>

#include <QHostAddress>
#include <QHostInfo>
#include <QSslConfiguration>

#include "protocol/wire_json.h"

namespace quorne {

using nlohmann::json;

namespace {

void connection_log_line(const QString& text) {
  std::printf("[Lobby] %s\n", text.toUtf8().constData());
  std::fflush(stdout);
}

// The first IPv4 address of a resolution, else its first address.
QString pick_address(const QList<QHostAddress>& addresses) {
  for (const QHostAddress& a : addresses)
    if (a.protocol() == QAbstractSocket::IPv4Protocol) return a.toString();
  // An empty list gives an empty string, which _resolved() reports as unresolved.
  return addresses.isEmpty() ? QString() : addresses.first().toString();
}

}  // namespace

LobbyConnection::LobbyConnection(QObject* parent) : QObject(parent) {
  _limit.setSingleShot(true);
  _limit.setTimerType(Qt::PreciseTimer);  // a limit, not a hint
  connect(&_limit, &QTimer::timeout, this, &LobbyConnection::_on_time_limit);
}

// Drops the socket while this object is still whole, so no late socket signal reaches it during
// destruction.
LobbyConnection::~LobbyConnection() { close(); }

bool LobbyConnection::is_up() const { return _socket && _up; }

void LobbyConnection::open(const Target& target) {
  close();
  _target = target;
  // A fresh reader, so half a line left from the previous stream can't be joined to the first
  // bytes of this one.
  _reader = protocol::LineReader();
  _oversized_logged = false;
  _tls_refusal_logged = false;
  _limit.start(ATTEMPT_LIMIT_MS);
  QHostAddress literal;
  // A literal address skips the resolver. _begin() then runs inside open(), so cannot_begin() may
  // be emitted before open() returns.
  if (literal.setAddress(target.address)) {
    _begin(literal.toString());
    return;
  }
  // Resolution runs on Qt's resolver threads; the answer comes back here.
  const quint64 generation = _generation;
  _lookup_id = QHostInfo::lookupHost(target.address, this, [this, generation](const QHostInfo& info) {
    if (generation == _generation) _resolved(info);
  });
}

void LobbyConnection::_resolved(const QHostInfo& info) {
  // Cleared first, so is_open() is already false when unresolved() is emitted.
  _lookup_id = -1;
  const QString ip = info.error() == QHostInfo::NoError ? pick_address(info.addresses()) : QString();
  if (ip.isEmpty()) {
    _limit.stop();
    emit unresolved();
    return;
  }
  _begin(ip);
}

void LobbyConnection::_begin(const QString& ip) {
  // Checked before the cast to quint16, which would wrap: 65537 would become port 1.
  if (_target.port < 1 || _target.port > 65535) {
    _limit.stop();
    emit cannot_begin();
    return;
  }
  _socket = new QSslSocket(this);
  _socket->setReadBufferSize(READ_CHUNK);
  // A failure can raise both signals. The first one handled drops the socket, and _on_failed()
  // ignores a call without one.
  connect(_socket, &QAbstractSocket::errorOccurred, this, &LobbyConnection::_on_failed);
  connect(_socket, &QAbstractSocket::disconnected, this, &LobbyConnection::_on_failed);
  connect(_socket, &QIODevice::readyRead, this, [this] { _schedule_pump(); });
  if (_target.tls) {
    QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
    if (!_target.extra_authorities.isEmpty()) conf.addCaCertificates(_target.extra_authorities);
    conf.setPeerVerifyMode(QSslSocket::VerifyPeer);
    conf.setProtocol(QSsl::TlsV1_2OrLater);
    _socket->setSslConfiguration(conf);
    // The connection goes to a bare IP address, so the certificate has to be checked against the
    // name instead.
    _socket->setPeerVerifyName(_target.tls_name);
    connect(_socket, &QSslSocket::encrypted, this, &LobbyConnection::_on_encrypted);
    connect(_socket, &QSslSocket::sslErrors, this, &LobbyConnection::_on_ssl_errors);
    // With TLS, a TCP connection isn't yet `up`; that waits for encrypted().
    connect(_socket, &QAbstractSocket::connected, this,
            [this] { _socket->setSocketOption(QAbstractSocket::LowDelayOption, 1); });
    _socket->connectToHostEncrypted(ip, quint16(_target.port), _target.tls_name);
  } else {
    connect(_socket, &QAbstractSocket::connected, this, &LobbyConnection::_on_connected);
    _socket->connectToHost(ip, quint16(_target.port));
  }
}

void LobbyConnection::_on_connected() {
  _socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
  _up = true;
  const quint64 generation = _generation;
  emit up();
  // _schedule_pump() ignores readyRead until `_up` is set, so bytes that came earlier are picked
  // up here.
  if (generation == _generation) _schedule_pump();
}

void LobbyConnection::_on_encrypted() {
  _up = true;
  const quint64 generation = _generation;
  emit up();
  if (generation == _generation) _schedule_pump();
}

void LobbyConnection::_on_ssl_errors(const QList<QSslError>& errors) {
  // Never ignored: Qt then ends the handshake, which reports the failure.
  const int status = errors.isEmpty() ? -1 : int(errors.first().error());
  connection_log_line(QString("connexion TLS refusée (statut %1)").arg(status));
  // Keeps _on_failed() from logging the same refusal again.
  _tls_refusal_logged = true;
}

void LobbyConnection::_on_failed() {
  if (!_socket) return;
  if (_target.tls && !_up && !_tls_refusal_logged) {
    // A plain server on the TLS port, or a handshake the server broke off.
    if (_socket->error() == QAbstractSocket::SslHandshakeFailedError ||
        _socket->error() == QAbstractSocket::SslInternalError)
      connection_log_line(QString("connexion TLS refusée (statut %1)").arg(int(_socket->error())));
  }
  // Lines that arrived before the end are still handled, in order.
  const quint64 generation = _generation;
  if (_up) _pump(true);
  if (generation != _generation) return;
  // Dropped before the signal, so a slot of lost() can call open() at once without losing its new
  // socket.
  _drop_socket();
  _limit.stop();
  emit lost(false);
}

void LobbyConnection::_on_time_limit() {
  if (!is_open()) return;
  connection_log_line(QString("pas de réponse du serveur en %1 s : tentative abandonnée").arg(ATTEMPT_LIMIT_MS / 1000));
  if (_lookup_id >= 0) QHostInfo::abortHostLookup(_lookup_id);
  _lookup_id = -1;
  // Makes a late resolver answer or an already queued pump stale.
  ++_generation;
  _drop_socket();
  emit lost(true);
}

void LobbyConnection::settle() { _limit.stop(); }

// May be called with nothing open: it then only raises the generation and resets the state.
void LobbyConnection::close() {
  ++_generation;
  _limit.stop();
  if (_lookup_id >= 0) QHostInfo::abortHostLookup(_lookup_id);
  _lookup_id = -1;
  _drop_socket();
}

void LobbyConnection::_drop_socket() {
  _up = false;
  _pump_scheduled = false;
  if (!_socket) return;
  QSslSocket* s = _socket;
  // Cleared and disconnected before abort(), whose signals would otherwise lead back into
  // _on_failed(). deleteLater() is needed because this may run inside one of the socket's own
  // signals.
  _socket = nullptr;
  s->disconnect(this);
  // What was written in this turn of the event loop (a last "live_end"
  // before a quick quit) goes to the system first: flush() never blocks,
  // and abort() alone would drop the socket's buffer.
  if (s->state() == QAbstractSocket::ConnectedState) s->flush();
  s->abort();
  s->deleteLater();
}

bool LobbyConnection::send(const json& message) {
  if (!is_up() || _socket->state() != QAbstractSocket::ConnectedState) return false;
  if (_target.tls && !_socket->isEncrypted()) return false;
  const std::string line = protocol::WireJson::encode(message);
  // True means the socket's buffer took the whole line, not that the server received it.
  return _socket->write(line.data(), qint64(line.size())) == qint64(line.size());
}

void LobbyConnection::_schedule_pump() {
  // Several readyRead signals share one queued pump.
  if (_pump_scheduled || !_up) return;
  _pump_scheduled = true;
  const quint64 generation = _generation;
  QTimer::singleShot(0, this, [this, generation] {
    // On a mismatch the flag is left alone, since it now belongs to a newer stream.
    if (generation != _generation) return;
    _pump_scheduled = false;
    _pump();
  });
}

void LobbyConnection::_pump(bool drain) {
  QElapsedTimer slice;
  slice.start();
  const quint64 generation = _generation;
  std::string line;
  QByteArray chunk;
  for (;;) {
    // Checked between lines, so one slow handler can still overrun the 6 ms. A drain can't be put
    // off, as the socket is about to be dropped.
    if (!drain && slice.elapsed() >= SLICE_MS) {
      _schedule_pump();  // the rest after the window has had its turn
      break;
    }
    const auto status = _reader.next(line);
    if (status == protocol::LineReader::Status::Oversized) {
      if (!_oversized_logged) connection_log_line("ligne trop longue ignorée");
      _oversized_logged = true;
      continue;
    }
    if (status == protocol::LineReader::Status::Line) {
      auto parsed = protocol::WireJson::parse(line);
      if (!parsed.ok()) continue;  // not a JSON object: dropped without a word
      emit message_received(parsed.value);
      // `_reader` and `_socket` may already belong to another stream here, so neither is touched
      // again.
      if (generation != _generation) return;  // the handler closed the stream
      continue;
    }
    // An unfinished line stays in `_reader` until more bytes arrive.
    if (!_socket || _socket->bytesAvailable() <= 0) break;
    chunk = _socket->read(READ_CHUNK);
    if (chunk.isEmpty()) break;
    _reader.append(std::string_view(chunk.constData(), size_t(chunk.size())));
  }
  // Kept across streams, drains included; open() doesn't reset it.
  _longest_slice_ms = std::max(_longest_slice_ms, slice.elapsed());
}

}  // namespace quorne
