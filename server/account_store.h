#pragma once
#include <QByteArray>
#include <QString>
#include <optional>

#include <nlohmann/json.hpp>

namespace quorne::lobby {

class Database;

struct Account {
  qint64 id = 0;
  QString name;
  int avatar = 1;
  QString lang = "fr";
  qint64 gold = 0;
  int wins = 0;
  int losses = 0;
  int inferno_best = 0;
  nlohmann::json stats = nlohmann::json::object();
  nlohmann::json equipped = nlohmann::json::object();
  nlohmann::json unlocked = nlohmann::json::object();
};

// Accounts in the database. A client proves who it is with the token that
// the server handed out: 256 random bits from the system's generator, sent
// once in "welcome" and stored only as its SHA-256, compared in constant
// time. Every change is committed before the method returns, so an answer
// sent after it describes what is on disk.
class AccountStore {
 public:
  enum class Change { Ok, Taken, Failed };

  explicit AccountStore(Database& db) : _db(db) {}

  // A new account under a name that passed NameRules; its token in `token`.
  std::optional<Account> create(const QString& name, int avatar, const QString& lang, QString& token,
                                Change& why);
  std::optional<Account> find_by_token(const QString& token);
  std::optional<Account> find(qint64 id);
  // Name and avatar in one write; Taken when another account holds the name's key.
  Change update_profile(qint64 id, const QString& name, int avatar);
  bool set_lang(qint64 id, const QString& lang);
  void touch(qint64 id);

  // The profile record that "welcome" and "profile" carry.
  static nlohmann::json profile(const Account& a);
  static QByteArray hash_token(const QString& token);
  static QString new_token();
  // Equal byte arrays, in a time that does not depend on where they differ.
  static bool same_bytes(const QByteArray& a, const QByteArray& b);

 private:
  bool name_taken(const QString& key, qint64 except_id);

  Database& _db;
};

}  // namespace quorne::lobby
