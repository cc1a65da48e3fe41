#pragma once
#include <QElapsedTimer>
#include <atomic>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <nlohmann/json.hpp>

#include "protocol/line_reader.h"
#include "protocol/message_reader.h"
#include "protocol/wire_json.h"
#include "server/token_bucket.h"

class QTcpSocket;

namespace quorne::lobby {

struct LobbyConfig;

// One connection: its socket, the framing of what it sends, its rate
// buckets, its bounded output and what the server knows of it after the
// greeting. The object and its socket live on one of the server's network
// threads, which reads, parses and writes; its signals reach the server on
// the main thread (queued). The main thread calls send, close and drop,
// which hand the work to the network thread, and owns the fields below and
// the buckets. It reports its end once; the server then deletes it.
class Client : public QObject {
  Q_OBJECT
 public:
  enum class Bucket { Relay, Chat, Other };

  // Made on its network thread around an open socket; it reads nothing and
  // reports nothing until the server has adopted it.
  Client(QTcpSocket* socket, const LobbyConfig& config, const QString& address, QObject* parent = nullptr);
  ~Client() override;

  // Sends one message (written as a line on the network thread); a client
  // whose unsent output passes the limit is dropped, so one that reads
  // nothing never grows the server's memory.
  // Called by the server (any thread) once its signals are connected.
  void adopted();
  void send(const nlohmann::json& message) { send(nlohmann::json(message)); }
  void send(nlohmann::json&& message);
  void send_error(const char* code, const char* french_message,
                  const nlohmann::json& extra = nlohmann::json::object());
  // True when every field read so far had its type; otherwise answers
  // "error" naming the first wrong one.
  bool fields_ok(const protocol::MessageReader& r);
  // Takes a token of the bucket; false when the client must slow down.
  bool take(Bucket bucket);
  // Closes after what was sent has left (or after a short grace).
  void close();
  // Closes at once, dropping unsent output.
  void drop(const QString& reason);
  bool closing() const { return _closing.load(); }
  QString address() const { return _address; }
  qint64 unsent_bytes() const;

  // Known after the greeting.
  bool greeted = false;
  qint64 account_id = 0;
  QString name;
  int avatar = 1;
  QString game_version;
  QString lang;
  QString status = "online";
  nlohmann::json look = nlohmann::json::object();  // the player record shown to others
  bool watching_rooms = false;
  QString room_id;
  // The match this player broadcasts, as its friends see it ("mode", "vs",
  // "spectators"); empty while none.
  nlohmann::json live = nlohmann::json::object();

 signals:
  void message_received(quorne::lobby::Client* client, const nlohmann::json& message);
  void line_refused(quorne::lobby::Client* client, quorne::protocol::WireJson::Error error);
  void line_oversized(quorne::lobby::Client* client);
  void hello_timed_out(quorne::lobby::Client* client);
  void finished(quorne::lobby::Client* client);

 private:
  void read_available();
  void write_line(const std::string& line);
  void close_now();
  void drop_now(const QString& reason);
  void finish();

  QPointer<QTcpSocket> _socket;
  QString _address;
  protocol::LineReader _reader;
  TokenBucket _relay;
  TokenBucket _chat;
  TokenBucket _other;
  QElapsedTimer _clock;
  qint64 _output_limit;
  QTimer _hello_timer;
  QTimer _close_timer;
  std::atomic<bool> _closing{false};
  bool _finished = false;
  bool _adopted = false;
  bool _finish_pending = false;
  bool _dropped = false;
};

}  // namespace quorne::lobby
