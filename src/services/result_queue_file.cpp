/*
 * Reads and writes the queue of waiting reports. Both directions pass through bounded(), so
 * neither a file nor a caller can exceed the entry limit, and load() answers every failure with an
 * empty array, logging all but an empty path and a missing file.
 */
#include "services/result_queue_file.h"

#include <cstdio>

#include <QFile>
#include <QSaveFile>

#include "core/json_read.h"
#include "services/bounded_file.h"

namespace quorne {

using nlohmann::json;

namespace {

void queue_log_line(const QString& text) {
  std::printf("[Lobby] %s\n", text.toUtf8().constData());
  std::fflush(stdout);
}

json bounded(json entries) {
  // Entries are taken to be oldest first: of 203, the first 3 go and the last 200 stay.
  if (int(entries.size()) > ResultQueueFile::MAX_ENTRIES)
    entries.erase(entries.begin(), entries.end() - ResultQueueFile::MAX_ENTRIES);
  return entries;
}

}  // namespace

bool ResultQueueFile::valid_entry(const json& entry) {
  if (!entry.is_object()) return false;
  const json& message = JsonRead::member(entry, "message");
  return !JsonRead::text(entry, "server").empty() && message.is_object() &&
         JsonRead::text(message, "t") == "report_ai" && !JsonRead::text(message, "ticket").empty();
}

json ResultQueueFile::load(const QString& path) {
  json out = json::array();
  if (path.isEmpty()) return out;
  const BoundedFile::Read r = BoundedFile::read(path, MAX_BYTES);
  if (r.status == BoundedFile::Status::missing) return out;
  if (r.status != BoundedFile::Status::ok) {
    queue_log_line(QStringLiteral("résultats en attente illisibles : %1").arg(path));
    return out;
  }
  // With exceptions off, malformed text gives a discarded value, which fails the array check
  // below.
  const json parsed = json::parse(r.bytes.constData(), r.bytes.constData() + r.bytes.size(), nullptr, false);
  if (!parsed.is_array()) {
    queue_log_line(QStringLiteral("résultats en attente illisibles : %1").arg(path));
    return out;
  }
  for (const json& e : parsed)
    if (valid_entry(e)) out.push_back({{"server", JsonRead::member(e, "server")}, {"message", JsonRead::member(e, "message")}});
  return bounded(std::move(out));
}

bool ResultQueueFile::save(const QString& path, const json& entries) {
  if (path.isEmpty() || !BoundedFile::writable_target(path)) return false;
  if (entries.empty() || !entries.is_array()) {
    // Nothing waits: no file (a missing file reads as an empty queue).
    return !QFile::exists(path) || QFile::remove(path);
  }
  QSaveFile f(path);
  if (!f.open(QIODevice::WriteOnly)) return false;
  // Owner only, set on the temporary file before it takes the name.
  f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  const std::string text = bounded(entries).dump();
  if (f.write(text.data(), qint64(text.size())) != qint64(text.size())) {
    // After a short write the temporary file is discarded and the previous queue stays in place.
    f.cancelWriting();
    return false;
  }
  return f.commit();
}

}  // namespace quorne
