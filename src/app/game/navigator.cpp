/*
 * Builds a fresh screen for each request and hands it to the registered navigator's ScreenManager,
 * which takes ownership. Each opener asks _target for that manager first, so without one no screen
 * is constructed and only a log line results.
 */
#include "app/game/navigator.h"

#include <cstdio>

#include "app/game/screen_manager.h"
#include "screens/battle/battle_screen.h"
#include "screens/boot_screen.h"
#include "screens/collection.h"
#include "screens/main_menu.h"
#include "screens/multiplayer_menu.h"

namespace quorne {

namespace {

// Returned by reference so that the constructor and destructor can reassign the slot; it does not
// own the navigator.
Navigator*& instance() {
  static Navigator* current = nullptr;
  return current;
}

}  // namespace

Navigator::Navigator(ScreenManager* screens) : _screens(screens) { instance() = this; }

Navigator::~Navigator() {
  // A navigator constructed later takes over the slot, so destroying the earlier one must not
  // unregister it.
  if (instance() == this) instance() = nullptr;
}

bool Navigator::registered() { return instance() != nullptr; }

ScreenManager* Navigator::_target(const char* tag) {
  Navigator* nav = instance();
  if (nav && nav->_screens) return nav->_screens;
  // A screen asked to move on while no game window exists.
  std::printf("[Navigator] écran %s non ouvert : pas de fenêtre de jeu\n", tag);
  std::fflush(stdout);
  return nullptr;
}

void Navigator::open_boot() {
  if (ScreenManager* s = _target("boot")) s->change(new BootScreen());
}

void Navigator::open_menu() {
  if (ScreenManager* s = _target("main_menu")) s->change(new MainMenu());
}

void Navigator::open_battle(const BattleConfig& config) {
  if (ScreenManager* s = _target("battle"))
    s->change(new BattleScreen(config));
}

void Navigator::open_collection() {
  if (ScreenManager* s = _target("collection"))
    s->change(new Collection());
}

void Navigator::open_multiplayer() {
  if (ScreenManager* s = _target("multiplayer")) s->change(new MultiplayerMenu());
}

}  // namespace quorne
