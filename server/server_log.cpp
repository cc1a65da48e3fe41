/*
 * Writes one tagged UTF-8 line to standard output and flushes it at once.
 */
#include "server/server_log.h"

#include <cstdio>

namespace quorne::lobby {

void ServerLog::line(const char* tag, const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  std::fprintf(stdout, "[%s] %s\n", tag, utf8.constData());
  std::fflush(stdout);
}

}  // namespace quorne::lobby
