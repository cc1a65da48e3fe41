#pragma once
#include <QGraphicsScene>
#include <QImage>

namespace quorne {

// One 1280 x 720 sheet with every theme builder, widget style, border style
// of AvatarBadge, the coin, the check mark and the icon buttons.
class GallerySheet {
 public:
  // Fills the scene; the theme must exist (it styles the real widgets).
  static void build(QGraphicsScene& scene);
  static QImage render(QGraphicsScene& scene);
};

}  // namespace quorne
