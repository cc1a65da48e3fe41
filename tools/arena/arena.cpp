/*
 * Plays one match between two policies and turns its outcome into JSON files. play() seats the
 * policies, sets up a GameState from the match seed and loops: the player who must act is asked
 * for an action, ComputerTurn and MatchCheck apply it, and what was really played is recorded with
 * its events and timing. job() and result() read only that outcome and the options, so write_job()
 * must run while the recorded actions are still in it.
 */
#include "arena.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>

#include "core/ai_player.h"
#include "core/computer_turn.h"
#include "random_player.h"

namespace quorne {

namespace {

// One seat: a computer at some level, or the random player.
struct Seat {
  std::optional<AIPlayer> ai;
  std::optional<RandomPlayer> random;
  int turn = -1;         // the turn in which it last acted
  int turn_actions = 0;  // its actions in that turn
};

void track_events(GameState& gs, MatchOutcome& m) {
  for (const Event& ev : gs.pop_events()) MatchCheck::track(ev, m.stats, m.plays);
}

// Pads to five digits, so that files sort by match: 7 gives match_00007. A longer number is
// written in full.
std::string file_stem(int k) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "match_%05d", k);
  return buf;
}

bool write_text(const std::filesystem::path& path, const std::string& text, std::string& error) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f << text << '\n';
  // Closing flushes the buffer, so a write that fails only at this point still shows in the stream
  // state tested next.
  f.close();
  if (!f) {
    error = "cannot write " + path.string();
    return false;
  }
  return true;
}

}  // namespace

Arena::Arena(ArenaOptions options) : _o(std::move(options)) {}

bool Arena::writes_jobs() const {
  return !_o.jobs_dir.empty() && _o.bonus && (_o.a.is_level() || _o.b.is_level());
}

Bonus Arena::bonus_for(int job_seat) const {
  const ArenaOptions::Policy& p = job_policy();
  if (!_o.bonus || !p.is_level()) return {};
  return AIPlayer::level_bonus(p.level, job_seat);
}

MatchOutcome Arena::play(int k) const {
  MatchOutcome m;
  m.k = k;
  m.seed = _o.seed + k;
  // Without fixed options, matches 0 to 3 put A in seats 0, 1, 0, 1 with first players 0, 0, 1, 1:
  // four matches in a row cover each pairing of seat and start once.
  m.a_seat = _o.a_seat.value_or(k % 2);
  m.first = _o.first.value_or((k / 2) % 2);
  const int job_seat = a_is_job_side() ? m.a_seat : 1 - m.a_seat;

  // The job's computer is seeded as the battle screen seeds its opponent;
  // the other side from the next match seed.
  std::array<Seat, 2> seats;
  for (int seat = 0; seat < 2; ++seat) {
    const ArenaOptions::Policy& p = seat == m.a_seat ? _o.a : _o.b;
    int64_t gen_seed = MatchCheck::ai_seed(seat == job_seat ? m.seed : m.seed + 1);
    if (p.random)
      seats[seat].random.emplace(seat, gen_seed);
    else
      seats[seat].ai.emplace(seat, p.level, gen_seed);
  }

  GameState gs;
  gs.setup(m.first, m.seed, bonus_for(job_seat));
  // The setup can leave events of its own; they are counted before the first action.
  track_events(gs, m);

  using Clock = std::chrono::steady_clock;
  while (!gs.is_over() && m.action_count < ACTION_CAP) {
    // A pending choice goes to the player it names, who need not be the one whose turn it is.
    const int p = gs.pending_choice.empty() ? gs.current : gs.pending_choice.player;
    Seat& seat = seats[p];
    // Read before the action is applied, since ending the turn can move gs.turn_number on.
    const int turn = gs.turn_number;
    Action answer;
    if (seat.ai) {
      auto t0 = Clock::now();
      answer = seat.ai->next_action(gs);
      auto t1 = Clock::now();
      // Only next_action() is timed; applying the action and tracking its events stay outside the
      // figure.
      m.decision_us[p].push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    } else {
      answer = seat.random->next_action(gs);
    }
    // Both sides are driven as the battle screen drives its computer.
    std::optional<Action> played =
        ComputerTurn::play(answer, [&](const Action& a) { return MatchCheck::apply_action(gs, p, a); });
    if (!played) {
      m.error = "seat " + std::to_string(p) + " could not end its turn";
      break;
    }
    // The action played can differ from the answer, as a refused answer is replaced, so the record
    // takes this one.
    const Action act = *played;
    m.actions.push_back(MatchCheck::encode(p, act));
    ++m.action_count;
    if (act.type == ActionType::Concede) m.conceded = true;
    track_events(gs, m);
    // Counted in the turn the action was taken in, its end of turn included.
    if (seat.turn != turn) {
      seat.turn = turn;
      seat.turn_actions = 0;
    }
    if (++seat.turn_actions > m.max_turn_actions[p]) m.max_turn_actions[p] = seat.turn_actions;
  }
  m.winner = gs.winner;
  m.turns = gs.turn_number;
  m.score = gs.inferno >= 0 ? gs.inferno_damage : 0;
  return m;
}

nlohmann::ordered_json Arena::job(const MatchOutcome& m) const {
  const int job_seat = a_is_job_side() ? m.a_seat : 1 - m.a_seat;
  nlohmann::ordered_json j;
  j["mode"] = "ai";
  j["seed"] = m.seed;
  j["first"] = m.first;
  j["ai"] = job_seat;
  j["difficulty"] = job_policy().level;
  j["bonus"] = to_json(bonus_for(job_seat));
  j["actions"] = m.actions;
  return j;
}

nlohmann::ordered_json Arena::result(const MatchOutcome& m) const {
  nlohmann::ordered_json r;
  r["winner"] = m.winner;
  r["turns"] = m.turns;
  r["reason"] = m.conceded ? "concede" : "normal";
  r["stats"] = MatchCheck::stats_json(m.stats);
  r["cards"] = MatchCheck::stats_json(m.plays);
  r["score"] = m.score;
  return r;
}

bool Arena::write_job(const MatchOutcome& m, std::string& error) const {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::create_directories(_o.jobs_dir, ec);
  if (ec) {
    error = "cannot create " + _o.jobs_dir + ": " + ec.message();
    return false;
  }
  const fs::path dir(_o.jobs_dir);
  const std::string stem = file_stem(m.k);
  // The result file is written only once the job file has succeeded, and `error` then tells of the
  // first failure.
  return write_text(dir / (stem + ".json"), job(m).dump(), error) &&
         write_text(dir / (stem + ".result.json"), result(m).dump(), error);
}

}  // namespace quorne
