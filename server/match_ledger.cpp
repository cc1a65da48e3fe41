/*
 * Settles tickets and pays for matches inside SQL transactions, so that a failed step rolls back
 * what the earlier ones wrote. A match against the computer goes through settle_ai in one go:
 * ticket, match, replay, gold and pass progress. A match between players takes two stages:
 * record_pvp settles the ticket and returns the match id, then pay_pvp pays one account at a time
 * against that id. The rewards table links the calls: it reveals a repeated payment, an earlier
 * win of the day and the matches already played by a pair.
 */
#include "server/match_ledger.h"

#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include "core/json_read.h"
#include "protocol/wire_json.h"
#include "server/database.h"
#include "server/lobby_config.h"
#include "server/server_log.h"
#include "server/ticket_store.h"

namespace quorne::lobby {

using nlohmann::json;

namespace {

// Binds by position: prepare must have run first, and the values must follow the order of the
// question marks.
bool exec(QSqlQuery& q, std::initializer_list<QVariant> values) {
  for (const QVariant& v : values) q.addBindValue(v);
  return q.exec();
}

bool store_replay(QSqlQuery& q, qint64 match, const json& replay) {
  q.prepare("INSERT INTO replays (match, data) VALUES (?, ?)");
  // The replace handler turns invalid UTF-8 into U+FFFD; the default one would throw in the middle
  // of the caller's transaction.
  return exec(q, {match, QString::fromStdString(replay.dump(-1, ' ', false, json::error_handler_t::replace))});
}

}  // namespace

std::optional<Payout> MatchLedger::settle_ai(const Ticket& t, int me, int winner, int score, int turns,
                                             const QString& reason, int duration, const json& counters,
                                             const json& replay) {
  QSqlDatabase& db = _db.db();
  const qint64 now = QDateTime::currentSecsSinceEpoch();
  // Days are counted from the epoch in UTC: second 172799 falls in day 1, second 172800 in day 2.
  const qint64 day = now / 86400;
  const bool won = winner == me;
  if (!db.transaction()) return std::nullopt;
  QSqlQuery q(db);
  // Each failure below returns through here, so the transaction is not left open. A ticket already
  // spent is no SQL error, so it is rolled back without a log line.
  auto fail = [&](const char* what) -> std::optional<Payout> {
    if (q.lastError().isValid()) ServerLog::line("Db", QString("%1 : %2").arg(what, q.lastError().text()));
    db.rollback();
    return std::nullopt;
  };
  // The state test sits in the UPDATE itself, so checking and spending are one step: a second
  // report of the same ticket changes 0 rows and stops before a match or gold is written.
  q.prepare("UPDATE tickets SET state = 'settled' WHERE id = ? AND state IN ('open', 'played')");
  if (!exec(q, {t.id}) || q.numRowsAffected() != 1) return fail("ticket déjà réglé");
  q.prepare("INSERT INTO matches (ticket, mode, ts, player0, player1, winner, score, turns, reason, duration,"
            " difficulty) VALUES (?, 'ai', ?, ?, ?, ?, ?, ?, ?, ?, ?)");
  // The seat that the account did not hold is stored as 0: me = 1 gives player0 = 0 and player1 =
  // t.account.
  if (!exec(q, {t.id, now, me == 0 ? t.account : 0, me == 1 ? t.account : 0, winner, score, turns, reason, duration,
                t.difficulty}))
    return fail("partie non enregistrée");
  Payout p;
  // Taken before store_replay, which reuses the query for another INSERT and would replace this
  // id.
  p.match = q.lastInsertId().toLongLong();
  if (!store_replay(q, p.match, replay)) return fail("replay non enregistré");
  // A match that is too short is still recorded and still passed to the progression, with
  // `withheld` set; its gold stays 0. With a minimum of 60, 59 seconds withholds and 60 pays.
  const bool withheld = duration < _config.min_match_s;
  if (!withheld) {
    p.po = won ? _config.gold_win : _config.gold_match;
    if (won) {
      // Must run before this match's own rewards row goes in, or a win would find itself and lose
      // the bonus. With gold_win 30 and gold_first_win 50, the day's first win gives bonus 50 and
      // po 80, the next one po 30.
      q.prepare("SELECT 1 FROM rewards WHERE account = ? AND day = ? AND win = 1");
      if (!exec(q, {t.account, day})) return fail("gains du jour illisibles");
      if (!q.next()) p.bonus = _config.gold_first_win;
    }
    p.po += p.bonus;
  }
  // Winner 2 is a draw, 0 and 1 are seats. A loss for a reason other than "normal" counts as
  // conceded: me = 0, winner = 1 and such a reason give LOSS with the flag true.
  const MatchFacts facts{t.account, true, t.difficulty, winner == 2 ? DRAW : won ? WIN : LOSS,
                         !won && winner != 2 && reason != "normal", turns, counters, withheld};
  std::optional<PassGain> gain = _progression.after_match(facts, now);
  if (!gain) return fail("progression non enregistrée");
  p.pass = std::move(*gain);
  q.prepare("INSERT INTO rewards (match, account, po, bonus, day, win, xp, pass_po) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
  if (!exec(q, {p.match, t.account, p.po, p.bonus, day, won ? 1 : 0, p.pass.xp, p.pass.pass_po}))
    return fail("gain non enregistré");
  // The Inferno record.
  const int inferno = t.difficulty == 4 ? score : 0;
  // MAX with two arguments keeps the larger one, so a record of 120 survives a score of 90. Other
  // difficulties pass 0, which leaves a record of 0 or more alone.
  q.prepare("UPDATE accounts SET gold = gold + ?, inferno_best = MAX(inferno_best, ?) WHERE id = ?");
  if (!exec(q, {p.po, inferno, t.account})) return fail("compte non mis à jour");
  // Read back inside the transaction, so the balance in the answer includes this payout.
  q.prepare("SELECT gold FROM accounts WHERE id = ?");
  if (!exec(q, {t.account}) || !q.next()) return fail("compte introuvable");
  p.gold = q.value(0).toLongLong();
  if (!db.commit()) return fail("règlement non enregistré");
  return p;
}

// Writes no rewards row and pays nothing; that is left to pay_pvp. The ticket's account is stored
// as player0 and its guest as player1, with score and difficulty 0.
std::optional<qint64> MatchLedger::record_pvp(const Ticket& t, int winner, int turns, const QString& reason,
                                              int duration, const json& replay) {
  QSqlDatabase& db = _db.db();
  if (!db.transaction()) return std::nullopt;
  QSqlQuery q(db);
  q.prepare("UPDATE tickets SET state = 'settled' WHERE id = ? AND state IN ('open', 'played')");
  if (!exec(q, {t.id}) || q.numRowsAffected() != 1) {
    db.rollback();
    return std::nullopt;
  }
  q.prepare("INSERT INTO matches (ticket, mode, ts, player0, player1, winner, score, turns, reason, duration,"
            " difficulty) VALUES (?, 'pvp', ?, ?, ?, ?, 0, ?, ?, ?, 0)");
  bool ok = exec(q, {t.id, QDateTime::currentSecsSinceEpoch(), t.account, t.guest, winner, turns, reason, duration});
  const qint64 match = ok ? q.lastInsertId().toLongLong() : 0;
  // The chain stops at the first failure, so the commit runs only after both inserts succeeded.
  ok = ok && store_replay(q, match, replay) && db.commit();
  if (!ok) {
    ServerLog::line("Db", "partie non enregistrée : " + q.lastError().text());
    db.rollback();
    return std::nullopt;
  }
  return match;
}

std::optional<QByteArray> MatchLedger::replay(qint64 match) const {
  QSqlQuery q(_db.db());
  q.prepare("SELECT data FROM replays WHERE match = ?");
  // A failed read and a match without a replay give the same empty answer.
  if (!exec(q, {match}) || !q.next()) return std::nullopt;
  return q.value(0).toByteArray();
}

std::optional<Payout> MatchLedger::pay_pvp(qint64 match, qint64 account, qint64 opponent, int result, int duration,
                                           int turns, bool conceded, const json& counters) {
  QSqlDatabase& db = _db.db();
  const qint64 now = QDateTime::currentSecsSinceEpoch();
  const qint64 day = now / 86400;
  if (!db.transaction()) return std::nullopt;
  QSqlQuery q(db);
  auto fail = [&](const char* what) -> std::optional<Payout> {
    ServerLog::line("Db", QString("%1 : %2").arg(what, q.lastError().text()));
    db.rollback();
    return std::nullopt;
  };
  Payout p;
  p.match = match;
  q.prepare("SELECT po, bonus, xp, pass_po FROM rewards WHERE match = ? AND account = ?");
  if (!exec(q, {match, account})) return fail("gain illisible");
  if (q.next()) {  // already paid: the same answer, no gold
    p.po = q.value(0).toInt();
    p.bonus = q.value(1).toInt();
    p.pass = _progression.as_it_stands(account, q.value(2).toInt(), q.value(3).toInt(), now);
    // This path wrote nothing, so the rollback merely ends the transaction. The balance read next
    // is the current one, not that of the first answer, and stays 0 if the read fails.
    db.rollback();
    QSqlQuery g(db);
    g.prepare("SELECT gold FROM accounts WHERE id = ?");
    if (exec(g, {account}) && g.next()) p.gold = g.value(0).toLongLong();
    return p;
  }
  const bool won = result == WIN;
  // Both seat orders are matched, since either player may have held the ticket. This match has no
  // row yet, so only earlier ones count, withheld ones included: with a cap of 5, a count of 4
  // still pays and 5 does not.
  q.prepare("SELECT COUNT(*) FROM rewards r JOIN matches m ON m.id = r.match WHERE r.account = ? AND r.day = ?"
            " AND m.mode = 'pvp' AND ((m.player0 = ? AND m.player1 = ?) OR (m.player0 = ? AND m.player1 = ?))");
  if (!exec(q, {account, day, account, opponent, opponent, account}) || !q.next()) return fail("parties du jour illisibles");
  const bool capped = q.value(0).toInt() >= _config.pvp_daily_pair_cap;
  const bool withheld = duration < _config.min_match_s || capped;
  if (!withheld) {
    p.po = won ? _config.gold_win : _config.gold_match;
    if (won) {
      q.prepare("SELECT 1 FROM rewards WHERE account = ? AND day = ? AND win = 1");
      if (!exec(q, {account, day})) return fail("gains du jour illisibles");
      if (!q.next()) p.bonus = _config.gold_first_win;
    }
    p.po += p.bonus;
  }
  const MatchFacts facts{account, false, 0, result, conceded, turns, counters, withheld};
  std::optional<PassGain> gain = _progression.after_match(facts, now);
  if (!gain) return fail("progression non enregistrée");
  p.pass = std::move(*gain);
  // Written even when the gold is 0: the row marks this account as paid for the match, and keeps
  // the xp and pass_po that a repeated call reads back.
  q.prepare("INSERT INTO rewards (match, account, po, bonus, day, win, xp, pass_po) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
  if (!exec(q, {match, account, p.po, p.bonus, day, won ? 1 : 0, p.pass.xp, p.pass.pass_po}))
    return fail("gain non enregistré");
  // A draw adds to neither count; a win or loss counts even when its gold was withheld.
  q.prepare("UPDATE accounts SET gold = gold + ?, wins = wins + ?, losses = losses + ? WHERE id = ?");
  if (!exec(q, {p.po, won ? 1 : 0, result == LOSS ? 1 : 0, account})) return fail("compte non mis à jour");
  q.prepare("SELECT gold FROM accounts WHERE id = ?");
  if (!exec(q, {account}) || !q.next()) return fail("compte introuvable");
  p.gold = q.value(0).toLongLong();
  if (!db.commit()) return fail("gain non enregistré");
  return p;
}

void MatchLedger::reject(const QString& ticket, qint64 account, const QString& reason, bool spend_ticket) {
  QSqlDatabase& db = _db.db();
  db.transaction();
  QSqlQuery q(db);
  q.prepare("INSERT INTO rejections (ticket, account, reason, ts) VALUES (?, ?, ?, ?)");
  // A report refused before any ticket is known has none: an empty text,
  // since a null QString binds as NULL, which the table refuses.
  const QString ticket_text = ticket.isNull() ? QString("") : ticket.left(64);
  bool ok = exec(q, {ticket_text, account, reason.left(500), QDateTime::currentSecsSinceEpoch()});
  if (ok && spend_ticket) {
    // Matching no row is not a failure: a ticket of another account, or one already settled, stays
    // as it is and the refusal is still committed.
    q.prepare("UPDATE tickets SET state = 'rejected' WHERE id = ? AND account = ? AND state IN ('open', 'played')");
    ok = exec(q, {ticket, account});
  }
  if (!ok || !db.commit()) {
    ServerLog::line("Db", "refus non enregistré : " + q.lastError().text());
    db.rollback();
  }
}

int MatchLedger::rejections() const {
  QSqlQuery q(_db.db());
  // -1 tells a failed query from a true count of 0.
  return q.exec("SELECT COUNT(*) FROM rejections") && q.next() ? q.value(0).toInt() : -1;
}

}  // namespace quorne::lobby
