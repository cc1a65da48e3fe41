#pragma once
#include <QString>
#include <array>
#include <map>
#include <string>

#include "core/loc.h"

class QKeyEvent;

namespace quorne {

// The rebindable keyboard actions, bound by physical key so that a change of
// keyboard layout does not move them.
//
// Key codes are XKB keycodes (the Linux evdev code + 8: what X11 and
// Wayland report as a key event's native scan code), normalised so that the
// right-hand Shift, Control and Alt count as the left-hand ones. Events that
// carry no scan code (the offscreen platform, synthesized test events) are
// matched through their Qt key, read on the US layout.
class KeyBindings {
 public:
  struct Rebindable {
    const char* action;
    const char* label;  // French; shown through Loc::t
    int default_code;
  };

  static constexpr int KEY_ESCAPE = 9;
  static constexpr int KEY_SPACE = 65;
  static constexpr int KEY_SHIFT = 50;
  static constexpr int KEY_F11 = 95;
  static constexpr int KEY_ENTER = 36;

  // In the order of the rows of the options overlay's key tab.
  static constexpr std::array<Rebindable, 5> REBINDABLE = {{
      {"pause", Loc::key("Menu pause / options"), KEY_ESCAPE},
      {"end_turn", Loc::key("Terminer le tour"), KEY_SPACE},
      {"fast_anim", Loc::key("Accélérer les animations (maintenir)"), KEY_SHIFT},
      {"toggle_fullscreen", Loc::key("Plein écran"), KEY_F11},
      {"open_chat", Loc::key("Écrire dans le chat"), KEY_ENTER},
  }};

  static bool is_rebindable(const std::string& action);
  static int default_code(const std::string& action);

  // Applying a binding creates the action if needed and replaces its key.
  // Two actions may hold the same key.
  void bind(const std::string& action, int code);
  void reset();
  // 0 when the action is unknown.
  int code(const std::string& action) const;
  bool matches(const std::string& action, const QKeyEvent& event) const;

  // The physical key of an event, or 0 when it cannot be told.
  static int code_of(const QKeyEvent& event);
  static int normalise(int code);
  // The Qt key that the US layout puts at a physical key (0 when unknown).
  static int qt_key_of(int code);
  static int code_of_qt_key(int qt_key);
  // The name of the key that the current keyboard layout places at the
  // physical key: its character in upper case, or a French name for the
  // keys that print none ("Échap", "Espace", "Entrée", "Maj", ...).
  static QString label_of(int code);

 private:
  std::map<std::string, int> _codes;
};

}  // namespace quorne
