// Linked into every Qt-side test program: a started task that throws fails
// the test that was running (see spawn_guard.h).
#include <gtest/gtest.h>

#include "services/spawn.h"

namespace {

const bool installed = [] {
  quorne::Spawn::set_hook([](const std::string& tag, const std::string& what) {
    ADD_FAILURE() << "[" << tag << "] a started task threw: " << what;
  });
  return true;
}();

}  // namespace
