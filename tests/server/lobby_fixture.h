#pragma once
// The real lobby server as the tests meet it: a quorne-lobby process on free
// loopback ports with a fresh data folder, and blocking clients that speak
// its lines over real sockets.
#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <memory>
#include <optional>
#include <signal.h>
#include <string>

#include <nlohmann/json.hpp>

#include "core/json_read.h"
#include "protocol/line_reader.h"
#include "protocol/wire_json.h"

namespace quorne::test {

using nlohmann::json;

inline QCoreApplication& core_app() {
  if (!QCoreApplication::instance()) {
    static int argc = 1;
    static char name[] = "quorne-server-tests";
    static char* argv[] = {name, nullptr};
    new QCoreApplication(argc, argv);
  }
  return *QCoreApplication::instance();
}

// Three consecutive ports free on 127.0.0.1 right now (lobby, HTTP, TLS).
inline int free_ports() {
  for (int tries = 0; tries < 200; ++tries) {
    const int p = 20000 + int(QRandomGenerator::global()->bounded(40000));
    bool ok = true;
    std::vector<std::unique_ptr<QTcpServer>> held;
    for (int i = 0; i < 3 && ok; ++i) {
      held.push_back(std::make_unique<QTcpServer>());
      ok = held.back()->listen(QHostAddress::LocalHost, quint16(p + i));
    }
    if (ok) return p;
  }
  return 0;
}

class LobbyProcess {
 public:
  // `config` is written as the --config file when not empty.
  explicit LobbyProcess(json config = json::object(), QString data_dir = {}) : _config(std::move(config)) {
    core_app();
    data = data_dir.isEmpty() ? _dir.path() + "/data" : data_dir;
  }
  ~LobbyProcess() { stop(); }

  bool start(const QStringList& extra_env = {}) {
    for (int attempt = 0; attempt < 8; ++attempt) {
      port = fixed_port ? fixed_port : free_ports();
      QStringList args = {"--port=" + QString::number(port), "--address=127.0.0.1", "--data-dir=" + data};
      if (!_config.empty()) {
        const QString file = _dir.path() + "/config.json";
        QFile f(file);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(QByteArray::fromStdString(_config.dump()));
        f.close();
        args << "--config=" + file;
      }
      _proc = std::make_unique<QProcess>();
      _proc->setProcessChannelMode(QProcess::MergedChannels);
      QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
      for (const QString& kv : extra_env) env.insert(kv.section('=', 0, 0), kv.section('=', 1));
      _proc->setProcessEnvironment(env);
      _log.clear();
      _proc->start(QUORNE_LOBBY_PATH, args);
      if (!_proc->waitForStarted(10000)) return false;
      if (wait_log("[Lobby] en écoute", 20000)) return true;
      _proc->kill();
      _proc->waitForFinished(5000);
      if (!_log.contains("indisponible")) return false;  // another fault than a port taken meanwhile
    }
    return false;
  }

  // Waits until the log holds `needle`; false when the process ended or time ran out.
  bool wait_log(const QString& needle, int ms) {
    QElapsedTimer t;
    t.start();
    while (!log().contains(needle)) {
      if (t.elapsed() > ms || !_proc || _proc->state() == QProcess::NotRunning) return log().contains(needle);
      _proc->waitForReadyRead(50);
    }
    return true;
  }

  QString log() {
    if (_proc) _log += QString::fromUtf8(_proc->readAllStandardOutput());
    return _log;
  }

  // SIGTERM and wait; the exit code, or -1 when it had to be killed.
  int stop(int ms = 15000) {
    if (!_proc || _proc->state() == QProcess::NotRunning) return _proc ? _proc->exitCode() : 0;
    _proc->terminate();
    if (!_proc->waitForFinished(ms)) {
      _proc->kill();
      _proc->waitForFinished(5000);
      log();
      return -1;
    }
    log();
    return _proc->exitStatus() == QProcess::NormalExit ? _proc->exitCode() : -1;
  }

  void kill9() {
    if (!_proc) return;
    ::kill(pid_t(_proc->processId()), SIGKILL);
    _proc->waitForFinished(10000);
    log();
  }

  qint64 pid() const { return _proc ? _proc->processId() : 0; }
  // The configuration of the next start().
  void set_config(json config) { _config = std::move(config); }

  int port = 0;
  // When set, start() listens there (a restart on the same address).
  int fixed_port = 0;
  QString data;

 private:
  QTemporaryDir _dir;
  json _config;
  std::unique_ptr<QProcess> _proc;
  QString _log;
};

// A client on a blocking socket: lines out, parsed lines in.
class WireClient {
 public:
  WireClient() { core_app(); }

  bool connect(int port, const QString& from = {}) {
    _s = std::make_unique<QTcpSocket>();
    if (!from.isEmpty()) _s->bind(QHostAddress(from));
    _s->connectToHost(QHostAddress::LocalHost, quint16(port));
    return _s->waitForConnected(5000);
  }

  // TLS to the TLS port, trusting `ca` and checking the name `host`.
  bool connect_tls(int port, const QList<QSslCertificate>& ca, const QString& host) {
    auto tls = std::make_unique<QSslSocket>();
    QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
    conf.setCaCertificates(ca);
    tls->setSslConfiguration(conf);
    tls->connectToHostEncrypted("127.0.0.1", quint16(port), host);
    const bool ok = tls->waitForEncrypted(10000);
    _s = std::move(tls);
    return ok;
  }

  QTcpSocket& socket() { return *_s; }

  void send(const json& m) { send_raw(QByteArray::fromStdString(protocol::WireJson::encode(m))); }
  void send_raw(const QByteArray& bytes) {
    _s->write(bytes);
    while (_s->bytesToWrite() > 0 && _s->state() == QAbstractSocket::ConnectedState) {
      if (!_s->waitForBytesWritten(5000)) break;
    }
  }

  // The next message, or nothing after `ms` or when the connection ended.
  std::optional<json> next(int ms = 5000) {
    QElapsedTimer t;
    t.start();
    std::string line;
    for (;;) {
      const auto st = _reader.next(line);
      if (st == protocol::LineReader::Status::Line) {
        auto p = protocol::WireJson::parse(line);
        if (p.ok()) return p.value;
        continue;
      }
      const qint64 left = ms - t.elapsed();
      if (left <= 0) return std::nullopt;
      if (_s->bytesAvailable() == 0 && !_s->waitForReadyRead(int(std::min<qint64>(left, 200)))) {
        if (_s->state() != QAbstractSocket::ConnectedState && _s->bytesAvailable() == 0) return std::nullopt;
        continue;
      }
      const QByteArray bytes = _s->readAll();
      _reader.append(std::string_view(bytes.constData(), size_t(bytes.size())));
    }
  }

  // The next message of type `t`, skipping others.
  std::optional<json> next_of(const std::string& t, int ms = 5000) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) {
      auto m = next(int(ms - timer.elapsed()));
      if (!m) return std::nullopt;
      if (JsonRead::text(*m, "t") == t) return m;
    }
    return std::nullopt;
  }

  // True when the server closes the connection within `ms`.
  bool closed_within(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
      if (_s->state() != QAbstractSocket::ConnectedState) return true;
      _s->waitForReadyRead(100);
      _s->readAll();
    }
    return _s->state() != QAbstractSocket::ConnectedState;
  }

  static json hello_msg(const std::string& name, const std::string& token = "", const std::string& version = "0.1.0",
                        int avatar = 1) {
    return {{"t", "hello"}, {"version", 1}, {"game_version", version}, {"lang", "fr"},
            {"token", token},  {"name", name},  {"avatar", avatar}};
  }

  // Greets and returns the answer ("welcome" or "error").
  json hello(const std::string& name, const std::string& token = "", const std::string& version = "0.1.0") {
    send(hello_msg(name, token, version));
    auto m = next();
    return m ? *m : json();
  }

 private:
  std::unique_ptr<QTcpSocket> _s;
  protocol::LineReader _reader;
};

inline std::string type_of(const std::optional<json>& m) { return m ? JsonRead::text(*m, "t") : "<none>"; }

}  // namespace quorne::test
