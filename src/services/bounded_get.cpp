/*
 * Fetches one http or https URL by hand over a socket, holding the response to limits on header
 * size, body size and time. get() sends the request and then waits, while the socket's signals
 * feed _pending and _parse() moves through the stages of the response as far as the buffered bytes
 * allow. The outcomes reached after the request has started, the deadline and abort() included, go
 * through _finish(), which closes the socket and resumes the waiting get().
 */
#include "services/bounded_get.h"

#include <algorithm>
#include <utility>

#include <QSslSocket>
#include <QTcpSocket>


namespace quorne {

namespace {

// Read in pieces of this size at most, and let the socket hold no more: a
// flood stays in the kernel's buffers until the parser has room for it.
constexpr qint64 READ_CHUNK = 64 * 1024;
// A chunk-size line is a hexadecimal number and perhaps an extension.
constexpr qsizetype MAX_CHUNK_LINE = 256;

QByteArray host_header(const QUrl& url) {
  QByteArray host = url.host(QUrl::FullyEncoded).toLatin1();
  if (host.contains(':')) host = "[" + host + "]";  // an IPv6 address
  if (url.port() != -1) host += ":" + QByteArray::number(url.port());
  return host;
}

}  // namespace

BoundedGet::BoundedGet(qint64 max_body, int timeout_ms, QObject* parent)
    : QObject(parent), _max_body(max_body), _timeout_ms(timeout_ms) {
  _deadline.setSingleShot(true);
  connect(&_deadline, &QTimer::timeout, this, [this] { _finish(Outcome::timed_out); });
}

BoundedGet::~BoundedGet() {
  if (_socket) _socket->abort();
}

QCoro::Task<BoundedGet::Outcome> BoundedGet::get(QUrl url) {
  const QString scheme = url.scheme();
  if (!url.isValid() || url.host().isEmpty() || (scheme != "http" && scheme != "https"))
    co_return Outcome::cannot_send;
  const bool tls = scheme == "https";
  QByteArray target = url.path(QUrl::FullyEncoded).toLatin1();
  if (target.isEmpty()) target = "/";
  if (url.hasQuery()) target += "?" + url.query(QUrl::FullyEncoded).toLatin1();
  // The body is stored as it arrives, with no decompression, hence "identity". "Connection: close"
  // has the server hang up after its answer, which is what ends a body that has neither a length
  // nor chunks.
  const QByteArray request = "GET " + target + " HTTP/1.1\r\nHost: " + host_header(url) +
                             "\r\nAccept: application/json\r\nAccept-Encoding: identity\r\n"
                             "Connection: close\r\n\r\n";

  QAbstractSocket* socket = tls ? new QSslSocket(this) : new QTcpSocket(this);
  _socket = socket;
  socket->setReadBufferSize(READ_CHUNK);
  connect(socket, &QAbstractSocket::readyRead, this, &BoundedGet::_on_ready_read);
  connect(socket, &QAbstractSocket::disconnected, this, &BoundedGet::_on_disconnected);
  connect(socket, &QAbstractSocket::errorOccurred, this, [this](QAbstractSocket::SocketError e) {
    // The server closing the connection ends a body read to the close.
    if (e == QAbstractSocket::RemoteHostClosedError) _on_disconnected();
    else _finish(Outcome::unreachable);
  });
  // One deadline spans connection, handshake and response. It is not restarted when data comes in,
  // so a server that drips bytes is still cut off.
  _deadline.start(_timeout_ms);
  if (auto* ssl = qobject_cast<QSslSocket*>(socket)) {
    connect(ssl, &QSslSocket::encrypted, this, [ssl, request] { ssl->write(request); });
    connect(ssl, &QSslSocket::sslErrors, this, [this] { _finish(Outcome::unreachable); });
    ssl->connectToHostEncrypted(url.host(), quint16(url.port(443)));
  } else {
    connect(socket, &QAbstractSocket::connected, this, [socket, request] { socket->write(request); });
    socket->connectToHost(url.host(), quint16(url.port(80)));
  }
  co_await Ending{this};
  co_return _outcome;
}

void BoundedGet::abort() { _finish(Outcome::unreachable); }

// The first outcome wins; later calls do nothing. The parser and the socket handlers still read
// members after this returns, so a resumed caller must not delete the object on the spot, only
// schedule it.
void BoundedGet::_finish(Outcome outcome) {
  if (_finished) return;
  _finished = true;
  _outcome = outcome;
  _stage = Stage::done;
  _deadline.stop();
  _pending.clear();
  if (QAbstractSocket* socket = _socket) {
    _socket = nullptr;
    // Before abort(), which can emit disconnected at once and would call back into this object.
    disconnect(socket, nullptr, this, nullptr);
    // Closed now, whatever is still on its way: nothing more is read.
    socket->abort();
    // Deferred, because this may be running inside one of the socket's own signals.
    socket->deleteLater();
  }
  // Last: the resumed caller may schedule this object's deletion.
  if (std::coroutine_handle<> waiting = std::exchange(_waiting, {})) waiting.resume();
}

void BoundedGet::_on_ready_read() {
  while (!_finished && _socket && _socket->bytesAvailable() > 0) {
    _pending += _socket->read(READ_CHUNK);
    if (!_parse()) return;
  }
}

// Bytes still in the socket are parsed first, as they may complete the response. After that, only
// a body read to the close ends well: with a Content-Length of 100 and 60 bytes received, the
// outcome is unreachable.
void BoundedGet::_on_disconnected() {
  if (_finished) return;
  if (_socket && _socket->bytesAvailable() > 0) _on_ready_read();
  if (_finished) return;
  _finish(_stage == Stage::to_close ? Outcome::ok : Outcome::unreachable);
}

// False means either that the line is incomplete or that a limit ended the request; callers return
// !_finished to tell the two apart. The limits apply to an unfinished line as well, so a line that
// never ends cannot grow _pending without bound.
bool BoundedGet::_take_line(QByteArray& line) {
  const bool head = _stage == Stage::status_line || _stage == Stage::headers;
  qsizetype nl = _pending.indexOf('\n');
  if (nl < 0) {
    if (head && _header_bytes + _pending.size() > MAX_HEADER_BYTES)
      _finish(Outcome::headers_too_large);
    else if (!head && _pending.size() > MAX_CHUNK_LINE)
      _finish(Outcome::unreachable);
    return false;
  }
  if (head) {
    // Counts the newline too, and adds up over the status line and all headers.
    _header_bytes += nl + 1;
    if (_header_bytes > MAX_HEADER_BYTES) {
      _finish(Outcome::headers_too_large);
      return false;
    }
  } else if (nl > MAX_CHUNK_LINE) {
    _finish(Outcome::unreachable);
    return false;
  }
  line = _pending.left(nl);
  _pending.remove(0, nl + 1);
  if (line.endsWith('\r')) line.chop(1);
  return true;
}

bool BoundedGet::_header_line(const QByteArray& line) {
  qsizetype colon = line.indexOf(':');
  if (colon <= 0) return true;  // not a header: ignored
  const QByteArray name = line.left(colon).trimmed().toLower();
  const QByteArray value = line.mid(colon + 1).trimmed();
  if (name == "content-length") {
    bool ok = false;
    qint64 length = value.toLongLong(&ok);
    if (!ok || length < 0) {
      _finish(Outcome::unreachable);
      return false;
    }
    if (length > _max_body) {
      _finish(Outcome::too_large);  // refused at the headers
      return false;
    }
    _remaining = length;
  } else if (name == "transfer-encoding") {
    _chunked = value.toLower().contains("chunked");
  }
  return true;
}

// Returns true when it needs more bytes and false once the request is finished, which stops the
// read loop.
bool BoundedGet::_parse() {
  QByteArray line;
  for (;;) {
    switch (_stage) {
      case Stage::status_line: {
        if (!_take_line(line)) return !_finished;
        // "HTTP/1.1 200 OK"
        QList<QByteArray> parts = line.split(' ');
        bool ok = false;
        int status = parts.size() >= 2 ? parts[1].toInt(&ok) : 0;
        if (!line.startsWith("HTTP/1.") || !ok) {
          _finish(Outcome::unreachable);
          return false;
        }
        _status = status;
        // Here ok says only that a status arrived: the body stays empty, and _status tells the
        // result.
        if (_status != 200) {  // not a manifest: no need to read further
          _finish(Outcome::ok);
          return false;
        }
        _stage = Stage::headers;
        break;
      }
      case Stage::headers:
        if (!_take_line(line)) return !_finished;
        if (!line.isEmpty()) {
          if (!_header_line(line)) return false;
          break;
        }
        // Chunked framing wins over a Content-Length; the first chunk's size then replaces
        // _remaining.
        if (_chunked) _stage = Stage::chunk_size;
        else if (_remaining >= 0) _stage = Stage::length_body;
        else _stage = Stage::to_close;
        if (_stage == Stage::length_body && _remaining == 0) {
          _finish(Outcome::ok);
          return false;
        }
        break;
      case Stage::length_body:
      case Stage::chunk_data: {
        // With 10 bytes remaining and 4 pending, 4 go to the body and the stage waits for 6 more.
        // Bytes beyond _remaining stay in _pending for the next stage.
        qint64 n = std::min<qint64>(_remaining, _pending.size());
        _body += _pending.left(n);
        _pending.remove(0, n);
        _remaining -= n;
        if (_remaining > 0) return true;
        if (_stage == Stage::length_body) {
          _finish(Outcome::ok);
          return false;
        }
        _stage = Stage::chunk_end;
        break;
      }
      case Stage::chunk_end:
        if (!_take_line(line)) return !_finished;
        // Only the line break that closes a chunk may stand here; other text means that the data
        // did not match the announced size.
        if (!line.isEmpty()) {
          _finish(Outcome::unreachable);
          return false;
        }
        _stage = Stage::chunk_size;
        break;
      case Stage::chunk_size: {
        if (!_take_line(line)) return !_finished;
        qsizetype ext = line.indexOf(';');
        bool ok = false;
        // Sizes are hexadecimal and an extension is dropped: "1A;x=1" announces 26 bytes.
        qint64 size = (ext < 0 ? line : line.left(ext)).trimmed().toLongLong(&ok, 16);
        if (!ok || size < 0) {
          _finish(Outcome::unreachable);
          return false;
        }
        if (size == 0) {  // the last chunk; trailers are not read
          _finish(Outcome::ok);
          return false;
        }
        if (_body.size() + size > _max_body) {
          _finish(Outcome::too_large);
          return false;
        }
        _remaining = size;
        _stage = Stage::chunk_data;
        break;
      }
      case Stage::to_close:
        _body += _pending;
        _pending.clear();
        // Checked after appending, so _body can pass the limit by one read at most before it is
        // refused; a body of exactly _max_body is accepted.
        if (_body.size() > _max_body) {
          _finish(Outcome::too_large);
          return false;
        }
        return true;
      case Stage::done:
        return false;
    }
  }
}

}  // namespace quorne
