/*
 * Builds the JSON stored as a match's replay and turns a stored one back into a message. Both
 * builders write the same keys, with names and avatars indexed by seat, so the two kinds of match
 * share one format. message checks the stored text before it adds the envelope fields.
 */
#include "server/replay_record.h"

#include <algorithm>

#include "core/ai_player.h"
#include "core/json_read.h"
#include "protocol/wire_json.h"
#include "server/account_store.h"
#include "server/ticket_store.h"
#include "server/verifier_runner.h"

namespace quorne::lobby {

using nlohmann::json;

namespace {

// An account that was not found gives an empty name, and avatar 0 below, so the replay can still
// be built.
json seat_name(const std::optional<Account>& a) { return a ? a->name.toStdString() : std::string(); }
json seat_avatar(const std::optional<Account>& a) { return a ? a->avatar : 0; }

}  // namespace

json ReplayRecord::ai(const Ticket& t, int me, const std::optional<Account>& player, const QString& version,
                      const Verdict& v) {
  const int ai = 1 - me;
  // The clamped level serves only the displayed name; the stored difficulty and the bonus use the
  // ticket's own value.
  const int level = std::clamp(t.difficulty, 0, 4);
  json names = json::array({"", ""});
  json avatars = json::array({0, 0});
  names[size_t(me)] = seat_name(player);
  avatars[size_t(me)] = seat_avatar(player);
  names[size_t(ai)] = std::string("IA ") + std::string(AIPlayer::level_name(level));
  // An empty version stands for the server's own.
  return {{"seed", t.seed},
          {"first", t.first},
          {"me", me},
          {"difficulty", t.difficulty},
          {"game", (version.isEmpty() ? QStringLiteral(QUORNE_VERSION) : version).toStdString()},
          {"names", names},
          {"avatars", avatars},
          {"bonus", json(to_json(AIPlayer::level_bonus(t.difficulty, ai)))},
          {"actions", v.actions}};
}

json ReplayRecord::pvp(const Ticket& t, const std::optional<Account>& host, const std::optional<Account>& guest,
                       const Verdict& v) {
  json actions = v.actions;
  // The emptiness test is needed because end() - 1 is not valid on an empty array.
  if (v.reason == "disconnect" && !actions.empty()) actions.erase(actions.end() - 1);
  return {{"seed", t.seed},
          {"first", t.first},
          {"me", 0},
          {"difficulty", 0},
          {"game", QUORNE_VERSION},
          {"names", json::array({seat_name(host), seat_name(guest)})},
          {"avatars", json::array({seat_avatar(host), seat_avatar(guest)})},
          {"bonus", json::object()},
          {"actions", std::move(actions)}};
}

std::optional<json> ReplayRecord::message(qint64 match, const QByteArray& stored) {
  auto parsed = protocol::WireJson::parse(std::string_view(stored.constData(), size_t(stored.size())));
  // Text that parses but has no "actions" array is also turned away.
  if (!parsed.ok() || !JsonRead::array(parsed.value, "actions")) return std::nullopt;
  json m = std::move(parsed.value);
  // Set after the move, so these two keys replace any of the same name in the stored text.
  m["t"] = "replay";
  m["id"] = match;
  return m;
}

}  // namespace quorne::lobby
