/*
 * Finds a status by a linear search of the fixed table; text, colour and connectedness are all
 * read from the entry found.
 */
#include "ui/friend_status.h"

namespace quorne {

const FriendStatus::Entry& FriendStatus::entry(const QString& status) {
  for (const Entry& e : STATUS_TEXT)
    if (status == QLatin1String(e.status)) return e;
  // Index 3 is the offline row, so reordering the table would change this fallback.
  return STATUS_TEXT[3];
}

QString FriendStatus::text(const QString& status) { return QString::fromStdString(Loc::t(entry(status).text)); }

QColor FriendStatus::color(const QString& status) { return entry(status).color; }

bool FriendStatus::connected(const QString& status) {
  return std::string_view(entry(status).status) != "offline";
}

}  // namespace quorne
