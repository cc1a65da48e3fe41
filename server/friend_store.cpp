/*
 * Reads and writes friendships and friend requests with prepared SQL on the shared connection. A
 * friendship is one row with the smaller id first, so lookups and writes sort the pair, while a
 * request is a directed row from sender to receiver. ask() and answer() both end in
 * make_friends(), which inserts the friendship and clears the requests in one transaction. Reads
 * that fail are logged and give an empty or zero result, so callers need no separate error path
 * for them.
 */
#include "server/friend_store.h"

#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <algorithm>
#include <cstring>

#include "protocol/wire_json.h"
#include "server/database.h"
#include "server/name_rules.h"
#include "server/server_log.h"

namespace quorne::lobby {

using nlohmann::json;

namespace {

// Text that does not parse, or parses to something else such as an array, gives an empty object,
// so one damaged record costs a friend its decorations and not the whole list.
json friend_stored_object(const QVariant& v) {
  const QByteArray text = v.toByteArray();
  auto parsed = protocol::WireJson::parse(std::string_view(text.constData(), size_t(text.size())));
  return parsed.ok() && parsed.value.is_object() ? parsed.value : json::object();
}

// Expects a query already prepared and bound. `what` only labels the log line, where the
// database's own message follows it.
bool run(QSqlQuery& q, const char* what) {
  if (q.exec()) return true;
  ServerLog::line("Db", QString("%1 : %2").arg(what, q.lastError().text()));
  return false;
}

// Consumes the rows of a query that has already run and takes its first column, so the name must
// come first in the SELECT.
std::vector<QString> names(QSqlQuery& q) {
  std::vector<QString> out;
  while (q.next()) out.push_back(q.value(0).toString());
  return out;
}

}  // namespace

qint64 FriendStore::account_named(const QString& name) {
  const QString trimmed = name.trimmed();
  if (trimmed.isEmpty()) return 0;
  QSqlQuery q(_db.db());
  q.prepare("SELECT id FROM accounts WHERE name_key = ?");
  // The search uses the folded form stored in name_key. That column is unique, so one row at most
  // can match.
  q.addBindValue(NameRules::key(trimmed));
  return run(q, "recherche d'un joueur") && q.next() ? q.value(0).toLongLong() : 0;
}

int FriendStore::count(const char* sql, qint64 id) {
  QSqlQuery q(_db.db());
  q.prepare(sql);
  // Binds the same id to each question mark: the friends count has two, the sent requests count
  // one. The SQL must therefore hold no other parameter, nor a '?' inside a literal.
  const int params = int(std::count(sql, sql + std::strlen(sql), '?'));
  for (int i = 0; i < params; ++i) q.addBindValue(id);
  return run(q, "comptage") && q.next() ? q.value(0).toInt() : 0;
}

bool FriendStore::are_friends(qint64 a, qint64 b) {
  QSqlQuery q(_db.db());
  q.prepare("SELECT 1 FROM friends WHERE a = ? AND b = ?");
  // Ids 9 and 4 are looked up as a = 4, b = 9, the only order the table's CHECK accepts, so the
  // caller's order does not matter.
  q.addBindValue(std::min(a, b));
  q.addBindValue(std::max(a, b));
  return run(q, "lecture d'une amitié") && q.next();
}

bool FriendStore::make_friends(qint64 a, qint64 b) {
  QSqlDatabase& db = _db.db();
  db.transaction();
  QSqlQuery q(db);
  // When the friendship already exists its row is kept, with its first `since` date.
  q.prepare("INSERT OR IGNORE INTO friends (a, b, since) VALUES (?, ?, ?)");
  q.addBindValue(std::min(a, b));
  q.addBindValue(std::max(a, b));
  q.addBindValue(QDateTime::currentSecsSinceEpoch());
  QSqlQuery d(db);
  d.prepare("DELETE FROM friend_requests WHERE (sender = ? AND receiver = ?) OR (sender = ? AND receiver = ?)");
  // The order a, b, b, a fills the two halves of the condition, so a request in either direction
  // disappears once the two are friends.
  for (qint64 v : {a, b, b, a}) d.addBindValue(v);
  // If the insert fails the delete is not attempted, and the rollback leaves both tables as they
  // were.
  if (!run(q, "amitié refusée") || !run(d, "demande non effacée")) {
    db.rollback();
    return false;
  }
  return db.commit();
}

// The order of the tests decides the answer: an unknown or own account first, then an existing
// friendship, then the limits, and only then a write.
FriendStore::Ask FriendStore::ask(qint64 from, qint64 to) {
  if (to == 0) return Ask::Unknown;
  if (to == from) return Ask::Self;
  if (are_friends(from, to)) return Ask::AlreadyFriends;
  QSqlQuery back(_db.db());
  back.prepare("SELECT 1 FROM friend_requests WHERE sender = ? AND receiver = ?");
  back.addBindValue(to);
  back.addBindValue(from);
  const bool asked_back = run(back, "lecture d'une demande") && back.next();
  const char* const friends_count = "SELECT COUNT(*) FROM friends WHERE a = ? OR b = ?";
  // Both players are counted, because a friendship would take a place with each. This comes before
  // the crossed request is used, so asking back does not get round a full list.
  if (count(friends_count, from) >= MAX_FRIENDS || count(friends_count, to) >= MAX_FRIENDS) return Ask::Full;
  if (asked_back) return make_friends(from, to) ? Ask::NowFriends : Ask::Failed;
  // Counts what the sender has waiting, not what the receiver has been sent: with 99 waiting one
  // more goes out, with 100 the answer is Full.
  if (count("SELECT COUNT(*) FROM friend_requests WHERE sender = ?", from) >= MAX_REQUESTS) return Ask::Full;
  QSqlQuery q(_db.db());
  q.prepare("INSERT OR IGNORE INTO friend_requests (sender, receiver, ts) VALUES (?, ?, ?)");
  q.addBindValue(from);
  q.addBindValue(to);
  q.addBindValue(QDateTime::currentSecsSinceEpoch());
  if (!run(q, "demande d'ami refusée")) return Ask::Failed;
  // The pair is the table's primary key, so a repeated request is ignored, affects no row and
  // keeps its original time.
  return q.numRowsAffected() == 0 ? Ask::AlreadySent : Ask::Sent;
}

bool FriendStore::answer(qint64 me, qint64 sender, bool accept) {
  QSqlQuery q(_db.db());
  q.prepare("SELECT 1 FROM friend_requests WHERE sender = ? AND receiver = ?");
  q.addBindValue(sender);
  q.addBindValue(me);
  // The request must exist before anything is written, since make_friends() itself would join two
  // accounts that never asked.
  if (!run(q, "lecture d'une demande") || !q.next()) return false;
  if (accept) return make_friends(me, sender);
  QSqlQuery d(_db.db());
  d.prepare("DELETE FROM friend_requests WHERE sender = ? AND receiver = ?");
  d.addBindValue(sender);
  d.addBindValue(me);
  return run(d, "demande non effacée");
}

// True means that the transaction was committed, not that a row was there: deleting nothing also
// succeeds.
bool FriendStore::remove(qint64 a, qint64 b) {
  QSqlDatabase& db = _db.db();
  db.transaction();
  QSqlQuery f(db);
  f.prepare("DELETE FROM friends WHERE a = ? AND b = ?");
  f.addBindValue(std::min(a, b));
  f.addBindValue(std::max(a, b));
  QSqlQuery d(db);
  d.prepare("DELETE FROM friend_requests WHERE (sender = ? AND receiver = ?) OR (sender = ? AND receiver = ?)");
  for (qint64 v : {a, b, b, a}) d.addBindValue(v);
  if (!run(f, "amitié non effacée") || !run(d, "demande non effacée")) {
    db.rollback();
    return false;
  }
  return db.commit();
}

std::vector<FriendStore::Friend> FriendStore::friends_of(qint64 id) {
  QSqlQuery q(_db.db());
  // The CASE picks the other end of the pair: for id 7, row (4, 7) gives 4 and row (7, 9) gives 9.
  // All three parameters are that same id.
  q.prepare("SELECT accounts.id, accounts.name, accounts.avatar, accounts.equipped FROM friends"
            " JOIN accounts ON accounts.id = CASE WHEN friends.a = ? THEN friends.b ELSE friends.a END"
            " WHERE friends.a = ? OR friends.b = ? ORDER BY accounts.name_key");
  for (int i = 0; i < 3; ++i) q.addBindValue(id);
  std::vector<Friend> out;
  if (!run(q, "lecture des amis")) return out;
  while (q.next())
    out.push_back({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toInt(), friend_stored_object(q.value(3))});
  return out;
}

// The same choice of the other end without the join, for callers that only need to know whom to
// notify.
std::vector<qint64> FriendStore::friend_ids(qint64 id) {
  QSqlQuery q(_db.db());
  q.prepare("SELECT CASE WHEN a = ? THEN b ELSE a END FROM friends WHERE a = ? OR b = ?");
  for (int i = 0; i < 3; ++i) q.addBindValue(id);
  std::vector<qint64> out;
  if (!run(q, "lecture des amis")) return out;
  while (q.next()) out.push_back(q.value(0).toLongLong());
  return out;
}

std::vector<QString> FriendStore::incoming(qint64 id) {
  QSqlQuery q(_db.db());
  // Oldest request first; times are whole seconds, so the name key settles ties.
  q.prepare("SELECT accounts.name FROM friend_requests JOIN accounts ON accounts.id = friend_requests.sender"
            " WHERE friend_requests.receiver = ? ORDER BY friend_requests.ts, accounts.name_key");
  q.addBindValue(id);
  return run(q, "lecture des demandes") ? names(q) : std::vector<QString>{};
}

std::vector<QString> FriendStore::outgoing(qint64 id) {
  QSqlQuery q(_db.db());
  // The mirror of incoming(): the filter is on the sender and the name comes from the receiver.
  q.prepare("SELECT accounts.name FROM friend_requests JOIN accounts ON accounts.id = friend_requests.receiver"
            " WHERE friend_requests.sender = ? ORDER BY friend_requests.ts, accounts.name_key");
  q.addBindValue(id);
  return run(q, "lecture des demandes") ? names(q) : std::vector<QString>{};
}

}  // namespace quorne::lobby
