#pragma once
#include <QColor>
#include <QImage>
#include <QString>
#include <QStringList>
#include <vector>

namespace quorne {

// One picture of the catalogue: a scene, a light colour and an emblem made
// of one or more glyphs, with an optional small second emblem.
struct ArtRecipe {
  QString id;
  QString scene;       // a ScenePainter scene name
  QColor accent;       // light behind the emblem, magic tint of the scene
  QString glyph;       // the main emblem
  int copies = 1;      // the emblem repeated (hydra heads, reinforcements, meteors)
  QString second;      // a smaller emblem at the lower right, "" for none
  QColor tint;         // colour the main emblem is pushed towards
  double tint_amount = 0.0;
  QString custom;      // a hand-drawn emblem instead of a glyph ("catapult", "arrows")
};

// Draws the card art, hero portraits and avatars: the scene at a low pixel
// resolution, the emblem as an outlined sprite with a glow and a shadow,
// grain, side light and vignette, then enlarged without smoothing.
class CardArtPainter {
 public:
  static const std::vector<ArtRecipe>& cards();
  static const std::vector<ArtRecipe>& heroes();
  static const std::vector<ArtRecipe>& avatars();  // index 0 is avatar 1

  // The picture at base x base pixels, enlarged by factor.
  static QImage paint(const ArtRecipe& recipe, int base, int factor);
};

}  // namespace quorne
