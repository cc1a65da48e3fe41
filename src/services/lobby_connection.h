#pragma once
#include <memory>

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSslCertificate>
#include <QSslSocket>
#include <QString>
#include <QTimer>
#include <nlohmann/json.hpp>

#include "protocol/line_reader.h"

class QHostInfo;

namespace quorne {

// One stream to the lobby server: the name's resolution, the TCP stream,
// the TLS layer when the server is the official one, the time limit of an
// attempt, and the lines that come in. Lobby keeps the meaning (greeting,
// welcome, reconnection); this class only reports what the stream does.
//
// Lines are handled in order through the protocol library: an oversized line
// is dropped up to its line feed and the buffers never grow past the cap,
// because the socket is read only while no complete line waits (the socket's
// own buffer is bounded too, so a fast server is slowed by TCP itself). A
// burst is handled in slices of a few milliseconds so the window keeps
// drawing.
class LobbyConnection : public QObject {
  Q_OBJECT
 public:
  struct Target {
    QString address;  // a literal IP address or a host name
    int port = 0;
    bool tls = false;
    QString tls_name;  // the name the certificate must carry
    QList<QSslCertificate> extra_authorities;
  };

  // Longest time from the start of an attempt to settle(): resolution,
  // TCP, TLS handshake and the server's welcome, in real time.
  static constexpr int ATTEMPT_LIMIT_MS = 10000;
  // Longest run of line handling before the event loop gets a turn.
  static constexpr int SLICE_MS = 6;
  // Bytes read from the socket at a time, and held by the socket at most.
  static constexpr qint64 READ_CHUNK = 64 * 1024;

  explicit LobbyConnection(QObject* parent = nullptr);
  ~LobbyConnection() override;

  // Starts an attempt (closing any stream first, silently).
  void open(const Target& target);
  // Closes the stream silently: no signal follows for this attempt.
  void close();
  // The attempt is over: the server welcomed us, the time limit stops.
  void settle();

  // An attempt or a stream exists.
  bool is_open() const { return _socket != nullptr || _lookup_id >= 0; }
  // The stream (and its TLS layer when used) can carry messages.
  bool is_up() const;
  bool uses_tls() const { return _target.tls; }

  // One message as a line; false (nothing written) when the stream is not up.
  bool send(const nlohmann::json& message);

  // Figures for tests and benchmarks: the longest slice of line handling.
  qint64 longest_slice_ms() const { return _longest_slice_ms; }

 signals:
  // The name resolved to nothing.
  void unresolved();
  // The stream could not even begin (no usable address or port).
  void cannot_begin();
  // The stream (and its TLS layer) is up: time for the greeting.
  void up();
  // One received line that is a JSON object.
  void message_received(const nlohmann::json& message);
  // The attempt or the stream failed, was refused or closed; timed_out when
  // the attempt's time limit ended it.
  void lost(bool timed_out);

 private:
  void _resolved(const QHostInfo& info);
  void _begin(const QString& ip);
  void _on_connected();
  void _on_encrypted();
  void _on_failed();
  void _on_ssl_errors(const QList<QSslError>& errors);
  void _on_time_limit();
  // Handles lines until none is complete or the slice is over, reading the
  // socket whenever no complete line waits; `drain` ignores the slice.
  void _pump(bool drain = false);
  void _schedule_pump();
  void _drop_socket();

  Target _target;
  QSslSocket* _socket = nullptr;
  int _lookup_id = -1;
  bool _up = false;
  bool _pump_scheduled = false;
  bool _oversized_logged = false;
  bool _tls_refusal_logged = false;
  quint64 _generation = 0;
  protocol::LineReader _reader;
  QTimer _limit;
  qint64 _longest_slice_ms = 0;
};

}  // namespace quorne
