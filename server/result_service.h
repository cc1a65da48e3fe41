#pragma once
#include <QObject>
#include <QSet>
#include <QString>

#include <nlohmann/json.hpp>

#include "protocol/message_reader.h"
#include "server/match_ledger.h"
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
// level's bonus) and only the report's actions; a verified match is settled
// and answered with "reward", anything else with "match_rejected", counted.
class ResultService : public QObject {
  Q_OBJECT
 public:
  ResultService(const LobbyConfig& config, Database& db, MessageStats& stats, ProfileService& profiles,
                RoomService& rooms, QObject* parent = nullptr);

  void match_start(Client& c, protocol::MessageReader& r);
  void report_ai(Client& c, protocol::MessageReader& r);

  int verifying() const { return _pending.size(); }

 private:
  void refuse(qint64 account, const QString& ticket, const char* french_message, const QString& reason,
              bool spend_ticket);
  void send_to(qint64 account, nlohmann::json message);

  const LobbyConfig& _config;
  MessageStats& _stats;
  ProfileService& _profiles;
  RoomService& _rooms;
  TicketStore _tickets;
  MatchLedger _ledger;
  VerifierRunner* _verifier;
  QSet<QString> _pending;  // tickets under verification
};

}  // namespace quorne::lobby
