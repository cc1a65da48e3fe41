/*
 * Adds up match outcomes and prints the summary of a run. add() books each match by policy rather
 * than by seat, and pools the decision times of computer seats by level; print() derives the
 * rates, intervals and percentiles from those sums. Times are held in microseconds and printed in
 * milliseconds. The figures cover the matches added so far, so print() belongs after the last
 * add().
 */
#include "arena_report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "core/ai_player.h"

namespace quorne {

namespace {

// All four numbers are passed on, and snprintf ignores those the format does not use. Every
// conversion in `fmt` must take a double, which is why counts are printed with %.0f. Text beyond
// 159 characters is cut.
std::string format(const char* fmt, double a, double b = 0, double c = 0, double d = 0) {
  char buf[160];
  std::snprintf(buf, sizeof buf, fmt, a, b, c, d);
  return buf;
}

std::string policy_name(const ArenaOptions::Policy& p) {
  if (p.random) return "random";
  return "level " + std::to_string(p.level) + " (" + std::string(AIPlayer::level_name(p.level)) +
         ")";
}

}  // namespace

std::array<double, 2> ArenaReport::wilson(int k, int n) {
  if (n <= 0) return {0.0, 0.0};
  const double z = 1.959963984540054;
  const double p = double(k) / n;
  const double z2n = z * z / n;
  // The centre is pulled from k / n towards one half, more strongly for small n. For 5 of 10 it
  // stays at 0.5 with a half width of about 0.263, giving 0.237 to 0.763.
  const double centre = (p + z2n / 2.0) / (1.0 + z2n);
  const double half = z * std::sqrt(p * (1.0 - p) / n + z2n / (4.0 * n)) / (1.0 + z2n);
  return {std::max(0.0, centre - half), std::min(1.0, centre + half)};
}

double ArenaReport::percentile(const std::vector<double>& sorted, double q) {
  if (sorted.empty()) return 0.0;
  // With 10 values, q = 50 gives rank 5 and q = 99 gives ceil(9.9) = 10, the largest. The clamp
  // lifts the rank 0 of q = 0 to the first value.
  size_t rank = size_t(std::ceil(q / 100.0 * double(sorted.size())));
  rank = std::clamp<size_t>(rank, 1, sorted.size());
  return sorted[rank - 1];
}

void ArenaReport::add(const MatchOutcome& m) {
  ++_games;
  // Seats can alternate between matches, so the winner is compared with A's seat. A winner of -1
  // matches neither side and lands among the draws.
  if (m.winner == m.a_seat)
    ++_a_wins;
  else if (m.winner == 1 - m.a_seat)
    ++_b_wins;
  else
    ++_draws;
  if (m.winner < 0) ++_unfinished;
  if (!m.error.empty()) ++_errors;
  if (m.conceded) ++_conceded;
  if (m.action_count > MAX_ACTIONS) ++_over_max_actions;
  _turns += m.turns;
  for (int seat = 0; seat < 2; ++seat) {
    // When both policies are the same level, both seats feed the same entry.
    const ArenaOptions::Policy& p = seat == m.a_seat ? _o.a : _o.b;
    if (!p.is_level()) continue;
    LevelFigures& f = _levels[p.level];
    f.decision_us.insert(f.decision_us.end(), m.decision_us[seat].begin(),
                         m.decision_us[seat].end());
    f.max_turn_actions = std::max(f.max_turn_actions, m.max_turn_actions[seat]);
  }
}

void ArenaReport::print(std::ostream& out) const {
  const bool same = _o.a.text() == _o.b.text();
  // The seed range ends at the last match played: seed 100 with 50 games prints 100..149.
  out << "A = " << policy_name(_o.a) << ", B = " << policy_name(_o.b)
      << (same ? " (same policy)" : "") << ", seeds " << _o.seed << ".." << _o.seed + _games - 1
      << ", bonus " << (_o.bonus ? "on" : "off") << "\n";
  auto line = [&](const char* who, int k) {
    auto ci = wilson(k, _games);
    out << who << format(" %.0f / %.0f = %.1f %%  (95 %% interval %.1f - ", k, _games,
                         _games ? 100.0 * k / _games : 0.0, 100.0 * ci[0])
        << format("%.1f %%)\n", 100.0 * ci[1]);
  };
  line("A wins", _a_wins);
  line("B wins", _b_wins);
  out << "draws " << _draws;
  if (_unfinished) out << " (of which " << _unfinished << " unfinished at the safety cap)";
  out << "\n";
  out << format("mean turns %.1f\n", _games ? double(_turns) / _games : 0.0);
  out << "concessions " << _conceded << "\n";
  if (_over_max_actions)
    out << "matches over " << MAX_ACTIONS << " actions (their jobs fail verification) "
        << _over_max_actions << "\n";
  if (_errors) out << "matches stopped by a driver error " << _errors << "\n";
  for (const auto& [level, f] : _levels) {
    // A sorted copy, because print() is const and percentile() and v.back() need ascending order.
    std::vector<double> v = f.decision_us;
    std::sort(v.begin(), v.end());
    double sum = 0.0;
    for (double x : v) sum += x;
    out << "level " << level << " decisions " << v.size()
        << format(": mean %.3f ms, p50 %.3f ms, p90 %.3f ms, ",
                  v.empty() ? 0.0 : sum / double(v.size()) / 1000.0, percentile(v, 50) / 1000.0,
                  percentile(v, 90) / 1000.0)
        << format("p99 %.3f ms, max %.3f ms; most actions in one turn %.0f\n",
                  percentile(v, 99) / 1000.0, v.empty() ? 0.0 : v.back() / 1000.0,
                  f.max_turn_actions);
  }
  out << "a_wins=" << _a_wins << " b_wins=" << _b_wins << " draws=" << _draws
      << " games=" << _games << "\n";
}

}  // namespace quorne
