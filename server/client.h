#pragma once
#include <QElapsedTimer>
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
// greeting. It reports each message to the server and reports its end once;
// then it deletes itself later.
class Client : public QObject {
  Q_OBJECT
 public:
  enum class Bucket { Relay, Chat, Other };

  Client(QTcpSocket* socket, const LobbyConfig& config, QObject* parent = nullptr);
  ~Client() override;

  // Sends one message; a client whose unsent output passes the limit is
  // dropped, so one that reads nothing never grows the server's memory.
  void send(const nlohmann::json& message);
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
  bool closing() const { return _closing; }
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

 signals:
  void message_received(quorne::lobby::Client* client, const nlohmann::json& message);
  void line_refused(quorne::lobby::Client* client, quorne::protocol::WireJson::Error error);
  void line_oversized(quorne::lobby::Client* client);
  void hello_timed_out(quorne::lobby::Client* client);
  void finished(quorne::lobby::Client* client);

 private:
  void read_available();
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
  bool _closing = false;
  bool _finished = false;
  bool _dropped = false;
};

}  // namespace quorne::lobby
