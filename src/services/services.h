#pragma once
#include <memory>

#include <QByteArray>
#include <QObject>

#include "services/command_line.h"

namespace quorne {

class Settings;
class CardDBService;
class UITheme;
class Audio;
class Updater;
class Net;
class Lobby;
class PauseMenu;
class TimeScale;
class ScreenManager;
class OverlayStack;

// The process-wide services, reached by name from everywhere:
//   Services::settings()->player_name, Services::net()->mode, ...
// start() creates them in their dependency order (Settings, CardDB,
// UITheme, Audio, Updater, Net, Lobby, PauseMenu); stop() destroys them in
// the reverse order. The shell's own pieces (the game clock, the screen
// manager and the overlay stack of the window) are reachable the same way.
//
// Only one registry exists at a time; the accessors must not be called
// before start() (started() tells).
class Services {
 public:
  struct Options {
    CommandLine flags;
    QString data_dir;  // the user data directory; empty: the standard one
    // The key the update check trusts; empty: the built-in update key.
    // Only code sets it (tests that sign their own manifests), never a flag.
    QByteArray update_public_key;
    // Where the official lobby server is; empty address: the built-in one.
    // Only code sets it (tests with a local server), never a flag.
    QString official_address;
    int official_port = 0;
    int official_tls_port = 0;
    QString official_tls_name;
    QByteArray extra_authority_pem;
  };

  static void start(const Options& options);
  static void stop();
  static bool started();

  static Settings* settings();
  static CardDBService* card_db();
  static UITheme* ui_theme();
  static Audio* audio();
  static Updater* updater();
  static Net* net();
  static Lobby* lobby();
  static PauseMenu* pause_menu();

  static TimeScale* time_scale();
  // Set by the game once its window exists (none in service-only tests);
  // the registry only hands them out.
  static ScreenManager* screens();
  static OverlayStack* overlays();
  static void attach_window(ScreenManager* screens, OverlayStack* overlays);

  // The user data directory: one folder named after the product.
  static QString default_data_dir();
};

}  // namespace quorne
