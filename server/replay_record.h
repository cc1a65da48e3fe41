#pragma once
#include <QString>
#include <optional>

#include <nlohmann/json.hpp>

namespace quorne::lobby {

struct Account;
struct Ticket;
struct Verdict;

// The replay kept with a verified match, made from the server's own records
// only: the ticket's seed, first player and level, the bonus that level
// gives the computer, the accounts' names and avatars as they are when the
// match is settled, and the actions as the verifier accepted them. Nothing
// of what the player reported goes in but the version its verifier ran.
class ReplayRecord {
 public:
  // A match against the computer: `me` the player's seat, `version` the game
  // version whose verifier accepted it.
  static nlohmann::json ai(const Ticket& t, int me, const std::optional<Account>& player, const QString& version,
                           const Verdict& v);
  // A relayed match: the host at seat 0, the guest at seat 1. A match that
  // ended when a member left holds no concession of the leaver: the
  // verifier adds one to settle it, but none was played.
  static nlohmann::json pvp(const Ticket& t, const std::optional<Account>& host, const std::optional<Account>& guest,
                            const Verdict& v);
  // The "replay" message of a stored replay's text, or nothing when the text
  // is not a replay.
  static std::optional<nlohmann::json> message(qint64 match, const QByteArray& stored);
};

}  // namespace quorne::lobby
