#pragma once
// Started tasks (Spawn) that throw fail the running test: every Qt-side test
// program links spawn_guard.cpp, which installs that hook. A test that makes
// a task throw on purpose holds an ExpectSpawnFailure, which records the
// failures instead for as long as it lives.
#include <string>
#include <utility>
#include <vector>

#include "services/spawn.h"

namespace quorne::test {

class ExpectSpawnFailure {
 public:
  ExpectSpawnFailure() {
    _previous = Spawn::set_hook([this](const std::string& tag, const std::string& what) {
      caught.emplace_back(tag, what);
    });
  }
  ~ExpectSpawnFailure() { Spawn::set_hook(std::move(_previous)); }
  ExpectSpawnFailure(const ExpectSpawnFailure&) = delete;
  ExpectSpawnFailure& operator=(const ExpectSpawnFailure&) = delete;

  // (tag, exception text) of each failure, in order.
  std::vector<std::pair<std::string, std::string>> caught;

 private:
  Spawn::Hook _previous;
};

}  // namespace quorne::test
