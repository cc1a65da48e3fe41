#pragma once
#include <QString>
#include <map>
#include <string>

namespace quorne::lobby {

// Counters by name ("in.relay", "err.rate", "drop.slow", ...), written as
// one log line in name order. The counts run from the server's start.
class MessageStats {
 public:
  void count(const std::string& name, long long n = 1) { _counts[name] += n; }
  long long get(const std::string& name) const;
  // "name=count" pairs separated by blanks, in name order.
  QString line() const;

 private:
  std::map<std::string, long long> _counts;
};

}  // namespace quorne::lobby
