// The lobby's rooms: creating, listing, joining and leaving rooms, the
// invitation that waits for this player's own room, the relay of a match's
// calls, and the automation that lets two copies of the game meet without a
// player ("--auto-create", "--auto-join-list", "--auto-host=",
// "--auto-accept"), as Lobby members (its connection is in lobby.cpp, the
// rest of its messages in lobby_catalogue.cpp).
#include <cstdio>

#include <QPointer>
#include <QStringList>

#include "core/json_read.h"
#include "core/loc.h"
#include "protocol/message_reader.h"
#include "services/lobby.h"
#include "services/net.h"
#include "services/pause_menu.h"
#include "services/scaled_wait.h"
#include "services/services.h"
#include "services/settings.h"
#include "services/spawn.h"
#include "services/ui_theme.h"

namespace quorne {

using nlohmann::json;
using protocol::MessageReader;

namespace {

// The automation's lines go to standard output, untranslated: the scripts
// that run two copies of the game read them.
void auto_line(const QString& text) {
  std::printf("[Lobby] %s\n", text.toUtf8().constData());
  std::fflush(stdout);
}

QString qtext(const json& obj, const char* key, const std::string& fallback = {}) {
  return QString::fromStdString(JsonRead::text(obj, key, fallback));
}

QString player_name() { return Services::settings()->player_name.trimmed(); }

}  // namespace

// ---- operations -------------------------------------------------------------------

void Lobby::create_room(const QString& name) { send({{"t", "create_room"}, {"name", name.trimmed().toStdString()}}); }

void Lobby::watch_rooms(bool on) { send({{"t", "watch_rooms"}, {"on", on}}); }

void Lobby::join_room(const QString& room_id) { send({{"t", "join_room"}, {"room", room_id.toStdString()}}); }

void Lobby::join_listed_room(const QString& room_id, const QString& host_name) {
  Services::net()->join_relay(host_name);
  join_room(room_id);
}

void Lobby::leave_room() {
  if (!room.empty()) send({{"t", "leave_room"}});
  room = json::object();
  role.clear();
}

void Lobby::invite_friend(const QString& name) {
  if (!room.empty() && role == "host") {
    send({{"t", "invite"}, {"name", name.toStdString()}});
  } else {
    // Hosting a relayed match leaves any room this player is in (as guest);
    // the invitation waits for the new room's arrival.
    _pending_invite = name;
    Services::net()->host_relay();
    create_room();
  }
  emit multiplayer_requested();
}

void Lobby::accept_invite(const QString& from, const QString& room_id) {
  if (PauseMenu* options = Services::pause_menu(); options && options->is_open()) options->close();
  Services::net()->join_relay(from);
  join_room(room_id);
  emit multiplayer_requested();
}

void Lobby::relay(const QString& kind, const json& args) {
  send({{"t", "relay"}, {"kind", kind.toStdString()}, {"args", args.is_array() ? args : json::array()}});
}

// ---- messages ---------------------------------------------------------------------

void Lobby::_on_room_message(const std::string& t, MessageReader& r) {
  if (t == "rooms") {
    const json* list = r.array("rooms");
    const json rooms = list ? *list : json::array();
    emit rooms_received(rooms);
    _auto_join_from(rooms);
  } else if (t == "room") {
    const json* rm = r.object("room");
    room = rm ? *rm : json::object();
    role = QString::fromStdString(r.text("role"));
    emit room_changed(room, role);
    if (role == "host" && !_pending_invite.isEmpty()) {
      send({{"t", "invite"}, {"name", _pending_invite.toStdString()}});
      _pending_invite.clear();
    }
  } else if (t == "room_closed") {
    const QString text = QString::fromStdString(r.text("msg"));
    room = json::object();
    role.clear();
    emit room_closed(text);
    toast(text.isEmpty() ? QString::fromStdString(Loc::t("Partie fermée.")) : text, UITheme::RED);
  } else if (t == "peer_left") {
    emit peer_left();
  } else if (t == "relay") {
    const json* args = r.array("args");
    emit relay_received(QString::fromStdString(r.text("kind")), args ? *args : json::array());
  } else if (t == "invite") {
    const QString from = QString::fromStdString(r.text("from", "?"));
    const int avatar = r.integer("avatar", 1);
    const QString room_id = QString::fromStdString(r.text("room"));
    if (Services::settings()->auto_accept) accept_invite(from, room_id);
    else emit invite_received(from, avatar, room_id);
  }
}

void Lobby::_on_join_refused(const QString& code) {
  // A join the server refused leaves this player in no room: Net must not
  // stay the guest of that host, or the join from the list would wait for
  // ever for a room that is not coming.
  static const QStringList refusals = {"room_missing", "room_full", "room_version", "room_own"};
  Net* net = Services::net();
  if (refusals.contains(code) && room.empty() && net->mode == "client" && net->transport == "relay") net->close();
}

// ---- automation ---------------------------------------------------------------------

void Lobby::_after_friends() {
  Settings* s = Services::settings();
  if (s->auto_accept)
    for (const json& name : incoming)
      if (name.is_string()) respond_friend(QString::fromStdString(JsonRead::as_text(name)), true);
  if (!s->spectate_name.isEmpty() && Services::net()->mode != "replay") {
    for (const json& f : friends) {
      if (qtext(f, "name") == s->spectate_name && JsonRead::object(f, "live")) {
        spectate(s->spectate_name);
        break;
      }
    }
  }
  _auto_host_step();
}

void Lobby::_auto_create() {
  auto_line("création automatique d'une partie publique");
  Services::net()->host_relay();
  create_room("Partie test de " + player_name());
  _start_after_join(" a rejoint depuis la liste : lancement de la partie");
}

void Lobby::_auto_join_from(const json& rooms) {
  if (_automation_over || !Services::settings()->auto_join_list || !room.empty() || Services::net()->is_online())
    return;
  const QString me = qtext(profile, "name");
  for (const json& listed : rooms) {
    const json& host = JsonRead::member(listed, "host");
    if (qtext(listed, "state") != "waiting" || qtext(host, "name") == me) continue;
    auto_line("rejoint depuis la liste : " + qtext(listed, "name"));
    join_listed_room(qtext(listed, "id"), qtext(host, "name"));
    return;
  }
}

void Lobby::_auto_host_step() {
  const QString target = Services::settings()->auto_host;
  if (_automation_over || target.isEmpty() || !room.empty() || !_pending_invite.isEmpty()) return;
  if (_screen_status && _screen_status() == "in_game") return;
  for (const json& f : friends) {
    if (qtext(f, "name") != target || qtext(f, "status") != "online") continue;
    auto_line("invitation automatique de " + target);
    invite_friend(target);
    _start_after_join(" a rejoint : lancement de la partie");
    return;
  }
}

void Lobby::_start_after_join(const QString& line) {
  spawn(_start_after_join_task(++_join_wait, line), this, "Lobby");
}

QCoro::Task<> Lobby::_start_after_join_task(int generation, QString line) {
  QPointer<Lobby> self = this;
  QPointer<Net> net = Services::net();
  auto joined = co_await ScaledWait::signal(net.data(), &Net::peer_joined);
  if (!self || !net || !joined || generation != _join_wait) co_return;
  auto_line(std::get<0>(*joined) + line);
  // The lobby keeps working while the game is paused: so does this wait.
  co_await ScaledWait::unpaused_seconds(1.0);
  if (!self || !net || generation != _join_wait) co_return;
  net->start_match();
}

}  // namespace quorne
