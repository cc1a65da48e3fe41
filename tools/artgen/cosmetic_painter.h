#pragma once
#include <QImage>
#include <QString>
#include <utility>
#include <vector>

namespace quorne {

// The cosmetic card backs and boards: one picture for every id of the
// cosmetics catalogue except "default" (which uses the standard back and
// board). Known ids have their own palette and emblem; an id added to the
// catalogue later still gets a picture, coloured from its name.
class CosmeticPainter {
 public:
  // Pairs of file name ("back_royal", "board_foret") and picture; empty when
  // the catalogue cannot be read.
  static std::vector<std::pair<QString, QImage>> all(const QString& catalogue_path);
  static QImage back(const QString& id);
  static QImage board(const QString& id);
};

}  // namespace quorne
