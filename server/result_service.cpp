/*
 * Issues match tickets and turns match reports into rewards or refusals through an asynchronous
 * verifier. A report against the computer is checked against its ticket, held in _pending while it
 * is verified, then settled by the ledger. A relayed match is gathered in _live from the room
 * service's callbacks, verified at the first report, and its verdict kept to answer the other
 * member. Verdicts arrive later, so their callbacks hold copies and ids, and reach players by
 * account.
 */
#include "server/result_service.h"

#include <QDateTime>

#include "core/ai_player.h"
#include "core/game_state.h"
#include "core/json_read.h"
#include "core/match_check.h"
#include "core/loc.h"
#include "server/account_store.h"
#include "server/client.h"
#include "server/lobby_config.h"
#include "server/message_stats.h"
#include "server/profile_service.h"
#include "server/replay_record.h"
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
      _accounts(db),
      _verifier(new VerifierRunner(config, this)) {
  // Both handlers run inside the room service's own calls; on_leave comes before the room is
  // erased or its guest removed, so the room can still be read.
  rooms.on_relay = [this](const Room& room, const RelayEntry& e) { on_relay(room, e); };
  rooms.on_leave = [this](const Room& room, int seat) { on_leave(room, seat); };
}

void ResultService::send_to(qint64 account, json message) {
  // Looked up by account because a verdict may come after the player disconnected or came back on
  // another connection. With no connection the message is dropped.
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
    Room* room = _rooms.find(c.room_id);
    // A guest whose account_id is 0 cannot be bound to the ticket, so the request ends in a
    // refusal.
    if (room && room->host == &c && room->guest && room->guest->account_id != 0) {
      t = _tickets.issue(c.account_id, "pvp", 0, room->guest->account_id, room->id);
      // Replaces the room's earlier ticket: from now on the relay is matched against this one
      // only.
      if (t) room->ticket = t->id;
    }
  }
  // Reached alike by an unknown mode, a room that does not qualify and a ticket that could not be
  // issued.
  if (!t) {
    _stats.count("tickets.refused");
    return c.send({{"t", "match_ticket_refused"}});
  }
  _stats.count("tickets." + mode);
  c.send({{"t", "match_ticket"}, {"id", t->id.toStdString()}, {"seed", t->seed}, {"first", t->first}});
}

// The reason goes to the ledger and the log, the French message to the player. Callers pass
// spend_ticket as false when the ticket is not the reporter's or is already in use, so that a
// stray report does not use up a ticket it has no claim to.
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
  // Missing actions are not refused yet: the ticket checks come first, because that refusal spends
  // the ticket and must know that it belongs to this account.
  const json* actions = replay ? JsonRead::array(*replay, "actions") : nullptr;
  const qint64 account = c.account_id;
  _stats.count("reports.ai");

  std::optional<Ticket> t = _tickets.find(ticket_id);
  if (!t || t->account != account || t->mode != "ai") {
    return refuse(account, ticket_id, Loc::key("Partie non validée : ticket inconnu ou d'un autre joueur."),
                  "ticket inconnu ou étranger", false);
  }
  // _pending holds the tickets whose verification is still running, so a repeated report is
  // refused instead of being verified twice.
  if (!t->live() || _pending.contains(ticket_id)) {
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
  // Entered before the run starts and removed first thing in the callback, so each outcome below
  // releases the ticket.
  _pending.insert(ticket_id);
  _tickets.mark_played(ticket_id);
  // The callback outlives this function, so it takes the ticket by value, and the account id
  // rather than the client.
  const Ticket ticket = *t;
  _verifier->run(job, version, [this, ticket, account, me, won, duration, version](const Verdict& v) {
    _pending.remove(ticket.id);
    if (!v.ok) {
      // Told apart by the start of the verifier's error text: rewording that error changes which
      // message the player gets.
      const bool version_unknown = v.error.startsWith("version ");
      return refuse(account, ticket.id,
                    version_unknown ? Loc::key("Partie non validée : version du jeu inconnue du serveur.")
                                    : Loc::key("Partie non validée : la vérification a échoué."),
                    v.error, true);
    }
    // The claim is only compared; the settlement uses the verified winner. With me 1 and winner 0,
    // won = true is refused and won = false goes on. A winner that is neither seat counts as not
    // won.
    if ((v.winner == me) != won) {
      return refuse(account, ticket.id,
                    Loc::key("Partie non validée : le résultat annoncé n'est pas celui de la partie."),
                    "vainqueur annoncé différent", true);
    }
    const json replay = ReplayRecord::ai(ticket, me, _accounts.find(account), version, v);
    std::optional<Payout> p = _ledger.settle_ai(ticket, me, v.winner, v.score, v.turns, v.reason, duration,
                                                v.counters[size_t(me)], replay);
    // Nothing to pay means no reward is sent, and the ticket is left as the ledger has it.
    if (!p) {
      return refuse(account, ticket.id, Loc::key("Partie non validée : ticket déjà utilisé."), "ticket déjà réglé",
                    false);
    }
    send_reward(account, *p, ticket.id);
  });
}

// Follows each logged call of a room. The host's "_start" opens a LiveMatch, and later calls
// become compact events for the verifier: "q" a request, "r" a refusal, "a" an applied action.
void ResultService::on_relay(const Room& room, const RelayEntry& e) {
  if (room.ticket.isEmpty()) return;
  const json& args = e.args;
  if (e.seat == 0 && e.kind == "_start") {
    // The match starts at the "_start" whose seed and first player are the
    // room's ticket's; any other start is not a match that counts.
    std::optional<Ticket> t = _tickets.find(room.ticket);
    const bool same = t && t->live() && args.size() >= 2 &&
                      JsonRead::as_int64(args[0], -1) == t->seed && JsonRead::as_int64(args[1], -1) == t->first;
    // same is tested first because t may be empty. A ticket that already has a match is left
    // alone, so a second "_start" cannot wipe the events gathered so far.
    if (!same || _live.count(t->id)) return;
    // Matches older than a ticket's life can no longer be reported.
    for (auto old = _live.begin(); old != _live.end();) {
      // A match under verification is spared, since its callback still has to answer the waiting
      // reports. With a ticket life of 3600 s, one started 3600001 ms ago is dropped.
      const bool stale = e.ms - old->second.started_ms > int64_t(_config.ticket_ttl_s) * 1000 && !old->second.verifying;
      old = stale ? _live.erase(old) : std::next(old);
    }
    LiveMatch& m = _live[t->id];
    _tickets.mark_played(t->id);
    m.ticket = *t;
    m.started_ms = e.ms;
    // A relayed report carries no ticket id, so this is how each member's report finds its match.
    // A newer match takes the place of the older one.
    _last_live[t->account] = t->id;
    _last_live[t->guest] = t->id;
    return;
  }
  auto it = _live.find(room.ticket);
  // Once a member has left or verification has begun the record is frozen, so the verdict and the
  // duration describe the same events.
  if (it == _live.end() || it->second.leaver >= 0 || it->second.verifying || it->second.done) return;
  LiveMatch& m = it->second;
  if (m.events.size() > size_t(4 * MAX_ACTIONS)) return;  // past the verifier's cap: it will refuse
  // Only the guest requests and only the host refuses or applies; the same call from the other
  // seat adds no event.
  if (e.seat == 1 && e.kind == "_request" && !args.empty()) {
    m.events.push_back(json::array({"q", args[0]}));
  } else if (e.seat == 0 && e.kind == "_reject") {
    m.events.push_back(json::array({"r"}));
  } else if (e.seat == 0 && e.kind == "_apply" && args.size() >= 2) {
    m.events.push_back(json::array({"a", args[0], args[1]}));
  }
  // A call that adds no event still moves the end. Started at 10000 and last heard at 70000, the
  // match lasts 60 seconds.
  m.ended_ms = e.ms;
}

void ResultService::on_leave(const Room& room, int seat) {
  // The first leaver stands: if the guest leaves and the host then closes the room, the leaver
  // stays seat 1.
  auto it = _live.find(room.ticket);
  if (it == _live.end() || it->second.leaver >= 0 || it->second.verifying || it->second.done) return;
  // The server's own record of who left; a report cannot name a leaver.
  it->second.leaver = seat;
}

// The first report starts the verification, reports that come while it runs wait in the match, and
// later ones are answered at once from the kept verdict.
void ResultService::report_pvp(Client& c, MessageReader& r) {
  const std::string winner = r.text("winner");
  const QString version = QString::fromStdString(r.text("game_version")).left(32);
  if (!c.fields_ok(r)) return;
  _stats.count("reports.pvp");
  const qint64 account = c.account_id;
  auto last = _last_live.find(account);
  // Two lookups, because dropping a stale match from _live leaves its ticket in _last_live.
  auto it = last == _last_live.end() ? _live.end() : _live.find(last->second);
  if (it == _live.end()) {
    return refuse(account, {}, Loc::key("Partie non validée : ticket inconnu ou d'un autre joueur."),
                  "aucune partie relayée avec ticket", false);
  }
  LiveMatch& m = it->second;
  const int seat = account == m.ticket.account ? 0 : 1;
  // Any other text gives -1, which equals none of the claims 0, 1 and 2.
  const int claimed = winner == "host" ? 0 : winner == "guest" ? 1 : winner == "draw" ? 2 : -1;
  if (version != QStringLiteral(QUORNE_VERSION) && _verifier->launcher_for(version).isEmpty()) {
    return refuse(account, m.ticket.id, Loc::key("Partie non validée : version du jeu inconnue du serveur."),
                  "version inconnue", false);
  }
  LiveMatch::Report rep{account, seat, claimed};
  if (m.done) return answer_pvp(m, rep);
  // Queued before the run starts, so the callback finds this report among the waiting ones.
  m.waiting.push_back(rep);
  if (!m.verifying) verify_pvp(m.ticket.id);
}

// The ticket must already be in _live: operator[] would otherwise create an empty match and verify
// that.
void ResultService::verify_pvp(const QString& ticket) {
  LiveMatch& m = _live[ticket];
  m.verifying = true;
  json job = {{"mode", "pvp"}, {"seed", m.ticket.seed}, {"first", m.ticket.first}, {"events", m.events}};
  if (m.leaver >= 0) job["leaver"] = m.leaver;
  // Keeps the ticket id and looks the match up again, rather than holding a reference to an entry
  // that could be erased meanwhile.
  _verifier->run(job, QStringLiteral(QUORNE_VERSION), [this, ticket](const Verdict& v) {
    auto it = _live.find(ticket);
    if (it == _live.end()) return;
    LiveMatch& m = it->second;
    m.verifying = false;
    m.done = true;
    m.verdict = v;
    if (v.ok) {
      const int duration = int((m.ended_ms - m.started_ms) / 1000);
      const json replay =
          ReplayRecord::pvp(m.ticket, _accounts.find(m.ticket.account), _accounts.find(m.ticket.guest), v);
      // match stays 0 when the ledger records nothing, and answer_pvp then refuses even though the
      // verdict is good.
      if (auto id = _ledger.record_pvp(m.ticket, v.winner, v.turns, v.reason, duration, replay)) m.match = *id;
    }
    // Written here once for the match, not once for each report.
    if (!v.ok || m.match == 0) _ledger.reject(ticket, m.ticket.account, v.ok ? "ticket déjà réglé" : v.error, true);
    std::vector<LiveMatch::Report> waiting;
    // The swap empties the list before the answers go out, so each waiting report is answered
    // once.
    waiting.swap(m.waiting);
    for (const auto& r : waiting) answer_pvp(m, r);
  });
}

void ResultService::answer_pvp(LiveMatch& m, const LiveMatch::Report& r) {
  // The ledger already has this rejection from verify_pvp, so here the refusal is only counted,
  // logged and sent.
  if (!m.verdict.ok || m.match == 0) {
    _stats.count("reports.rejected");
    ServerLog::line("Results", QString("partie relayée refusée (compte %1) : %2").arg(r.account).arg(m.verdict.error));
    return send_to(r.account, {{"t", "match_rejected"},
                               {"msg", Loc::key("Partie non validée : la vérification a échoué.")},
                               {"ticket", m.ticket.id.toStdString()}});
  }
  // The ticket is not spent: the match is recorded, and the other member's report must still be
  // answered.
  if (r.winner != m.verdict.winner) {
    return refuse(r.account, m.ticket.id,
                  Loc::key("Partie non validée : le résultat annoncé n'est pas celui de la partie."),
                  "vainqueur annoncé différent", false);
  }
  // Seen from the reporter's seat: winner 0 is a win for seat 0 and a loss for seat 1, and 2 is a
  // draw for both.
  const int result = m.verdict.winner == 2 ? MatchLedger::DRAW
                     : m.verdict.winner == r.seat ? MatchLedger::WIN : MatchLedger::LOSS;
  const qint64 opponent = r.seat == 0 ? m.ticket.guest : m.ticket.account;
  const int duration = int((m.ended_ms - m.started_ms) / 1000);
  // The loser of a match that did not end normally conceded or left.
  const bool conceded = result == MatchLedger::LOSS && m.verdict.reason != "normal";
  // Each member is paid on their own report, with the shared match id and the counters of their
  // own seat.
  std::optional<Payout> p = _ledger.pay_pvp(m.match, r.account, opponent, result, duration, m.verdict.turns, conceded,
                                            m.verdict.counters[size_t(r.seat)]);
  if (!p) return;
  send_reward(r.account, *p, m.ticket.id);
}

void ResultService::send_reward(qint64 account, const Payout& p, const QString& ticket) {
  _stats.count("reports.rewarded");
  send_to(account, {{"t", "reward"},
                    {"gold", p.gold},
                    {"po", p.po},
                    {"bonus", p.bonus},
                    {"pass_po", p.pass.pass_po},
                    {"xp", p.pass.xp},
                    {"level", p.pass.level},
                    {"level_up", p.pass.level_up},
                    {"claimable", p.pass.claimable},
                    {"match", p.match},
                    {"ticket", ticket.toStdString()}});
  if (!p.pass.unlocked.empty()) {
    _stats.count("unlocks", int(p.pass.unlocked.size()));
    send_to(account, {{"t", "unlocked"}, {"items", p.pass.unlocked}});
  }
  _profiles.send_profile(account);
}

void ResultService::replay(Client& c, MessageReader& r) {
  const qint64 id = r.int64("id", 0);
  if (!c.fields_ok(r)) return;
  // An id of 0 or less is not looked up. It gets the same answer as a replay that is absent or
  // unreadable.
  std::optional<QByteArray> stored = id > 0 ? _ledger.replay(id) : std::nullopt;
  std::optional<json> m = stored ? ReplayRecord::message(id, *stored) : std::nullopt;
  if (!m) {
    _stats.count("replays.missing");
    return c.send_error("replay_missing", Loc::key("Ce replay n'existe pas ou n'est plus disponible."),
                        {{"id", id}});
  }
  _stats.count("replays.sent");
  c.send(std::move(*m));
}

}  // namespace quorne::lobby
