#pragma once
#include <QObject>
#include <QSet>
#include <QString>
#include <map>
#include <vector>

#include <nlohmann/json.hpp>

#include "protocol/message_reader.h"
#include "server/account_store.h"
#include "server/match_ledger.h"
#include "server/room.h"
#include "server/ticket_store.h"
#include "server/verifier_runner.h"

namespace quorne::lobby {

class Client;
class Database;
class MessageStats;
class ProfileService;
class RoomService;
struct LobbyConfig;

// Tickets and verified results. "match_start" gets a ticket: against the
// computer for any account, "pvp" only for the host of a full room (bound to
// both accounts and the room). "report_ai" is verified by the verifier child
// on a job the server builds from its own ticket (seed, first, level and the
// level's bonus) and only the report's actions; a verified match is settled,
// its replay stored from the server's own data, and answered with "reward",
// anything else with "match_rejected", counted.
class ResultService : public QObject {
  Q_OBJECT
 public:
  ResultService(const LobbyConfig& config, Database& db, MessageStats& stats, ProfileService& profiles,
                RoomService& rooms, QObject* parent = nullptr);

  void match_start(Client& c, protocol::MessageReader& r);
  void report_ai(Client& c, protocol::MessageReader& r);
  // Either member of a relayed match; the match is verified once, from the
  // server's own log of the relay, and each member's report is answered.
  void report_pvp(Client& c, protocol::MessageReader& r);
  // "replay": any logged-in account may watch any stored match.
  void replay(Client& c, protocol::MessageReader& r);

  int verifying() const { return _pending.size(); }

 private:
  void refuse(qint64 account, const QString& ticket, const char* french_message, const QString& reason,
              bool spend_ticket);
  void send_to(qint64 account, nlohmann::json message);
  // "reward", then "unlocked" when a statistic rule granted items, then the profile.
  void send_reward(qint64 account, const Payout& p, const QString& ticket);

  // A relayed match as the server saw it: from the host's "_start" with the
  // ticket's seed and first player, the guest's requests, the host's
  // refusals and applied actions, and who left.
  struct LiveMatch {
    Ticket ticket;
    nlohmann::json events = nlohmann::json::array();
    int leaver = -1;
    int64_t started_ms = 0;
    int64_t ended_ms = 0;
    bool verifying = false;
    bool done = false;
    Verdict verdict;
    qint64 match = 0;  // recorded match id once verified
    struct Report {
      qint64 account;
      int seat;
      int winner;  // as the report says: 0 host, 1 guest, 2 draw
    };
    std::vector<Report> waiting;
  };
  void on_relay(const Room& room, const RelayEntry& e);
  void on_leave(const Room& room, int seat);
  void verify_pvp(const QString& ticket);
  void answer_pvp(LiveMatch& m, const LiveMatch::Report& r);

  std::map<QString, LiveMatch> _live;     // by ticket id
  std::map<qint64, QString> _last_live;   // account -> ticket of its last relayed match

  const LobbyConfig& _config;
  MessageStats& _stats;
  ProfileService& _profiles;
  RoomService& _rooms;
  TicketStore _tickets;
  MatchLedger _ledger;
  AccountStore _accounts;  // the names and avatars a replay shows
  VerifierRunner* _verifier;
  QSet<QString> _pending;  // tickets under verification
};

}  // namespace quorne::lobby
