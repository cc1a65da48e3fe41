#pragma once
#include <memory>

#include <QString>

#include "services/command_line.h"

namespace quorne {

class GameWindow;
class AnimationClock;
class Navigator;

// The game's start and end, in order: the data package, the services
// (Settings first), the window and its canvas, apply_all, the first screen.
// Destroying it closes the screens before the services go.
class GameApp {
 public:
  struct Options {
    CommandLine flags;
    QString data_dir;          // empty: the user data directory
    bool real_time = true;     // false in tests: the clock moves by advance()
    QString package_path;      // empty: quorne.rcc beside the library
    QByteArray update_public_key;  // tests only; empty: the built-in update key
    // Tests only: a local server in the official one's place (empty address:
    // the built-in one), its TLS name and one more trusted authority (PEM).
    QString official_address;
    int official_port = 0;
    int official_tls_port = 0;
    QString official_tls_name;
    QByteArray extra_authority_pem;
  };

  explicit GameApp(const Options& options);
  ~GameApp();

  GameWindow* window() const { return _window.get(); }
  void show();

 private:
  void _wire_reward_layer();
  void _wire_lobby_notices();
  void _wire_pause_menu();
  void _wire_lobby();

  std::unique_ptr<GameWindow> _window;
  std::unique_ptr<AnimationClock> _animation_clock;
  std::unique_ptr<Navigator> _navigator;
};

}  // namespace quorne
