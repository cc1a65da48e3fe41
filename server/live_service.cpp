/*
 * Carries matches from the players who broadcast them to the clients who watch. _broadcasts holds
 * one entry per broadcasting connection, with the head, the actions so far and the spectators;
 * _watching is the reverse index, and the two must change together. live_start opens an entry,
 * live_act extends and forwards it, spectate joins with a catch-up copy, and end and unwatch cut
 * the links. Opening a broadcast or changing its spectator count goes through publish, which
 * refreshes the owner's live record.
 */
#include "server/live_service.h"

#include <algorithm>

#include "core/json_read.h"
#include "core/loc.h"
#include "server/client.h"
#include "server/lobby_config.h"
#include "server/message_stats.h"
#include "server/name_rules.h"
#include "server/room_service.h"

namespace quorne::lobby {

using nlohmann::json;
using protocol::MessageReader;

namespace {

// The keys of a head that spectators read; anything else a broadcaster puts
// in is not passed on.
const char* const HEAD_KEYS[] = {"seed", "first", "me", "difficulty", "game", "names", "avatars", "bonus"};

// An encoded action as the game writes it: a short list of numbers and
// short texts (the seat, a one-letter kind, its arguments).
bool plain_action(const json& a) {
  // Two to eight items pass: [0, "p", 3] is taken, while [0] alone, a nested list, a null or a
  // boolean is refused. This bounds what one action adds to the stored list and to each
  // spectator's message.
  if (!a.is_array() || a.size() < 2 || a.size() > LiveService::MAX_ACTION_ITEMS) return false;
  return std::all_of(a.begin(), a.end(), [](const json& v) {
    return v.is_number() || (v.is_string() && JsonRead::as_text_ref(v).size() <= 8);
  });
}

}  // namespace

LiveService::LiveService(const LobbyConfig& config, MessageStats& stats, RoomService& rooms, QObject* parent)
    : QObject(parent), _config(config), _stats(stats), _rooms(rooms) {}

// The new head is checked before the old broadcast is ended, so a refused live_start leaves a
// running broadcast as it was.
void LiveService::live_start(Client& c, MessageReader& r) {
  const json* head = r.object("head");
  if (!c.fields_ok(r)) return;
  json kept = json::object();
  if (head) {
    // Only the keys are filtered: values are copied whatever their JSON type, so live_record and
    // spectate read them through JsonRead with fallbacks.
    for (const char* key : HEAD_KEYS) {
      if (const json* v = JsonRead::field(*head, key)) kept[key] = *v;
    }
  }
  // Measured after filtering, so dropped keys do not count. The replace handler is needed because
  // dump by default throws on text that is not valid UTF-8.
  if (kept.dump(-1, ' ', false, json::error_handler_t::replace).size() > MAX_HEAD_BYTES) {
    _stats.count("live.head_too_long");
    return c.send_error("bad_message", Loc::key("Message refusé : un champ n'a pas le bon type."),
                        {{"field", "head"}});
  }
  // A new match ends the previous broadcast: its spectators saw it end.
  end(&c, false);
  _stats.count("live.started");
  // Creates a fresh entry, since end has just removed any earlier one: no action or spectator
  // carries over.
  Broadcast& b = _broadcasts[&c];
  b.head = std::move(kept);
  publish(&c);
}

void LiveService::live_act(Client& c, MessageReader& r) {
  const json* a = r.array("a");
  if (!c.fields_ok(r)) return;
  auto it = _broadcasts.find(&c);
  // Not broadcasting (the server restarted mid-match, or the broadcast was
  // too long): nothing to forward, and nothing the player can act on.
  if (it == _broadcasts.end()) return _stats.count("live.no_broadcast");
  if (!a || !plain_action(*a)) {
    _stats.count("live.bad_action");
    return c.send_error("bad_message", Loc::key("Message refusé : un champ n'a pas le bon type."), {{"field", "a"}});
  }
  Broadcast& b = it->second;
  // With the default of 4000, the 4000th action is still stored and forwarded; the 4001st ends the
  // broadcast, and those after it count as live.no_broadcast.
  if (b.actions.size() >= size_t(_config.live_max_actions)) {
    // Longer than any match the server would verify: the spectators' copy
    // ends here rather than the server keeping an endless list.
    _stats.count("live.too_long");
    return end(&c);
  }
  b.actions.push_back(*a);
  const json out = {{"t", "spectate_act"}, {"a", *a}};
  for (Client* s : b.spectators) s->send(out);
}

void LiveService::live_end(Client& c) { end(&c); }

void LiveService::spectate(Client& c, MessageReader& r) {
  const QString name = QString::fromStdString(r.text("name")).trimmed();
  if (!c.fields_ok(r)) return;
  Client* owner = broadcaster_named(name);
  // An unknown name, the caller's own and a broadcaster it may not watch get the same answer, so
  // the reply does not tell them apart.
  if (!owner || owner == &c || (may_watch && !may_watch(c, *owner))) {
    _stats.count("spectate.not_live");
    return c.send_error("not_live", Loc::key("Ce joueur ne diffuse aucune partie en ce moment."));
  }
  Broadcast& b = _broadcasts[owner];
  const bool already = std::find(b.spectators.begin(), b.spectators.end(), &c) != b.spectators.end();
  if (!already && b.spectators.size() >= size_t(_config.live_max_spectators)) {
    _stats.count("spectate.full");
    return c.send_error("spectate_full", Loc::key("Trop de spectateurs regardent déjà cette partie."));
  }
  // The previous watch is dropped only once this one is granted, so a full broadcast leaves the
  // client where it was. unwatch erases no broadcast, so b stays valid.
  if (!already) unwatch(&c);
  json m = b.head;
  m["t"] = "spectate";
  m["actions"] = b.actions;
  m["view"] = JsonRead::integer(b.head, "me", 0, 0, 1);
  c.send(m);
  // Asking again for the same broadcast only resends the full state, without a second entry in
  // spectators.
  if (already) return;
  _stats.count("spectate.joined");
  b.spectators.push_back(&c);
  _watching[&c] = owner;
  send_count(owner, b);
}

void LiveService::spectate_stop(Client& c) { unwatch(&c); }

void LiveService::client_gone(Client& c) {
  unwatch(&c);
  end(&c, false);
}

json LiveService::live_record(const Client& c) const {
  auto it = _broadcasts.find(const_cast<Client*>(&c));
  if (it == _broadcasts.end()) return json::object();
  const Broadcast& b = it->second;
  const Room* room = _rooms.find(c.room_id);
  const bool pvp = room && room->host == &c && room->guest;
  const int me = JsonRead::integer(b.head, "me", 0, 0, 1);
  const json names = JsonRead::array_or_empty(b.head, "names");
  // With two seats, 1 - me is the opponent: me = 0 reads names[1]. A list too short for that index
  // gives an empty name.
  const std::string vs = names.size() > size_t(1 - me) ? JsonRead::as_text(names[size_t(1 - me)]) : std::string();
  return {{"mode", pvp ? "pvp" : "ai"}, {"vs", vs}, {"spectators", b.spectators.size()}};
}

void LiveService::end(Client* owner, bool notify) {
  auto it = _broadcasts.find(owner);
  if (it == _broadcasts.end()) return;
  const json out = {{"t", "spectate_end"}};
  for (Client* s : it->second.spectators) {
    // A link left in _watching would tie this spectator to the owner's next broadcast.
    s->send(out);
    _watching.erase(s);
  }
  _broadcasts.erase(it);
  _stats.count("live.ended");
  owner->live = json::object();
  if (notify && live_changed) live_changed(*owner);
}

void LiveService::publish(Client* owner) {
  owner->live = live_record(*owner);
  if (live_changed) live_changed(*owner);
}

void LiveService::unwatch(Client* spectator) {
  auto w = _watching.find(spectator);
  if (w == _watching.end()) return;
  Client* owner = w->second;
  _watching.erase(w);
  auto it = _broadcasts.find(owner);
  if (it == _broadcasts.end()) return;
  auto& list = it->second.spectators;
  list.erase(std::remove(list.begin(), list.end(), spectator), list.end());
  send_count(owner, it->second);
}

// publish recomputes the record from _broadcasts, so the spectator list must already be up to date
// when this is called.
void LiveService::send_count(Client* owner, const Broadcast& b) {
  owner->send({{"t", "spectators"}, {"n", b.spectators.size()}});
  publish(owner);
}

Client* LiveService::broadcaster_named(const QString& name) const {
  if (name.isEmpty()) return nullptr;
  const QString key = NameRules::key(name);
  for (const auto& [owner, b] : _broadcasts) {
    // A replaced connection (account 0) is on its way out.
    if (owner->account_id != 0 && NameRules::key(owner->name) == key) return owner;
  }
  return nullptr;
}

}  // namespace quorne::lobby
