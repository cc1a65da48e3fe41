#pragma once
#include <QString>

namespace quorne {

// The highest manifest version that ever verified, kept in a small file of
// its own in the update folder ("updates/trusted_version.json"), apart from
// the settings file. A verified manifest older than it is a replayed old
// manifest (a rollback): its signature is genuine, but acting on it would
// bring back a version that was already replaced.
class UpdateTrustRecord {
 public:
  static constexpr const char* FILE_NAME = "trusted_version.json";

  // update_dir: the update folder; created on the first record.
  explicit UpdateTrustRecord(QString update_dir);

  // The recorded version, "" when none is (no file, or one that cannot be
  // read: it then counts as no record).
  QString highest() const;
  // True when `version` is older than the recorded one.
  bool is_rollback(const QString& version) const;
  // Raises the record to `version` when it is newer (never lowers it).
  // False when the file could not be written.
  bool record(const QString& version);

  QString path() const;

 private:
  QString _dir;
};

}  // namespace quorne
