#pragma once
#include <QObject>
#include <QString>
#include <array>
#include <deque>
#include <functional>

#include <nlohmann/json.hpp>

namespace quorne::lobby {

struct LobbyConfig;

// What the server keeps of a verification: the verdict, and of a verified
// match its winner, score, end, each seat's counters as the verifier
// replayed them, and the actions as it accepted them (each re-encoded by the
// verifier, never the report's bytes), which make the match's replay.
struct Verdict {
  bool ok = false;
  QString error;  // why not, in French: the verifier's own text or the runner's
  int winner = -1;
  int score = 0;
  QString reason;
  int turns = 0;
  // Per seat: the counters the profile's statistics add up (STAT_KEYS).
  std::array<nlohmann::json, 2> counters{nlohmann::json::object(), nlohmann::json::object()};
  nlohmann::json actions = nlohmann::json::array();
};

// Runs `quorne --verifier --job=FILE` as a child process for each job, at
// most `verifier_children` at once, each under a time limit and an
// address-space limit (off for sanitizer builds, whose shadow memory needs
// terabytes of address space). It reads the one "@@RESULT " line; a child
// that dies or prints no line is run once more, then the job is refused
// with a reason. A report of another game version runs that version's
// launcher from DIR/verifiers/<version>/quorne when present.
class VerifierRunner : public QObject {
  Q_OBJECT
 public:
  using Done = std::function<void(const Verdict&)>;

  VerifierRunner(const LobbyConfig& config, QObject* parent = nullptr);

  // The launcher for a game version, or "" when none can verify it.
  QString launcher_for(const QString& version) const;
  void run(const nlohmann::json& job, const QString& version, Done done);
  int running() const { return _running; }

  // The result of a finished child: its exit, its output (bounded).
  static Verdict read_output(const QByteArray& output);

 private:
  struct Job {
    nlohmann::json job;
    QString launcher;
    Done done;
    int attempt = 0;
  };
  void start_next();
  void start(Job job);

  const LobbyConfig& _config;
  std::deque<Job> _queue;
  int _running = 0;
};

}  // namespace quorne::lobby
