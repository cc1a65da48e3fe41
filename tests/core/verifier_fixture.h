#pragma once
// Match generators for the verifier's tests: they play whole matches the way
// the battle screen and the host's relay do, and write the job the server
// would build from them together with the result the verifier must find.
#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "core/ai_player.h"
#include "core/computer_turn.h"
#include "core/match_check.h"

namespace quorne::testing {

struct RecordedMatch {
  nlohmann::json job;
  // What the verifier must answer: "winner", "turns", "reason", "stats",
  // "cards", "actions", "score" (and "ok": true).
  nlohmann::json expect;
};

// The human's side of a match against the computer.
struct HumanPlay {
  int level = 1;           // an AIPlayer plays it
  int concede_after = -1;  // concede once this many actions are recorded
  bool mulligan = false;   // take the mulligan offer instead of keeping
  bool discard = false;    // discard one card on its second turn
};

// The result record as the generator saw it.
inline nlohmann::json expected_result(const GameState& gs, const std::string& reason,
                                      const PlayerStats& stats, const PlayerStats& plays,
                                      nlohmann::json actions) {
  return {{"ok", true},
          {"winner", gs.winner},
          {"turns", gs.turn_number},
          {"reason", reason},
          {"stats", MatchCheck::stats_json(stats)},
          {"cards", MatchCheck::stats_json(plays)},
          {"actions", std::move(actions)},
          {"score", gs.inferno >= 0 ? gs.inferno_damage : 0}};
}

// One match against the computer, driven like the battle screen: the
// computer's generator seeded with ai_seed of the seed, one next_action
// per action, "end" becomes "end_turn", a refused answer is followed by
// "end_turn"; every applied action is recorded encoded.
inline RecordedMatch play_ai_match(int64_t seed, int first, int ai_seat, int level,
                                   HumanPlay human = {}) {
  using nlohmann::json;
  const int me = 1 - ai_seat;
  Bonus bonus = AIPlayer::level_bonus(level, ai_seat);
  GameState gs;
  gs.setup(first, seed, bonus);
  AIPlayer ai(ai_seat, level, MatchCheck::ai_seed(seed));
  AIPlayer player(me, human.level, MatchCheck::ai_seed(seed + 1));
  PlayerStats stats, plays;
  json actions = json::array();
  std::string reason = "normal";
  auto count = [&] {
    for (const Event& e : gs.pop_events()) MatchCheck::track(e, stats, plays);
  };
  auto apply = [&](int p, const Action& a) {
    if (!MatchCheck::apply_action(gs, p, a)) return false;
    actions.push_back(MatchCheck::encode(p, a));
    count();
    return true;
  };
  count();
  bool discarded = false;
  while (!gs.is_over() && actions.size() < size_t(MAX_ACTIONS)) {
    if (human.concede_after >= 0 && int(actions.size()) >= human.concede_after) {
      apply(me, Action::concede());
      reason = "concede";
      break;
    }
    const int p = gs.current;
    Action a;
    if (p == me && human.mulligan && gs.can_mulligan(me)) {
      a = Action::mulligan();
    } else if (p == me && human.discard && !discarded && gs.me(me).turns == 2 &&
               gs.pending_choice.empty() && !gs.me(me).hand.empty()) {
      a = Action::discard(gs.me(me).hand[0].uid);
      discarded = true;
    } else {
      a = (p == ai_seat ? ai : player).next_action(gs);
    }
    if (!ComputerTurn::play(a, [&](const Action& x) { return apply(p, x); })) break;
  }
  json job = {{"seed", seed},   {"first", first},         {"ai", ai_seat},
              {"difficulty", level}, {"bonus", to_json(bonus)}, {"actions", actions}};
  return {job, expected_result(gs, reason, stats, plays, actions)};
}

// The guest's side of a match between two players.
struct RelayPlay {
  int level = 1;              // both seats are played by AIPlayers of this level
  int bogus_every = 0;        // every n-th guest decision first sends a request the host refuses
  int leave_after = -1;       // the guest leaves once this many events are relayed
  bool reals = true;          // numbers travel as reals, as JSON relays deliver them
};

inline nlohmann::json relay_record(const Action& a, bool reals) {
  nlohmann::json rec = nlohmann::json::parse(to_json(a).dump());
  if (reals)
    for (auto& [k, v] : rec.items())
      if (v.is_number()) v = v.get<double>();
  return rec;
}

// One match between a host (seat 0) and a guest (seat 1), relayed as the
// server sees it: ["q", request], ["r"] for a refusal, ["a", seat, action]
// for every action the host applied.
inline RecordedMatch play_pvp_match(int64_t seed, int first, RelayPlay relay = {}) {
  using nlohmann::json;
  GameState gs;
  gs.setup(first, seed);
  AIPlayer host(0, relay.level, MatchCheck::ai_seed(seed));
  AIPlayer guest(1, relay.level, MatchCheck::ai_seed(seed + 1));
  PlayerStats stats, plays;
  json events = json::array();
  json rebuilt = json::array();
  std::string reason = "normal";
  auto count = [&] {
    for (const Event& e : gs.pop_events()) MatchCheck::track(e, stats, plays);
  };
  // The host applies; the relay carries what happened.
  auto apply = [&](int p, const Action& a) {
    json rec = relay_record(a, relay.reals);
    if (p == 1) events.push_back(json::array({"q", rec}));
    if (!MatchCheck::apply_action(gs, p, a)) {
      if (p == 1) events.push_back(json::array({"r"}));
      return false;
    }
    events.push_back(json::array({"a", p, rec}));
    rebuilt.push_back(MatchCheck::encode(p, a));
    count();
    return true;
  };
  count();
  int guest_decisions = 0;
  std::optional<int> leaver;
  while (!gs.is_over() && events.size() < size_t(2 * MAX_ACTIONS) - 8) {
    if (relay.leave_after >= 0 && int(events.size()) >= relay.leave_after) {
      leaver = 1;
      break;
    }
    const int p = gs.current;
    if (p == 1 && relay.bogus_every > 0 && ++guest_decisions % relay.bogus_every == 0)
      apply(1, Action::play(99999));  // no such card: refused, and rightly so
    Action a = (p == 0 ? host : guest).next_action(gs);
    if (!ComputerTurn::play(a, [&](const Action& x) { return apply(p, x); })) break;
  }
  json job = {{"mode", "pvp"}, {"seed", seed}, {"first", first}, {"events", events}};
  if (leaver) {
    job["leaver"] = *leaver;
    gs.concede(*leaver);
    gs.pop_events();  // the leaver's concession is not counted
    rebuilt.push_back(json::array({*leaver, "x"}));
    reason = "disconnect";
  }
  return {job, expected_result(gs, reason, stats, plays, rebuilt)};
}

}  // namespace quorne::testing
