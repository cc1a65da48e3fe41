/*
 * Runs the update check and publishes its outcome as a state text, the last manifest and a signal.
 * check starts a coroutine that waits on UpdateCheck and hands the verdict to _finish_check, which
 * also ends a run stopped by an exception. mark_outdated reaches the same signal from the lobby
 * server's demand, without any fetch. The state text is the shared guard: check, download and
 * mark_outdated read it first and return at once when it shows work under way.
 */
#include "services/spawn.h"
#include "services/updater.h"

#include <cstdio>

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>

#include "core/loc.h"
#include "services/command_line.h"
#include "services/services.h"
#include "services/settings.h"
#include "services/update_address.h"
#include "services/update_manifest.h"
#include "services/update_trust_record.h"

#ifndef QUORNE_VERSION
#define QUORNE_VERSION "0.0.0"
#endif

namespace quorne {

Updater::Updater(QObject* parent) : Updater(UpdateCheck::Options(), parent) {}

Updater::Updater(UpdateCheck::Options check_options, QObject* parent)
    : QObject(parent), _check(new UpdateCheck(std::move(check_options), this)) {}

Updater::~Updater() = default;

QString Updater::current_version() const {
  if (Services::started()) {
    const CommandLine& f = Services::settings()->flags();
    if (f.fake_version_given) return f.fake_version;
  }
  QString v = QStringLiteral(QUORNE_VERSION);
  return v.isEmpty() ? QStringLiteral("0.0.0") : v;
}

int Updater::compare(const QString& a, const QString& b) {
  return UpdateManifest::compare(a.toStdString(), b.toStdString());
}

QUrl Updater::update_url(const QString& path) const {
  QString address = Settings::OFFICIAL_SERVER;
  int port = Settings::OFFICIAL_PORT;
  if (Services::started()) {
    address = Services::settings()->server_address;
    port = Services::settings()->server_port;
  }
  return UpdateAddress::url(
      UpdateAddress::base(address, port, Settings::OFFICIAL_SERVER, Settings::OFFICIAL_WEB), path);
}

QString Updater::platform_key() const { return QString::fromStdString(_check->options().platform); }

bool Updater::needs_app_download() const {
  return UpdateManifest::needs_app_download(_check->options().platform);
}

QUrl Updater::app_download_url() const {
  return UpdateAddress::app_download(update_url(""), latest, _check->options().platform);
}

nlohmann::json Updater::for_platform(const nlohmann::json& data) const {
  return UpdateManifest::for_platform(data, _check->options().platform);
}

QString Updater::update_dir() const {
  // The settings file lies in the user data directory (a profile only
  // changes its name), so its folder is that directory.
  QString data_dir = Services::started()
                         ? QFileInfo(Services::settings()->SAVE_PATH).absolutePath()
                         : Services::default_data_dir();
  return QDir(data_dir).filePath(UPDATE_DIR);
}

void Updater::check() {
  if (state == "checking" || state == "downloading") return;
  // A check that stops on an exception ends as an unreachable server: the
  // boot screen then goes on offline.
  spawn(_run_check(), this, "Updater", [this] { _finish_check("error", QString()); });
}

QCoro::Task<> Updater::_run_check() {
  QPointer<Updater> self(this);
  // Kept in the coroutine frame and compared after the wait: if a newer run has raised the member
  // from 1 to 2, this one ends without a signal. self is tested first since the member may be
  // gone.
  const int generation = ++_check_generation;
  state = "checking";
  last_error.clear();
  // Lives in the coroutine frame, so the pointer passed to run stays valid during the wait.
  UpdateTrustRecord trust(update_dir());
  UpdateCheck::Result r = co_await _check->run(update_url("version.json"), current_version(), &trust);
  // The updater was destroyed meanwhile, or a newer check took over.
  if (!self || generation != _check_generation) co_return;
  // A result without a manifest leaves the earlier one in place. The move comes before
  // _finish_check, which reads the version from latest.
  if (r.manifest.is_object()) latest = std::move(r.manifest);
  // "ready" needs the record of a downloaded package (installed.json);
  // nothing downloads yet, so a newer version is always "outdated".
  _finish_check(r.state, r.message);
}

void Updater::_finish_check(const QString& new_state, const QString& message) {
  state = new_state;
  last_error = message;
  // After other outcomes latest may still hold an earlier manifest, so no version is logged.
  std::string version =
      new_state == "outdated" || new_state == "up_to_date" ? UpdateManifest::version_of(latest) : "";
  std::printf("[Updater] version %s -> %s %s\n", current_version().toUtf8().constData(),
              state.toUtf8().constData(), version.c_str());
  std::fflush(stdout);
  emit check_finished(state);
}

void Updater::mark_outdated(const QString& required_version) {
  if (state == "checking" || state == "downloading" || state == "ready" || state == "outdated") {
    return;
  }
  // A manifest with the same version text is kept for its package fields. The match is by text:
  // "1.2" against "1.2.0" counts as different, and latest then holds the version alone.
  if (UpdateManifest::version_of(latest) != required_version.toStdString()) {
    latest = {{"version", required_version.toStdString()}};
  }
  state = "outdated";
  emit check_finished(state);
}

void Updater::download() {
  if (state == "checking" || state == "downloading") return;
  last_error = QString::fromStdString(Loc::t("Téléchargement impossible."));
  // The timer is tied to this, so the signal is dropped if the updater is destroyed first.
  QTimer::singleShot(0, this, [this] { emit download_finished(false, last_error); });
}

}  // namespace quorne
