#include "server/result_service.h"

#include <QDateTime>

#include "core/ai_player.h"
#include "core/json_read.h"
#include "core/loc.h"
#include "server/account_store.h"
#include "server/client.h"
#include "server/lobby_config.h"
#include "server/message_stats.h"
#include "server/profile_service.h"
#include "server/room_service.h"
#include "server/server_log.h"

namespace quorne::lobby {

using nlohmann::json;
using protocol::MessageReader;

ResultService::ResultService(const LobbyConfig& config, Database& db, MessageStats& stats, ProfileService& profiles,
                             RoomService& rooms, QObject* parent)
    : QObject(parent),
      _config(config),
      _stats(stats),
      _profiles(profiles),
      _rooms(rooms),
      _tickets(db, config.ticket_ttl_s),
      _ledger(db, config),
      _verifier(new VerifierRunner(config, this)) {}

void ResultService::send_to(qint64 account, json message) {
  if (Client* c = _profiles.connection(account)) c->send(std::move(message));
}

void ResultService::match_start(Client& c, MessageReader& r) {
  const std::string mode = r.text("mode");
  const int difficulty = r.integer("difficulty", 0, 0, 4);
  if (!c.fields_ok(r)) return;
  std::optional<Ticket> t;
  if (mode == "ai") {
    t = _tickets.issue(c.account_id, "ai", difficulty);
  } else if (mode == "pvp") {
    // Only the host of a full room, for that room and its guest.
    const Room* room = _rooms.find(c.room_id);
    if (room && room->host == &c && room->guest && room->guest->account_id != 0) {
      t = _tickets.issue(c.account_id, "pvp", 0, room->guest->account_id, room->id);
    }
  }
  if (!t) {
    _stats.count("tickets.refused");
    return c.send({{"t", "match_ticket_refused"}});
  }
  _stats.count("tickets." + mode);
  c.send({{"t", "match_ticket"}, {"id", t->id.toStdString()}, {"seed", t->seed}, {"first", t->first}});
}

void ResultService::refuse(qint64 account, const QString& ticket, const char* french_message, const QString& reason,
                           bool spend_ticket) {
  _stats.count("reports.rejected");
  _ledger.reject(ticket, account, reason, spend_ticket);
  ServerLog::line("Results", QString("rapport refusé (compte %1) : %2").arg(account).arg(reason));
  send_to(account, {{"t", "match_rejected"}, {"msg", french_message}, {"ticket", ticket.toStdString()}});
}

void ResultService::report_ai(Client& c, MessageReader& r) {
  const QString ticket_id = QString::fromStdString(r.text("ticket")).left(64);
  const bool won = r.boolean("won");
  const QString version = QString::fromStdString(r.text("game_version")).left(32);
  const int me = r.integer("me", 0, 0, 1);
  const int claimed_duration = r.integer("duration", 0, 0, 1 << 30);
  const json* replay = r.object("replay");
  if (!c.fields_ok(r)) return;
  const json* actions = replay ? JsonRead::array(*replay, "actions") : nullptr;
  const qint64 account = c.account_id;
  _stats.count("reports.ai");

  std::optional<Ticket> t = _tickets.find(ticket_id);
  if (!t || t->account != account || t->mode != "ai") {
    return refuse(account, ticket_id, Loc::key("Partie non validée : ticket inconnu ou d'un autre joueur."),
                  "ticket inconnu ou étranger", false);
  }
  if (t->state != "open" || _pending.contains(ticket_id)) {
    return refuse(account, ticket_id, Loc::key("Partie non validée : ticket déjà utilisé."), "ticket déjà utilisé",
                  false);
  }
  if (_tickets.expired(*t)) {
    return refuse(account, ticket_id, Loc::key("Partie non validée : ticket expiré."), "ticket expiré", true);
  }
  if (!actions) {
    return refuse(account, ticket_id, Loc::key("Partie non validée : la vérification a échoué."),
                  "rapport sans actions", true);
  }
  // The job comes from the server's own ticket; of the report only the
  // actions and the reporter's seat are taken.
  const int ai = 1 - me;
  const json job = {{"mode", "ai"},
                    {"seed", t->seed},
                    {"first", t->first},
                    {"ai", ai},
                    {"difficulty", t->difficulty},
                    {"bonus", json(to_json(AIPlayer::level_bonus(t->difficulty, ai)))},
                    {"actions", *actions}};
  // The match lasted at most from the ticket to now, whatever it claims.
  const int duration = int(std::min<qint64>(claimed_duration, QDateTime::currentSecsSinceEpoch() - t->created));
  _pending.insert(ticket_id);
  const Ticket ticket = *t;
  _verifier->run(job, version, [this, ticket, account, me, won, duration](const Verdict& v) {
    _pending.remove(ticket.id);
    if (!v.ok) {
      const bool version_unknown = v.error.startsWith("version ");
      return refuse(account, ticket.id,
                    version_unknown ? Loc::key("Partie non validée : version du jeu inconnue du serveur.")
                                    : Loc::key("Partie non validée : la vérification a échoué."),
                    v.error, true);
    }
    if ((v.winner == me) != won) {
      return refuse(account, ticket.id,
                    Loc::key("Partie non validée : le résultat annoncé n'est pas celui de la partie."),
                    "vainqueur annoncé différent", true);
    }
    std::optional<Payout> p = _ledger.settle_ai(ticket, me, v.winner, v.score, v.turns, v.reason, duration);
    if (!p) {
      return refuse(account, ticket.id, Loc::key("Partie non validée : ticket déjà utilisé."), "ticket déjà réglé",
                    false);
    }
    _stats.count("reports.rewarded");
    send_to(account, {{"t", "reward"},
                      {"gold", p->gold},
                      {"po", p->po},
                      {"bonus", p->bonus},
                      {"pass_po", 0},
                      {"xp", 0},
                      {"level", 0},
                      {"level_up", false},
                      {"claimable", 0},
                      {"match", p->match},
                      {"ticket", ticket.id.toStdString()}});
    _profiles.send_profile(account);
  });
}

}  // namespace quorne::lobby
