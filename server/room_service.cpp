/*
 * Keeps the open rooms and passes calls between their two members. A room points to its clients
 * and each client's room_id points back, so both sides must change together. create_room and
 * join_room first take the player out of any former room through leave, which also serves a lost
 * connection. relay logs a call and hands it to on_relay before sending it to the other member.
 * Changes to the room list are gathered by a timer and sent to the watchers together.
 */
#include "server/room_service.h"

#include <QDateTime>
#include <QList>
#include <algorithm>

#include "core/loc.h"
#include "protocol/lobby_messages.h"
#include "server/client.h"
#include "server/lobby_config.h"
#include "server/message_stats.h"

namespace quorne::lobby {

using nlohmann::json;
using protocol::LobbyMessages;
using protocol::MessageReader;

namespace {

// A room name as others will see it: trimmed, controls removed, cut.
QString clean_room_name(const QString& raw) {
  QString out;
  for (QChar ch : raw) {
    // Tabs and line breaks are control characters, so they vanish here before simplified() could
    // turn them into spaces: "a", tab, "b" becomes "ab".
    if (ch.category() == QChar::Other_Control || ch.category() == QChar::Other_Format) continue;
    out += ch;
  }
  out = out.simplified();
  // Counted and cut by code point, so a character stored as two QChars counts once and is not
  // split in half.
  const QList<uint> points = out.toUcs4();
  if (points.size() > RoomService::MAX_NAME) {
    out = QString::fromUcs4(reinterpret_cast<const char32_t*>(points.constData()), RoomService::MAX_NAME);
  }
  return out;
}

// Text that is not a number gives -1, so the lookups handle a malformed id like an unknown one.
qint64 room_number(const QString& id) {
  bool ok = false;
  const qint64 n = id.toLongLong(&ok);
  return ok ? n : -1;
}

}  // namespace

RoomService::RoomService(const LobbyConfig& config, MessageStats& stats, QObject* parent)
    : QObject(parent), _config(config), _stats(stats) {
  _list_timer.setSingleShot(true);
  connect(&_list_timer, &QTimer::timeout, this, &RoomService::send_lists);
}

json RoomService::player(const Client* c) {
  if (!c) return nullptr;
  // The name and avatar are set over the copied look and win over keys of the same name in it; the
  // last three fields are only filled in when absent.
  json p = c->look.is_object() ? c->look : json::object();
  p["name"] = c->name.toStdString();
  p["avatar"] = c->avatar;
  if (!p.contains("border")) p["border"] = "none";
  if (!p.contains("title")) p["title"] = "";
  if (!p.contains("champion")) p["champion"] = false;
  return p;
}

json RoomService::record(const Room& room) {
  return {{"id", room.id.toStdString()},
          {"name", room.name.toStdString()},
          {"host", player(room.host)},
          {"guest", player(room.guest)}};
}

json RoomService::summary(const Room& room) const {
  return {{"id", room.id.toStdString()},
          {"name", room.name.toStdString()},
          {"state", room.state().toStdString()},
          {"players", room.guest ? 2 : 1},
          {"host", player(room.host)}};
}

json RoomService::list() const {
  json rooms = json::array();
  for (const auto& [n, room] : _rooms) rooms.push_back(summary(room));
  return rooms;
}

const Room* RoomService::find(const QString& id) const {
  auto it = _rooms.find(room_number(id));
  return it == _rooms.end() ? nullptr : &it->second;
}

Room* RoomService::find(const QString& id) {
  auto it = _rooms.find(room_number(id));
  return it == _rooms.end() ? nullptr : &it->second;
}

Room* RoomService::room_of(Client& c) {
  if (c.room_id.isEmpty()) return nullptr;
  auto it = _rooms.find(room_number(c.room_id));
  return it == _rooms.end() ? nullptr : &it->second;
}

void RoomService::send_room(const Room& room) {
  const json rec = record(room);
  if (room.host) room.host->send({{"t", "room"}, {"room", rec}, {"role", "host"}});
  if (room.guest) room.guest->send({{"t", "room"}, {"room", rec}, {"role", "guest"}});
}

// on_status is called only for a real change, so setting the same status again costs nothing.
void RoomService::set_status(Client& c, const char* status) {
  if (c.status == status) return;
  c.status = status;
  if (on_status) on_status(c);
}

void RoomService::changed() {
  // A running timer is not restarted: later changes join the pending list, and a steady flow of
  // them cannot put it off for ever.
  if (!_list_timer.isActive()) _list_timer.start(LIST_DELAY_MS);
}

void RoomService::send_lists() {
  // Drops clients that are gone or have stopped watching; watch_rooms only clears the flag and
  // leaves the removal to this step. The loop below needs the pointers that remain to be non-null.
  _watchers.erase(std::remove_if(_watchers.begin(), _watchers.end(),
                                 [](const QPointer<Client>& w) { return !w || !w->watching_rooms; }),
                  _watchers.end());
  if (_watchers.empty()) return;
  const json msg = {{"t", "rooms"}, {"rooms", list()}};
  for (const auto& w : _watchers) w->send(msg);
}

void RoomService::create_room(Client& c, MessageReader& r) {
  const std::string raw = r.text("name");
  if (!c.fields_ok(r)) return;
  // Comes after the field check, so a malformed request leaves the player in the room they had.
  leave(c);
  QString name = clean_room_name(QString::fromStdString(raw));
  if (name.isEmpty()) name = c.name;
  const qint64 n = _next_id++;
  Room& room = _rooms[n];
  room.id = QString::number(n);
  room.name = name;
  room.host = &c;
  room.version = c.game_version;
  c.room_id = room.id;
  _stats.count("rooms.created");
  send_room(room);
  set_status(c, "lobby");
  changed();
}

void RoomService::watch_rooms(Client& c, MessageReader& r) {
  const bool on = r.boolean("on", true);
  if (!c.fields_ok(r)) return;
  c.watching_rooms = on;
  if (!on) return;
  // Added only once, however often the client asks, and the current list is sent at once instead
  // of at the next change.
  if (std::find(_watchers.begin(), _watchers.end(), &c) == _watchers.end()) _watchers.emplace_back(&c);
  c.send({{"t", "rooms"}, {"rooms", list()}});
}

void RoomService::join_room(Client& c, MessageReader& r) {
  const std::string id = r.text("room");
  if (!c.fields_ok(r)) return;
  auto it = _rooms.find(room_number(QString::fromStdString(id)));
  if (it == _rooms.end() || !it->second.host) {
    return c.send_error("room_missing", Loc::key("Cette partie n'existe plus."));
  }
  Room& room = it->second;
  if (room.host == &c) return c.send_error("room_own", Loc::key("Vous êtes déjà l'hôte de cette partie."));
  // A repeated join changes nothing and just gets the room again.
  if (room.guest == &c) return send_room(room);
  if (room.guest) return c.send_error("room_full", Loc::key("Cette partie est déjà complète."));
  if (room.version != c.game_version) {
    return c.send_error("room_version", Loc::key("Cette partie utilise une autre version du jeu."));
  }
  // Comes after the refusals, so a failed join keeps the former room. The player is neither host
  // nor guest of the new room, so a room closed here is another one.
  leave(c);
  room.guest = &c;
  room.started = false;
  c.room_id = room.id;
  send_room(room);
  set_status(c, "lobby");
  changed();
}

void RoomService::leave_room(Client& c) {
  leave(c);
}

void RoomService::leave(Client& c) {
  Room* room = room_of(c);
  // Cleared before any callback or message, so a second leave for this client finds no room and
  // stops.
  c.room_id.clear();
  if (!room) return;
  // Out of a room a player is back on line (a match's own status comes from
  // the player's game).
  if (c.status == "lobby") set_status(c, "online");
  // Must stay ahead of the changes below: the handler reads the room's ticket, and the seat is
  // worked out from its members.
  if (on_leave && (room->host == &c || room->guest == &c)) on_leave(*room, room->host == &c ? 0 : 1);
  if (room->host == &c) {
    // The room closes with its host.
    if (Client* guest = room->guest) {
      // The guest's link is cut before the room is erased, or it would name a room that is gone.
      guest->room_id.clear();
      if (guest->status == "lobby") set_status(*guest, "online");
      guest->send({{"t", "peer_left"}});
      guest->send({{"t", "room_closed"}, {"msg", Loc::key("L'hôte a quitté la partie.")}});
    }
    _stats.count("rooms.closed");
    // The room pointer is dangling from here on; only changed() may follow.
    _rooms.erase(room_number(room->id));
  } else if (room->guest == &c) {
    // The host keeps the room, which returns to "waiting" and can take another guest.
    room->guest = nullptr;
    room->started = false;
    if (room->host) {
      room->host->send({{"t", "peer_left"}});
      send_room(*room);
    }
  }
  changed();
}

void RoomService::relay(Client& c, MessageReader& r) {
  protocol::Relay m = LobbyMessages::relay(r);
  if (!c.fields_ok(r)) return;
  // An unknown method is counted and dropped without an error to the sender.
  if (!LobbyMessages::is_relay_method(m.kind)) {
    _stats.count("relay.refused");
    return;
  }
  // Only chat draws on this allowance; the calls that carry the game are not slowed here.
  if (m.kind == "_chat" && !c.take(Client::Bucket::Chat)) {
    _stats.count("err.rate");
    return c.send_error("rate", Loc::key("Trop de messages : ralentissez."));
  }
  Room* room = room_of(c);
  if (!room) {
    _stats.count("relay.no_room");
    return;
  }
  const bool from_host = room->host == &c;
  Client* other = from_host ? room->guest.data() : room->host.data();
  if (!other) {
    _stats.count("relay.alone");
    return;
  }
  if (from_host && m.kind == "_start" && !room->started) {
    room->started = true;
    changed();
  }
  // on_relay runs only for logged calls. Past the limit the members still receive each other's
  // calls, but nothing more reaches the record used for results.
  if (room->log.size() < size_t(_config.relay_log_limit)) {
    // The stamp is wall-clock milliseconds since the epoch, so durations come from the difference
    // between two entries.
    room->log.push_back({from_host ? 0 : 1, m.kind, m.args, QDateTime::currentMSecsSinceEpoch()});
    if (on_relay) on_relay(*room, room->log.back());
  } else if (!room->log_full) {
    // The flag makes a full log count once per room instead of once per call.
    room->log_full = true;
    _stats.count("relay.log_full");
  }
  // The arguments are moved only here, after the log has taken its copy.
  other->send({{"t", "relay"}, {"kind", m.kind}, {"args", std::move(m.args)}});
}

// Removes the client from the watchers first, then lets leave tell the other member and update the
// room.
void RoomService::client_gone(Client& c) {
  c.watching_rooms = false;
  _watchers.erase(std::remove(_watchers.begin(), _watchers.end(), &c), _watchers.end());
  leave(c);
}

}  // namespace quorne::lobby
