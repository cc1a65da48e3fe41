#pragma once
#include <QSqlDatabase>
#include <QString>

namespace quorne::lobby {

// The server's SQLite database: one file in the data folder, in WAL mode
// with synchronous=FULL (a change acknowledged to a client survives a crash
// of the process or of the machine). The schema is versioned in code: each
// migration runs once, in its own transaction, and the file records the
// version reached (PRAGMA user_version).
class Database {
 public:
  Database() = default;
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  // Opens (creating) `file` and brings its schema up to date; false with
  // `error` set otherwise.
  bool open(const QString& file, QString& error);
  void close();

  QSqlDatabase& db() { return _db; }
  // The schema version the code knows.
  static int schema_version();
  // The version recorded in the open file.
  int file_version();

 private:
  bool migrate(QString& error);

  QSqlDatabase _db;
  QString _name;
};

}  // namespace quorne::lobby
