#include "core/match_verifier.h"

#include <cstdio>
#include <deque>
#include <utility>

#include "core/ai_player.h"
#include "core/computer_turn.h"
#include "core/json_number.h"
#include "core/json_read.h"

namespace quorne {

namespace {

using nlohmann::json;

// The error texts are the server's to read: French, never translated.
std::string fmt(const char* pattern, int a) {
  char buf[256];
  std::snprintf(buf, sizeof buf, pattern, a);
  return buf;
}

// Longest unknown type shown in an error text, in bytes.
constexpr size_t MAX_SHOWN_TYPE = 32;

// The readable text of an action record that came from outside: its typed
// reading when the type is known; otherwise only its type, cut short, so
// that the text shows what was asked without repeating whatever else the
// record holds.
std::string record_text(const json& rec) {
  Action a = MatchCheck::action_of(rec);
  if (!a.empty()) return MatchCheck::action_text(a);
  nlohmann::ordered_json shown = nlohmann::ordered_json::object();
  auto type = rec.find("type");  // end() when rec is not an object
  if (type != rec.end() && type->is_primitive() && !type->is_null()) {
    shown["type"] = *type;
    if (JsonRead::as_text_ref(*type).size() > MAX_SHOWN_TYPE) {
      std::string cut = JsonRead::as_text_ref(*type).substr(0, MAX_SHOWN_TYPE);
      // Back to the start of a character: continuation bytes are 10xxxxxx.
      while (!cut.empty() && (static_cast<unsigned char>(cut.back()) & 0xC0) == 0x80) cut.pop_back();
      if (!cut.empty() && static_cast<unsigned char>(cut.back()) >= 0xC0) cut.pop_back();
      shown["type"] = cut + "...";
    }
  }
  return shown.dump(-1, ' ', false, json::error_handler_t::replace);
}

// The keys of an action record that the checks read: "type" when it is a
// plain value, and the arguments when they are numbers, reals made
// integers as MatchCheck::normalize does. Everything else a relayed record
// carries changes neither its reading nor its text, so it is not copied.
json action_record(const json& rec) {
  json out = json::object();
  if (!rec.is_object()) return out;
  auto keep = [&out](const char* key, const json& v) {
    if (!v.is_number_float())
      out[key] = v;
    else if (auto n = JsonNumber::to_int64(v))
      out[key] = *n;
  };
  auto type = rec.find("type");
  if (type != rec.end() && type->is_primitive()) keep("type", *type);
  for (const char* key : {"hand_uid", "target", "attacker", "defender", "index"}) {
    auto it = rec.find(key);
    if (it != rec.end() && it->is_number()) keep(key, *it);
  }
  return out;
}

}  // namespace

json MatchVerifier::failure(std::string error) {
  return json{{"ok", false}, {"error", std::move(error)}};
}

bool MatchVerifier::bonus_fits_level(const Bonus& bonus, int difficulty, int ai) {
  if (difficulty < 3) return bonus.health == 0 && bonus.cards == 0 && !bonus.inferno;
  Bonus want = AIPlayer::level_bonus(difficulty, ai);
  return bonus.player == want.player && bonus.health == want.health &&
         bonus.cards == want.cards && bonus.inferno == want.inferno;
}

MatchVerifier::MatchVerifier(const VerifierJob& job, const Bonus& bonus) {
  _gs.setup(job.first, job.seed, bonus);
  _count_events();  // setup only draws, but it is counted like the rest
}

void MatchVerifier::_count_events() {
  for (const Event& ev : _gs.pop_events()) MatchCheck::track(ev, _stats, _plays);
}

json MatchVerifier::_success(json&& actions) const {
  return json{{"ok", true},
              {"winner", _gs.winner},
              {"turns", _gs.turn_number},
              {"reason", _reason},
              {"stats", MatchCheck::stats_json(_stats)},
              {"cards", MatchCheck::stats_json(_plays)},
              {"actions", std::move(actions)},
              {"score", _gs.inferno >= 0 ? _gs.inferno_damage : 0}};
}

json MatchVerifier::verify_ai(const VerifierJob& job) {
  if (!bonus_fits_level(job.bonus, job.difficulty, job.ai)) return failure("fichier illisible");
  if (job.actions.size() > size_t(MAX_ACTIONS)) return failure("trop d'actions");
  MatchVerifier v(job, AIPlayer::level_bonus(job.difficulty, job.ai));
  return v._run_ai(job);
}

json MatchVerifier::_run_ai(const VerifierJob& job) {
  AIPlayer ai(job.ai, job.difficulty, MatchCheck::ai_seed(job.seed));
  // The result returns each accepted action in its encoded form, not the
  // job's bytes: elements that decoding ignores stay out of the result.
  json accepted = json::array();
  accepted.get_ref<json::array_t&>().reserve(job.actions.size());  // own value, not outside data
  for (size_t n = 0; n < job.actions.size(); ++n) {
    const int i = int(n);
    const json& rec = job.actions[n];
    if (!rec.is_array() || rec.size() < 2) return failure(fmt("action %d mal formée", i));
    auto p = JsonNumber::to_int(rec[0]);
    Action act = MatchCheck::decode(rec);
    if (act.empty() || !p || (*p != 0 && *p != 1)) return failure(fmt("action %d inconnue", i));
    if (_gs.is_over()) return failure(fmt("action %d après la fin de la partie", i));
    if (*p == job.ai) {
      if (act.type == ActionType::Concede) return failure("abandon attribué à l'IA");
      // Exactly the battle screen's call: once per computer action.
      const Action want = ComputerTurn::move(ai.next_action(_gs));
      if (ComputerTurn::ends_turn_after_refusal(want) && act.type == ActionType::EndTurn) {
        // The screen ends the turn in place of a move the rules refuse; the
        // record stands only if they refuse it here too.
        if (MatchCheck::apply_action(_gs, job.ai, want))
          return failure(fmt("coup de l'IA différent (action %d)", i));
      } else if (MatchCheck::encode(*p, act) != MatchCheck::encode(job.ai, want)) {
        return failure(fmt("coup de l'IA différent (action %d) : ", i) +
                       MatchCheck::action_text(act) + " au lieu de " +
                       MatchCheck::action_text(want));
      }
    }
    if (!MatchCheck::apply_action(_gs, *p, act)) {
      char head[96];
      std::snprintf(head, sizeof head, "action %d illégale : joueur %d ", i, *p);
      return failure(head + MatchCheck::action_text(act));
    }
    if (act.type == ActionType::Concede) _reason = "concede";
    accepted.push_back(MatchCheck::encode(*p, act));
    _count_events();
  }
  if (!_gs.is_over()) return failure("partie non terminée");
  return _success(std::move(accepted));
}

json MatchVerifier::verify_pvp(const VerifierJob& job) {
  if (job.events.size() > size_t(2 * MAX_ACTIONS)) return failure("trop d'actions");
  MatchVerifier v(job, Bonus{});
  return v._run_pvp(job);
}

json MatchVerifier::_run_pvp(const VerifierJob& job) {
  std::deque<json> requests;  // the guest's outstanding requests, oldest first
  json rebuilt = json::array();
  for (size_t n = 0; n < job.events.size(); ++n) {
    const int i = int(n);
    const json& ev = job.events[n];
    if (!ev.is_array() || ev.empty()) return failure(fmt("événement %d mal formé", i));
    if (!ev[0].is_string()) continue;  // an unknown tag
    const std::string& tag = JsonRead::as_text_ref(ev[0]);
    if (tag == "q") {
      if (ev.size() >= 2 && ev[1].is_object()) requests.push_back(action_record(ev[1]));
    } else if (tag == "r") {
      if (requests.empty()) continue;
      json req = std::move(requests.front());
      requests.pop_front();
      if (_gs.is_over()) continue;
      GameState trial = _gs.clone(0);
      trial.record_events = false;  // only the verdict is read
      if (MatchCheck::apply_action(trial, 1, req))
        return failure("refus injustifié d'une action de l'invité (" + record_text(req) + ")");
    } else if (tag == "a") {
      if (ev.size() < 3 || !ev[2].is_object()) return failure(fmt("événement %d mal formé", i));
      auto p = JsonNumber::to_int(ev[1]);
      if (!p || (*p != 0 && *p != 1)) return failure("joueur inconnu");
      if (_gs.is_over()) continue;
      json act = action_record(ev[2]);
      if (*p == 1) {
        if (requests.empty() || MatchCheck::encode(1, requests.front()) != MatchCheck::encode(1, act))
          return failure("action de l'invité non demandée (" + record_text(act) + ")");
        requests.pop_front();
      }
      if (!MatchCheck::apply_action(_gs, *p, act)) {
        char head[96];
        std::snprintf(head, sizeof head, "action %d illégale : joueur %d ", i, *p);
        return failure(head + record_text(act));
      }
      if (MatchCheck::action_of(act).type == ActionType::Concede) _reason = "concede";
      rebuilt.push_back(MatchCheck::encode(*p, act));
      _count_events();
    }
  }
  if (!_gs.is_over() && job.leaver) {
    _gs.concede(*job.leaver);
    rebuilt.push_back(json::array({*job.leaver, "x"}));
    _reason = "disconnect";
    _gs.pop_events();  // the concession's events are not counted
  }
  if (!_gs.is_over()) return failure("partie non terminée");
  return _success(std::move(rebuilt));
}

}  // namespace quorne
