/*
 * Reads and writes account rows through prepared statements with bound values. create draws a
 * token, gives its text to the caller and stores its digest; find_by_token digests what a client
 * presents and looks for that row. Both finders select the same column list and share one row
 * reader, so the two must agree on order. create and update_profile look for the name's key in
 * other rows before they write. A failed write is logged here, then reported where the method has
 * a result.
 */
#include "server/account_store.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <array>

#include "core/json_read.h"
#include "protocol/wire_json.h"
#include "server/database.h"
#include "server/name_rules.h"
#include "server/server_log.h"

namespace quorne::lobby {

namespace {

using nlohmann::json;

// from_row reads these by position, so a column added or moved here shifts its indexes. token_hash
// is number 11 and is read by find_by_token alone; an Account does not carry it.
const char* const COLUMNS =
    "id, name, avatar, lang, gold, wins, losses, inferno_best, stats, equipped, unlocked, token_hash";

// A column whose text does not parse becomes an empty object, so the rest of the account still
// loads.
json stored_object(const QVariant& v) {
  const QByteArray text = v.toByteArray();
  auto parsed = protocol::WireJson::parse(std::string_view(text.constData(), size_t(text.size())));
  return parsed.ok() ? parsed.value : json::object();
}

Account from_row(const QSqlQuery& q) {
  Account a;
  a.id = q.value(0).toLongLong();
  a.name = q.value(1).toString();
  a.avatar = q.value(2).toInt();
  a.lang = q.value(3).toString();
  a.gold = q.value(4).toLongLong();
  a.wins = q.value(5).toInt();
  a.losses = q.value(6).toInt();
  a.inferno_best = q.value(7).toInt();
  a.stats = stored_object(q.value(8));
  a.equipped = stored_object(q.value(9));
  a.unlocked = stored_object(q.value(10));
  return a;
}

qint64 now_s() { return QDateTime::currentSecsSinceEpoch(); }

void log_error(const char* what, const QSqlQuery& q) {
  ServerLog::line("Db", QString("%1 : %2").arg(what, q.lastError().text()));
}

}  // namespace

// Eight 32-bit words make 32 bytes, written as 64 hex digits.
QString AccountStore::new_token() {
  std::array<quint32, 8> words;
  QRandomGenerator::system()->fillRange(words.data(), words.size());
  return QString::fromLatin1(
      QByteArray(reinterpret_cast<const char*>(words.data()), int(sizeof(words))).toHex());
}

// The digest is taken over the token's hex text, not the 32 bytes behind it, so a client must send
// that text back unchanged, letter case included.
QByteArray AccountStore::hash_token(const QString& token) {
  return QCryptographicHash::hash(token.toUtf8(), QCryptographicHash::Sha256);
}

// XOR leaves the differing bits of a pair and OR keeps them: 0x41 against 0x43 sets 0x02, and
// later equal pairs cannot clear it. Unequal sizes return at once.
bool AccountStore::same_bytes(const QByteArray& a, const QByteArray& b) {
  if (a.size() != b.size()) return false;
  unsigned char diff = 0;
  for (qsizetype i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
  return diff == 0;
}

// except_id lets an account keep its own name: update_profile passes the account's id, while
// create passes 0 because it has no row yet.
bool AccountStore::name_taken(const QString& key, qint64 except_id) {
  QSqlQuery q(_db.db());
  q.prepare("SELECT 1 FROM accounts WHERE name_key = ? AND id <> ?");
  q.addBindValue(key);
  q.addBindValue(except_id);
  return q.exec() && q.next();
}

std::optional<Account> AccountStore::create(const QString& name, int avatar, const QString& lang,
                                            QString& token, Change& why) {
  const QString key = NameRules::key(name);
  if (name_taken(key, 0)) {
    why = Change::Taken;
    return std::nullopt;
  }
  token = new_token();
  QSqlQuery q(_db.db());
  q.prepare("INSERT INTO accounts (name, name_key, token_hash, avatar, lang, created, last_seen)"
            " VALUES (?, ?, ?, ?, ?, ?, ?)");
  q.addBindValue(name);
  q.addBindValue(key);
  q.addBindValue(hash_token(token));
  q.addBindValue(avatar);
  q.addBindValue(lang);
  q.addBindValue(now_s());
  q.addBindValue(now_s());
  if (!q.exec()) {
    log_error("création de compte refusée", q);
    why = Change::Failed;
    return std::nullopt;
  }
  why = Change::Ok;
  // The row is read back so that the columns the insert left out, such as gold and stats, come
  // from the database.
  return find(q.lastInsertId().toLongLong());
}

std::optional<Account> AccountStore::find_by_token(const QString& token) {
  if (token.isEmpty()) return std::nullopt;
  const QByteArray hash = hash_token(token);
  QSqlQuery q(_db.db());
  q.prepare(QString("SELECT %1 FROM accounts WHERE token_hash = ?").arg(COLUMNS));
  q.addBindValue(hash);
  if (!q.exec() || !q.next()) return std::nullopt;
  // The index found the row; the comparison itself does not stop early.
  if (!same_bytes(q.value(11).toByteArray(), hash)) return std::nullopt;
  return from_row(q);
}

std::optional<Account> AccountStore::find(qint64 id) {
  QSqlQuery q(_db.db());
  q.prepare(QString("SELECT %1 FROM accounts WHERE id = ?").arg(COLUMNS));
  q.addBindValue(id);
  if (!q.exec() || !q.next()) return std::nullopt;
  return from_row(q);
}

AccountStore::Change AccountStore::update_profile(qint64 id, const QString& name, int avatar) {
  const QString key = NameRules::key(name);
  if (name_taken(key, id)) return Change::Taken;
  QSqlQuery q(_db.db());
  q.prepare("UPDATE accounts SET name = ?, name_key = ?, avatar = ?, last_seen = ? WHERE id = ?");
  q.addBindValue(name);
  q.addBindValue(key);
  q.addBindValue(avatar);
  q.addBindValue(now_s());
  q.addBindValue(id);
  if (!q.exec()) {
    log_error("profil non enregistré", q);
    return Change::Failed;
  }
  return Change::Ok;
}

// True means that the statement ran, not that a row had this id.
bool AccountStore::set_lang(qint64 id, const QString& lang) {
  QSqlQuery q(_db.db());
  q.prepare("UPDATE accounts SET lang = ? WHERE id = ?");
  q.addBindValue(lang);
  q.addBindValue(id);
  if (q.exec()) return true;
  log_error("langue non enregistrée", q);
  return false;
}

void AccountStore::touch(qint64 id) {
  QSqlQuery q(_db.db());
  q.prepare("UPDATE accounts SET last_seen = ? WHERE id = ?");
  q.addBindValue(now_s());
  q.addBindValue(id);
  if (!q.exec()) log_error("date de connexion non enregistrée", q);
}

// Border and title are lifted out of "equipped" so that a reader need not open it; an account
// without a border gets "none".
json AccountStore::profile(const Account& a) {
  const std::string border = JsonRead::text(a.equipped, "border", "none");
  return {{"name", a.name.toStdString()},
          {"avatar", a.avatar},
          {"gold", a.gold},
          {"wins", a.wins},
          {"losses", a.losses},
          {"stats", a.stats},
          {"inferno_best", a.inferno_best},
          {"equipped", a.equipped},
          {"unlocked", a.unlocked},
          {"border", border},
          {"title", JsonRead::text(a.equipped, "title")},
          {"champion", false}};
}

}  // namespace quorne::lobby
