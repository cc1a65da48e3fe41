#pragma once
#include <QString>

namespace quorne {

// Where the game's data and assets lie: the root of the data package when it
// is registered (":/"), else a folder on disk. Paths such as
// "assets/ui/panel.png" are resolved against it.
class AssetPath {
 public:
  // The root in use, ending with "/". Chosen on first use: the registered
  // data package, then $QUORNE_DATA_DIR, then the first folder holding
  // "assets" and "data" at or above the executable's folder (a build tree).
  static QString root();
  // Sets the root (a folder or ":/"); tests and the start-up code call it.
  static void set_root(const QString& root);
  // The file for a relative asset path.
  static QString resolve(const QString& relative);
  // True for a relative path that stays inside the root: no "..", no
  // absolute path, no drive or resource prefix, no backslash.
  static bool is_safe(const QString& relative);
};

}  // namespace quorne
