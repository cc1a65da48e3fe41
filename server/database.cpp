#include "server/database.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QUuid>
#include <vector>

#include "server/server_log.h"

namespace quorne::lobby {

namespace {

// Each entry brings the schema from its index to the next version. Never
// edit a migration that has shipped: add one.
const std::vector<QStringList>& migrations() {
  // Built on the first call and shared afterwards, so the returned reference stays valid. Position
  // is meaning here: a file at version 3 next runs index 3, the entry marked 4. Inserting or
  // reordering entries would make existing files skip a step or run one twice.
  static const std::vector<QStringList> steps = {
      // 1: accounts. The token is kept only as its SHA-256; the name key is
      // the name folded for case, unique.
      {
          "CREATE TABLE accounts ("
          " id INTEGER PRIMARY KEY,"
          " name TEXT NOT NULL,"
          " name_key TEXT NOT NULL UNIQUE,"
          " token_hash BLOB NOT NULL UNIQUE,"
          " avatar INTEGER NOT NULL DEFAULT 1,"
          " lang TEXT NOT NULL DEFAULT 'fr',"
          " gold INTEGER NOT NULL DEFAULT 0,"
          " wins INTEGER NOT NULL DEFAULT 0,"
          " losses INTEGER NOT NULL DEFAULT 0,"
          " stats TEXT NOT NULL DEFAULT '{}',"
          " inferno_best INTEGER NOT NULL DEFAULT 0,"
          " equipped TEXT NOT NULL DEFAULT '{}',"
          " unlocked TEXT NOT NULL DEFAULT '{}',"
          " created INTEGER NOT NULL,"
          " last_seen INTEGER NOT NULL)",
      },
      // 2: tickets, verified matches, the gold each paid, refused reports.
      {
          "CREATE TABLE tickets ("
          " id TEXT PRIMARY KEY,"
          " account INTEGER NOT NULL,"
          " guest INTEGER NOT NULL DEFAULT 0,"
          " room TEXT NOT NULL DEFAULT '',"
          " mode TEXT NOT NULL,"
          " difficulty INTEGER NOT NULL,"
          " seed INTEGER NOT NULL,"
          " first INTEGER NOT NULL,"
          " created INTEGER NOT NULL,"
          " state TEXT NOT NULL)",
          "CREATE INDEX tickets_open ON tickets (account, mode, state)",
          "CREATE TABLE matches ("
          " id INTEGER PRIMARY KEY,"
          " ticket TEXT NOT NULL UNIQUE,"
          " mode TEXT NOT NULL,"
          " ts INTEGER NOT NULL,"
          " player0 INTEGER NOT NULL,"
          " player1 INTEGER NOT NULL,"
          " winner INTEGER NOT NULL,"
          " score INTEGER NOT NULL,"
          " turns INTEGER NOT NULL,"
          " reason TEXT NOT NULL,"
          " duration INTEGER NOT NULL,"
          " difficulty INTEGER NOT NULL)",
          "CREATE TABLE rewards ("
          " match INTEGER NOT NULL,"
          " account INTEGER NOT NULL,"
          " po INTEGER NOT NULL,"
          " bonus INTEGER NOT NULL,"
          " day INTEGER NOT NULL,"
          " win INTEGER NOT NULL,"
          " PRIMARY KEY (match, account))",
          "CREATE INDEX rewards_day ON rewards (account, day)",
          "CREATE TABLE rejections ("
          " id INTEGER PRIMARY KEY,"
          " ticket TEXT NOT NULL,"
          " account INTEGER NOT NULL,"
          " reason TEXT NOT NULL,"
          " ts INTEGER NOT NULL)",
      },
      // 3: friendships (one row per pair, the smaller id first) and the
      // requests still unanswered.
      {
          "CREATE TABLE friends ("
          " a INTEGER NOT NULL REFERENCES accounts(id),"
          " b INTEGER NOT NULL REFERENCES accounts(id),"
          " since INTEGER NOT NULL,"
          " PRIMARY KEY (a, b),"
          " CHECK (a < b))",
          "CREATE INDEX friends_b ON friends (b)",
          "CREATE TABLE friend_requests ("
          " sender INTEGER NOT NULL REFERENCES accounts(id),"
          " receiver INTEGER NOT NULL REFERENCES accounts(id),"
          " ts INTEGER NOT NULL,"
          " PRIMARY KEY (sender, receiver))",
          "CREATE INDEX friend_requests_receiver ON friend_requests (receiver)",
      },
      // 4: the season pass (experience per account and season, each level
      // claimed once), the pass's share of each reward, and purchases.
      {
          "CREATE TABLE pass ("
          " account INTEGER NOT NULL,"
          " season INTEGER NOT NULL,"
          " xp INTEGER NOT NULL DEFAULT 0,"
          " games INTEGER NOT NULL DEFAULT 0,"
          " PRIMARY KEY (account, season))",
          "CREATE TABLE pass_claims ("
          " account INTEGER NOT NULL,"
          " season INTEGER NOT NULL,"
          " level INTEGER NOT NULL,"
          " po INTEGER NOT NULL,"
          " ts INTEGER NOT NULL,"
          " PRIMARY KEY (account, season, level))",
          "ALTER TABLE rewards ADD COLUMN xp INTEGER NOT NULL DEFAULT 0",
          "ALTER TABLE rewards ADD COLUMN pass_po INTEGER NOT NULL DEFAULT 0",
          "CREATE TABLE purchases ("
          " id INTEGER PRIMARY KEY,"
          " account INTEGER NOT NULL,"
          " kind TEXT NOT NULL,"
          " item TEXT NOT NULL,"
          " price INTEGER NOT NULL,"
          " ts INTEGER NOT NULL)",
      },
      // 5: the replay of each verified match, made by the server from its
      // own records (JSON text: seats, seed, first player, bonus, version
      // and the verifier's actions).
      {
          "CREATE TABLE replays ("
          " match INTEGER PRIMARY KEY REFERENCES matches (id),"
          " data TEXT NOT NULL)",
      },
  };
  return steps;
}

}  // namespace

// Harmless after an explicit close() or without any open(): the empty name makes close() return at
// once.
Database::~Database() { close(); }

// The count of entries is the version, so five entries give 5 and appending one raises it with no
// other constant to update.
int Database::schema_version() { return int(migrations().size()); }

bool Database::open(const QString& file, QString& error) {
  // Qt keeps its connections in a registry keyed by name, and adding a name already present
  // replaces the older connection. The random part keeps two Database objects in one process
  // apart.
  _name = "lobby-" + QUuid::createUuid().toString(QUuid::WithoutBraces);
  _db = QSqlDatabase::addDatabase("QSQLITE", _name);
  _db.setDatabaseName(file);
  // A missing file is no error for SQLite: it starts empty at user_version 0, from which migrate()
  // runs the whole list. When opening fails, _name stays set, so close() still unregisters the
  // connection.
  if (!_db.open()) {
    error = QString("Base de données impossible à ouvrir (%1) : %2").arg(file, _db.lastError().text());
    return false;
  }
  QSqlQuery q(_db);
  // These come before migrate() because SQLite does not switch to WAL inside a transaction and
  // ignores a change of foreign_keys there. foreign_keys and busy_timeout belong to the
  // connection, not to the file, so they must be set at each opening. The timeout is in
  // milliseconds: a lock held elsewhere is waited for up to five seconds.
  for (const char* pragma : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=FULL", "PRAGMA foreign_keys=ON",
                             "PRAGMA busy_timeout=5000"}) {
    if (!q.exec(pragma)) {
      error = QString("Base de données : %1 refusé : %2").arg(pragma, q.lastError().text());
      return false;
    }
  }
  return migrate(error);
}

void Database::close() {
  if (_name.isEmpty()) return;
  _db.close();
  // The member must let go of the connection before removeDatabase(), since Qt warns and leaves
  // users of the connection broken while a QSqlDatabase still refers to it. A QSqlQuery still
  // alive at this point would hold it as well.
  _db = QSqlDatabase();
  QSqlDatabase::removeDatabase(_name);
  _name.clear();
}

// -1 stands for a failed read because 0 is a real answer, the version of a new file.
int Database::file_version() {
  QSqlQuery q(_db);
  return q.exec("PRAGMA user_version") && q.next() ? q.value(0).toInt() : -1;
}

bool Database::migrate(QString& error) {
  const int from = file_version();
  if (from < 0) {
    error = "Base de données : version du schéma illisible.";
    return false;
  }
  // Without this test the loop below would simply not run for a newer file, and the server would
  // work on a schema it does not know.
  if (from > schema_version()) {
    error = QString("Base de données plus récente que ce serveur (schéma %1, connu : %2).")
                .arg(from)
                .arg(schema_version());
    return false;
  }
  // A file at 3 with code at 5 runs index 3 and records 4, then runs index 4 and records 5. A file
  // already at 5 skips the loop.
  for (int v = from; v < schema_version(); ++v) {
    _db.transaction();
    QSqlQuery q(_db);
    QStringList steps = migrations()[size_t(v)];
    steps << QString("PRAGMA user_version=%1").arg(v + 1);
    for (const QString& sql : steps) {
      if (!q.exec(sql)) {
        error = QString("Migration %1 du schéma échouée : %2").arg(v + 1).arg(q.lastError().text());
        // Undoes the current migration only. Those committed by earlier turns of the loop stay,
        // and the next open() starts from the version they reached.
        _db.rollback();
        return false;
      }
    }
    if (!_db.commit()) {
      error = QString("Migration %1 du schéma non enregistrée : %2").arg(v + 1).arg(_db.lastError().text());
      return false;
    }
    ServerLog::line("Db", QString("schéma porté à la version %1").arg(v + 1));
  }
  return true;
}

}  // namespace quorne::lobby
