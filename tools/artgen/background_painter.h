#pragma once
#include <QImage>
#include <QColor>
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

namespace quorne {

// The full-screen backgrounds: the menu, the collection gallery and the
// default battle board, painted at 480x270 and enlarged four times to
// 1920x1080 without smoothing.
class BackgroundPainter {
 public:
  static std::vector<std::pair<QString, QImage>> all();
  static QImage menu();
  static QImage gallery();
  // A battle board: a scene under a play mat; used by the cosmetic boards too.
  // props are up to two icon names set beside the mat, where the battle
  // screen's heroes and right column leave the board visible.
  static QImage board(const QString& seed, const QString& scene, QColor accent, QColor mat, QColor trim,
                      const QStringList& props = {});
};

}  // namespace quorne
