#include "app/game/game_app.h"

#include <cstdio>

#include "app/game/game_window.h"
#include "app/game/navigator.h"
#include "app/game/screen_manager.h"
#include "screens/battle/battle_config.h"
#include "services/animation_clock.h"
#include "services/card_db_service.h"
#include "services/data_package.h"
#include "services/lobby.h"
#include "services/pause_menu.h"
#include "services/net.h"
#include "services/services.h"
#include "services/settings.h"
#include "services/time_scale.h"
#include "ui/invite_notice.h"
#include "ui/notices.h"
#include "ui/overlay_stack.h"
#include "ui/reward_fx.h"

namespace quorne {

GameApp::GameApp(const Options& options) {
  DataPackage::register_package(options.package_path);
  Services::start({options.flags, options.data_dir, options.update_public_key, options.official_address,
                   options.official_port, options.official_tls_port, options.official_tls_name,
                   options.extra_authority_pem});
  Settings* settings = Services::settings();
  std::printf("[Game] réglages : %s (%s)\n", settings->SAVE_PATH.toUtf8().constData(),
              settings->load_status().toUtf8().constData());
  std::fflush(stdout);
  _window = std::make_unique<GameWindow>();
  Services::attach_window(_window->screens(), _window->overlays());
  _navigator = std::make_unique<Navigator>(_window->screens());
  _wire_reward_layer();
  _wire_lobby_notices();
  _wire_pause_menu();
  if (options.flags.resolution_given) {
    const QSize wanted = options.flags.resolution;
    if (GameWindow::paintable(wanted)) {
      _window->resize(wanted);
    } else {
      std::printf("[Game] résolution %dx%d refusée (de 1x1 à %dx%d) : taille par défaut\n",
                  wanted.width(), wanted.height(), GameWindow::MAX_SIDE, GameWindow::MAX_SIDE);
      std::fflush(stdout);
    }
  }
  settings->set_display(_window.get());
  _animation_clock = std::make_unique<AnimationClock>(Services::time_scale());
  _animation_clock->install();
  if (options.flags.clock_rate > 1.0) {
    // A faster clock only where nobody watches: on a screen it would make
    // the game unplayable.
    if (options.flags.headless) Services::time_scale()->set_clock_rate(options.flags.clock_rate);
    std::printf(options.flags.headless ? "[Game] horloge x%g\n" : "[Game] --clock-rate=%g ignoré sans --headless\n",
                options.flags.clock_rate);
    std::fflush(stdout);
  }
  if (options.real_time) Services::time_scale()->start_ticking();
  settings->apply_all();
  _wire_lobby();
  // "--auto-ai=": the lobby opens the match at its first welcome, or at once
  // when no first attempt is under way (no name) or when it fails, so that
  // an automated offline run ("--auto-ai=2 --autoplay --quit-after-game")
  // needs no server. The boot screen is skipped: its end would replace the
  // match with the menu.
  if (settings->auto_ai < 0) Navigator::open_boot();
  else if (Services::lobby()->connecting()) Navigator::open_menu();
  else Services::lobby()->run_auto_ai();
}

void GameApp::_wire_lobby() {
  Lobby* lobby = Services::lobby();
  QPointer<ScreenManager> screens = _window->screens();
  lobby->set_screen_status([screens] {
    return screens && screens->current() && screens->current()->is_game_running() ? QString("in_game") : QString();
  });
  // A watched match: Net already holds it; the battle screen plays it.
  QObject::connect(lobby, &Lobby::replay_opening, _window.get(), [] { Navigator::open_battle(BattleConfig{}); });
  // Both sides of an online match open the battle when Net begins one.
  QObject::connect(Services::net(), &Net::match_begun, _window.get(), [] { Navigator::open_battle(BattleConfig{}); });
  QObject::connect(lobby, &Lobby::auto_ai_match, _window.get(), [](int) {
    Services::net()->close();
    // "--seed=" and "--first=" fix the match, so automated runs can repeat it.
    BattleConfig config;
    config.seed = Services::settings()->flags().seed;
    config.first = Services::settings()->flags().first;
    Navigator::open_battle(config);
  });
}

void GameApp::_wire_reward_layer() {
  RewardFx* fx = Services::lobby()->fx;
  if (!fx) return;
  // The reward presentation is drawn above everything else, and holds its
  // unlock reveals while the current screen plays a match.
  if (!fx->parentItem()) fx->setParentItem(_window->overlays()->layer(Layers::REWARD));
  QPointer<ScreenManager> screens = _window->screens();
  fx->set_match_running([screens] { return screens && screens->current() && screens->current()->is_game_running(); });
}

void GameApp::_wire_lobby_notices() {
  // The lobby's toasts above every screen and panel, below the options.
  Lobby* lobby = Services::lobby();
  Notices* notices = lobby->notices;
  if (!notices) return;
  if (!notices->parentItem()) notices->setParentItem(_window->overlays()->layer(Layers::LOBBY));
  // An invitation in the column; "Rejoindre" joins through the lobby,
  // which asks for the multiplayer screen.
  QObject::connect(lobby, &Lobby::invite_received, notices,
                   [notices](const QString& from, int avatar, const QString& room) {
                     InviteNotice* n = notices->invite(from, avatar, room, Services::time_scale());
                     QObject::connect(n, &InviteNotice::accepted, Services::lobby(), &Lobby::accept_invite);
                   });
  QPointer<ScreenManager> screens = _window->screens();
  QObject::connect(lobby, &Lobby::multiplayer_requested, _window.get(), [screens] {
    if (screens && screens->current_tag() != "multiplayer") Navigator::open_multiplayer();
  });
}

void GameApp::_wire_pause_menu() {
  PauseMenu* pause = Services::pause_menu();
  QPointer<ScreenManager> screens = _window->screens();
  pause->set_screen({[screens] { return screens ? screens->current_tag() : QString(); },
                     [screens] { return screens && screens->current() && screens->current()->on_escape(); }});
  pause->attach(_window->overlays()->layer(Layers::OPTIONS));
  // A language chosen during a match reaches the cards once the screen
  // changes: the board keeps its texts until the end.
  CardDBService* cards = Services::card_db();
  cards->set_defer([screens] { return screens && screens->current() && screens->current()->is_game_running(); });
  QObject::connect(_window->screens(), &ScreenManager::screen_changed, cards, &CardDBService::localize_pending);
  QObject::connect(pause, &PauseMenu::concede_requested, _window.get(), [screens] {
    if (screens && screens->current()) screens->current()->concede();
  });
  QObject::connect(pause, &PauseMenu::menu_requested, _window.get(), [] { Navigator::open_menu(); });
  // A language change builds the current screen again (the battle keeps
  // its board; the pause menu shows a notice instead).
  QObject::connect(pause, &PauseMenu::reload_requested, _window.get(), [screens] {
    const QString tag = screens ? screens->current_tag() : QString();
    if (tag == "main_menu") Navigator::open_menu();
    else if (tag == "collection") Navigator::open_collection();
  });
}

GameApp::~GameApp() {
  if (Services::started()) {
    Services::time_scale()->stop_ticking();
    Services::settings()->set_display(nullptr);
    Services::pause_menu()->attach(nullptr);
    Services::attach_window(nullptr, nullptr);
  }
  _navigator.reset();
  _window.reset();
  _animation_clock.reset();
  Services::stop();
}

void GameApp::show() {
  // apply_all may already have made the window fullscreen.
  if (!_window->isVisible()) _window->show();
}

}  // namespace quorne
