#pragma once
#include <QColor>
#include <QString>

#include "core/loc.h"

namespace quorne {

// A friend's presence as every friends list shows it: the text (translated)
// and its colour for the friend record's "status". Any value the table does
// not know reads as offline.
class FriendStatus {
 public:
  struct Entry {
    const char* status;
    const char* text;  // French, through the translation lookup
    QColor color;
  };
  static inline const QColor YELLOW{0xf2, 0xd8, 0x4e};
  static inline const QColor ORANGE{0xff, 0x9a, 0x4a};
  static inline const QColor GREY{0x9a, 0x94, 0x8c};
  static inline const Entry STATUS_TEXT[] = {
      {"online", Loc::key("En ligne"), QColor(0x5f, 0xd0, 0x68)},
      {"lobby", Loc::key("Dans un salon"), YELLOW},
      {"in_game", Loc::key("En partie"), ORANGE},
      {"offline", Loc::key("Hors ligne"), GREY},
  };

  // The entry of a status; "offline"'s for a value not in the table.
  static const Entry& entry(const QString& status);
  static QString text(const QString& status);
  static QColor color(const QString& status);
  // Whether the status counts as connected (anything but offline).
  static bool connected(const QString& status);
};

}  // namespace quorne
