#pragma once

namespace quorne {

class ScreenManager;
struct BattleConfig;

// Opens the game's screens by name. Screens never construct one another:
// the main menu asks for a battle, the battle for the menu, the boot
// screen for the menu, and only this file knows the screen classes, so the
// screens stay free of include cycles. Services never open screens either:
// they raise a signal that the app (GameApp) wires to one of these.
//
// The game registers one at start (GameApp, beside its screen manager);
// the static calls below do nothing while none is registered (tests of
// services alone, the verifier).
//
//   Navigator::open_battle(BattleConfig{});   // from any screen
class Navigator {
 public:
  explicit Navigator(ScreenManager* screens);
  ~Navigator();
  Navigator(const Navigator&) = delete;
  Navigator& operator=(const Navigator&) = delete;

  static bool registered();

  // The boot screen (the update check), shown first and again from the
  // menu's update button.
  static void open_boot();
  static void open_menu();
  // A match in the mode Net is in, with what the opener decides (level,
  // autoplay, fixed seed and first seat).
  static void open_battle(const BattleConfig& config);
  static void open_collection();
  // Where rooms are made and joined (the menu's "Multijoueur", an accepted
  // invitation, an invitation sent from elsewhere).
  static void open_multiplayer();

 private:
  static ScreenManager* _target(const char* tag);

  ScreenManager* _screens;
};

}  // namespace quorne
