#pragma once
#include <QObject>
#include <QString>
#include <QTcpSocket>
#include <cstdint>
#include <vector>

#include "protocol/line_reader.h"

namespace quorne::load {

// One simulated player: greets, creates or joins its pair's room, then
// relays at a fixed rate. Each relayed call carries its send time (the
// machine's monotonic clock, shared by every process), so the receiver
// measures the one-way latency through the server.
class LoadClient : public QObject {
  Q_OBJECT
 public:
  // `tag` makes the names of one run differ from another's on the same server.
  LoadClient(int index, QString from, int port, int payload, QString tag, QObject* parent = nullptr);

  void start();
  // Sends the relays due at `now_ns` for `rate` per second (host and guest alike).
  void tick(int64_t now_ns, double rate);
  // The host's room id once created; a guest joins it.
  void join(const QString& room_id);
  void stop_sending() { _sending = false; }
  // Delay of this client's first relay, so that the clients' sends are
  // spread over the period instead of arriving at the server all at once.
  void set_phase(int64_t ns) { _phase_ns = ns; }
  bool closed() const { return _closed; }

  bool is_host() const { return _index % 2 == 0; }
  bool welcomed = false;
  QString pending_room;  // a guest's room to join once welcomed
  std::string first_error;
  bool in_room = false;
  bool paired = false;
  QString room_id;
  int64_t sent = 0;
  int64_t received = 0;
  int64_t out_of_order = 0;
  int64_t errors = 0;
  std::vector<int32_t> latencies_us;

 signals:
  void room_created(quorne::load::LoadClient* host, const QString& room_id);
  void paired_now(quorne::load::LoadClient* c);

 private:
  void on_line(const std::string& line);
  void write_line(const std::string& line);

  int _index;
  QString _tag;
  QString _from;
  int _port;
  std::string _padding;
  QTcpSocket _socket;
  protocol::LineReader _reader;
  int64_t _next_seq = 0;
  int64_t _expect_seq = 0;
  int64_t _start_ns = 0;
  int64_t _phase_ns = 0;
  bool _sending = false;
  bool _closed = false;
};

}  // namespace quorne::load
