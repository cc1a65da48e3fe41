#pragma once
#include <QPointer>
#include <map>

#include "protocol/message_reader.h"

namespace quorne::lobby {

class AccountStore;
class Client;
class MessageStats;
class SeasonPass;
struct Account;
struct LobbyConfig;

// The greeting and the player's own profile: "hello" gives "welcome" (a new
// account, or the one whose token the client holds) or "error"; one
// connection per account, a newer one replacing the older ("replaced");
// "set_profile" renames or changes the avatar, committed before "profile"
// answers; "set_lang" and "status" are remembered.
class ProfileService {
 public:
  ProfileService(const LobbyConfig& config, AccountStore& accounts, MessageStats& stats, SeasonPass& pass)
      : _config(config), _accounts(accounts), _stats(stats), _pass(pass) {}

  void hello(Client& c, protocol::MessageReader& r);
  void set_profile(Client& c, protocol::MessageReader& r);
  void set_lang(Client& c, protocol::MessageReader& r);
  void status(Client& c, protocol::MessageReader& r);
  void client_gone(Client& c);

  size_t online() const { return _online.size(); }
  // The account's open connection, or nullptr.
  Client* connection(qint64 account) const;
  // Sends the account's profile as it is stored now, when it is online.
  void send_profile(qint64 account);
  // The profile record with the account's season pass.
  nlohmann::json profile_of(const Account& a);
  // Takes the stored look (avatar, equipped items) into the connection.
  static void take_look(Client& c, const Account& a);

 private:
  // Checks a name against the rules; answers "error" and returns false when it fails.
  bool name_ok(Client& c, const QString& name);
  void take_account(Client& c, const Account& a);

  const LobbyConfig& _config;
  AccountStore& _accounts;
  MessageStats& _stats;
  SeasonPass& _pass;
  std::map<qint64, QPointer<Client>> _online;  // account id -> its connection
};

}  // namespace quorne::lobby
