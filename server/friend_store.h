#pragma once
#include <QString>
#include <vector>

#include <nlohmann/json.hpp>

namespace quorne::lobby {

class Database;

// Friendships and friend requests in the database. A friendship is mutual:
// it exists once one player asked and the other accepted (or both asked).
// Accounts are referred to by id, so a renamed friend stays a friend. Every
// change is committed before the method returns.
class FriendStore {
 public:
  // Friends and unanswered requests sent, each at most this many per account.
  static constexpr int MAX_FRIENDS = 200;
  static constexpr int MAX_REQUESTS = 100;

  enum class Ask { Sent, NowFriends, AlreadyFriends, AlreadySent, Self, Unknown, Full, Failed };

  struct Friend {
    qint64 id = 0;
    QString name;
    int avatar = 1;
    nlohmann::json equipped = nlohmann::json::object();
  };

  explicit FriendStore(Database& db) : _db(db) {}

  // The account that holds this name (compared as the name rules fold it), 0 when none.
  qint64 account_named(const QString& name);
  // `from` asks `to`: a request, or a friendship when `to` had already asked `from`.
  Ask ask(qint64 from, qint64 to);
  // `me` answers the request of `sender`; false when there was none.
  bool answer(qint64 me, qint64 sender, bool accept);
  // Ends a friendship and any request between the two, either way.
  bool remove(qint64 a, qint64 b);
  bool are_friends(qint64 a, qint64 b);

  std::vector<Friend> friends_of(qint64 id);
  std::vector<qint64> friend_ids(qint64 id);
  // Names of the accounts whose requests `id` has not answered, and of those `id` asked.
  std::vector<QString> incoming(qint64 id);
  std::vector<QString> outgoing(qint64 id);

 private:
  int count(const char* sql, qint64 id);
  bool make_friends(qint64 a, qint64 b);

  Database& _db;
};

}  // namespace quorne::lobby
