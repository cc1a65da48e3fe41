#include "load_run.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <sys/resource.h>
#include <vector>

#include "load_client.h"

namespace quorne::load {

namespace {

int64_t now_ns() {
  return int64_t(std::chrono::duration_cast<std::chrono::nanoseconds>(
                     std::chrono::steady_clock::now().time_since_epoch())
                     .count());
}

void say(const QString& line) {
  std::printf("[Load] %s\n", line.toUtf8().constData());
  std::fflush(stdout);
}

void raise_open_files() {
  rlimit lim{};
  if (getrlimit(RLIMIT_NOFILE, &lim) == 0 && lim.rlim_cur < lim.rlim_max) {
    lim.rlim_cur = lim.rlim_max;
    setrlimit(RLIMIT_NOFILE, &lim);
  }
}

qint64 status_kb(qint64 pid, const char* field) {
  if (pid <= 0) return -1;
  QFile f(QString("/proc/%1/status").arg(pid));
  if (!f.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : f.readAll().split('\n')) {
    if (line.startsWith(field)) return line.mid(int(qstrlen(field))).trimmed().split(' ').first().toLongLong();
  }
  return -1;
}

// A loopback address for client i: 127.1.x.y, one client per address.
QString address_for(int i) { return QString("127.1.%1.%2").arg(i / 200).arg(i % 200 + 1); }

int free_port() {
  for (int tries = 0; tries < 200; ++tries) {
    const int p = 20000 + int(QRandomGenerator::global()->bounded(40000));
    QTcpServer a, b, c;
    if (a.listen(QHostAddress::LocalHost, quint16(p)) && b.listen(QHostAddress::LocalHost, quint16(p + 1)) &&
        c.listen(QHostAddress::LocalHost, quint16(p + 2)))
      return p;
  }
  return 0;
}

// The clients of one thread, with that thread's tick timer.
class Shard : public QObject {
 public:
  std::atomic<int> paired{0};
  std::atomic<int> closed{0};
  std::atomic<bool> sending{false};
  double rate = 0;

  void setup(int first, int count, int total, int port, int payload, const QString& tag) {
    for (int i = first; i < first + count; ++i) {
      auto* c = new LoadClient(i, address_for(i), port, payload, tag, this);
      c->set_phase(int64_t(1e9 / rate * double(i) / double(total)));
      _clients.push_back(c);
      connect(c, &LoadClient::paired_now, this, [this](LoadClient*) { ++paired; });
    }
    // A guest joins its host's room as soon as it exists.
    for (size_t k = 0; k + 1 < _clients.size(); k += 2) {
      LoadClient* guest = _clients[k + 1];
      connect(_clients[k], &LoadClient::room_created, guest, [guest](LoadClient*, const QString& id) {
        guest->join(id);
      });
    }
    for (auto* c : _clients) c->start();
    auto* timer = new QTimer(this);
    timer->setTimerType(Qt::PreciseTimer);
    connect(timer, &QTimer::timeout, this, [this] {
      int n = 0;
      const int64_t t = now_ns();
      for (auto* c : _clients) {
        if (sending) c->tick(t, rate);
        n += c->closed();
      }
      closed = n;
    });
    timer->start(5);
  }

  struct Totals {
    int64_t sent = 0, received = 0, out_of_order = 0, errors = 0;
    std::string first_error;
    std::vector<int32_t> latencies_us;
  };
  Totals totals() const {
    Totals t;
    for (auto* c : _clients) {
      t.sent += c->sent;
      t.received += c->received;
      t.out_of_order += c->out_of_order;
      t.errors += c->errors;
      if (t.first_error.empty()) t.first_error = c->first_error;
      t.latencies_us.insert(t.latencies_us.end(), c->latencies_us.begin(), c->latencies_us.end());
    }
    return t;
  }

 private:
  std::vector<LoadClient*> _clients;
};

// Waits until `done` or `ms` have passed. The clients run on their own
// threads; this thread only looks at their counters.
bool wait_for(const std::function<bool()>& done, int ms) {
  QElapsedTimer t;
  t.start();
  while (!done()) {
    if (t.elapsed() > ms) return false;
    QThread::msleep(10);
  }
  return true;
}

double percentile(std::vector<int32_t>& v, double p) {
  if (v.empty()) return 0;
  const size_t i = std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5));
  std::nth_element(v.begin(), v.begin() + long(i), v.end());
  return v[i] / 1000.0;
}

}  // namespace

int LoadRun::run(const LoadOptions& given) {
  LoadOptions o = given;
  o.clients = std::clamp(o.clients + o.clients % 2, 2, MAX_CLIENTS);
  o.seconds = std::clamp(o.seconds, 1, MAX_SECONDS);
  o.rate = std::clamp(o.rate, 0.1, 1000.0);
  o.threads = std::clamp(o.threads, 1, 16);
  raise_open_files();

  QTemporaryDir data;
  std::unique_ptr<QProcess> server;
  if (!o.spawn.isEmpty()) {
    o.port = free_port();
    QFile config(data.path() + "/config.json");
    config.open(QIODevice::WriteOnly);
    config.write(R"({"stats_interval_s": 2})");
    config.close();
    server = std::make_unique<QProcess>();
    server->setProcessChannelMode(QProcess::ForwardedChannels);
    server->start(o.spawn, {"--port=" + QString::number(o.port), "--address=127.0.0.1",
                            "--data-dir=" + data.path() + "/data", "--config=" + config.fileName()});
    if (!server->waitForStarted(10000)) {
      say("serveur impossible à lancer : " + o.spawn);
      return 1;
    }
    o.server_pid = server->processId();
    QThread::msleep(500);
  }
  if (o.port <= 0) {
    say("--port=P ou --spawn=QUORNE_LOBBY est nécessaire");
    return 2;
  }
  // Let the server open its ports.
  wait_for([&] {
    QTcpSocket probe;
    probe.connectToHost(QHostAddress::LocalHost, quint16(o.port));
    return probe.waitForConnected(200);
  }, 20000);
  QThread::msleep(200);
  const qint64 base_kb = status_kb(o.server_pid, "VmRSS:");

  say(QString("%1 clients, %2 salons, %3 s, %4 relais/s par client, %5 fils")
          .arg(o.clients).arg(o.clients / 2).arg(o.seconds).arg(o.rate).arg(o.threads));
  // Names "C<4 hex><index>": a second run on the same server makes new accounts.
  const QString tag = QString("C%1").arg(QRandomGenerator::global()->bounded(0x10000), 4, 16, QChar('0'));
  std::vector<std::unique_ptr<QThread>> threads;
  std::vector<Shard*> shards;
  const int per = (o.clients / 2 + o.threads - 1) / o.threads * 2;  // whole pairs per thread
  for (int first = 0; first < o.clients; first += per) {
    auto th = std::make_unique<QThread>();
    auto* shard = new Shard;
    shard->rate = o.rate;
    shard->moveToThread(th.get());
    QObject::connect(th.get(), &QThread::finished, shard, &QObject::deleteLater);
    th->start();
    const int count = std::min(per, o.clients - first);
    QMetaObject::invokeMethod(shard, [=] { shard->setup(first, count, o.clients, o.port, o.payload, tag); });
    shards.push_back(shard);
    threads.push_back(std::move(th));
  }
  auto sum = [&](auto field) {
    int n = 0;
    for (auto* s : shards) n += (s->*field).load();
    return n;
  };
  QElapsedTimer meet_time;
  meet_time.start();
  const bool met = wait_for([&] { return sum(&Shard::paired) >= o.clients || sum(&Shard::closed) > 0; },
                            60000 + o.clients * 20);
  say(QString("%1/%2 clients en salon en %3 ms").arg(sum(&Shard::paired)).arg(o.clients).arg(meet_time.elapsed()));
  const qint64 paired_kb = status_kb(o.server_pid, "VmRSS:");

  QElapsedTimer run_time;
  for (auto* s : shards) s->sending = true;
  run_time.start();
  wait_for([&] { return run_time.elapsed() >= o.seconds * 1000LL; }, o.seconds * 1000 + 1000);
  for (auto* s : shards) s->sending = false;
  const double elapsed_s = double(run_time.elapsed()) / 1000.0;
  QThread::msleep(1000);  // what is on its way arrives
  const qint64 peak_kb = status_kb(o.server_pid, "VmHWM:");

  Shard::Totals all;
  for (auto* s : shards) {
    Shard::Totals t;
    QMetaObject::invokeMethod(s, [&t, s] { t = s->totals(); }, Qt::BlockingQueuedConnection);
    all.sent += t.sent;
    all.received += t.received;
    all.out_of_order += t.out_of_order;
    all.errors += t.errors;
    if (all.first_error.empty()) all.first_error = t.first_error;
    all.latencies_us.insert(all.latencies_us.end(), t.latencies_us.begin(), t.latencies_us.end());
  }
  const int closed = sum(&Shard::closed);
  if (all.errors > 0) say(QString("première erreur reçue : %1").arg(QString::fromStdString(all.first_error)));
  for (auto& th : threads) {
    th->quit();
    th->wait();
  }

  say(QString("relais envoyés %1, reçus %2, perdus %3, hors d'ordre %4, erreurs %5, connexions perdues %6")
          .arg(all.sent).arg(all.received).arg(all.sent - all.received).arg(all.out_of_order).arg(all.errors)
          .arg(closed));
  say(QString("débit : %1 relais/s reçus par la salle (%2 messages/s entrée + sortie du serveur)")
          .arg(double(all.received) / elapsed_s, 0, 'f', 0)
          .arg(2.0 * double(all.received) / elapsed_s, 0, 'f', 0));
  const double p50 = percentile(all.latencies_us, 0.50);
  const double p99 = percentile(all.latencies_us, 0.99);
  const double pmax = all.latencies_us.empty() ? 0 : *std::max_element(all.latencies_us.begin(), all.latencies_us.end()) / 1000.0;
  say(QString("latence aller simple : p50 %1 ms, p99 %2 ms, max %3 ms")
          .arg(p50, 0, 'f', 3).arg(p99, 0, 'f', 3).arg(pmax, 0, 'f', 3));
  if (base_kb > 0) {
    say(QString("mémoire du serveur : %1 kB au départ, %2 kB avec les clients en salon, pic %3 kB, "
                "%4 kB par client")
            .arg(base_kb).arg(paired_kb).arg(peak_kb)
            .arg(double(paired_kb - base_kb) / o.clients, 0, 'f', 1));
  }
  if (server) {
    server->terminate();
    if (!server->waitForFinished(20000)) server->kill();
  }
  const bool ok = met && closed == 0 && all.out_of_order == 0 && all.received > 0 && all.received == all.sent &&
                  all.errors == 0;
  say(ok ? "réussi" : "ÉCHEC");
  return ok ? 0 : 1;
}

}  // namespace quorne::load
