/*
 * Creates match tickets and follows them through the tickets table. Issuing retires the account's
 * open ticket of the same mode and inserts the new one in a single transaction. Finding a ticket
 * checks neither its age nor its state, so callers combine it with expired and live.
 */
#include "server/ticket_store.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <array>

#include "server/database.h"
#include "server/server_log.h"

namespace quorne::lobby {

namespace {

QString random_id() {
  std::array<quint32, 4> words;
  QRandomGenerator::system()->fillRange(words.data(), words.size());
  // Four 32-bit words are 16 bytes, written as 32 hexadecimal characters.
  return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(words.data()), int(sizeof(words))).toHex());
}

}  // namespace

std::optional<Ticket> TicketStore::issue(qint64 account, const QString& mode, int difficulty, qint64 guest,
                                         const QString& room) {
  Ticket t;
  t.id = random_id();
  t.account = account;
  t.guest = guest;
  t.room = room;
  t.mode = mode;
  t.difficulty = difficulty;
  t.seed = qint64(QRandomGenerator::system()->bounded(2147483647u));  // 0..2147483646
  // The bound is exclusive, so this draws 0 or 1.
  t.first = int(QRandomGenerator::system()->bounded(2u));
  t.created = QDateTime::currentSecsSinceEpoch();
  t.state = "open";
  QSqlDatabase& db = _db.db();
  // Both writes stand or fall together: if the insert fails, the rollback leaves the previous
  // ticket open.
  db.transaction();
  QSqlQuery q(db);
  q.prepare("UPDATE tickets SET state = 'replaced' WHERE account = ? AND mode = ? AND state = 'open'");
  q.addBindValue(account);
  q.addBindValue(mode);
  bool ok = q.exec();
  q.prepare("INSERT INTO tickets (id, account, guest, room, mode, difficulty, seed, first, created, state)"
            " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 'open')");
  // The values follow the column order of the insert. A null room is bound as an empty string,
  // because a null QString would be stored as NULL.
  for (const QVariant& v : {QVariant(t.id), QVariant(account), QVariant(guest), QVariant(room.isNull() ? QString("") : room), QVariant(mode),
                            QVariant(difficulty), QVariant(t.seed), QVariant(t.first), QVariant(t.created)}) {
    q.addBindValue(v);
  }
  // The insert is skipped after a failed update, so the logged error is still the update's.
  ok = ok && q.exec();
  if (!ok || !db.commit()) {
    ServerLog::line("Db", "ticket non enregistré : " + q.lastError().text());
    db.rollback();
    return std::nullopt;
  }
  return t;
}

std::optional<Ticket> TicketStore::find(const QString& id) {
  QSqlQuery q(_db.db());
  q.prepare("SELECT id, account, guest, room, mode, difficulty, seed, first, created, state FROM tickets WHERE id = ?");
  q.addBindValue(id);
  // A failed query and an unknown id look the same to the caller.
  if (!q.exec() || !q.next()) return std::nullopt;
  Ticket t;
  t.id = q.value(0).toString();
  t.account = q.value(1).toLongLong();
  t.guest = q.value(2).toLongLong();
  t.room = q.value(3).toString();
  t.mode = q.value(4).toString();
  t.difficulty = q.value(5).toInt();
  t.seed = q.value(6).toLongLong();
  t.first = q.value(7).toInt();
  t.created = q.value(8).toLongLong();
  t.state = q.value(9).toString();
  return t;
}

void TicketStore::mark_played(const QString& id) {
  QSqlQuery q(_db.db());
  // The state condition keeps a replaced ticket replaced; matching no row is not an error.
  q.prepare("UPDATE tickets SET state = 'played' WHERE id = ? AND state = 'open'");
  q.addBindValue(id);
  if (!q.exec()) ServerLog::line("Db", "ticket non marqué : " + q.lastError().text());
}

bool TicketStore::expired(const Ticket& t) const {
  // A ticket whose age equals the limit is still good: with 600 seconds, it expires at 601.
  return QDateTime::currentSecsSinceEpoch() - t.created > _ttl_s;
}

}  // namespace quorne::lobby
