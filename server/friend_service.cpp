/*
 * Answers the friend and invitation requests of a connection and keeps the friends' screens
 * current. Where a request names another player, other() turns the name into an account id, the
 * store decides and commits, and the result goes out as a full "friends" message instead of a
 * difference. lists() builds that message from stored friendships and requests, overlaid with what
 * the live connections know. Presence uses the same path: a change in one player resends the whole
 * lists of the friends who are online.
 */
#include "server/friend_service.h"

#include "core/json_read.h"
#include "core/loc.h"
#include "server/client.h"
#include "server/message_stats.h"
#include "server/profile_service.h"
#include "server/room_service.h"

namespace quorne::lobby {

using nlohmann::json;
using protocol::MessageReader;

namespace {

constexpr int MAX_NAME_CHARS = 64;  // longer than any valid name: such a text names nobody

json name_list(const std::vector<QString>& names) {
  json out = json::array();
  for (const QString& n : names) out.push_back(n.toStdString());
  return out;
}

}  // namespace

// The account itself need not be online, since only its friends' connections are looked up. A
// friend without one is shown "offline" with the look stored in the database.
json FriendService::lists(qint64 account) {
  json friends = json::array();
  for (const FriendStore::Friend& f : _store.friends_of(account)) {
    const Client* c = _profiles.connection(f.id);
    json rec = {{"name", f.name.toStdString()},
                {"avatar", f.avatar},
                {"status", c ? c->status.toStdString() : "offline"},
                {"border", JsonRead::text(f.equipped, "border", "none")},
                {"title", JsonRead::text(f.equipped, "title")}};
    if (c) {
      // What the friend shows now, which the connection knows best.
      rec["border"] = JsonRead::text(c->look, "border", "none");
      rec["title"] = JsonRead::text(c->look, "title");
      // "live" is left out when there is nothing to show, so its absence is the normal case for a
      // reader of the message.
      if (c->live.is_object() && !c->live.empty()) rec["live"] = c->live;
    }
    friends.push_back(std::move(rec));
  }
  return {{"t", "friends"},
          {"friends", std::move(friends)},
          {"incoming", name_list(_store.incoming(account))},
          {"outgoing", name_list(_store.outgoing(account))}};
}

// Does nothing for an offline account, which loses nothing: logged_in() builds its lists afresh
// from the store.
void FriendService::send_lists(qint64 account) {
  if (Client* c = _profiles.connection(account)) c->send(lists(account));
}

// Three outcomes: -1 when the message's fields are not acceptable, and the callers then stop; 0
// when the name belongs to nobody; otherwise the account id. Callers must test for -1 before using
// the result. A name of 65 characters gives 0 without a query.
qint64 FriendService::other(Client& c, MessageReader& r, QString& name) {
  name = QString::fromStdString(r.text("name")).trimmed();
  if (!c.fields_ok(r)) return -1;
  if (name.size() > MAX_NAME_CHARS) return 0;
  return _store.account_named(name);
}

void FriendService::friend_request(Client& c, MessageReader& r) {
  QString name;
  const qint64 to = other(c, r, name);
  if (to < 0) return;
  switch (_store.ask(c.account_id, to)) {
    case FriendStore::Ask::Unknown:
      _stats.count("friends.unknown");
      return c.send_error("friend_unknown", Loc::key("Aucun joueur ne porte ce pseudo."));
    case FriendStore::Ask::Self:
      return c.send_error("friend_self", Loc::key("Vous ne pouvez pas vous ajouter vous-même."));
    case FriendStore::Ask::Full:
      return c.send_error("friend_full", Loc::key("Trop d'amis ou de demandes en attente."));
    case FriendStore::Ask::Failed:
      _stats.count("err.storage");
      return c.send_error("server", Loc::key("Le serveur n'a pas pu enregistrer la demande : réessayez plus tard."));
    case FriendStore::Ask::Sent:
      _stats.count("friends.asked");
      send_lists(to);
      break;
    case FriendStore::Ask::NowFriends:
      _stats.count("friends.made");
      send_lists(to);
      break;
    // Nothing changed in the store, so the other player is not told; only the asker gets its lists
    // again.
    case FriendStore::Ask::AlreadyFriends:
    case FriendStore::Ask::AlreadySent: break;
  }
  // The asker's lists in every case: its client acts on them (an automatic
  // host invites a friend it finds online there).
  send_lists(c.account_id);
}

void FriendService::friend_respond(Client& c, MessageReader& r) {
  // Read before other(), which checks the reader's fields, so that one check comes after both
  // reads.
  const bool accept = r.boolean("accept", false);
  QString name;
  const qint64 sender = other(c, r, name);
  if (sender < 0) return;
  if (sender == 0 || !_store.answer(c.account_id, sender, accept)) {
    return c.send_error("friend_no_request", Loc::key("Aucune demande de ce joueur."));
  }
  _stats.count(accept ? "friends.made" : "friends.declined");
  send_lists(sender);
  send_lists(c.account_id);
}

void FriendService::friend_remove(Client& c, MessageReader& r) {
  QString name;
  const qint64 gone = other(c, r, name);
  if (gone < 0) return;
  // An unknown name, or the player's own, skips the store and is not an error: the requester still
  // receives its lists, which show the state it wanted.
  if (gone > 0 && gone != c.account_id && _store.remove(c.account_id, gone)) {
    _stats.count("friends.removed");
    send_lists(gone);
  }
  send_lists(c.account_id);
}

void FriendService::get_friends(Client& c) { c.send(lists(c.account_id)); }

void FriendService::invite(Client& c, MessageReader& r) {
  QString name;
  const qint64 to = other(c, r, name);
  if (to < 0) return;
  const Room* room = c.room_id.isEmpty() ? nullptr : _rooms.find(c.room_id);
  // Being in a room is not enough: the host is compared by connection, so a guest in the same room
  // is refused too.
  if (!room || room->host != &c) {
    return c.send_error("invite_no_room", Loc::key("Créez d'abord une partie pour inviter un ami."));
  }
  // Friendship is tested before presence, so a player who is not a friend gets the same answer
  // whether online or not.
  if (to == 0 || to == c.account_id || !_store.are_friends(c.account_id, to)) {
    return c.send_error("invite_not_friend", Loc::key("Vous ne pouvez inviter que vos amis."));
  }
  Client* friend_client = _profiles.connection(to);
  if (!friend_client) return c.send_error("invite_offline", Loc::key("Cet ami n'est pas connecté."));
  _stats.count("invites");
  friend_client->send({{"t", "invite"}, {"from", c.name.toStdString()}, {"avatar", c.avatar},
                       {"room", room->id.toStdString()}});
}

void FriendService::logged_in(Client& c) {
  json mine = lists(c.account_id);
  // An account with no friends and no requests gets no message, but presence is still handled
  // below.
  if (!mine["friends"].empty() || !mine["incoming"].empty() || !mine["outgoing"].empty()) c.send(mine);
  presence_changed(c);
}

void FriendService::logged_out(qint64 account) {
  // The ended connection must already be gone from the profile service, otherwise it is found here
  // and the friends hear nothing. When a newer connection has taken over the account, the player
  // is still online and there is nothing to tell.
  if (account == 0 || _profiles.connection(account)) return;
  for (qint64 f : _store.friend_ids(account)) send_lists(f);
}

// Each online friend's lists are rebuilt from the connection's current fields, so the caller must
// update status, look or live state first. Account 0 has no friends to tell.
void FriendService::presence_changed(const Client& c) {
  if (c.account_id == 0) return;
  for (qint64 f : _store.friend_ids(c.account_id)) send_lists(f);
}

}  // namespace quorne::lobby
