#pragma once
#include <QGraphicsScene>
#include <QImage>
#include <QString>

namespace quorne {

// One 1280 x 720 sheet with every theme builder, widget style, border style
// of AvatarBadge, the coin, the check mark and the icon buttons.
class GallerySheet {
 public:
  // Fills the scene; the theme must exist (it styles the real widgets).
  static void build(QGraphicsScene& scene);
  // A menu backdrop with the reward layer revealing one item (and two more
  // waiting) and a coin burst.
  static void build_reveal(QGraphicsScene& scene, const QString& kind, const QString& id);
  static QImage render(QGraphicsScene& scene);
};

}  // namespace quorne
