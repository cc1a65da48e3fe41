/*
 * Holds the player's settings in memory, reads them from one file per profile and pushes them to
 * the display, clock, keys, audio and language. start() sets the default keys, loads the file and
 * lays the command-line flags on top; apply_all() is the separate step that makes the values take
 * effect. Setters such as set_volume() correct the value, put it to use and rewrite the whole
 * file. A file with bad values is copied aside at load, before a save can replace it. In verifier
 * mode nothing is written and the display is left alone.
 */
#include "services/settings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QKeyEvent>

#include "core/json_number.h"
#include "core/json_read.h"
#include "core/loc.h"
#include "services/bounded_file.h"
#include "services/cached_cosmetics.h"
#include "services/config_file.h"
#include "services/lobby.h"
#include "services/services.h"
#include "services/time_scale.h"

namespace quorne {

using nlohmann::json;

namespace {

// Flushed at each line, so that messages show at once even when stdout is a pipe or a file.
void settings_log_line(const QString& text) {
  std::printf("[Settings] %s\n", text.toUtf8().constData());
  std::fflush(stdout);
}

bool is_lang(const QString& lang) {
  for (auto l : Loc::LANGS)
    if (lang.toStdString() == l) return true;
  return false;
}

// Reads one stored value into a field. A key that is absent keeps the field;
// a value of the wrong kind keeps it too and counts as a fallback, so that
// the file is kept aside before it is written over.
class FieldReader {
 public:
  FieldReader(const ConfigFile& cfg) : _cfg(cfg) {}
  int fallbacks() const { return int(_names.size()); }
  // "section.key" of every value that fell back.
  const std::vector<std::string>& names() const { return _names; }

  std::optional<json> raw(const char* section, const char* key) { return _cfg.value(section, key); }

  // Takes numbers and numeric strings. A value out of range is clamped without counting as a
  // fallback: with bounds 0.7 and 1.3, both 5 and "5" give 1.3. A number that reads as NaN falls
  // through to the last branch.
  void real(const char* section, const char* key, double& field, double lo, double hi) {
    auto v = raw(section, key);
    if (!v) return;
    if (v->is_number() && !std::isnan(JsonRead::as_real(*v, std::nan("")))) {
      field = std::clamp(JsonRead::as_real(*v), lo, hi);
    } else if (v->is_string()) {
      bool ok = false;
      double d = QString::fromStdString(JsonRead::as_text(*v)).toDouble(&ok);
      if (ok && std::isfinite(d)) field = std::clamp(d, lo, hi);
      else fallback(section, key);
    } else {
      fallback(section, key);
    }
  }

  // Integers count too: 0 is false, any other is true. A real number such as 1.0 is a fallback.
  void boolean(const char* section, const char* key, bool& field) {
    auto v = raw(section, key);
    if (!v) return;
    if (v->is_boolean()) field = JsonRead::as_boolean(*v);
    else if (v->is_number_integer()) field = JsonRead::as_int64(*v) != 0;
    else fallback(section, key);
  }

  // No range is applied here; the caller does it, as load_settings() does for ai_difficulty and
  // the key codes.
  void integer(const char* section, const char* key, int& field) {
    auto v = raw(section, key);
    if (!v) return;
    if (auto n = JsonNumber::to_int(*v)) field = *n;
    else fallback(section, key);
  }

  // With convert set, a number or a boolean is taken as its JSON text, so a stored 3 becomes "3"
  // instead of a fallback.
  void text(const char* section, const char* key, QString& field, bool convert = false) {
    auto v = raw(section, key);
    if (!v) return;
    if (v->is_string()) field = QString::fromStdString(JsonRead::as_text(*v));
    else if (convert && (v->is_number() || v->is_boolean())) field = QString::fromStdString(v->dump());
    else fallback(section, key);
  }

  // Unlike the scalar readers, a value of the wrong kind empties the field. In an array only the
  // bad entries are dropped: [1, {}, 3] gives 1 and 3, and one fallback.
  void int_list(const char* section, const char* key, std::vector<int>& field) {
    auto v = raw(section, key);
    if (!v) return;
    if (!v->is_array()) {
      fallback(section, key);
      field.clear();
      return;
    }
    field.clear();
    for (const auto& e : *v) {
      if (auto n = JsonNumber::to_int(e)) field.push_back(*n);
      else fallback(section, key);
    }
  }

  // The wrong kind gives an empty object rather than the old value, so the caller can go through
  // the items without checking the type.
  void dictionary(const char* section, const char* key, json& field) {
    auto v = raw(section, key);
    if (!v) return;
    if (v->is_object()) field = *v;
    else {
      fallback(section, key);
      field = json::object();
    }
  }

 private:
  void fallback(const char* section, const char* key) {
    _names.push_back(std::string(section) + "." + key);
  }

  // Borrowed: the ConfigFile must outlive the reader.
  const ConfigFile& _cfg;
  std::vector<std::string> _names;
};

// The names of the bad values for the log line, the first few only.
QString listed(const std::vector<std::string>& names) {
  constexpr size_t SHOWN = 12;
  QStringList out;
  for (size_t i = 0; i < names.size() && i < SHOWN; ++i) out << QString::fromStdString(names[i]);
  // With 15 bad values the line shows twelve names, then "... (+3)".
  if (names.size() > SHOWN) out << QString("... (+%1)").arg(names.size() - SHOWN);
  return out.join(", ");
}

// toStdString() gives UTF-8, the encoding the JSON library expects.
json to_json(const QString& s) { return json(s.toStdString()); }

}  // namespace

// Touches no file: it sets defaults, copies flags and works out the path. That leaves the owner
// room to set the clock and the official server before start() reads the file.
Settings::Settings(const CommandLine& flags, const QString& data_dir, QObject* parent)
    : QObject(parent), _flags(flags), _data_dir(data_dir) {
  for (const char* bus : BUS_NAMES) volumes[bus] = QString(bus) == "Music" ? 0.6 : 0.8;
  // First pass over the flags.
  autoplay = flags.autoplay;
  auto_accept = flags.auto_accept;
  auto_create = flags.auto_create;
  auto_join_list = flags.auto_join_list;
  auto_host = flags.auto_host;
  auto_ai = flags.auto_ai;
  quit_after_game = flags.quit_after_game;
  auto_rematch = flags.auto_rematch;
  watch_replay = flags.watch_replay;
  spectate_name = flags.spectate;
  // A profile named "a:b" gets settings_a_b.cfg; without the profile flag the file is
  // settings.cfg.
  QString file = flags.profile_given ? "settings_" + safe_profile_name(flags.profile) + ".cfg"
                                     : QString("settings.cfg");
  SAVE_PATH = QDir(data_dir).filePath(file);
}

Settings::~Settings() = default;

void Settings::start() {
  // The buses "Music" and "SFX" are made by the audio service, which
  // listens to bus_volume_changed; here every action gets its default key.
  _keys.reset();
  // Must come before the load, which uses these codes for the keys absent from the file.
  for (const auto& r : REBINDABLE) keybinds[r.action] = r.default_code;
  load_settings();
  // The flags come after the load so that they win over the file. They go into the same fields, so
  // the next save also writes them to disk.
  if (_flags.name_given) player_name = bounded_name(_flags.name);
  if (_flags.server_given) server_address = _flags.server;
  if (_flags.port_given) server_port = _flags.port;
}

// ---- file ------------------------------------------------------------------

void Settings::load_settings() {
  ConfigFile cfg;
  ConfigFile::Status status = cfg.load(SAVE_PATH);
  // Needed further down: an unreadable plain file is copied aside and may be replaced later, while
  // one reached through a link is left alone and saving is blocked.
  const bool link = QFileInfo(SAVE_PATH).isSymLink();
  if (status == ConfigFile::Status::missing) {
    _load_status = "missing";
    return;
  }
  if (status == ConfigFile::Status::not_regular) {
    // A FIFO, a device or a directory: never read (a FIFO would block the
    // start), never written over.
    _load_status = "unreadable";
    // From here on save_settings() returns early, so changes last for this run only.
    _save_blocked = true;
    settings_log_line(QString("pas un fichier ordinaire, réglages par défaut non enregistrés : %1")
                 .arg(SAVE_PATH));
    return;
  }
  if (status == ConfigFile::Status::unreadable || status == ConfigFile::Status::too_large) {
    _load_status = "unreadable";
    if (link) {
      // The player pointed the file somewhere; what is there is not
      // settings, so it is left as it is.
      _save_blocked = true;
      settings_log_line(QString("le lien %1 mène à un fichier qui n'est pas un fichier de réglages : "
                       "réglages par défaut, non enregistrés")
                   .arg(SAVE_PATH));
      return;
    }
    settings_log_line(QString(status == ConfigFile::Status::too_large
                         ? "fichier trop grand (plus de %1 octets), réglages par défaut : %2"
                         : "fichier illisible, réglages par défaut : %2")
                 .arg(ConfigFile::MAX_FILE_BYTES)
                 .arg(SAVE_PATH));
    _keep_bad_copy(status == ConfigFile::Status::too_large);
    return;
  }
  FieldReader r(cfg);
  for (const char* bus : BUS_NAMES) r.real("audio", bus, volumes[bus], 0.0, 1.0);
  r.boolean("display", "fullscreen", fullscreen);
  r.boolean("display", "vsync", vsync);
  r.boolean("display", "show_fps", show_fps);
  r.real("display", "ui_zoom", ui_zoom, 0.7, 1.3);
  r.integer("game", "ai_difficulty", ai_difficulty);
  ai_difficulty = std::clamp(ai_difficulty, 0, 4);
  r.text("game", "hand_sort", hand_sort, true);
  r.boolean("game", "auto_end_turn", auto_end_turn);
  r.boolean("game", "confirm_end_turn", confirm_end_turn);
  r.boolean("game", "welcome_done", welcome_done);
  // A stored language counts only when the player chose it: "en" without language_chosen gives
  // "fr". A missing file returned earlier, so there the field keeps its own default and
  // apply_all() settles it.
  language_chosen = false;
  r.boolean("game", "language_chosen", language_chosen);
  QString stored_language = language;
  r.text("game", "language", stored_language);
  language = language_chosen ? stored_language : QString("fr");
  r.real("game", "anim_speed", anim_speed, 0.5, 3.0);
  for (const auto& k : REBINDABLE) {
    // A stored code of 0 or less gives the default key, without marking the file as damaged.
    int code = keybinds[k.action];
    r.integer("keys", k.action, code);
    keybinds[k.action] = code > 0 ? code : k.default_code;
  }
  r.text("profile", "name", player_name);
  player_name = bounded_name(player_name);
  r.integer("profile", "avatar", avatar);
  r.text("profile", "token", account_token);
  r.integer("profile", "ai_wins", local_ai_wins);
  r.integer("profile", "ai_losses", local_ai_losses);
  r.int_list("profile", "ai_beaten", ai_beaten);
  r.integer("profile", "inferno_best", inferno_best);
  r.text("profile", "last_seen_patch", last_seen_patch);
  r.dictionary("profile", "cosmetics", cosmetics_cache);
  // Wrong types first, so that the log names them; then the bounds.
  std::vector<std::string> bad_cosmetics = CachedCosmetics::drop_bad_fields(cosmetics_cache);
  // The full path makes these names read like the "section.key" names of the reader in the log
  // line below.
  for (std::string& path : bad_cosmetics) path = "profile.cosmetics." + path;
  cosmetics_cache = CachedCosmetics::bounded(cosmetics_cache);
  r.text("online", "address", server_address);
  r.integer("online", "port", server_port);
  // Read through a local object, because the map must end up with at most MAX_SERVER_TOKENS
  // entries. Empty tokens and keys over 300 bytes are passed over; they take no place in the table
  // and do not count as damage.
  json tokens = json::object();
  r.dictionary("online", "server_tokens", tokens);
  server_tokens.clear();
  for (const auto& [key, value] : tokens.items()) {
    if (int(server_tokens.size()) >= MAX_SERVER_TOKENS) break;
    const std::string t = JsonRead::as_text(value);
    if (!t.empty() && key.size() <= 300)
      server_tokens[QString::fromStdString(key)] = QString::fromStdString(t).left(MAX_TOKEN_CHARS);
  }
  // An absent flag means not moved yet. save_settings() writes it as true every time, so a player
  // who picks localhost afterwards keeps it at the next start.
  bool migrated = false;
  r.boolean("online", "migrated_official", migrated);
  // Files of older versions pointed at a local server; they move to the
  // official one, once.
  QString a = server_address.trimmed();
  if (!migrated && (a.isEmpty() || a == "127.0.0.1" || a == "localhost")) {
    server_address = OFFICIAL_SERVER;
    server_port = OFFICIAL_PORT;
  }
  // Damage can come from the file's own parsing, from fields of the wrong kind or from the
  // cosmetics. The values that did read well stay in use; only the bad ones fall back.
  bool damaged = status == ConfigFile::Status::damaged || r.fallbacks() > 0 || !bad_cosmetics.empty();
  _load_status = damaged ? "damaged" : "ok";
  if (damaged) {
    std::vector<std::string> names = cfg.skipped_names();
    names.insert(names.end(), r.names().begin(), r.names().end());
    names.insert(names.end(), bad_cosmetics.begin(), bad_cosmetics.end());
    settings_log_line(QString("%1 valeur(s) illisible(s) remplacée(s) par défaut dans %2 : %3")
                 .arg(names.size())
                 .arg(SAVE_PATH)
                 .arg(listed(names)));
    _keep_bad_copy(false);
  }
}

// Counts a surrogate pair as one character, so the cut never splits one. With a limit of 2, a name
// made of "a", an emoji and "b" keeps "a" and the emoji, three UTF-16 units. The early return
// holds because a text never has more characters than units.
QString Settings::bounded_name(const QString& name) {
  if (name.size() <= MAX_NAME_CHARS) return name;
  QString out;
  int chars = 0;
  for (qsizetype i = 0; i < name.size() && chars < MAX_NAME_CHARS; ++i, ++chars) {
    out += name[i];
    if (name[i].isHighSurrogate() && i + 1 < name.size() && name[i + 1].isLowSurrogate())
      out += name[++i];
  }
  return out;
}

// 0 gives ".bad", 1 gives ".bad.1", 2 gives ".bad.2".
QString Settings::bad_copy_path(int n) const {
  return SAVE_PATH + ".bad" + (n == 0 ? QString() : QString(".%1").arg(n));
}

void Settings::_keep_bad_copy(bool move) {
  if (verifier_mode()) return;  // a verifier run writes nothing
  // The earliest copies are kept: the first holds the file as it was before
  // the game first rewrote it. A copy that is already there is not made
  // twice (a start that does not save reads the same damaged file again).
  QByteArray current = move ? QByteArray() : BoundedFile::read(SAVE_PATH, ConfigFile::MAX_FILE_BYTES).bytes;
  QString bad;
  // Stops at the first free place. A copy that exists but cannot be read is neither missing nor
  // equal, so its place counts as taken.
  for (int n = 0; n < MAX_BAD_COPIES && bad.isEmpty(); ++n) {
    QString candidate = bad_copy_path(n);
    BoundedFile::Read old = BoundedFile::read(candidate, ConfigFile::MAX_FILE_BYTES);
    if (old.status == BoundedFile::Status::missing) {
      bad = candidate;
    } else if (!move && old.status == BoundedFile::Status::ok && old.bytes == current) {
      settings_log_line(QString("copie du fichier d'origine déjà gardée dans %1").arg(candidate));
      return;
    }
  }
  if (bad.isEmpty()) {  // every place is taken: the newest copy gives way
    bad = bad_copy_path(MAX_BAD_COPIES - 1);
    // Neither QFile::rename() nor QFile::copy() replaces an existing file, so the old copy has to
    // go first.
    QFile::remove(bad);
  }
  // Too large a file is moved aside rather than copied.
  bool kept = move ? QFile::rename(SAVE_PATH, bad) : QFile::copy(SAVE_PATH, bad);
  if (kept) {
    // The settings hold the account token and the server tokens, so the copy is for its owner
    // alone.
    QFile::setPermissions(bad, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    settings_log_line(QString("copie du fichier d'origine gardée dans %1").arg(bad));
  } else {
    settings_log_line(QString("impossible de garder une copie dans %1").arg(bad));
  }
}

// Builds the file from a fresh ConfigFile, not from the one that was loaded, so a key that is not
// set below does not survive a save. A new setting needs its line both here and in
// load_settings(), under the same section and key.
void Settings::save_settings() {
  if (verifier_mode()) return;
  if (_save_blocked) return;  // logged once, at load
  ConfigFile cfg;
  for (const char* bus : BUS_NAMES) cfg.set_value("audio", bus, volumes[bus]);
  cfg.set_value("display", "fullscreen", fullscreen);
  cfg.set_value("display", "vsync", vsync);
  cfg.set_value("display", "show_fps", show_fps);
  cfg.set_value("display", "ui_zoom", ui_zoom);
  cfg.set_value("game", "ai_difficulty", ai_difficulty);
  cfg.set_value("game", "hand_sort", to_json(hand_sort));
  cfg.set_value("game", "auto_end_turn", auto_end_turn);
  cfg.set_value("game", "confirm_end_turn", confirm_end_turn);
  cfg.set_value("game", "welcome_done", welcome_done);
  cfg.set_value("game", "language", to_json(language));
  cfg.set_value("game", "language_chosen", language_chosen);
  cfg.set_value("game", "anim_speed", anim_speed);
  for (const auto& k : REBINDABLE) cfg.set_value("keys", k.action, keybinds[k.action]);
  cfg.set_value("profile", "name", to_json(player_name));
  cfg.set_value("profile", "avatar", avatar);
  cfg.set_value("profile", "token", to_json(account_token));
  cfg.set_value("profile", "ai_wins", local_ai_wins);
  cfg.set_value("profile", "ai_losses", local_ai_losses);
  cfg.set_value("profile", "ai_beaten", ai_beaten);
  cfg.set_value("profile", "inferno_best", inferno_best);
  cfg.set_value("profile", "last_seen_patch", to_json(last_seen_patch));
  // Bounded at load and again here, so the file keeps the limits whatever changed the cache during
  // the run.
  cfg.set_value("profile", "cosmetics", CachedCosmetics::bounded(cosmetics_cache));
  cfg.set_value("online", "address", to_json(server_address));
  cfg.set_value("online", "port", server_port);
  json tokens = json::object();
  for (const auto& [key, token] : server_tokens) tokens[key.toStdString()] = token.toStdString();
  cfg.set_value("online", "server_tokens", tokens);
  cfg.set_value("online", "migrated_official", true);
  QDir().mkpath(_data_dir);
  // A failed write is not fatal: the values stay in memory for the run.
  if (!cfg.save(SAVE_PATH)) settings_log_line(QString("écriture impossible : %1").arg(SAVE_PATH));
}

// ---- operations --------------------------------------------------------------

void Settings::set_volume(const QString& bus_name, double value) {
  // Without this check, the lookups below would add an entry for an unknown bus.
  if (!volumes.count(bus_name)) return;
  // 2.0 becomes 1.0. NaN or infinity keeps the old volume, which is still sent out and saved.
  volumes[bus_name] = std::isfinite(value) ? std::clamp(value, 0.0, 1.0) : volumes[bus_name];
  emit bus_volume_changed(bus_name, volumes[bus_name]);
  save_settings();
  emit settings_changed();
}

void Settings::set_fullscreen(bool value) {
  fullscreen = value;
  _apply_display();
  // The canvas factor and the window size both depend on fullscreen, so the zoom is worked out
  // again, one frame after the switch. The callback holds this object's pointer and must run while
  // the settings are alive.
  if (_display && !verifier_mode()) _display->after_frame([this] { _apply_zoom(true); });
  save_settings();
  emit settings_changed();
}

void Settings::set_vsync(bool value) {
  vsync = value;
  _apply_display();
  save_settings();
}

void Settings::set_ui_zoom(double value) {
  ui_zoom = round_zoom(value);
  _apply_zoom(true);
  save_settings();
}

void Settings::set_anim_speed(double value) {
  // The same bounds as at load. A value that is not finite goes back to normal speed instead of
  // keeping the old one.
  anim_speed = std::isfinite(value) ? std::clamp(value, 0.5, 3.0) : 1.0;
  if (_clock) _clock->set_anim_speed(anim_speed);
  save_settings();
}

void Settings::set_language(const QString& lang) {
  // An unknown code becomes "fr" here, whereas apply_all() turns an unknown stored one into "en".
  language = is_lang(lang) ? lang : QString("fr");
  // Without this mark the next load would ignore the saved language.
  language_chosen = true;
  _apply_language(language);
  save_settings();
}

void Settings::set_auto_end_turn(bool on) {
  auto_end_turn = on;
  save_settings();
}

void Settings::set_confirm_end_turn(bool on) {
  confirm_end_turn = on;
  save_settings();
}

void Settings::set_hand_sort(const QString& mode) {
  bool known = std::any_of(HAND_SORTS.begin(), HAND_SORTS.end(),
                           [&](const char* m) { return mode == QLatin1String(m); });
  hand_sort = known ? mode : QString("manual");
  save_settings();
}

void Settings::set_difficulty(int value) {
  ai_difficulty = value;
  save_settings();
}

void Settings::mark_ai_beaten(int level) {
  // Levels 0 to 3 enter the list, although ai_difficulty itself goes up to 4. A level already
  // listed returns below without rewriting the file.
  if (level < 0 || level > 3) return;
  if (std::find(ai_beaten.begin(), ai_beaten.end(), level) != ai_beaten.end()) return;
  ai_beaten.push_back(level);
  save_settings();
}

void Settings::set_inferno_best(int score) {
  // An equal or lower score changes nothing and writes nothing.
  if (score <= inferno_best) return;
  inferno_best = score;
  save_settings();
}

// The local list answers first, then the lobby profile: level 2 counts as beaten when its stats
// hold "ai_beaten_2" above 0.
bool Settings::has_beaten(int level) const {
  if (std::find(ai_beaten.begin(), ai_beaten.end(), level) != ai_beaten.end()) return true;
  // started() is asked first because the accessor aborts without a registry. The lobby can still
  // be null while the services are starting or stopping.
  const Lobby* lobby = Services::started() ? Services::lobby() : nullptr;
  if (!lobby || !lobby->profile.is_object()) return false;
  const json& stats = JsonRead::member(lobby->profile, "stats");
  return JsonRead::int64(stats, ("ai_beaten_" + std::to_string(level)).c_str(), 0) > 0;
}

void Settings::set_keybind(const std::string& action, int keycode) {
  // Code 0 is "no key could be told" (an event without scan code or known
  // Qt key): binding it would leave the action on no key at all.
  if (!KeyBindings::is_rebindable(action) || keycode <= 0) return;
  // keybinds is what gets saved, _keys is what matches events and gives the labels, so both change
  // together.
  keybinds[action] = KeyBindings::normalise(keycode);
  _keys.bind(action, keycode);
  save_settings();
  emit settings_changed();
}

void Settings::reset_keybinds() {
  for (const auto& r : REBINDABLE) keybinds[r.action] = r.default_code;
  _apply_keys();
  save_settings();
  emit settings_changed();
}

// Reads the binding in effect, not the saved code: after a load, the two agree once apply_all()
// has run.
QString Settings::key_label(const std::string& action) const {
  return KeyBindings::label_of(_keys.code(action));
}

void Settings::set_profile(const QString& new_name, int new_avatar) {
  // Trimmed before it is bounded, so spaces around the name do not use up its length.
  player_name = bounded_name(new_name.trimmed());
  avatar = clamp_avatar(new_avatar);
  save_settings();
  emit settings_changed();
}

OfficialServer OfficialServer::built_in() {
  return {Settings::OFFICIAL_SERVER, Settings::OFFICIAL_PORT, Settings::OFFICIAL_TLS_PORT, Settings::OFFICIAL_TLS_NAME, {}};
}

// Address and port must match the official server exactly as text; the same host spelled another
// way counts as another server, without TLS.
bool Settings::uses_tls() const {
  return server_address == official.address && server_port == official.port && !_flags.no_tls;
}

QString Settings::server_key() const { return server_address + ":" + QString::number(server_port); }

// Over TLS there is one account token. Otherwise tokens are kept by "address:port", so a token
// received from one server is not offered to another, even on the same host.
QString Settings::token_for_server(bool tls) const {
  if (tls) return account_token;
  auto it = server_tokens.find(server_key());
  return it == server_tokens.end() ? QString() : it->second;
}

// Changes memory only; the token reaches the disk at the next save_settings().
void Settings::store_server_token(bool tls, const QString& token) {
  QString t = token.left(MAX_TOKEN_CHARS);
  if (tls) {
    account_token = t;
    return;
  }
  // A full table forgets the servers in key order rather than growing.
  if (!server_tokens.count(server_key()))
    while (int(server_tokens.size()) >= MAX_SERVER_TOKENS) server_tokens.erase(server_tokens.begin());
  server_tokens[server_key()] = t;
}

void Settings::set_server(const QString& address, int port) {
  // The address is part of server_key() and is compared in uses_tls(), so a stray space would make
  // it look like another server.
  server_address = address.trimmed();
  server_port = port;
  save_settings();
}

// ---- applying ----------------------------------------------------------------

void Settings::apply_all() {
  // The flag goes through the same checks as a stored language. The result is put back into the
  // field, so the rest of the run sees a code that Loc knows when the flag or the file held an
  // unknown one.
  if (_flags.lang_given) language = _flags.lang;
  QString lang = language;
  if (verifier_mode()) lang = "fr";
  else if (lang.isEmpty()) lang = QString::fromStdString(Loc::system_language());
  else if (!is_lang(lang)) lang = "en";
  language = lang;
  _apply_language(lang);
  // The overlay layers are children of the root canvas, so the zoom below
  // applies to them as well.
  if (_display && !verifier_mode())
    _display->after_frame([this] { _apply_zoom(std::abs(ui_zoom - 1.0) > 1e-9); });
  _apply_volumes();
  _apply_display();
  _apply_keys();
  if (_clock) _clock->set_anim_speed(anim_speed);
  emit settings_changed();
}

void Settings::_apply_language(const QString& lang) {
  // Set before the signal, so that listeners already get texts in the new language.
  Loc::set_language(lang.toStdString());
  emit language_switched(lang);
}

void Settings::_apply_volumes() {
  // Sent even when nothing changed: this is how the audio service gets its first levels after a
  // load.
  for (const char* bus : BUS_NAMES) emit bus_volume_changed(bus, volumes[bus]);
}

void Settings::_apply_display() {
  if (!_display || verifier_mode()) return;
  if (fullscreen) _display->set_fullscreen(true);
  else if (_display->is_fullscreen()) _display->set_fullscreen(false);
  _display->set_vsync(vsync);
}

void Settings::_apply_keys() {
  for (const auto& r : REBINDABLE) _keys.bind(r.action, keybinds[r.action]);
}

// In fullscreen the canvas can only shrink: a zoom of 0.8 gives 0.8, a zoom of 1.2 gives 1. In a
// window the factor stays 1, because there the window itself is resized.
double Settings::canvas_factor() const { return fullscreen ? std::min(ui_zoom, 1.0) : 1.0; }

void Settings::_apply_zoom(bool may_resize) {
  if (!_display || verifier_mode() || !_display->has_display()) return;
  double f = canvas_factor();
  // The offset centres the scaled canvas: with a factor of 0.8, a tenth of the width stays free on
  // each side.
  _display->set_canvas_transform(f, QPointF(BASE_WIDTH * (1 - f) / 2, BASE_HEIGHT * (1 - f) / 2));
  _display->set_outside_colour(OUTSIDE_COLOUR);
  // The canvas is done by now; the rest resizes the window, which must not happen in fullscreen,
  // in a window that is not a plain one, or against a resolution given by flag.
  if (!may_resize || fullscreen || !_display->is_plain_window() || _flags.resolution_given) return;
  _display->set_window_geometry(window_rect_for(ui_zoom, _display->usable_area()));
}

QRect Settings::window_rect_for(double zoom, const QRect& usable) {
  double want_w = BASE_WIDTH * zoom, want_h = BASE_HEIGHT * zoom;
  // One factor for both sides keeps the proportions, and it never enlarges. If 2000 x 1000 is
  // wanted on a usable area of 1000 x 1000, k is 0.48, the window is 960 x 480 and it sits 20 in
  // and 260 down from the area's corner.
  double k = std::min({1.0, usable.width() * 0.96 / want_w, usable.height() * 0.92 / want_h});
  int w = static_cast<int>(std::lround(want_w * k));
  int h = static_cast<int>(std::lround(want_h * k));
  return QRect(usable.x() + (usable.width() - w) / 2, usable.y() + (usable.height() - h) / 2, w, h);
}

bool Settings::handle_global_key(const QKeyEvent& event, bool pressed) {
  // Holding the key down would otherwise flip fullscreen back and forth.
  if (event.isAutoRepeat()) return false;
  if (pressed && _keys.matches("toggle_fullscreen", event)) {
    set_fullscreen(!fullscreen);
    return true;
  }
  // The speed-up key is noted but not consumed: false lets the event go on to other handlers.
  track_held_key(event, pressed);
  return false;
}

void Settings::track_held_key(const QKeyEvent& event, bool pressed) {
  if (event.isAutoRepeat() || !_clock) return;
  // Both press and release must arrive here; a missed release would leave the speed-up on.
  if (_keys.matches("fast_anim", event)) _clock->set_speed_up_held(pressed);
}

// ---- pure rules --------------------------------------------------------------

double Settings::round_zoom(double value) {
  if (!std::isfinite(value)) return 1.0;
  // Snaps to steps of 0.05, then clamps: 1.27 gives 1.25 and 2.0 gives 1.3.
  double r = std::round(value / 0.05) * 0.05;
  r = std::clamp(r, 0.7, 1.3);
  return std::round(r * 100.0) / 100.0;  // 0.9500000001 stored as 0.95
}

QString Settings::safe_profile_name(const QString& name) {
  QString out = name.trimmed();
  // Path separators and characters that Windows refuses in file names become "_", so the name
  // stays a single file name in the data directory.
  for (QChar c : QStringLiteral(":/\\?*\"|%<>")) out.replace(c, '_');
  return out;
}

int Settings::clamp_avatar(int a) {
  // A listed avatar passes as it is, even outside 1 to 8. Any other number goes to the nearer
  // bound, so an unlisted 0 gives 1.
  if (std::find(BASE_AVATARS.begin(), BASE_AVATARS.end(), a) != BASE_AVATARS.end()) return a;
  return std::clamp(a, 1, 8);
}

bool Settings::bus_muted(double volume) { return volume <= 0.001; }

double Settings::bus_gain_db(double volume) { return 20.0 * std::log10(std::max(volume, 0.0001)); }

}  // namespace quorne
