#include "services/update_trust_record.h"

#include <QDir>
#include <QSaveFile>

#include <nlohmann/json.hpp>

#include "services/bounded_file.h"
#include "services/update_manifest.h"

namespace quorne {

namespace {

// A recorded version is only a small object; a bigger file is not ours.
constexpr qint64 MAX_RECORD_BYTES = 4096;

}  // namespace

UpdateTrustRecord::UpdateTrustRecord(QString update_dir) : _dir(std::move(update_dir)) {}

QString UpdateTrustRecord::path() const { return QDir(_dir).filePath(FILE_NAME); }

QString UpdateTrustRecord::highest() const {
  // Read only as a regular file and to its bound: a FIFO or /dev/zero put
  // in its place would otherwise hold the check (and the boot screen) for
  // ever once a signed manifest arrives.
  BoundedFile::Read file = BoundedFile::read(path(), MAX_RECORD_BYTES);
  if (file.status != BoundedFile::Status::ok) return {};
  std::optional<nlohmann::json> j = UpdateManifest::parse(file.bytes.toStdString());
  if (!j) return {};
  std::string v = UpdateManifest::version_of(*j);
  return UpdateManifest::is_version(v) ? QString::fromStdString(v) : QString();
}

bool UpdateTrustRecord::is_rollback(const QString& version) const {
  QString known = highest();
  return !known.isEmpty() &&
         UpdateManifest::compare(version.toStdString(), known.toStdString()) < 0;
}

bool UpdateTrustRecord::record(const QString& version) {
  QString known = highest();
  if (!known.isEmpty() &&
      UpdateManifest::compare(version.toStdString(), known.toStdString()) <= 0) {
    return true;
  }
  if (!QDir().mkpath(_dir)) return false;
  // Never over a FIFO, a device or a link to one.
  if (!BoundedFile::writable_target(path())) return false;
  // Written whole or not at all, so a crash never leaves a record that
  // reads as "none" and reopens the door to older manifests.
  QSaveFile file(path());
  if (!file.open(QIODevice::WriteOnly)) return false;
  nlohmann::json j = {{"version", version.toStdString()}};
  file.write(QByteArray::fromStdString(j.dump()));
  return file.commit();
}

}  // namespace quorne
