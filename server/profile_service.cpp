/*
 * Signs connections in and keeps each player's profile in step between the account store and the
 * open connection. A hello passes the version checks, finds the account by token or creates it,
 * then take_account enters the connection in `_online` before the welcome goes out. Later changes
 * are stored first and copied to the connection afterwards, so a failed write leaves the
 * connection as it was. `_online` is what connection and send_profile look in, and client_gone
 * removes the entry when its connection ends.
 */
#include "server/profile_service.h"

#include <QDateTime>

#include "core/cosmetics.h"
#include "core/json_read.h"
#include "core/loc.h"
#include "protocol/lobby_messages.h"
#include "server/account_store.h"
#include "server/client.h"
#include "server/lobby_config.h"
#include "server/message_stats.h"
#include "server/name_rules.h"
#include "server/season_pass.h"
#include "server/wardrobe.h"
#include "server/server_log.h"
#include "server/version_text.h"

namespace quorne::lobby {

using nlohmann::json;
using protocol::LobbyMessages;
using protocol::MessageReader;

namespace {

constexpr int MAX_AVATAR = 99;
// Longer language and version texts from the client are cut to these lengths, not refused.
constexpr int MAX_LANG = 8;
constexpr int MAX_VERSION = 32;

// Out-of-range numbers are pulled to the nearest end: 0 becomes 1 and 150 becomes 99.
int clamp_avatar(int a) { return std::clamp(a, 1, MAX_AVATAR); }

// An avatar that the catalogue locks behind a rule is taken only once the
// account owns it; otherwise the account keeps `current`.
int owned_avatar(const json& unlocked, int wanted, int current) {
  // An empty catalogue entry, or one without a rule, leaves the avatar free to take; only a rule
  // on an avatar not owned gives `current`.
  const json item = Cosmetics::item("avatar", wanted);
  if (item.empty() || !JsonRead::object(item, "rule") || Wardrobe::owns(unlocked, "avatar", wanted)) return wanted;
  return current;
}

}  // namespace

// The name must arrive trimmed, as both callers see to: an "a" with a blank on each side would
// count as three characters and pass. The error is already sent on false, so the caller just
// returns.
bool ProfileService::name_ok(Client& c, const QString& name) {
  if (NameRules::check(name) == NameRules::Verdict::Ok) return true;
  _stats.count("err.name_invalid");
  c.send_error("name_invalid",
               Loc::key("Pseudo refusé : de 3 à 16 caractères imprimables, sans caractère invisible."));
  return false;
}

void ProfileService::take_account(Client& c, const Account& a) {
  // One connection per account: the older one is told and closed.
  auto it = _online.find(a.id);
  // The QPointer is null once the older client is destroyed, and then there is nobody to tell.
  if (it != _online.end() && it->second && it->second != &c) {
    Client* old = it->second;
    old->send_error("replaced", Loc::key("Vous êtes connecté depuis une autre fenêtre du jeu."));
    old->account_id = 0;  // its end must not sign the new connection out
    old->close();
    _stats.count("replaced");
  }
  // Overwrites the older entry, so an account has one at most. If the older connection ends later,
  // client_gone finds its account_id at 0 and leaves this entry in place.
  _online[a.id] = &c;
  c.greeted = true;
  c.account_id = a.id;
  c.name = a.name;
  take_look(c, a);
}

void ProfileService::take_look(Client& c, const Account& a) {
  c.avatar = a.avatar;
  // The look is rebuilt whole, so a later call also puts `champion` back to false. An account
  // without a border gets "none".
  c.look = {{"border", JsonRead::text(a.equipped, "border", "none")},
            {"title", JsonRead::text(a.equipped, "title")},
            {"card_back", JsonRead::text(a.equipped, "card_back")},
            {"board", JsonRead::text(a.equipped, "board")},
            {"champion", false}};
}

json ProfileService::profile_of(const Account& a) {
  json p = AccountStore::profile(a);
  json season = _pass.record(a.id, QDateTime::currentSecsSinceEpoch());
  // The key is left out when the record is empty, so a reader of the profile has to cope without
  // it.
  if (!season.empty()) p["season"] = std::move(season);
  return p;
}

void ProfileService::hello(Client& c, MessageReader& r) {
  protocol::Hello h = LobbyMessages::hello(r);
  if (!c.fields_ok(r)) return;
  // A repeated hello is counted and gets no answer. The refusals below return before take_account
  // sets `greeted`, so a corrected hello is not taken for a repeat.
  if (c.greeted) {
    _stats.count("hello.again");
    return;
  }
  if (h.version != LobbyMessages::PROTOCOL_VERSION) {
    _stats.count("err.version");
    return c.send_error("version", Loc::key("Version du protocole incompatible : mettez le jeu à jour."));
  }
  const QString game_version = QString::fromStdString(h.game_version).left(MAX_VERSION);
  // An empty min_version switches this check off.
  if (!_config.min_version.isEmpty() && VersionText::compare(game_version, _config.min_version) < 0) {
    _stats.count("err.outdated");
    return c.send_error("outdated", Loc::key("Une nouvelle version du jeu est nécessaire pour jouer en ligne."),
                        {{"required", _config.min_version.toStdString()}});
  }
  const QString name = QString::fromStdString(h.name).trimmed();
  const QString lang = QString::fromStdString(h.lang).left(MAX_LANG);
  const int avatar = clamp_avatar(h.avatar);
  QString token = QString::fromStdString(h.token);
  std::optional<Account> account = _accounts.find_by_token(token);
  if (!account) {
    // A first connection, or a token this server never gave (its database
    // was reset): a new account under the name the player chose.
    if (!name_ok(c, name)) return;
    // Starts as Failed so that only an explicit Taken is reported as a name clash; a missing
    // account for another cause becomes the storage error.
    AccountStore::Change why = AccountStore::Change::Failed;
    // A new account owns nothing yet, hence the empty object: a wanted avatar locked by a rule
    // becomes 1. An empty language becomes "fr".
    account = _accounts.create(name, owned_avatar(json::object(), avatar, 1), lang.isEmpty() ? "fr" : lang, token, why);
    if (why == AccountStore::Change::Taken) {
      _stats.count("err.name_taken");
      return c.send_error("name_taken", Loc::key("Ce pseudo est déjà pris : choisissez-en un autre."));
    }
    if (!account) {
      _stats.count("err.storage");
      return c.send_error("server", Loc::key("Le serveur n'a pas pu enregistrer votre compte : réessayez plus tard."));
    }
    _stats.count("accounts.created");
  } else {
    _accounts.touch(account->id);
    // The copy in hand changes only if the store took the new language; otherwise the session goes
    // on with the stored one.
    if (!lang.isEmpty() && lang != account->lang && _accounts.set_lang(account->id, lang)) account->lang = lang;
  }
  c.game_version = game_version;
  c.lang = account->lang;
  take_account(c, *account);
  c.send({{"t", "welcome"}, {"token", token.toStdString()}, {"profile", profile_of(*account)}});
  // A hello that carries another name or avatar is a profile change made
  // while offline: applied after the welcome, answered like set_profile.
  if (!name.isEmpty() && (name != account->name || avatar != account->avatar)) {
    // Going through set_profile applies the same name, clash and ownership checks as a direct
    // request. It relies on the account_id that take_account has just set. A new account whose
    // locked avatar 50 became 1 also comes here, and gets 1 again in a "profile" answer.
    json change = {{"t", "set_profile"}, {"name", name.toStdString()}, {"avatar", avatar}};
    MessageReader cr(change);
    set_profile(c, cr);
  }
}

void ProfileService::set_profile(Client& c, MessageReader& r) {
  protocol::SetProfile p = LobbyMessages::set_profile(r);
  if (!c.fields_ok(r)) return;
  const QString name = QString::fromStdString(p.name).trimmed();
  if (!name_ok(c, name)) return;
  std::optional<Account> before = _accounts.find(c.account_id);
  // A locked avatar does not fail the request: the name still changes and the former avatar is
  // kept. If the account cannot be read, 1 is used.
  const int avatar = before ? owned_avatar(before->unlocked, clamp_avatar(p.avatar), before->avatar) : 1;
  switch (_accounts.update_profile(c.account_id, name, avatar)) {
    case AccountStore::Change::Taken:
      _stats.count("err.name_taken");
      return c.send_error("name_taken", Loc::key("Ce pseudo est déjà pris : choisissez-en un autre."));
    case AccountStore::Change::Failed:
      _stats.count("err.storage");
      return c.send_error("server", Loc::key("Le serveur n'a pas pu enregistrer votre profil : réessayez plus tard."));
    case AccountStore::Change::Ok: break;
  }
  // Read again so that the connection and the answer show what was really stored, not what was
  // asked for.
  std::optional<Account> a = _accounts.find(c.account_id);
  if (!a) return;
  c.name = a->name;
  c.avatar = a->avatar;
  c.send({{"t", "profile"}, {"profile", profile_of(*a)}});
}

void ProfileService::set_lang(Client& c, MessageReader& r) {
  const QString lang = QString::fromStdString(r.text("lang")).left(MAX_LANG);
  // An empty language is ignored without an answer, and the connection takes a new one only after
  // the store has accepted it.
  if (!c.fields_ok(r) || lang.isEmpty()) return;
  if (_accounts.set_lang(c.account_id, lang)) c.lang = lang;
}

void ProfileService::status(Client& c, MessageReader& r) {
  const std::string s = r.text("status");
  if (!c.fields_ok(r)) return;
  // Another value is dropped silently and the former status stays. The status is set on the
  // connection only and not written to the store.
  if (s == "online" || s == "lobby" || s == "in_game") c.status = QString::fromStdString(s);
}

// An entry whose client has been destroyed also gives nullptr, since its QPointer has cleared
// itself.
Client* ProfileService::connection(qint64 account) const {
  auto it = _online.find(account);
  return it == _online.end() ? nullptr : it->second.data();
}

void ProfileService::send_profile(qint64 account) {
  Client* c = connection(account);
  if (!c) return;
  if (std::optional<Account> a = _accounts.find(account)) c->send({{"t", "profile"}, {"profile", profile_of(*a)}});
}

void ProfileService::client_gone(Client& c) {
  // Zero means that the connection never signed in, or that a newer one replaced it; neither has
  // an entry to remove.
  if (c.account_id == 0) return;
  auto it = _online.find(c.account_id);
  // Removes the entry only if it is this connection's or its client is already destroyed; one that
  // points to another live client belongs to a newer login and must stay.
  if (it != _online.end() && (it->second == &c || !it->second)) _online.erase(it);
}

}  // namespace quorne::lobby
