#pragma once
#include <QObject>
#include <QString>
#include <nlohmann/json.hpp>

namespace quorne {

// The self-updater. Only what the menus read is built so far: it never
// reaches an update server, so it is never "outdated" or "ready".
class Updater : public QObject {
  Q_OBJECT
 public:
  explicit Updater(QObject* parent = nullptr);

  // "idle", "checking", "up_to_date", "outdated", "ready", "offline",
  // "error" or "downloading".
  QString state = "idle";
  nlohmann::json latest = nlohmann::json::object();
  QString last_error;
  bool restarting = false;

  // "--fake-version=" when given, else the build's version ("0.0.0" when
  // the build sets none).
  QString current_version() const;
  // -1, 0 or 1: dotted numbers compared part by part as integers, missing
  // parts counting as 0.
  static int compare(const QString& a, const QString& b);

 signals:
  void check_finished(const QString& state);
  void download_progress(qint64 done, qint64 total);
  void download_finished(bool ok, const QString& message);
};

}  // namespace quorne
