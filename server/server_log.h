#pragma once
#include <QString>

namespace quorne::lobby {

// Log lines on standard output, each with its component tag ("[Lobby]",
// "[Rooms]", "[Db]", ...), flushed at once so that a supervisor or a test
// reading the pipe sees them as they happen. Tokens are never logged.
class ServerLog {
 public:
  static void line(const char* tag, const QString& text);
};

}  // namespace quorne::lobby
