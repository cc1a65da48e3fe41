// The lobby's message catalogue: one sender per client message, and the
// dispatch of every server message with its defaults, as Lobby members (its
// connection and welcome are in lobby.cpp).
#include <chrono>
#include <cstdio>

#include <qcoro/qcorosignal.h>

#include "core/json_number.h"
#include "core/json_read.h"
#include "core/loc.h"
#include "protocol/message_reader.h"
#include "services/lobby.h"
#include "services/services.h"
#include "services/settings.h"
#include "services/ui_theme.h"
#include "services/updater.h"

namespace quorne {

using nlohmann::json;
using protocol::MessageReader;

namespace {

// Trimmed, then cut to `max_chars` characters (code points, never inside
// one); max_chars < 0: no limit.
std::string trimmed(const QString& text, int max_chars = -1) {
  // Trimming comes before the cut, so outer spaces don't use up the limit. The cut result isn't
  // trimmed again: "ab cd" with a limit of 3 gives "ab ", its last space kept.
  QString t = text.trimmed();
  if (max_chars >= 0) {
    // QString counts UTF-16 units, and a character outside the basic plane takes two. Working on
    // UCS-4 makes the limit count code points: 300 such characters pass a limit of 300, though
    // size() would say 600.
    const QList<uint> points = t.toUcs4();
    if (points.size() > max_chars) {
      QList<uint> kept = points.mid(0, max_chars);
      t = QString::fromUcs4(reinterpret_cast<const char32_t*>(kept.constData()), kept.size());
    }
  }
  return t.toStdString();
}

// The text items of a list, at most `max` of them.
json card_ids(const json& cards, int max) {
  // A value that isn't an array gives [], so the message still carries a list.
  json out = json::array();
  if (!cards.is_array()) return out;
  for (const json& c : cards) {
    // The limit counts the items kept, not those looked at: [7, "a", "b", "c"] with max 2 gives
    // ["a", "b"].
    if (int(out.size()) >= max) break;
    if (c.is_string()) out.push_back(c);
  }
  return out;
}

QString catalogue_qtext(MessageReader& r, const char* key, const std::string& fallback = {}) {
  return QString::fromStdString(r.text(key, fallback));
}

// Returns a copy, and [] when the reader finds no array, so the code below never handles a null
// list.
json list_or_empty(MessageReader& r, const char* key) {
  const json* v = r.array(key);
  return v ? *v : json::array();
}

}  // namespace

// ---- client messages ---------------------------------------------------------------

void Lobby::set_status(const QString& status) { send({{"t", "status"}, {"status", status.toStdString()}}); }
void Lobby::set_lang(const QString& lang) { send({{"t", "set_lang"}, {"lang", lang.toStdString()}}); }
void Lobby::request_leaderboard() { send({{"t", "leaderboard"}}); }
void Lobby::request_friends() { send({{"t", "get_friends"}}); }
// Trims the name, with no length limit. respond_friend and remove_friend pass theirs on unchanged,
// spaces included.
void Lobby::add_friend(const QString& name) { send({{"t", "friend_request"}, {"name", trimmed(name)}}); }
void Lobby::respond_friend(const QString& name, bool accept) {
  send({{"t", "friend_respond"}, {"name", name.toStdString()}, {"accept", accept}});
}
void Lobby::remove_friend(const QString& name) { send({{"t", "friend_remove"}, {"name", name.toStdString()}}); }

void Lobby::request_history(const QString& name, int limit) {
  send({{"t", "history"}, {"name", name.toStdString()}, {"limit", limit}});
}
void Lobby::request_global_stats(const QString& mode) { send({{"t", "global_stats"}, {"mode", mode.toStdString()}}); }
void Lobby::search_players(const QString& query) { send({{"t", "search_players"}, {"q", trimmed(query)}}); }
void Lobby::request_player_profile(const QString& name) {
  send({{"t", "player_profile"}, {"name", name.toStdString()}});
}
void Lobby::spectate(const QString& name) { send({{"t", "spectate"}, {"name", name.toStdString()}}); }
void Lobby::spectate_stop() { send({{"t", "spectate_stop"}}); }
void Lobby::request_replay(int64_t id) { send({{"t", "replay"}, {"id", id}}); }
void Lobby::send_dm(const QString& to, const QString& text) {
  send({{"t", "dm"}, {"to", to.toStdString()}, {"text", trimmed(text, 300)}});
}
void Lobby::request_dm_history(const QString& with) { send({{"t", "dm_history"}, {"with", with.toStdString()}}); }
// At most five card ids and 600 characters of text go out; the rest is dropped silently, so a
// caller that wants to warn the user has to check beforehand.
void Lobby::send_suggestion(const json& cards, const QString& kind, const QString& text) {
  send({{"t", "suggest"}, {"cards", card_ids(cards, 5)}, {"kind", kind.toStdString()}, {"text", trimmed(text, 600)}});
}
// The same filtering as in send_suggestion, with wider card limits: of 45 ids, the first 40 are
// sent.
void Lobby::request_sugg_list(const QString& kind, const QString& query, const json& cards, bool open_only) {
  send({{"t", "sugg_list"},
        {"kind", kind.toStdString()},
        {"q", trimmed(query, 60)},
        {"cards", card_ids(cards, 40)},
        {"open_only", open_only}});
}
void Lobby::request_sugg_thread(int64_t id) { send({{"t", "sugg_thread"}, {"id", id}}); }
void Lobby::reply_sugg(int64_t id, const QString& text) {
  send({{"t", "sugg_reply"}, {"id", id}, {"text", trimmed(text, 400)}});
}
void Lobby::lock_sugg(int64_t id) { send({{"t", "sugg_lock"}, {"id", id}}); }
void Lobby::unlock_sugg(int64_t id) { send({{"t", "sugg_unlock"}, {"id", id}}); }
// While offline, nothing is handed to send(); the other senders here leave that case to send()
// itself.
void Lobby::close_sugg() {
  if (online) send({{"t", "sugg_close"}});
}

// ---- server messages ---------------------------------------------------------------

void Lobby::_dispatch(const json& msg) {
  // The first matching branch handles the message. Simple fields go through the reader, which
  // supplies the defaults; where a handler or slot needs the whole message, it gets `msg` itself.
  MessageReader r(msg);
  const std::string t = r.type();
  if (t == "welcome") {
    _on_welcome(msg);
  } else if (t == "error") {
    _on_error(msg);
  } else if (t == "profile") {
    // Without a profile object, the current profile stays and no signal goes out. Otherwise it's
    // taken in first, so slots run after the update.
    if (const json* p = r.object("profile")) {
      _take_profile(*p);
      emit profile_changed();
    }
  } else if (t == "info") {
    toast(catalogue_qtext(r, "msg"));
  } else if (t == "server_restart") {
    // Only the flag and the log line change here; the stream isn't closed by this message.
    _restarting = true;
    std::printf("[Lobby] le serveur redémarre (mise à jour) : reconnexion automatique\n");
    std::fflush(stdout);
  } else if (t == "new_version") {
    const QString v = catalogue_qtext(r, "version");
    // An empty version leaves an earlier pending_update in place, but the signal below is emitted
    // either way.
    if (!v.isEmpty()) pending_update = v;
    emit new_version_offered(v);
  } else if (t == "friends") {
    // All three lists are replaced before the signal, so a slot never sees new friends beside old
    // requests. A missing list becomes empty rather than keeping its old content.
    friends = list_or_empty(r, "friends");
    incoming = list_or_empty(r, "incoming");
    outgoing = list_or_empty(r, "outgoing");
    emit friends_changed();
    _after_friends();
  } else if (t == "dm") {
    emit dm_received(msg);
  } else if (t == "dm_history") {
    emit dm_history_received(catalogue_qtext(r, "with"), list_or_empty(r, "messages"));
  } else if (t == "invite" || t == "rooms" || t == "room" || t == "room_closed" || t == "peer_left" ||
             t == "relay") {
    // These types share one handler, which gets the reader already built on this message.
    _on_room_message(t, r);
  } else if (_on_result_message(t, msg)) {
    // tickets, results, the pass and the shop: lobby_results.cpp
  } else if (t == "leaderboard") {
    // This branch and those below are reached only when _on_result_message returned false; a type
    // it claims never gets this far.
    emit leaderboard_received(list_or_empty(r, "rows"));
  } else if (t == "players_found") {
    emit players_found(catalogue_qtext(r, "q"), list_or_empty(r, "rows"));
  } else if (t == "history") {
    emit history_received(catalogue_qtext(r, "name"), r.integer("total", 0, 0), list_or_empty(r, "rows"));
  } else if (t == "player_profile") {
    emit player_profile_received(msg);
  } else if (t == "global_stats") {
    emit global_stats_received(msg);
  } else if (t == "replay") {
    // The signal needs "actions", but _on_replay gets every replay message, with or without them.
    if (r.any("actions")) emit replay_received(msg);
    _on_replay(msg);
  } else if (t == "spectate") {
    // The signal goes first, so directly connected slots run before _on_spectate does its work.
    emit spectate_received(msg);
    _on_spectate(msg);
  } else if (t == "spectate_act") {
    _on_spectate_act(msg);
  } else if (t == "spectate_end") {
    _on_spectate_end();
  } else if (t == "spectators") {
    // Stored before the signal, so a slot that reads the member finds the same count as in the
    // argument.
    spectators = r.integer("n", 0, 0);
    emit spectators_changed(spectators);
  } else if (t == "sugg_list") {
    emit sugg_list_received(list_or_empty(r, "topics"));
  } else if (t == "sugg_thread") {
    // A missing topic is reported as an empty object, so slots have to cope with {}.
    const json* topic = r.object("topic");
    emit sugg_thread_received(topic ? *topic : json::object(), r.boolean("created", false));
  }
  // Any other type: ignored.
}

}  // namespace quorne
