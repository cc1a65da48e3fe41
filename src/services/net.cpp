#include "services/net.h"

#include <algorithm>
#include <cstdio>

#include <QMetaMethod>
#include <QPointer>

#include "core/json_number.h"
#include "core/json_read.h"
#include "core/loc.h"
#include "core/match_check.h"
#include "services/lobby.h"
#include "services/loc_text.h"
#include "services/services.h"
#include "services/settings.h"
#include "services/spawn.h"
#include "services/time_scale.h"
#include "services/ui_theme.h"
#include "services/updater.h"

namespace quorne {

using nlohmann::json;

namespace {

QString tr_format(const char* french, std::initializer_list<FormatArg> args) {
  return QString::fromStdString(Loc::tf(french, args));
}

void net_log_line(const QString& text) {
  std::printf("[Net] %s\n", text.toUtf8().constData());
  std::fflush(stdout);
}

QString net_qtext(const json& v) { return QString::fromStdString(JsonRead::as_text(v)); }

// The first `n` code points of text: a character outside the basic plane
// is never cut in two.
QString first_chars(const QString& text, int n) {
  QString out;
  int count = 0;
  for (qsizetype i = 0; i < text.size() && count < n; ++i, ++count) {
    out += text[i];
    if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) out += text[++i];
  }
  return out;
}

bool is_relay_method(const QString& kind) {
  for (const char* m : Net::RELAY_METHODS)
    if (kind == QLatin1String(m)) return true;
  return false;
}

int avatar_of(const json& v) { return std::clamp(JsonRead::as_int(v, 1), 1, 99); }

}  // namespace

Net::Net(QObject* parent) : QObject(parent) {
  local_name = loc_text("Joueur");
  remote_name = loc_text("Adversaire");
  _answer_timer.setSingleShot(true);
  _answer_timer.setTimerType(Qt::PreciseTimer);
  connect(&_answer_timer, &QTimer::timeout, this, &Net::_host_silent);
  _restart_timer.setSingleShot(true);
  connect(&_restart_timer, &QTimer::timeout, this, [this] {
    if (_restart_wait) _break(loc_text("Le serveur a redémarré : partie non comptée."));
  });
}

Net::~Net() = default;

void Net::attach(Lobby* lobby) {
  if (_lobby) disconnect(_lobby, nullptr, this, nullptr);
  _lobby = lobby;
  if (!lobby) return;
  connect(lobby, &Lobby::relay_received, this, &Net::_on_relay);
  connect(lobby, &Lobby::room_changed, this, &Net::_on_room);
  connect(lobby, &Lobby::room_closed, this, &Net::_on_left);
  connect(lobby, &Lobby::peer_left, this, &Net::_on_left);
  connect(lobby, &Lobby::connection_changed, this, &Net::_on_connection);
}

int Net::local_index() const {
  if (mode == "replay") {
    return JsonRead::integer(replay, "view", 0, 0, 1);
  }
  return mode == "client" ? 1 : 0;
}

Net::Pending Net::take_pending() {
  Pending out;
  out.swap(pending_actions);
  return out;
}

// ---- names and values from the other side --------------------------------------

QString Net::clean_name(const QString& n) {
  QString out;
  for (const QChar c : first_chars(n, NAME_CHARS))
    if (c.unicode() >= 32 && c != '[' && c != ']') out += c;
  return out.trimmed().isEmpty() ? loc_text("Adversaire") : out;
}

json Net::normalised(const json& value) {
  if (value.is_number_float()) {
    if (std::optional<int64_t> n = JsonNumber::exact_int64(value)) return json(*n);
    return value;
  }
  if (value.is_array()) {
    json out = json::array();
    for (const json& v : value) out.push_back(normalised(v));
    return out;
  }
  if (value.is_object()) {
    json out = json::object();
    for (auto it = value.begin(); it != value.end(); ++it) out[it.key()] = normalised(it.value());
    return out;
  }
  return value;
}

QString Net::clean_chat(const QString& text) {
  // Cut first: a 10,000-character line costs nothing more than a short one.
  QString out = first_chars(text, CHAT_MAX);
  for (QChar& c : out)
    if (c.unicode() < 32 || c.unicode() == 0x7f || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
      c = ' ';
  return out;
}

// ---- opening and closing ------------------------------------------------------------

void Net::_prepare(const QString& new_mode) {
  close();
  Settings* s = Services::settings();
  local_name = s->player_name.trimmed().isEmpty() ? loc_text("Joueur") : s->player_name.trimmed();
  local_avatar = Settings::clamp_avatar(s->avatar);
  mode = new_mode;
  transport = "relay";
}

void Net::host_relay() { _prepare("host"); }

void Net::join_relay(const QString& host_name) {
  _prepare("client");
  remote_name = host_name;
  remote_peer_id = 1;
}

void Net::close() {
  // No direct transport is ever open; the relay's room is left first.
  if (_relayed_match() && _lobby) _lobby->leave_room();
  mode = "ai";
  replay = json::object();
  games_played = 0;
  rematch_local = false;
  rematch_remote = false;
  transport = "direct";
  remote_peer_id = 0;
  remote_look = json::object();
  pending_actions.clear();
  _asked.clear();
  _answer_timer.stop();
  _restart_timer.stop();
  _restart_wait = false;
  _starting = false;
  ++_session;
}

// ---- starting -------------------------------------------------------------------------

void Net::start_match() {
  if (mode != "host" || remote_peer_id == 0 || _starting) return;
  if (transport != "relay" || !_lobby) return;  // no other transport is built
  _starting = true;
  spawn(_start_relay(_session), this, "Net", [this] { _starting = false; });
}

QCoro::Task<> Net::_start_relay(int session) {
  QPointer<Net> self(this);
  QPointer<Lobby> lobby = _lobby;
  json ticket = co_await lobby->request_ticket("pvp");
  if (!self || session != _session) co_return;  // closed meanwhile: not ours any more
  _starting = false;
  const json& seed = JsonRead::member(ticket, "seed");
  const json& first = JsonRead::member(ticket, "first");
  std::optional<int64_t> s = JsonNumber::exact_int64(seed);
  std::optional<int64_t> f = JsonNumber::exact_int64(first);
  if (JsonRead::text(ticket, "id").empty() || !s || *s < 0 || !f || (*f != 0 && *f != 1)) {
    if (lobby) lobby->toast(loc_text("Le serveur n'a pas pu lancer la partie : réessayez."), UITheme::RED);
    co_return;
  }
  if (mode != "host" || remote_peer_id == 0) co_return;  // the guest left while the ticket came
  // On the relay the server decides the seed and the first player.
  match_seed = *s;
  match_first = int(*f);
  _call("_start", {match_seed, match_first, local_name.toStdString(), local_avatar, remote_name.toStdString(),
                   lobby ? lobby->my_look() : json::object()});
  _begin();
}

void Net::_begin() {
  rematch_local = false;
  rematch_remote = false;
  pending_actions.clear();
  _asked.clear();
  _answer_timer.stop();
  Services::time_scale()->set_paused(false);
  emit match_begun();
}

// ---- sending ---------------------------------------------------------------------------

void Net::_call(const char* method, const json& args) {
  if (transport != "relay" || !_lobby) return;  // no direct transport is built
  _lobby->relay(QString::fromLatin1(method), args);
}

void Net::send_request(const json& action) {
  if (mode != "client") return;
  _asked.push_back(action);
  if (!_answer_timer.isActive()) _answer_timer.start(REQUEST_TIMEOUT_MS);
  _call("_request", json::array({action}));
}

void Net::broadcast_action(int player, const json& action) {
  if (mode != "host") return;
  _call("_apply", json::array({player, action}));
}

void Net::reject_request() {
  if (mode != "host") return;
  _call("_reject", json::array());
}

void Net::send_chat(const QString& text) { _call("_chat", json::array({first_chars(text, CHAT_MAX).toStdString()})); }

void Net::ask_rematch() {
  if (rematch_remote) {
    accept_rematch();
    return;
  }
  rematch_local = true;
  _call("_rematch", json::array({"ask"}));
}

void Net::accept_rematch() {
  rematch_remote = false;
  if (mode == "host") {
    start_match();
  } else if (mode == "client") {
    rematch_local = true;
    _call("_rematch", json::array({"accept"}));
  }
}

void Net::decline_rematch() {
  rematch_remote = false;
  _call("_rematch", json::array({"decline"}));
}

// ---- receiving -----------------------------------------------------------------------

void Net::_status(const QString& text) { emit status_changed(text); }

void Net::_deliver(int player, const json& action) {
  // Nobody listens yet (the battle is opening): kept in order for it.
  if (!isSignalConnected(QMetaMethod::fromSignal(&Net::action_received))) {
    pending_actions.emplace_back(player, action);
    return;
  }
  emit action_received(player, action);
}

void Net::_on_relay(const QString& kind, const json& args) {
  if (transport != "relay" || !is_relay_method(kind)) return;
  _run_call(kind, normalised(args.is_array() ? args : json::array()));
}

void Net::_run_call(const QString& kind, const json& args) {
  const json none;
  const json& a0 = args.empty() ? none : args[0];
  if (kind == "_chat") {
    // In any mode, from the opponent only (the relay's other member).
    emit chat_received(remote_name, clean_chat(net_qtext(a0)));
  } else if (kind == "_start") {
    if (mode == "client") _on_start(args);
  } else if (kind == "_request") {
    // Whatever the call says, a request is the guest's: seat 1.
    if (mode == "host" && a0.is_object()) _deliver(1, a0);
  } else if (kind == "_apply") {
    if (mode == "client") _on_apply(args);
  } else if (kind == "_reject") {
    if (mode == "client") _on_reject();
  } else if (kind == "_rematch") {
    if (is_online()) _on_rematch(net_qtext(a0));
  } else if (kind == "_version_mismatch") {
    if (mode == "client") _on_version_mismatch(args);
  }
  // "_hello" is a greeting of the direct transport: on the relay the names
  // come from the room record, so a relayed one is dropped.
}

void Net::_on_start(const json& args) {
  const json none;
  auto arg = [&](size_t i) -> const json& { return i < args.size() ? args[i] : none; };
  std::optional<int64_t> seed = JsonNumber::exact_int64(arg(0));
  std::optional<int64_t> first = JsonNumber::exact_int64(arg(1));
  if (!seed || *seed < 0 || !first || (*first != 0 && *first != 1)) return;  // no match can begin on that
  match_seed = *seed;
  match_first = int(*first);
  remote_name = clean_name(net_qtext(arg(2)));
  remote_avatar = avatar_of(arg(3));
  // The host's text for this side's name is outside data too.
  local_name = clean_name(net_qtext(arg(4)));
  remote_look = arg(5).is_object() ? arg(5) : json::object();
  _begin();
}

void Net::_on_apply(const json& args) {
  if (args.size() < 2 || !args[1].is_object()) return;
  std::optional<int64_t> player = JsonNumber::exact_int64(args[0]);
  if (!player || (*player != 0 && *player != 1)) return;
  const json& action = args[1];
  if (*player == 1) {
    // The guest's seat moves only on the guest's word: the oldest request
    // not yet answered, read as the verifier reads it.
    if (_asked.empty() || MatchCheck::encode(1, _asked.front()) != MatchCheck::encode(1, action)) {
      net_log_line("action de l'invité appliquée sans demande : " + QString::fromStdString(action.dump()));
      _break(loc_text("L'hôte a joué une action à votre place : partie arrêtée, rien n'est compté."));
      return;
    }
    _asked.pop_front();
    _answered();
  }
  _deliver(int(*player), action);
}

void Net::_on_reject() {
  if (_asked.empty()) return;  // nothing was asked: nothing to reopen
  _asked.pop_front();
  _answered();
  emit action_rejected();
}

void Net::_answered() {
  if (_asked.empty()) _answer_timer.stop();
  else _answer_timer.start(REQUEST_TIMEOUT_MS);  // the next request's own wait
}

void Net::_host_silent() {
  if (mode != "client" || _asked.empty()) return;
  // During an announced restart the relay is down for everyone: the
  // restart's own wait decides.
  if (_restart_wait || (_lobby && _lobby->restart_announced())) {
    _answer_timer.start(REQUEST_TIMEOUT_MS);
    return;
  }
  net_log_line(QString("l'hôte n'a pas répondu en %1 s : compté comme parti").arg(REQUEST_TIMEOUT_MS / 1000));
  _asked.clear();
  _status(loc_text("L'hôte ne répond plus."));
  emit opponent_left();
  // The room is left, so the host hears of it too and the server records
  // which side went.
  if (_lobby && mode == "client") _lobby->leave_room();
}

void Net::_on_rematch(const QString& state) {
  if (state == "ask") {
    rematch_remote = true;
    if (rematch_local) {
      // Two asks crossed: the host starts, the guest waits for "_start".
      if (mode == "host") start_match();
      return;
    }
    emit rematch_changed("ask");
  } else if (state == "accept") {
    if (mode == "host" && rematch_local) start_match();
  } else if (state == "decline") {
    rematch_local = false;
    emit rematch_changed("decline");
  } else {
    emit rematch_changed(state);
  }
}

void Net::_on_version_mismatch(const json& args) {
  const QString host = first_chars(net_qtext(args.empty() ? json() : args[0]), 32);
  const QString mine = Services::updater()->current_version();
  const bool older = Updater::compare(mine, host) < 0;
  const QString advice = loc_text(older ? "mettez votre jeu à jour" : "l'hôte doit mettre son jeu à jour");
  _status(tr_format("Version différente de l'hôte (%s, vous : %s) : %s.",
                    {host.toStdString(), mine.toStdString(), advice.toStdString()}));
  if (older) Services::updater()->mark_outdated(host);
}

// ---- the room and its losses -------------------------------------------------------------

void Net::_on_room(const json& room, const QString& role) {
  if (!_relayed_match()) return;
  if (role == "host") {
    const json* guest = JsonRead::object(room, "guest");
    if (guest && remote_peer_id == 0) {
      remote_peer_id = 2;
      remote_name = QString::fromStdString(JsonRead::text(*guest, "name"));
      remote_avatar = std::clamp(JsonRead::integer(*guest, "avatar", 1), 1, 99);
      remote_look = *guest;
      _status(tr_format("%s a rejoint la partie !", {remote_name.toStdString()}));
      emit peer_joined(remote_name);
    } else if (!guest && remote_peer_id != 0) {
      remote_peer_id = 0;
    }
    return;
  }
  if (const json* host = JsonRead::object(room, "host")) {
    remote_name = QString::fromStdString(JsonRead::text(*host, "name"));
    remote_avatar = std::clamp(JsonRead::integer(*host, "avatar", 1), 1, 99);
    remote_look = *host;
  }
  emit connected_to_host();
  _status(tr_format("Salon rejoint ! En attente du lancement par %s...", {remote_name.toStdString()}));
}

void Net::_on_left() {
  if (!_relayed_match()) return;
  if (mode == "host") remote_peer_id = 0;
  _asked.clear();
  _answer_timer.stop();
  _status(loc_text("L'adversaire a quitté la partie."));
  emit opponent_left();
}

void Net::_on_connection(bool online) {
  if (!_relayed_match() || !_lobby) return;
  if (!online) {
    // An announced restart keeps the room on the client; what the new
    // server knows of it decides at its welcome.
    if (_lobby->restart_announced() && !_restart_wait) {
      _restart_wait = true;
      _restart_timer.start(RESTART_WAIT_MS);
      net_log_line("le serveur redémarre pendant une partie relayée");
      emit relay_held(true);
    }
    return;
  }
  if (!_restart_wait) return;
  _restart_wait = false;
  _restart_timer.stop();
  emit relay_held(false);
  // A restarted server has no rooms: the relay and its log are gone, so the
  // match can neither go on nor be verified.
  if (_lobby->room.empty()) _break(loc_text("Le serveur a redémarré : partie non comptée."));
}

void Net::_break(const QString& text) {
  net_log_line(text);
  _asked.clear();
  _answer_timer.stop();
  if (_restart_wait) emit relay_held(false);
  _restart_wait = false;
  _restart_timer.stop();
  emit match_broken(text);
  _status(text);
  // The room is left: the other side hears of it, and the server's record
  // says which side went.
  if (is_online()) close();
}

}  // namespace quorne
