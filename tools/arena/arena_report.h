#pragma once
#include <array>
#include <map>
#include <ostream>
#include <vector>

#include "arena.h"

namespace quorne {

// The figures of an arena run: wins with their 95 % intervals, mean turns,
// concessions, and per computer level the decision times and the most
// actions taken in one turn.
class ArenaReport {
 public:
  explicit ArenaReport(const ArenaOptions& options) : _o(options) {}

  void add(const MatchOutcome& m);
  // The summary; its last line is "a_wins=W b_wins=L draws=D games=N".
  void print(std::ostream& out) const;

  int a_wins() const { return _a_wins; }
  int b_wins() const { return _b_wins; }
  int draws() const { return _draws; }
  int games() const { return _games; }

  // Wilson score interval of k successes in n trials at 95 %.
  static std::array<double, 2> wilson(int k, int n);
  // Nearest-rank percentile q (0..100) of sorted values.
  static double percentile(const std::vector<double>& sorted, double q);

 private:
  struct LevelFigures {
    std::vector<double> decision_us;
    int max_turn_actions = 0;
  };

  ArenaOptions _o;
  int _a_wins = 0, _b_wins = 0, _draws = 0, _games = 0;
  int _unfinished = 0, _conceded = 0, _over_max_actions = 0, _errors = 0;
  long long _turns = 0;
  std::map<int, LevelFigures> _levels;  // by level, in level order
};

}  // namespace quorne
