#pragma once
// What the end-to-end tests read from a game run as a process: the command
// line of a headless game against a local lobby server, and the lines it
// prints (a tagged line's text, the end of a match as its player or a viewer
// told it).
#include <ostream>
#include <regex>
#include <string>
#include <vector>

namespace quorne::test {

// A headless game on `clock_rate`, logged in to the server on this loopback
// port under `name`, with the automation `flags`.
inline std::vector<std::string> game_args(int port, const std::string& name, int clock_rate,
                                          const std::vector<std::string>& flags) {
  std::vector<std::string> a = {"--headless", "--clock-rate=" + std::to_string(clock_rate), "--",
                                "--server=127.0.0.1", "--port=" + std::to_string(port), "--name=" + name};
  a.insert(a.end(), flags.begin(), flags.end());
  return a;
}

// The text after `tag` on its line, or "".
inline std::string line_after(const std::string& out, const std::string& tag) {
  const size_t at = out.find(tag);
  if (at == std::string::npos) return {};
  const size_t end = out.find('\n', at);
  return out.substr(at + tag.size(), end == std::string::npos ? std::string::npos : end - at - tag.size());
}

// The end of a match in seat numbers: the winner (2 for a draw), the turns
// and both heroes' health, seat 0 first.
struct MatchEnd {
  int winner = -9;
  int turns = -1;
  int health0 = -1, health1 = -1;
  bool operator==(const MatchEnd&) const = default;
};

inline std::ostream& operator<<(std::ostream& o, const MatchEnd& e) {
  return o << "vainqueur " << e.winner << " tours " << e.turns << " PV " << e.health0 << "/" << e.health1;
}

// "[Name] FIN DE PARTIE : victoire | tours T | PV a / b" of the player in
// `seat`: its result is its own, the health in seat order.
inline MatchEnd played_end(const std::string& out, const std::string& name, int seat) {
  std::smatch m;
  const std::string line = line_after(out, "[" + name + "] FIN DE PARTIE : ");
  MatchEnd e;
  if (std::regex_match(line, m, std::regex(R"((victoire|défaite|égalité) \| tours (\d+) \| PV (-?\d+) / (-?\d+))"))) {
    e.winner = m[1] == "victoire" ? seat : m[1] == "défaite" ? 1 - seat : 2;
    e.turns = std::stoi(m[2]);
    e.health0 = std::stoi(m[3]);
    e.health1 = std::stoi(m[4]);
  }
  return e;
}

// "[replay] FIN DU REPLAY : vainqueur W | tours T | PV a / b" of a viewer.
inline MatchEnd watched_end(const std::string& out) {
  std::smatch m;
  const std::string line = line_after(out, "[replay] FIN DU REPLAY : ");
  MatchEnd e;
  if (std::regex_match(line, m, std::regex(R"(vainqueur (-?\d+) \| tours (\d+) \| PV (-?\d+) / (-?\d+))"))) {
    e.winner = std::stoi(m[1]);
    e.turns = std::stoi(m[2]);
    e.health0 = std::stoi(m[3]);
    e.health1 = std::stoi(m[4]);
  }
  return e;
}

}  // namespace quorne::test
