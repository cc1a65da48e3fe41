#include "load_client.h"

#include <QHostAddress>
#include <chrono>

#include "core/json_read.h"
#include "protocol/wire_json.h"

namespace quorne::load {

using nlohmann::json;

LoadClient::LoadClient(int index, QString from, int port, int payload, QString tag, QObject* parent)
    : QObject(parent), _index(index), _tag(std::move(tag)), _from(std::move(from)), _port(port), _padding(size_t(payload), 'x') {
  connect(&_socket, &QTcpSocket::connected, this, [this] {
    _socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
    write_line(protocol::WireJson::encode({{"t", "hello"}, {"version", 1}, {"game_version", "0.0.0-load"},
                                           {"lang", "fr"}, {"token", ""},
                                           {"name", (_tag + QString::number(_index)).toStdString()}, {"avatar", 1}}));
  });
  connect(&_socket, &QTcpSocket::readyRead, this, [this] {
    const QByteArray bytes = _socket.readAll();
    _reader.append(std::string_view(bytes.constData(), size_t(bytes.size())));
    std::string line;
    while (_reader.next(line) == protocol::LineReader::Status::Line) on_line(line);
  });
  connect(&_socket, &QTcpSocket::disconnected, this, [this] { _closed = true; });
  connect(&_socket, &QAbstractSocket::errorOccurred, this, [this](QAbstractSocket::SocketError) {
    if (_socket.state() != QAbstractSocket::ConnectedState) _closed = true;
  });
}

void LoadClient::start() {
  _socket.bind(QHostAddress(_from));
  _socket.connectToHost(QHostAddress::LocalHost, quint16(_port));
}

void LoadClient::write_line(const std::string& line) { _socket.write(line.data(), qint64(line.size())); }

void LoadClient::join(const QString& room) {
  if (!welcomed) {
    pending_room = room;
    return;
  }
  write_line(protocol::WireJson::encode({{"t", "join_room"}, {"room", room.toStdString()}}));
}

void LoadClient::tick(int64_t now_ns, double rate) {
  if (!paired || _closed) return;
  if (!_sending) {
    _sending = true;
    _start_ns = now_ns + _phase_ns;
  }
  if (now_ns < _start_ns) return;
  const int64_t due = int64_t(double(now_ns - _start_ns) * rate / 1e9) + 1;
  while (_next_seq < due) {
    json args = json::array({_next_seq++, now_ns, _padding});
    write_line(protocol::WireJson::encode(
        {{"t", "relay"}, {"kind", is_host() ? "_apply" : "_request"}, {"args", std::move(args)}}));
    ++sent;
  }
  // Out now rather than at the next pass of the loop: the send time is taken here.
  _socket.flush();
}

void LoadClient::on_line(const std::string& line) {
  auto parsed = protocol::WireJson::parse(line);
  if (!parsed.ok()) return;
  const json& m = parsed.value;
  const std::string t = JsonRead::text(m, "t");
  if (t == "relay") {
    const json* args = JsonRead::array(m, "args");
    if (!args || args->size() < 2) return;
    const int64_t seq = JsonRead::as_int64((*args)[0], -1);
    const int64_t at = JsonRead::as_int64((*args)[1], 0);
    const int64_t now = int64_t(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                    std::chrono::steady_clock::now().time_since_epoch())
                                    .count());
    if (seq != _expect_seq) ++out_of_order;
    _expect_seq = seq + 1;
    ++received;
    latencies_us.push_back(int32_t(std::min<int64_t>((now - at) / 1000, INT32_MAX)));
  } else if (t == "welcome") {
    welcomed = true;
    if (is_host()) write_line(protocol::WireJson::encode({{"t", "create_room"}, {"name", ""}}));
    if (!pending_room.isEmpty()) join(pending_room);
  } else if (t == "room") {
    const json* room = JsonRead::object(m, "room");
    if (!room) return;
    in_room = true;
    room_id = QString::fromStdString(JsonRead::text(*room, "id"));
    const bool full = room->contains("guest") && (*room)["guest"].is_object();
    if (is_host() && !full) emit room_created(this, room_id);
    if (full && !paired) {
      paired = true;
      emit paired_now(this);
    }
  } else if (t == "error") {
    if (errors++ == 0) first_error = JsonRead::text(m, "code");
  }
}

}  // namespace quorne::load
