/*
 * Fills the server's settings: the constructor sets the defaults that depend on the build and the
 * machine, and load_file lays a JSON file over them. Fields does the checking: its readers leave
 * the target alone when the key is absent, write it when the value fits, and otherwise note the
 * key. load_file can thus read every field in one run and test wrong() once at the end.
 */
#include "server/lobby_config.h"

#include <QFile>
#include <QThread>
#include <algorithm>
#include <QStandardPaths>
#include <nlohmann/json.hpp>

#include "core/json_read.h"
#include "protocol/wire_json.h"

namespace quorne::lobby {

namespace {

using nlohmann::json;

// A field reader that notes the first key whose value has the wrong type.
class Fields {
 public:
  // Keeps a reference, so the JSON object must outlive the reader, as parsed does in load_file.
  explicit Fields(const json& j) : _j(j) {}

  void text(const char* key, QString& out) {
    const json* v = JsonRead::field(_j, key);
    if (!v) return;
    if (!v->is_string()) return bad(key);
    out = QString::fromStdString(JsonRead::as_text(*v));
  }
  void integer(const char* key, int& out, int lo, int hi) {
    const json* v = JsonRead::field(_j, key);
    if (!v) return;
    auto n = JsonRead::number(*v);
    // The range is tested before the value is narrowed to int, so a number too large for int is
    // refused instead of being cut.
    if (!n || *n < lo || *n > hi) return bad(key);
    out = int(*n);
  }
  void real(const char* key, double& out, double lo, double hi) {
    const json* v = JsonRead::field(_j, key);
    if (!v) return;
    // The fallback lies below the range, so the d < lo test refuses it too: for relay_rate it is
    // 0.01 - 1 = -0.99.
    double d = JsonRead::real(_j, key, lo - 1);
    if (!v->is_number() || d < lo || d > hi) return bad(key);
    out = d;
  }
  const QString& wrong() const { return _wrong; }

 private:
  void bad(const char* key) {
    // Keeps the first wrong key in the order load_file reads them, which need not be the order in
    // the file.
    if (_wrong.isEmpty()) _wrong = key;
  }
  const json& _j;
  QString _wrong;
};

}  // namespace

// The thread count set here replaces the header's 4: one core gives 2, eight give 8, thirty-two
// give 16. A file read afterwards may choose 1 to 64.
LobbyConfig::LobbyConfig() {
  verifier = QStringLiteral(QUORNE_VERIFIER_PATH);
  // Fewer sockets per thread keep each poll() short: with 2,000 clients,
  // 16 threads halved the relay's p99 against 4 (load tool, 15 cores).
  io_threads = std::clamp(QThread::idealThreadCount(), 2, 16);
#ifdef QUORNE_SANITIZED
  verifier_memory_mb = 0;  // sanitizer shadow memory needs terabytes of address space
#endif
}

// On a wrong value the fields that were right have already been written, so after false the object
// holds a mix of defaults and file values.
bool LobbyConfig::load_file(const QString& path, QString& error) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) {
    error = QString("Fichier de configuration illisible : %1").arg(path);
    return false;
  }
  // Reads at most 1 MiB; a longer file reaches the parser cut at that length.
  const QByteArray text = f.read(1 << 20);
  auto parsed = protocol::WireJson::parse(std::string_view(text.constData(), size_t(text.size())));
  if (!parsed.ok()) {
    error = QString("Fichier de configuration invalide (un objet JSON est attendu) : %1").arg(path);
    return false;
  }
  Fields r(parsed.value);
  r.text("address", address);
  // Leaves room for the two ports derived from this one: 65533 + 2 = 65535, the highest TCP port.
  r.integer("port", port, 1, 65533);
  r.text("data_dir", data_dir);
  r.text("tls_cert", tls_cert);
  r.text("tls_key", tls_key);
  r.text("min_version", min_version);
  r.real("relay_burst", relay_burst, 1, 1e6);
  r.real("relay_rate", relay_rate, 0.01, 1e6);
  r.real("chat_burst", chat_burst, 1, 1e6);
  r.real("chat_rate", chat_rate, 0.001, 1e6);
  r.real("other_burst", other_burst, 1, 1e6);
  r.real("other_rate", other_rate, 0.01, 1e6);
  r.integer("max_per_address", max_per_address, 1, 1000000);
  r.integer("hello_timeout_s", hello_timeout_s, 1, 3600);
  r.integer("output_limit_kb", output_limit_kb, 64, 1 << 20);
  r.integer("relay_log_limit", relay_log_limit, 0, 10000000);
  r.integer("io_threads", io_threads, 1, 64);
  r.text("verifier", verifier);
  r.integer("verifier_timeout_s", verifier_timeout_s, 1, 3600);
  r.integer("verifier_memory_mb", verifier_memory_mb, 0, 1 << 20);
  r.integer("verifier_children", verifier_children, 1, 256);
  r.integer("ticket_ttl_s", ticket_ttl_s, 1, 30 * 86400);
  r.integer("gold_match", gold_match, 0, 1000000);
  r.integer("gold_win", gold_win, 0, 1000000);
  r.integer("gold_first_win", gold_first_win, 0, 1000000);
  r.integer("min_match_s", min_match_s, 0, 86400);
  r.integer("pvp_daily_pair_cap", pvp_daily_pair_cap, 0, 1000000);
  r.integer("xp_win", xp_win, 0, 100000);
  r.integer("xp_loss", xp_loss, 0, 100000);
  r.integer("xp_per_turn", xp_per_turn, 0, 10000);
  r.integer("xp_concede", xp_concede, 0, 100000);
  r.integer("pass_po_past_end", pass_po_past_end, 0, 1000000);
  // Zero is a real limit here, not "none": the first action then ends the broadcast, and a zero
  // for spectators refuses each of them.
  r.integer("live_max_actions", live_max_actions, 0, 1000000);
  r.integer("live_max_spectators", live_max_spectators, 0, 100000);
  r.integer("stats_interval_s", stats_interval_s, 1, 86400);
  r.integer("shutdown_grace_ms", shutdown_grace_ms, 0, 60000);
  if (!r.wrong().isEmpty()) {
    error = QString("Valeur invalide pour « %1 » dans %2").arg(r.wrong(), path);
    return false;
  }
  return true;
}

QString LobbyConfig::default_data_dir() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/quorne-lobby";
}

}  // namespace quorne::lobby
