/*
 * Reduces keyboard events and stored bindings to one normalised physical code, so that matching is
 * a comparison of two ints, and turns such a code back into text for display. bind normalises what
 * it stores and code_of normalises what an event reports; both sides must do so for matches to
 * work. Labels come from the live X11 keymap, then from the default keymap, then from the fixed US
 * table. Throughout, 0 stands for "no key" or "unknown action".
 */
#include "services/key_bindings.h"

#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <memory>

#include "core/loc.h"

namespace quorne {

namespace {

// Searched from the top in both directions, so the first matching row wins. The right-hand Shift,
// Control and Alt have no row of their own: codes go through normalise before the lookup.
struct KeyPair {
  int code;
  int qt_key;
};

// The US layout's keys by XKB keycode.
constexpr KeyPair US_KEYS[] = {
    {9, Qt::Key_Escape}, {10, Qt::Key_1}, {11, Qt::Key_2}, {12, Qt::Key_3}, {13, Qt::Key_4},
    {14, Qt::Key_5}, {15, Qt::Key_6}, {16, Qt::Key_7}, {17, Qt::Key_8}, {18, Qt::Key_9},
    {19, Qt::Key_0}, {20, Qt::Key_Minus}, {21, Qt::Key_Equal}, {22, Qt::Key_Backspace},
    {23, Qt::Key_Tab}, {24, Qt::Key_Q}, {25, Qt::Key_W}, {26, Qt::Key_E}, {27, Qt::Key_R},
    {28, Qt::Key_T}, {29, Qt::Key_Y}, {30, Qt::Key_U}, {31, Qt::Key_I}, {32, Qt::Key_O},
    {33, Qt::Key_P}, {34, Qt::Key_BracketLeft}, {35, Qt::Key_BracketRight}, {36, Qt::Key_Return},
    {37, Qt::Key_Control}, {38, Qt::Key_A}, {39, Qt::Key_S}, {40, Qt::Key_D}, {41, Qt::Key_F},
    {42, Qt::Key_G}, {43, Qt::Key_H}, {44, Qt::Key_J}, {45, Qt::Key_K}, {46, Qt::Key_L},
    {47, Qt::Key_Semicolon}, {48, Qt::Key_Apostrophe}, {49, Qt::Key_QuoteLeft},
    {50, Qt::Key_Shift}, {51, Qt::Key_Backslash}, {52, Qt::Key_Z}, {53, Qt::Key_X},
    {54, Qt::Key_C}, {55, Qt::Key_V}, {56, Qt::Key_B}, {57, Qt::Key_N}, {58, Qt::Key_M},
    {59, Qt::Key_Comma}, {60, Qt::Key_Period}, {61, Qt::Key_Slash}, {64, Qt::Key_Alt},
    {65, Qt::Key_Space}, {66, Qt::Key_CapsLock}, {67, Qt::Key_F1}, {68, Qt::Key_F2},
    {69, Qt::Key_F3}, {70, Qt::Key_F4}, {71, Qt::Key_F5}, {72, Qt::Key_F6}, {73, Qt::Key_F7},
    {74, Qt::Key_F8}, {75, Qt::Key_F9}, {76, Qt::Key_F10}, {95, Qt::Key_F11}, {96, Qt::Key_F12},
    {104, Qt::Key_Enter}, {110, Qt::Key_Home}, {111, Qt::Key_Up}, {112, Qt::Key_PageUp},
    {113, Qt::Key_Left}, {114, Qt::Key_Right}, {115, Qt::Key_End}, {116, Qt::Key_Down},
    {117, Qt::Key_PageDown}, {118, Qt::Key_Insert}, {119, Qt::Key_Delete}, {133, Qt::Key_Meta},
};

// Names of the keys that print no character.
struct KeyName {
  xkb_keysym_t sym;
  const char* french;
};

// Looked up before the key's own text is tried: Space would otherwise pass the printable test in
// label_from_keymap and give a blank label.
constexpr KeyName KEY_NAMES[] = {
    {XKB_KEY_Escape, Loc::key("Échap")},
    {XKB_KEY_space, Loc::key("Espace")},
    {XKB_KEY_Return, Loc::key("Entrée")},
    {XKB_KEY_KP_Enter, Loc::key("Entrée")},
    {XKB_KEY_Shift_L, Loc::key("Maj")},
    {XKB_KEY_Shift_R, Loc::key("Maj")},
    {XKB_KEY_Control_L, Loc::key("Ctrl")},
    {XKB_KEY_Control_R, Loc::key("Ctrl")},
    {XKB_KEY_Alt_L, Loc::key("Alt")},
    {XKB_KEY_Alt_R, Loc::key("Alt")},
    {XKB_KEY_ISO_Level3_Shift, Loc::key("Alt Gr")},
    {XKB_KEY_Tab, Loc::key("Tab")},
    {XKB_KEY_BackSpace, Loc::key("Retour arrière")},
    {XKB_KEY_Delete, Loc::key("Suppr")},
    {XKB_KEY_Insert, Loc::key("Inser")},
    {XKB_KEY_Home, Loc::key("Début")},
    {XKB_KEY_End, Loc::key("Fin")},
    {XKB_KEY_Prior, Loc::key("Page préc.")},
    {XKB_KEY_Next, Loc::key("Page suiv.")},
    {XKB_KEY_Left, Loc::key("Gauche")},
    {XKB_KEY_Right, Loc::key("Droite")},
    {XKB_KEY_Up, Loc::key("Haut")},
    {XKB_KEY_Down, Loc::key("Bas")},
    {XKB_KEY_Caps_Lock, Loc::key("Verr. Maj")},
    {XKB_KEY_Super_L, Loc::key("Super")},
    {XKB_KEY_Super_R, Loc::key("Super")},
    {XKB_KEY_Menu, Loc::key("Menu")},
};

// xkbcommon objects are reference-counted, so each deleter gives back the one reference its
// pointer holds.
struct ContextDeleter {
  void operator()(xkb_context* c) const { xkb_context_unref(c); }
};
struct KeymapDeleter {
  void operator()(xkb_keymap* k) const { xkb_keymap_unref(k); }
};
struct StateDeleter {
  void operator()(xkb_state* s) const { xkb_state_unref(s); }
};
using KeymapPtr = std::unique_ptr<xkb_keymap, KeymapDeleter>;

// Made at the first call and kept for the life of the process. A failed creation is kept too:
// later calls return null without trying again.
xkb_context* shared_context() {
  static std::unique_ptr<xkb_context, ContextDeleter> ctx(xkb_context_new(XKB_CONTEXT_NO_FLAGS));
  return ctx.get();
}

// The layout the X server uses right now, when the game runs on X11.
KeymapPtr x11_keymap() {
  auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
  // Null on any platform other than X11, which sends label_of on to the default keymap.
  auto* x11 = gui ? gui->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  if (!x11 || !x11->connection()) return nullptr;
  xcb_connection_t* conn = x11->connection();
  int32_t device = xkb_x11_get_core_keyboard_device_id(conn);
  if (device < 0) return nullptr;
  return KeymapPtr(
      xkb_x11_keymap_new_from_device(shared_context(), conn, device, XKB_KEYMAP_COMPILE_NO_FLAGS));
}

// Elsewhere the layout named by the environment (XKB_DEFAULT_LAYOUT, ...),
// else the system default. Compiled at each call, so that a change of
// layout shows: labels are asked for rarely.
KeymapPtr default_keymap() {
  if (!shared_context()) return nullptr;
  return KeymapPtr(xkb_keymap_new_from_names(shared_context(), nullptr, XKB_KEYMAP_COMPILE_NO_FLAGS));
}

// A fresh state has no modifier pressed, so the label is the key's unshifted symbol, raised to
// upper case: code 24 gives "Q" on a US layout and "A" on a French AZERTY one.
QString label_from_keymap(xkb_keymap* map, int code) {
  std::unique_ptr<xkb_state, StateDeleter> state(xkb_state_new(map));
  if (!state) return {};
  xkb_keysym_t sym = xkb_state_key_get_one_sym(state.get(), static_cast<xkb_keycode_t>(code));
  if (sym == XKB_KEY_NoSymbol) return {};
  for (const auto& n : KEY_NAMES)
    if (n.sym == sym) return QString::fromStdString(Loc::t(n.french));
  char utf8[16] = {};
  int n = xkb_state_key_get_utf8(state.get(), static_cast<xkb_keycode_t>(code), utf8, sizeof(utf8));
  // Control characters lie below 0x20 and are refused here, so such a key is named by its symbol
  // instead.
  if (n > 0 && static_cast<unsigned char>(utf8[0]) >= 0x20) return QString::fromUtf8(utf8, n).toUpper();
  // Last resort for keys without text or a row in KEY_NAMES: F1 is labelled "F1" this way.
  char name[64] = {};
  if (xkb_keysym_get_name(sym, name, sizeof(name)) > 0) return QString::fromLatin1(name);
  return {};
}

}  // namespace

bool KeyBindings::is_rebindable(const std::string& action) { return default_code(action) != 0; }

int KeyBindings::default_code(const std::string& action) {
  for (const auto& r : REBINDABLE)
    if (action == r.action) return r.default_code;
  return 0;
}

// Any action name is accepted, listed or not. Binding code 62 stores 50, so either Shift key
// triggers the action; binding 0 leaves it without a key.
void KeyBindings::bind(const std::string& action, int code) { _codes[action] = normalise(code); }

// Also drops actions that REBINDABLE does not list. Until reset or bind has run, the map is empty
// and no event matches.
void KeyBindings::reset() {
  _codes.clear();
  for (const auto& r : REBINDABLE) bind(r.action, r.default_code);
}

int KeyBindings::code(const std::string& action) const {
  auto it = _codes.find(action);
  return it == _codes.end() ? 0 : it->second;
}

bool KeyBindings::matches(const std::string& action, const QKeyEvent& event) const {
  int bound = code(action);
  // Without the test for 0, an event whose key cannot be told would match every unbound action,
  // since both codes are 0.
  return bound != 0 && code_of(event) == bound;
}

int KeyBindings::normalise(int code) {
  switch (code) {
    case 62: return KEY_SHIFT;  // Shift_R
    case 105: return 37;        // Control_R
    case 108: return 64;        // Alt_R (AltGr on many layouts, one key all the same)
    default: return code;
  }
}

int KeyBindings::code_of(const QKeyEvent& event) {
  // A scan code takes precedence, as the Qt key follows the layout and would move the binding with
  // it.
  if (event.nativeScanCode() != 0) return normalise(static_cast<int>(event.nativeScanCode()));
  return code_of_qt_key(event.key());
}

int KeyBindings::qt_key_of(int code) {
  for (const auto& k : US_KEYS)
    if (k.code == normalise(code)) return k.qt_key;
  return 0;
}

int KeyBindings::code_of_qt_key(int qt_key) {
  // Return and the keypad's Enter stay distinct here: Key_Return gives 36 and Key_Enter 104.
  for (const auto& k : US_KEYS)
    if (k.qt_key == qt_key) return k.code;
  return 0;
}

QString KeyBindings::label_of(int code) {
  if (code <= 0) return {};
  KeymapPtr map = x11_keymap();
  if (!map) map = default_keymap();
  QString label = map ? label_from_keymap(map.get(), code) : QString();
  if (!label.isEmpty()) return label;
  // No keymap could be compiled: name the US layout's key.
  int qt_key = qt_key_of(code);
  // Also reached when a keymap exists but has no name for the key. A code outside the US table is
  // shown as its number, so a positive code never gets an empty label.
  return qt_key ? QKeySequence(qt_key).toString(QKeySequence::NativeText) : QString::number(code);
}

}  // namespace quorne
