#pragma once
#include <QString>
#include <optional>

namespace quorne::lobby {

class Database;

// A match ticket: the seed and first player the server chose for a match
// that will count, with what the match is allowed to be.
struct Ticket {
  QString id;
  qint64 account = 0;  // who asked (the host for "pvp")
  qint64 guest = 0;    // "pvp": the other member of the room
  QString room;        // "pvp": the room it was given in
  QString mode;        // "ai" or "pvp"
  int difficulty = 0;  // "ai": the computer's level
  qint64 seed = 0;
  int first = 0;
  qint64 created = 0;  // Unix seconds
  QString state;       // "open", "played" (reported, or a relayed match began on it), "replaced", "settled", "rejected"

  // Still able to settle: a played ticket is no longer replaced by a new one.
  bool live() const { return state == "open" || state == "played"; }
};

// Tickets in the database. Seeds are uniform in 0..2147483646 and ids are
// 128 random bits, both from the system's generator, so no player can
// predict or guess them. A new ticket replaces the account's open ticket of
// the same mode; a ticket is good for `ttl_s` seconds.
class TicketStore {
 public:
  TicketStore(Database& db, int ttl_s) : _db(db), _ttl_s(ttl_s) {}

  std::optional<Ticket> issue(qint64 account, const QString& mode, int difficulty, qint64 guest = 0,
                              const QString& room = {});
  std::optional<Ticket> find(const QString& id);
  bool expired(const Ticket& t) const;
  // The match of this ticket was played (reported, or started on the relay):
  // a new ticket of the mode no longer replaces it, so a player who starts
  // the next match at once keeps the reward of this one.
  void mark_played(const QString& id);

 private:
  Database& _db;
  int _ttl_s;
};

}  // namespace quorne::lobby
