/*
 * Runs the client's session with the lobby server and answers questions about gold, season and
 * look from the profile or its cached part. connect_to_server opens the link, _on_up greets, and
 * only a complete welcome sets online; _on_lost and _on_error then decide whether to retry, wait
 * or stop. The flags _connecting, _hello_sent and online mark the successive phases, and each
 * handler updates them before it emits, so listeners read the new state. The single-shot timer
 * leads back to connect_to_server.
 */
#include "services/lobby.h"

#include <chrono>
#include <cstdio>

#include <QDateTime>
#include <QSslCertificate>
#include <qcoro/qcorosignal.h>

#include "core/cosmetics.h"
#include "core/json_number.h"
#include "core/json_read.h"
#include "core/loc.h"
#include "protocol/message_reader.h"
#include "services/cached_cosmetics.h"
#include "services/lobby_connection.h"
#include "services/loc_text.h"
#include "services/services.h"
#include "services/settings.h"
#include "services/updater.h"
#include "services/ui_theme.h"
#include "ui/notices.h"
#include "ui/reward_fx.h"

namespace quorne {

using nlohmann::json;
using protocol::MessageReader;

namespace {

// Returns an object whatever the settings hold, so callers can use find and contains without
// checking the type. The reference points into the settings: _take_profile replaces what it refers
// to.
const json& profile_cache() {
  static const json empty = json::object();
  const json& c = Services::settings()->cosmetics_cache;
  return c.is_object() ? c : empty;
}

// A text of the cache, or of its "equipped" record, else the fallback: a
// field of another type is a fault of the file or the server, not a look.
std::string text_or(const json& obj, const char* key, const std::string& fallback) {
  return JsonRead::text(obj, key, fallback);
}

void lobby_log_line(const QString& text) {
  std::printf("[Lobby] %s\n", text.toUtf8().constData());
  std::fflush(stdout);
}

QString lobby_qtext(MessageReader& r, const char* key, const std::string& fallback = {}) {
  return QString::fromStdString(r.text(key, fallback));
}

}  // namespace

Lobby::Lobby(QObject* parent) : QObject(parent), fx(new RewardFx), notices(new Notices), _connection(new LobbyConnection(this)) {
  fx->set_player_avatar([] { return Services::settings()->avatar; });
  // Whether a match is running is the app's to tell (GameApp wires it to
  // the current screen); until then none is.
  _reconnect.setSingleShot(true);
  // Qt's default coarse timers may drift by about 5 percent of the interval.
  _reconnect.setTimerType(Qt::PreciseTimer);
  connect(&_reconnect, &QTimer::timeout, this, &Lobby::connect_to_server);
  connect(_connection, &LobbyConnection::up, this, &Lobby::_on_up);
  connect(_connection, &LobbyConnection::lost, this, &Lobby::_on_lost);
  connect(_connection, &LobbyConnection::message_received, this, &Lobby::_dispatch);
  // An address that cannot be resolved plans no retry here. Ending the first attempt still lets
  // the automatic match against the computer start.
  connect(_connection, &LobbyConnection::unresolved, this, [this] {
    _connecting = false;
    last_error = loc_text("Adresse du serveur introuvable.");
    emit connection_changed(false);
    _first_attempt_over();
  });
  connect(_connection, &LobbyConnection::cannot_begin, this, [this] {
    _connecting = false;
    last_error = loc_text("Connexion impossible.");
    emit connection_changed(false);
    _first_attempt_over();
  });
  _watch_answers();
  Settings* s = Services::settings();
  // Loaded before any connection is opened, because the welcome sends the queued results.
  _load_results();
  if (!s->player_name.isEmpty() && !Services::updater()->restarting && !s->verifier_mode()) connect_to_server();
}

Lobby::~Lobby() {
  _connection->close();
  // Still outside any scene (no window was made): it is ours to delete.
  if (fx && !fx->scene() && !fx->parentItem()) delete fx.data();
  // An item in a scene or under a parent item belongs to it, and deleting it here as well would
  // free it twice. One already destroyed reads as null through its QPointer.
  if (notices && !notices->scene() && !notices->parentItem()) delete notices.data();
}

bool Lobby::has_profile() const { return Services::settings()->player_name.trimmed().size() >= 3; }

QString Lobby::status_text() const {
  if (online) return loc_text("En ligne");
  return loc_text(_connecting ? "Connexion..." : "Hors ligne");
}

int Lobby::unread_count() const {
  int total = 0;
  if (!unread.is_object()) return 0;
  // An entry that does not read as an int adds nothing; counts of 2 and 3 give 5.
  for (const auto& [name, n] : unread.items()) total += JsonNumber::to_int(n).value_or(0);
  return total;
}

// ---- connection ----------------------------------------------------------------

void Lobby::connect_to_server() {
  // Closes the previous link and empties the room before anything is checked, so a call without a
  // usable name also ends up disconnected. It is silent because the new attempt announces itself
  // below.
  disconnect_from_server(false);
  Settings* s = Services::settings();
  if (!has_profile()) {
    last_error = loc_text("Choisissez d'abord un pseudo (Options > Profil).");
    _first_attempt_over();
    return;
  }
  LobbyConnection::Target target;
  target.address = s->server_address.trimmed();
  target.tls = s->uses_tls();
  // The server_port setting counts only without TLS; with TLS the official port replaces it.
  target.port = target.tls ? s->official.tls_port : s->server_port;
  target.tls_name = s->official.tls_name;
  if (target.tls && !s->official.extra_authority_pem.isEmpty())
    target.extra_authorities = QSslCertificate::fromData(s->official.extra_authority_pem, QSsl::Pem);
  _connecting = true;
  _hello_sent = false;
  // Sent with false although an attempt has begun: listeners refresh and status_text now reads
  // "Connexion...".
  emit connection_changed(false);
  _connection->open(target);
}

void Lobby::disconnect_from_server(bool notify) {
  const bool was_online = online;
  _connection->close();
  online = false;
  _connecting = false;
  _hello_sent = false;
  room = json::object();
  role.clear();
  // The room it waited for was asked of this connection: it will not come.
  _pending_invite.clear();
  // Raised only on a real change from online to offline, so repeated calls stay quiet. A planned
  // reconnection is left running; callers that want none stop the timer themselves.
  if (notify && was_online) emit connection_changed(false);
}

void Lobby::_schedule_reconnect(int ms) { _reconnect.start(ms); }

void Lobby::_on_up() {
  Settings* s = Services::settings();
  // From here until the welcome neither _connecting nor online is set; _hello_sent alone marks the
  // phase, and _on_lost relies on it.
  _connecting = false;
  _hello_sent = true;
  // The official server's token goes only over TLS; another server's only
  // to itself (Settings keeps one per server).
  send({{"t", "hello"},
        {"version", PROTOCOL_VERSION},
        {"game_version", Services::updater()->current_version().toStdString()},
        {"lang", s->language.toStdString()},
        {"token", s->token_for_server(_connection->uses_tls()).toStdString()},
        {"name", s->player_name.trimmed().toStdString()},
        {"avatar", s->avatar}});
}

void Lobby::_on_lost(bool timed_out) {
  const bool was_online = online;
  // A server that took the greeting but never answered counts as unreachable. With _hello_sent
  // set, a timeout therefore plans a retry after 6000 ms, while a plain close falls through to the
  // end of the method and plans one only during an announced restart.
  const bool was_connecting = _connecting || (timed_out && _hello_sent);
  online = false;
  _connecting = false;
  _hello_sent = false;
  Settings* s = Services::settings();
  if (was_online || was_connecting) {
    // An announced restart is expected: the wait is 1500 ms instead of 6000, no error text is set
    // and room_closed is not raised.
    if (_restarting) {
      _schedule_reconnect(RESTART_RECONNECT_MS);
      emit connection_changed(false);
      return;
    }
    last_error = QString::fromStdString(Loc::tf("Serveur injoignable (%s:%d).", {s->server_address.toStdString(),
                                                                                s->server_port}));
    emit connection_changed(false);
    if (!room.empty()) {
      // Emptied before the signal, so that listeners of room_closed already find no room.
      room = json::object();
      role.clear();
      emit room_closed(loc_text("Connexion au serveur perdue."));
    }
    _schedule_reconnect(RECONNECT_DELAY_MS);
    if (!was_online) _first_attempt_over();
    return;
  }
  // Closed after the greeting and before any welcome.
  if (_restarting) _schedule_reconnect(RESTART_RECONNECT_MS);
  _first_attempt_over();
}

void Lobby::_first_attempt_over() {
  if (!_first_attempt) return;
  // Cleared first so that this runs once, whichever failure comes first; a welcome clears it too.
  _first_attempt = false;
  run_auto_ai();
}

void Lobby::run_auto_ai() {
  Settings* s = Services::settings();
  if (s->auto_ai < 0) return;
  const int level = s->auto_ai;
  s->set_difficulty(level);
  // Cleared before the signal, so a listener that leads back here cannot start a second match. A
  // negative value means that no match is asked for.
  s->auto_ai = -1;  // once per run
  emit auto_ai_match(level);
}

void Lobby::update_profile() {
  Settings* s = Services::settings();
  if (online) {
    send({{"t", "set_profile"}, {"name", s->player_name.trimmed().toStdString()}, {"avatar", s->avatar}});
    return;
  }
  // Offline there is nothing to update on the server: the greeting of the new connection carries
  // the name and avatar.
  connect_to_server();
}

void Lobby::send(const json& msg) {
  // No queue: a message that cannot be sent now is dropped.
  _connection->send(msg);
}

void Lobby::toast(const QString& text, const QColor& color, double seconds) {
  if (text.isEmpty()) return;
  if (notices) notices->toast(text, color, seconds);
  emit toast_shown(text, color, seconds);
}

// ---- incoming --------------------------------------------------------------------

void Lobby::_take_profile(const json& p) {
  // The whole profile is kept in memory, but only the listed fields reach the settings, after
  // bounding, so that look, gold and season can be shown before the next welcome. A missing avatar
  // keeps the current one.
  Settings* s = Services::settings();
  profile = p;
  s->avatar = Settings::clamp_avatar(JsonRead::integer(p, "avatar", s->avatar));
  json c = json::object();
  for (const char* key : {"equipped", "unlocked", "stats", "border", "title", "champion", "gold", "season"})
    if (const json* v = JsonRead::field(p, key)) c[key] = *v;
  s->cosmetics_cache = CachedCosmetics::bounded(c);
  s->save_settings();
}

void Lobby::_on_welcome(const json& msg) {
  Settings* s = Services::settings();
  const json* p = JsonRead::object(msg, "profile");
  const json* token = JsonRead::field(msg, "token");
  // A welcome without its profile or token is not one: dropped, and the
  // attempt's time limit still runs.
  if (!p || !token || !token->is_string()) return;
  const QString token_text = QString::fromStdString(JsonRead::as_text(*token));
  _connection->settle();
  online = true;
  _connecting = false;
  last_error.clear();
  _restarting = false;
  _not_logged_in_a_row = 0;
  // Cleared directly instead of through _first_attempt_over: _run_automation starts the automatic
  // match itself, after the other steps.
  _first_attempt = false;
  s->store_server_token(_connection->uses_tls(), token_text);
  _take_profile(*p);
  emit connection_changed(true);
  emit profile_changed();
  if (!online) return;  // a listener closed the connection
  const QString screen = _screen_status ? _screen_status() : QString();
  // A match on screen outranks a room, and a room outranks plain "online".
  set_status(screen == "in_game" ? QString("in_game") : (!room.empty() ? QString("lobby") : QString("online")));
  lobby_log_line("connecté en tant que " + QString::fromStdString(JsonRead::text(profile, "name")));
  _send_queued_results();
  _run_automation();
}

void Lobby::_run_automation() {
  // Each welcome comes through here, so a reconnection repeats the steps below until
  // end_automation is called. Only run_auto_ai limits itself to once.
  if (_automation_over) return;
  Settings* s = Services::settings();
  if (!s->auto_host.isEmpty()) add_friend(s->auto_host);
  if (s->auto_create) _auto_create();
  if (s->auto_join_list) watch_rooms(true);
  if (s->watch_replay > 0) request_replay(s->watch_replay);
  if (!s->spectate_name.isEmpty()) add_friend(s->spectate_name);
  run_auto_ai();
}

void Lobby::_on_error(const json& msg) {
  MessageReader r(msg);
  const QString code = lobby_qtext(r, "code");
  last_error = QString::fromStdString(r.text("msg", Loc::t("Erreur")));
  // A copy, because a listener of server_error may change last_error before the toast is shown.
  const QString text = last_error;
  emit server_error(code, text);
  toast(text, UITheme::RED);
  _on_join_refused(code);
  if (code == "outdated") {
    Services::updater()->mark_outdated(lobby_qtext(r, "required"));
    emit update_prompt_requested(lobby_qtext(r, "required"));
    // Before the welcome the same version would be refused again, so the attempt and any planned
    // retry are dropped. A session already online goes on.
    if (!online) {
      disconnect_from_server();
      _reconnect.stop();
    }
  } else if (code == "replaced") {
    last_error = loc_text("Vous êtes connecté depuis une autre fenêtre du jeu.");
    // Without this, two windows of the game could keep taking the session from each other.
    _reconnect.stop();
    disconnect_from_server(true);
  } else if (code == "not_logged") {
    // At once the first time; then after the usual delay, so that a faulty
    // server cannot make the client loop.
    if (_not_logged_in_a_row++ == 0) connect_to_server();
    else {
      // The counter is raised after the test: 0 reconnects at once, 1 or more waits 6000 ms. Only
      // an accepted welcome sets it back to 0.
      disconnect_from_server(true);
      _schedule_reconnect(RECONNECT_DELAY_MS);
    }
  } else if (code == "name_taken" || code == "name_invalid" || code == "version") {
    // While online, this answers a refused change of profile and the link stays; before the
    // welcome, retrying with the same name or version would only repeat the refusal.
    if (!online) {
      disconnect_from_server();
      _reconnect.stop();
    }
  }
}

int Lobby::gold() const {
  // The profile comes first, but a gold value there that is missing or not an int falls through to
  // the cache.
  for (const json* src : {&profile, &profile_cache()}) {
    if (!src->is_object()) continue;
    auto it = src->find("gold");
    if (it != src->end())
      if (auto n = JsonNumber::to_int(*it)) return *n;
  }
  return 0;
}

json Lobby::season() const {
  json s = json::object();
  // The profile's season wins by being present, even if it has ended: the cache is not tried then,
  // and the local season replaces it.
  if (profile.is_object() && profile.contains("season")) s = profile["season"];
  else if (profile_cache().contains("season")) s = profile_cache()["season"];
  int64_t now = QDateTime::currentSecsSinceEpoch();
  // The end must lie strictly in the future: a season with end 1000 is live at 999 and over at
  // 1000. A missing or unreadable end counts as 0, hence over.
  bool live = s.is_object() && !s.empty() && s.contains("end") &&
              JsonNumber::to_int64(s["end"]).value_or(0) > now;
  return live ? s : Cosmetics::local_season(now);
}

json Lobby::claimable_levels() const {
  json s = season();
  auto it = s.find("claimable");
  return it != s.end() && it->is_array() ? *it : json::array();
}

json Lobby::my_look() const {
  const json& c = profile_cache();
  // For the border, the cache's own field is read first, then the one in "equipped", then "none".
  // The avatar comes from the settings, so a local change shows before the server confirms it.
  const json& equipped = JsonRead::member(c, "equipped");
  return {
      {"avatar", Services::settings()->avatar},
      {"title", text_or(equipped, "title", "novice")},
      {"border", text_or(c, "border", text_or(equipped, "border", "none"))},
      {"card_back", text_or(equipped, "card_back", "default")},
      {"board", text_or(equipped, "board", "default")},
      {"champion", JsonRead::boolean(c, "champion", false)},
  };
}

}  // namespace quorne
