#pragma once
#include <array>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <QByteArray>
#include <QObject>
#include <QPointF>
#include <QRect>
#include <QSize>
#include <QString>
#include <nlohmann/json.hpp>

#include "services/command_line.h"
#include "services/key_bindings.h"

class QKeyEvent;

namespace quorne {

class TimeScale;

// Where the official lobby server is. The defaults are built in; tests put
// a local server in its place (through the game's start options, never a
// flag or the settings file).
struct OfficialServer {
  QString address;
  int port = 0;
  int tls_port = 0;
  QString tls_name;
  QByteArray extra_authority_pem;  // one more trusted authority (tests); empty: none
  static OfficialServer built_in();
};

// What the settings service drives on the window; the game window
// implements it, tests give a recording fake.
class DisplayControl {
 public:
  virtual ~DisplayControl() = default;
  // False on the offscreen platform: the zoom step is then skipped.
  virtual bool has_display() const = 0;
  virtual bool is_fullscreen() const = 0;
  virtual bool is_plain_window() const = 0;  // neither maximised nor minimised
  virtual void set_fullscreen(bool on) = 0;
  virtual void set_vsync(bool on) = 0;
  // The root canvas transform: scale f around the top left, then offset.
  virtual void set_canvas_transform(double f, QPointF offset) = 0;
  virtual void set_outside_colour(const QString& hex) = 0;
  virtual QRect usable_area() const = 0;  // of the screen that shows the window
  virtual void set_window_geometry(const QRect& r) = 0;
  // Runs f once the current frame is over.
  virtual void after_frame(std::function<void()> f) = 0;
};

// The process-wide preferences: the command line, the settings file, the
// locally stored profile, and applying volumes, display mode, zoom,
// language, animation speed and key bindings. Every stored change is written
// whole at once; settings_changed tells listeners.
//
// Fields are public, named as stored; the lobby client, the main menu and
// the welcome screen write a few of them directly and then call
// save_settings(). Everything else goes through the setters.
class Settings : public QObject {
  Q_OBJECT
 public:
  static constexpr std::array<const char*, 3> BUS_NAMES = {"Master", "Music", "SFX"};
  static constexpr int BASE_WIDTH = 1280;
  static constexpr int BASE_HEIGHT = 720;
  static QSize BASE_SIZE() { return QSize(BASE_WIDTH, BASE_HEIGHT); }
  static constexpr const char* OFFICIAL_SERVER = "lobby.quorne.example";
  static constexpr int OFFICIAL_PORT = 7778;
  static constexpr int OFFICIAL_TLS_PORT = 7780;
  static constexpr const char* OFFICIAL_TLS_NAME = "lobby.quorne.example";
  static constexpr const char* OFFICIAL_WEB = "https://quorne.example";
  static constexpr const char* OUTSIDE_COLOUR = "0d0a10";
  static constexpr auto& REBINDABLE = KeyBindings::REBINDABLE;
  static constexpr std::array<const char*, 4> HAND_SORTS = {"manual", "cost", "health", "attack"};
  static constexpr std::array<int, 9> BASE_AVATARS = {1, 2, 3, 4, 5, 6, 7, 8, 15};

  // data_dir: the user data directory (created when missing). The command
  // line is read here (first pass); start() does the rest of the start-up.
  Settings(const CommandLine& flags, const QString& data_dir, QObject* parent = nullptr);
  ~Settings() override;

  // The rest of the start: every action's default key, the file, then
  // "--name=", "--server=" and "--port=" over what the file said.
  // apply_all() comes after, once the window exists.
  void start();

  // Run-time fields, from the command line; never stored.
  bool autoplay = false;
  bool auto_accept = false;
  bool auto_create = false;
  bool auto_join_list = false;
  QString auto_host;
  bool quit_after_game = false;
  int auto_ai = -1;
  bool auto_rematch = false;
  int watch_replay = 0;
  QString spectate_name;
  // The menu's notice that asks for a name was shown (once per run).
  bool name_notice_shown = false;
  const CommandLine& flags() const { return _flags; }
  bool verifier_mode() const { return _flags.verifier; }
  QString SAVE_PATH;

  // Stored fields, in file order.
  std::map<QString, double> volumes;
  bool fullscreen = false;
  bool vsync = true;
  bool show_fps = false;
  double ui_zoom = 1.0;
  int ai_difficulty = 1;
  QString hand_sort = "manual";
  bool auto_end_turn = false;
  bool confirm_end_turn = true;
  bool welcome_done = false;
  QString language;
  bool language_chosen = false;
  double anim_speed = 1.0;
  std::map<std::string, int> keybinds;
  QString player_name;
  int avatar = 1;
  QString account_token;  // never logged, never shown
  int local_ai_wins = 0;
  int local_ai_losses = 0;
  std::vector<int> ai_beaten;
  int inferno_best = 0;
  QString last_seen_patch;
  nlohmann::json cosmetics_cache = nlohmann::json::object();
  QString server_address = OFFICIAL_SERVER;
  int server_port = OFFICIAL_PORT;
  // Account tokens of the other servers, by "address:port"; the official
  // server's is account_token. Never logged, never shown.
  std::map<QString, QString> server_tokens;
  static constexpr int MAX_SERVER_TOKENS = 32;
  static constexpr int MAX_TOKEN_CHARS = 256;

  // Run-time: the official server (built in unless the start options say).
  OfficialServer official = OfficialServer::built_in();

  // The operations; see the notes on each for what saves and notifies.
  void set_volume(const QString& bus_name, double value);  // saves, notifies
  void set_fullscreen(bool value);                         // saves, notifies
  void set_vsync(bool value);                              // saves
  void set_ui_zoom(double value);                          // saves
  void set_anim_speed(double value);                       // saves
  void set_language(const QString& lang);                  // saves
  void set_auto_end_turn(bool on);                         // saves
  void set_confirm_end_turn(bool on);                      // saves
  void set_hand_sort(const QString& mode);                 // saves
  void set_difficulty(int value);                          // saves
  void mark_ai_beaten(int level);                          // saves when changed
  void set_inferno_best(int score);                        // saves when changed
  bool has_beaten(int level) const;
  void set_keybind(const std::string& action, int keycode);  // saves, notifies
  void reset_keybinds();                                      // saves, notifies
  QString key_label(const std::string& action) const;
  void set_profile(const QString& new_name, int new_avatar);  // saves, notifies
  bool uses_tls() const;
  // "address:port" of the configured server.
  QString server_key() const;
  // The token to send to the configured server over this kind of stream:
  // the official server's only over TLS, the others' only to themselves.
  QString token_for_server(bool tls) const;
  // Stores the token a server handed out (not saved here).
  void store_server_token(bool tls, const QString& token);
  void set_server(const QString& address, int port);  // saves
  void save_settings();
  void load_settings();
  void apply_all();  // notifies

  // The window the display operations act on (none in tests by default).
  void set_display(DisplayControl* display) { _display = display; }
  void set_time_scale(TimeScale* clock) { _clock = clock; }
  const KeyBindings& key_bindings() const { return _keys; }

  // Global keys, for key presses and releases that no widget consumed;
  // true when the event was consumed.
  bool handle_global_key(const QKeyEvent& event, bool pressed);
  // The held keys (the speed-up key), from every key event whatever took
  // it; never consumes.
  void track_held_key(const QKeyEvent& event, bool pressed);

  // Pure rules, public for their tests.
  static double round_zoom(double value);
  static QString safe_profile_name(const QString& name);
  static int clamp_avatar(int avatar);
  // Longest player name, in characters, as the profile rules allow.
  static constexpr int MAX_NAME_CHARS = 16;
  // A name cut to MAX_NAME_CHARS characters (never inside a surrogate
  // pair), so a huge name in the file or on the command line costs nothing.
  static QString bounded_name(const QString& name);
  // Copies kept of damaged files: SAVE_PATH + ".bad", ".bad.1", ...
  static constexpr int MAX_BAD_COPIES = 5;
  // The path of copy n (0: ".bad").
  QString bad_copy_path(int n) const;
  static bool bus_muted(double volume);
  static double bus_gain_db(double volume);
  // The window rect for a wanted zoom within a usable area: what applying
  // a zoom sets last, once the canvas is scaled.
  static QRect window_rect_for(double zoom, const QRect& usable);
  double canvas_factor() const;

  // How the last load went: "missing", "ok", "damaged" (some values fell
  // back) or "unreadable" (defaults used). A damaged or unreadable file was
  // copied to the first free of ".bad", ".bad.1", ... before anything was
  // saved over it (a file too large to read is moved there instead).
  QString load_status() const { return _load_status; }
  // True when the file is never written in this run: it is not a regular
  // file (a FIFO, a device), or a link to something that is not settings.
  bool save_blocked() const { return _save_blocked; }

 signals:
  void settings_changed();
  // A bus volume was stored and is to be applied: the audio service sets the
  // bus's gain (bus_gain_db) or mutes it (bus_muted).
  void bus_volume_changed(const QString& bus, double volume);
  void language_switched(const QString& lang);

 private:
  void _apply_language(const QString& lang);
  void _apply_volumes();
  void _apply_display();
  void _apply_keys();
  void _apply_zoom(bool may_resize);
  // move: rename the file instead of copying it.
  void _keep_bad_copy(bool move);

  CommandLine _flags;
  QString _data_dir;
  KeyBindings _keys;
  DisplayControl* _display = nullptr;
  TimeScale* _clock = nullptr;
  QString _load_status = "missing";
  bool _bad_copy_pending = false;
  bool _save_blocked = false;
};

}  // namespace quorne
