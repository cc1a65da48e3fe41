/*
 * Queues verification jobs and runs each in a child process, without blocking the event loop. A
 * job goes from run to the queue, then through start_next to start, which writes the job file and
 * launches the child. The child's end, or its failure to start, reaches the finish closure, which
 * reads the output, retries or reports, and calls start_next again. _running counts the occupied
 * slots, so each increment in start needs exactly one finish.
 */
#include "server/verifier_runner.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <QTimer>
#include <memory>
#include <sys/resource.h>

#include "core/json_read.h"
#include "core/match_check.h"
#include "core/verifier_job.h"
#include "protocol/wire_json.h"
#include "server/lobby_config.h"
#include "server/server_log.h"

namespace quorne::lobby {

using nlohmann::json;

namespace {

// The verifier echoes the record's actions; its line is bounded by its job cap.
constexpr qint64 MAX_OUTPUT = qint64(VerifierJob::MAX_BYTES) + (1 << 20);
const char* const RESULT_PREFIX = "@@RESULT ";

}  // namespace

VerifierRunner::VerifierRunner(const LobbyConfig& config, QObject* parent) : QObject(parent), _config(config) {}

QString VerifierRunner::launcher_for(const QString& version) const {
  if (version == QStringLiteral(QUORNE_VERSION) || version.isEmpty()) return _config.verifier;
  // A version names a folder only in this form: no separator, no dots alone.
  static const QRegularExpression plain("^[0-9]+(\\.[0-9]+){0,3}$");
  // The pattern must pass before the version enters a path: "0.9.1" leads to
  // verifiers/0.9.1/quorne under the data folder, while "../x" yields no launcher.
  if (!plain.match(version).hasMatch()) return {};
  const QString path = QDir(_config.data_dir).filePath("verifiers/" + version + "/quorne");
  return QFile::exists(path) ? path : QString();
}

Verdict VerifierRunner::read_output(const QByteArray& output) {
  Verdict v;
  // The last marker wins if the output holds several.
  const qsizetype at = output.lastIndexOf(RESULT_PREFIX);
  if (at < 0) {
    v.error = "le vérificateur n'a rendu aucun résultat";
    return v;
  }
  qsizetype end = output.indexOf('\n', at);
  // A line without its final newline is read up to the end of the output.
  if (end < 0) end = output.size();
  const qsizetype from = at + qsizetype(qstrlen(RESULT_PREFIX));
  auto parsed = protocol::WireJson::parse(std::string_view(output.constData() + from, size_t(end - from)));
  if (!parsed.ok()) {
    v.error = "résultat du vérificateur illisible";
    return v;
  }
  const json& r = parsed.value;
  v.ok = JsonRead::boolean(r, "ok");
  v.error = QString::fromStdString(JsonRead::text(r, "error"));
  v.winner = JsonRead::integer(r, "winner", -1, 0, 2);
  v.score = JsonRead::integer(r, "score", 0, 0, 1 << 30);
  v.turns = JsonRead::integer(r, "turns", 0, 0, 1 << 20);
  v.reason = QString::fromStdString(JsonRead::text(r, "reason", "normal"));
  if (const json* stats = JsonRead::array(r, "stats")) {
    for (size_t seat = 0; seat < 2 && seat < stats->size(); ++seat) {
      const json& rec = (*stats)[seat];
      for (std::string_view key : STAT_KEYS) {
        const std::string k(key);
        const int n = JsonRead::integer(rec, k.c_str(), 0, 0, 1 << 24);
        // Zero counters are left out, so a missing key means 0.
        if (n > 0) v.counters[seat][k] = n;
      }
    }
  }
  if (const json* actions = JsonRead::array(r, "actions")) v.actions = *actions;
  // The winner falls back to -1, so a success that names none is turned into a refusal.
  if (v.ok && v.winner < 0) {
    v.ok = false;
    v.error = "résultat du vérificateur sans vainqueur";
  }
  return v;
}

// For an unknown version, done is called before run returns; callers must be ready for that.
void VerifierRunner::run(const json& job, const QString& version, Done done) {
  const QString launcher = launcher_for(version);
  if (launcher.isEmpty()) {
    Verdict v;
    v.error = QString("version %1 inconnue du serveur : partie non vérifiable").arg(version.left(32));
    done(v);
    return;
  }
  _queue.push_back(Job{job, launcher, std::move(done), 0});
  start_next();
}

void VerifierRunner::start_next() {
  while (_running < _config.verifier_children && !_queue.empty()) {
    // The job leaves the queue before it starts, because start can call done at once, and done may
    // call run again.
    Job j = std::move(_queue.front());
    _queue.pop_front();
    start(std::move(j));
  }
}

void VerifierRunner::start(Job job) {
  // The finish closure shares this pointer, so the temporary file outlives the child's run and is
  // removed with the last copy.
  auto file = std::make_shared<QTemporaryFile>(QDir::tempPath() + "/quorne-job-XXXXXX.json");
  // The flush puts the whole job on disk before the child opens it by name. A failure here is
  // reported without taking a slot.
  if (!file->open() || file->write(QByteArray::fromStdString(job.job.dump())) < 0 || !file->flush()) {
    Verdict v;
    v.error = "fichier de vérification impossible à écrire";
    job.done(v);
    return;
  }
  ++_running;
  auto* p = new QProcess(this);
  p->setProcessChannelMode(QProcess::SeparateChannels);
  p->setStandardErrorFile(QProcess::nullDevice());
  const qint64 memory = qint64(_config.verifier_memory_mb) << 20;
  if (memory > 0) {
    // The modifier runs in the child before the launcher is executed, so the limit does not touch
    // the server itself.
    p->setChildProcessModifier([memory] {
      rlimit lim{rlim_t(memory), rlim_t(memory)};
      setrlimit(RLIMIT_AS, &lim);
    });
  }
  auto output = std::make_shared<QByteArray>();
  connect(p, &QProcess::readyReadStandardOutput, p, [p, output] {
    const QByteArray more = p->readAllStandardOutput();
    if (output->size() + more.size() > MAX_OUTPUT) {
      p->kill();  // a runaway child: its line cannot be honest
      return;
    }
    output->append(more);
  });
  // As a child of the process object, the timer is deleted with it and cannot fire for a later
  // attempt.
  auto* timer = new QTimer(p);
  timer->setSingleShot(true);
  connect(timer, &QTimer::timeout, p, [p] { p->kill(); });
  timer->start(_config.verifier_timeout_s * 1000);
  // std::function needs a copyable closure; sharing the job lets its copies see one attempt count
  // and lets a retry move the job out.
  auto shared = std::make_shared<Job>(std::move(job));
  auto finish = [this, p, output, shared, file](bool crashed) {
    // The slot is given back first, since a retry takes one again in start.
    --_running;
    // Collects what arrived after the last read signal.
    output->append(p->readAllStandardOutput());
    p->deleteLater();
    Verdict v = read_output(*output);
    const bool no_line = !output->contains(RESULT_PREFIX);
    // Attempt 0 is run again directly, ahead of the queue; attempt 1 goes to done whatever its
    // outcome.
    if ((crashed || no_line) && shared->attempt == 0) {
      ServerLog::line("Verifier", "vérificateur sans résultat : nouvel essai");
      shared->attempt = 1;
      start(std::move(*shared));
    } else {
      if (crashed || no_line) v.error = "le vérificateur a échoué deux fois (temps ou mémoire dépassés ?)";
      shared->done(v);
    }
    start_next();
  };
  connect(p, &QProcess::finished, this, [finish](int, QProcess::ExitStatus status) {
    finish(status != QProcess::NormalExit);
  });
  connect(p, &QProcess::errorOccurred, this, [finish, p](QProcess::ProcessError e) {
    // A process that fails to start never emits finished, so it is ended here. Other errors, such
    // as a crash, are followed by finished, and handling them here too would free the slot twice.
    if (e == QProcess::FailedToStart) {
      p->disconnect();
      finish(true);
    }
  });
  p->start(shared->launcher, {"--verifier", "--job=" + file->fileName()});
}

}  // namespace quorne::lobby
