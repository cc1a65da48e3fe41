#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quorne {

// The command line of quorne-arena:
//   quorne-arena --a POLICY --b POLICY --games N --seed S [--threads T]
//                [--first F] [--a-seat P] [--no-bonus] [--write-jobs DIR]
// where POLICY is a computer level 0..4 or "random". --first and --a-seat
// (0 or 1) fix the first player and policy A's seat of every match instead
// of alternating them, so that one match (--games 1) can be played on a
// seed and first player that a lobby ticket gave. Each option may also be
// written --name=value.
struct ArenaOptions {
  struct Policy {
    bool random = false;
    int level = 1;  // when not random

    bool is_level() const { return !random; }
    // "0".."4" or "random".
    std::string text() const;
  };

  Policy a;
  Policy b;
  int games = 0;
  int64_t seed = 0;
  int threads = 1;
  std::optional<int> first;   // every match's first player; alternating when absent
  std::optional<int> a_seat;  // policy A's seat in every match; alternating when absent
  bool bonus = true;
  std::string jobs_dir;  // empty: no jobs

  // The options, or nullopt with a message in `error`.
  static std::optional<ArenaOptions> parse(const std::vector<std::string>& args,
                                           std::string& error);
  static std::optional<Policy> parse_policy(const std::string& text);
  static const char* usage();
};

}  // namespace quorne
