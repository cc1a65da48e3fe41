#pragma once
#include <QObject>
#include <QString>
#include <QUrl>
#include <nlohmann/json.hpp>
#include <qcoro/qcorotask.h>

#include "services/update_check.h"

namespace quorne {

// The self-updater. The update check is built (fetch, signature, rollback
// guard); downloading and installing are not yet, so it is never "ready".
class Updater : public QObject {
  Q_OBJECT
 public:
  // Verifies every manifest; only the public half is in the program.
  static constexpr const char* UPDATE_PUBLIC_KEY = UpdateCheck::UPDATE_PUBLIC_KEY;
  static constexpr double CHECK_TIMEOUT = UpdateCheck::CHECK_TIMEOUT_MS / 1000.0;
  static constexpr const char* UPDATE_DIR = "updates";
  static constexpr const char* INSTALLED_FILE = "updates/installed.json";

  explicit Updater(QObject* parent = nullptr);
  // The check's key, limits and platform come from `check_options`: tests
  // give their own key this way. Nothing outside the program can.
  explicit Updater(UpdateCheck::Options check_options, QObject* parent = nullptr);
  ~Updater() override;

  // "idle", "checking", "up_to_date", "outdated", "ready", "offline",
  // "error" or "downloading".
  QString state = "idle";
  // The last manifest whose signature verified (after the platform step), or
  // {"version": ...} announced by the lobby server. Its "notes" are not
  // covered by the signature: show them only through the markup converter,
  // which escapes everything but its own tags.
  nlohmann::json latest = nlohmann::json::object();
  QString last_error;
  bool restarting = false;

  // "--fake-version=" when given, else the build's version ("0.0.0" when
  // the build sets none).
  QString current_version() const;
  // -1, 0 or 1: dotted numbers compared part by part as whole numbers,
  // missing parts counting as 0.
  static int compare(const QString& a, const QString& b);

  // The address of `path` on the update server of the chosen lobby server.
  QUrl update_url(const QString& path) const;
  // "linux", "macos", "android", "ios" or "windows".
  QString platform_key() const;
  bool needs_app_download() const;
  // The browser's address for a full application download (https only).
  QUrl app_download_url() const;
  // The manifest with this platform's "file", "sha256", "size" and
  // "signature" in place.
  nlohmann::json for_platform(const nlohmann::json& data) const;
  // The update folder in the user data directory.
  QString update_dir() const;

  // Fetches and judges the manifest; ends with check_finished. Nothing
  // happens while a check or a download runs.
  void check();
  // The lobby server requires `required_version`.
  void mark_outdated(const QString& required_version);

  // Downloading and installing come with their own work; until then the
  // game never updates itself, a download fails at once (download_finished
  // on the next turn of the event loop) and there is nothing to relaunch.
  bool can_self_update() const { return false; }
  void download();
  bool restart_on_update() { return false; }

 signals:
  void check_finished(const QString& state);
  void download_progress(qint64 done, qint64 total);
  void download_finished(bool ok, const QString& message);

 private:
  QCoro::Task<> _run_check();
  void _finish_check(const QString& new_state, const QString& message);

  UpdateCheck* _check;
  int _check_generation = 0;
};

}  // namespace quorne
