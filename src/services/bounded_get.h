#pragma once
#include <coroutine>

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include <qcoro/qcorotask.h>

class QAbstractSocket;

namespace quorne {

// One small HTTP/1.1 GET of our own on the main thread, for the update
// manifest. Qt's HTTP client reads on a thread of its own and keeps a
// connection reading after its reply is aborted: a server sending header
// lines for ever kept it busy (1.4 cores, 66 to 142 MB in 90 s) until the
// program quit, and a chunked flood was read to 300 MB before the reply saw
// its cap. Here every byte passes through one bounded parser, and the
// socket is closed at once when the header bound, the body cap or the
// deadline is reached. "http" and "https" (certificate checked against the
// host name); no redirect is followed.
class BoundedGet : public QObject {
  // No signals of its own: the end resumes get() directly (see Ending).
 public:
  enum class Outcome {
    cannot_send,  // not an http(s) address
    unreachable,  // refused, closed early, malformed, or aborted
    too_large,    // a body over the cap, announced or received
    headers_too_large,  // status line and headers over MAX_HEADER_BYTES
    timed_out,    // the whole request took longer than the deadline
    ok,           // a complete response (any status; see status())
  };
  // Status line and header lines together; an honest answer has a few
  // hundred bytes.
  static constexpr qint64 MAX_HEADER_BYTES = 16 * 1024;

  BoundedGet(qint64 max_body, int timeout_ms, QObject* parent = nullptr);
  ~BoundedGet() override;

  // Single use. Ends early, with the socket closed, as soon as the answer
  // cannot be a manifest: a status other than 200, an announced length
  // above the cap.
  QCoro::Task<Outcome> get(QUrl url);
  // Closes the connection now; a pending get ends unreachable.
  void abort();

  int status() const { return _status; }
  const QByteArray& body() const { return _body; }

 private:
  // get() waits on this. The end resumes it at once, inside abort() too:
  // an owner that aborts in its destructor still sees the request end
  // (a queued signal would never be delivered to a deleted object).
  struct Ending {
    BoundedGet* get;
    bool await_ready() const noexcept { return get->_finished; }
    void await_suspend(std::coroutine_handle<> h) noexcept { get->_waiting = h; }
    void await_resume() const noexcept {}
  };

  enum class Stage { status_line, headers, length_body, chunk_size, chunk_data, chunk_end, to_close, done };

  void _on_ready_read();
  void _on_disconnected();
  // Consumes what it can of _pending; false once the request finished.
  bool _parse();
  bool _take_line(QByteArray& line);
  bool _header_line(const QByteArray& line);
  void _finish(Outcome outcome);

  const qint64 _max_body;
  const int _timeout_ms;
  QPointer<QAbstractSocket> _socket;
  QTimer _deadline;
  QByteArray _pending;  // received, not yet parsed
  QByteArray _body;
  qint64 _header_bytes = 0;
  qint64 _remaining = -1;  // bytes left of a length body or chunk
  bool _chunked = false;
  int _status = 0;
  Stage _stage = Stage::status_line;
  bool _finished = false;
  Outcome _outcome = Outcome::unreachable;
  std::coroutine_handle<> _waiting;
};

}  // namespace quorne
