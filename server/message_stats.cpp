/*
 * Reads the named counters back, giving 0 for an unknown name without adding it, and joins them
 * into one line.
 */
#include "server/message_stats.h"

#include <QStringList>

namespace quorne::lobby {

long long MessageStats::get(const std::string& name) const {
  auto it = _counts.find(name);
  return it == _counts.end() ? 0 : it->second;
}

QString MessageStats::line() const {
  QStringList parts;
  for (const auto& [name, n] : _counts) parts << QString("%1=%2").arg(QString::fromStdString(name)).arg(n);
  return parts.join(' ');
}

}  // namespace quorne::lobby
