/*
 * Keeps the process-wide services in one heap-allocated registry and hands out raw pointers to
 * them. start() fills the registry one service at a time and connects the settings signals to the
 * card database and the audio as soon as both ends exist. The accessors go through live(), which
 * aborts the process when there is no registry. stop() takes the services down one by one and then
 * frees the registry, so a pointer obtained earlier must not be used after it.
 */
#include "services/services.h"

#include <cstdio>

#include <QDir>
#include <QStandardPaths>

#include "services/audio.h"
#include "services/card_db_service.h"
#include "services/lobby.h"
#include "services/net.h"
#include "services/pause_menu.h"
#include "services/settings.h"
#include "services/time_scale.h"
#include "services/ui_theme.h"
#include "services/updater.h"

namespace quorne {

namespace {

// Members stand in creation order, so default destruction would run in reverse as well. The two
// raw pointers at the end are borrowed from the window's side and never deleted here.
struct Registry {
  std::unique_ptr<TimeScale> time_scale;
  std::unique_ptr<Settings> settings;
  std::unique_ptr<CardDBService> card_db;
  std::unique_ptr<UITheme> ui_theme;
  std::unique_ptr<Audio> audio;
  std::unique_ptr<Updater> updater;
  std::unique_ptr<Net> net;
  std::unique_ptr<Lobby> lobby;
  std::unique_ptr<PauseMenu> pause_menu;
  ScreenManager* screens = nullptr;
  OverlayStack* overlays = nullptr;
};

std::unique_ptr<Registry>& registry() {
  static std::unique_ptr<Registry> r;
  return r;
}

// Inside start() the registry already exists, so an accessor called from a service's constructor
// passes this check but gives null for a service not made yet.
Registry& live() {
  auto& r = registry();
  if (!r) {
    std::fprintf(stderr, "[Services] service demandé avant le démarrage\n");
    std::abort();
  }
  return *r;
}

}  // namespace

QString Services::default_data_dir() {
  // ~/.local/share/Quorne on Linux: one folder named after the product.
  QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  return QDir(base).filePath("Quorne");
}

void Services::start(const Options& options) {
  if (registry()) stop();
  registry() = std::make_unique<Registry>();
  Registry& r = *registry();
  QString dir = options.data_dir.isEmpty() ? default_data_dir() : options.data_dir;
  r.time_scale = std::make_unique<TimeScale>();
  // Settings first: everything after reads it.
  r.settings = std::make_unique<Settings>(options.flags, dir);
  // A borrowed pointer: the clock is made before the settings and released after them, so it stays
  // valid for their whole life.
  r.settings->set_time_scale(r.time_scale.get());
  if (!options.official_address.isEmpty())
    r.settings->official = {options.official_address, options.official_port, options.official_tls_port,
                            options.official_tls_name, options.extra_authority_pem};
  // Loading emits no signal, so connecting the listeners below loses nothing.
  // Settings::apply_all() is what sends them the language and the volumes.
  r.settings->start();
  r.card_db = std::make_unique<CardDBService>();
  QObject::connect(r.settings.get(), &Settings::language_switched, r.card_db.get(),
                   &CardDBService::localize);
  r.ui_theme = std::make_unique<UITheme>();
  r.audio = std::make_unique<Audio>();
  Audio* audio = r.audio.get();
  // Audio is the context object, so the connection ends with it. A volume of 0.5 arrives as about
  // -6 dB, not muted.
  QObject::connect(r.settings.get(), &Settings::bus_volume_changed, audio,
                   [audio](const QString& bus, double volume) {
                     audio->set_bus(bus, Settings::bus_gain_db(volume), Settings::bus_muted(volume));
                   });
  // The updater before the lobby: the lobby client stays offline while a
  // relaunch is under way.
  if (options.update_public_key.isEmpty()) {
    r.updater = std::make_unique<Updater>();
  } else {
    UpdateCheck::Options check;
    check.public_key_pem = options.update_public_key;
    r.updater = std::make_unique<Updater>(check);
  }
  r.net = std::make_unique<Net>();
  // The lobby (which owns the reward layer) before the pause menu, which
  // listens to it.
  r.lobby = std::make_unique<Lobby>();
  r.net->attach(r.lobby.get());
  r.pause_menu = std::make_unique<PauseMenu>();
}

void Services::stop() {
  auto& r = registry();
  if (!r) return;
  r->pause_menu.reset();
  // A relayed match leaves its room while the lobby is still there.
  if (r->net) r->net->close();
  r->lobby.reset();
  r->net.reset();
  r->updater.reset();
  r->audio.reset();
  r->ui_theme.reset();
  r->card_db.reset();
  r->settings.reset();
  r->time_scale.reset();
  // Freed last: while the services above are being destroyed, started() is still true and an
  // accessor gives null for one already reset instead of aborting.
  r.reset();
}

bool Services::started() { return registry() != nullptr; }

Settings* Services::settings() { return live().settings.get(); }
CardDBService* Services::card_db() { return live().card_db.get(); }
UITheme* Services::ui_theme() { return live().ui_theme.get(); }
Audio* Services::audio() { return live().audio.get(); }
Updater* Services::updater() { return live().updater.get(); }
Net* Services::net() { return live().net.get(); }
Lobby* Services::lobby() { return live().lobby.get(); }
PauseMenu* Services::pause_menu() { return live().pause_menu.get(); }
TimeScale* Services::time_scale() { return live().time_scale.get(); }
ScreenManager* Services::screens() { return live().screens; }
OverlayStack* Services::overlays() { return live().overlays; }

void Services::attach_window(ScreenManager* screens, OverlayStack* overlays) {
  // Needs a started registry. The pointers live in it, so after a restart they are null until the
  // window is attached again.
  live().screens = screens;
  live().overlays = overlays;
}

}  // namespace quorne
