#pragma once
#include <QtGlobal>

#include <nlohmann/json.hpp>

#include "protocol/message_reader.h"

namespace quorne::lobby {

class AccountStore;
class Client;
class Database;
class MessageStats;
class ProfileService;
class SeasonPass;

// Spending and showing what the matches earn: "claim_pass" takes the
// rewards of one reached level (or of every one, "all") of the running
// season, "shop_buy" buys an item at the catalogue's price, "equip" puts on
// an owned item. Gold, claimed levels and owned items change in one
// transaction committed before "pass_claimed" or "bought" answers; the
// updated "profile" follows. A refusal is an "error" with a French text
// and changes nothing.
class CosmeticService {
 public:
  CosmeticService(Database& db, AccountStore& accounts, SeasonPass& pass, ProfileService& profiles,
                  MessageStats& stats)
      : _db(db), _accounts(accounts), _pass(pass), _profiles(profiles), _stats(stats) {}

  void claim_pass(Client& c, protocol::MessageReader& r);
  void shop_buy(Client& c, protocol::MessageReader& r);
  void equip(Client& c, protocol::MessageReader& r);

 private:
  struct Claimed {
    int po = 0;
    qint64 gold = 0;
    nlohmann::json items = nlohmann::json::array();
  };
  // Claims `levels` in one transaction; false (nothing changed) when a write failed.
  bool commit_claim(qint64 account, int season, const nlohmann::json& season_record, const std::vector<int>& levels,
                    Claimed& out);
  void refuse(Client& c, const char* code, const char* french_message);

  Database& _db;
  AccountStore& _accounts;
  SeasonPass& _pass;
  ProfileService& _profiles;
  MessageStats& _stats;
};

}  // namespace quorne::lobby
