#pragma once
#include <QColor>
#include <QImage>
#include <QString>
#include <QStringList>
#include <vector>

namespace quorne {

// One picture of the catalogue: a scene, a light colour and a Game Icons
// silhouette in the picture's own colour, with an optional small second one.
struct ArtRecipe {
  QString id;
  QString scene;       // a ScenePainter scene name
  QColor accent;       // light behind the emblem, magic tint of the scene
  QString icon;        // the main emblem, an IconSet name
  QColor body;         // the emblem's colour, lit and shaded by the sprite
  QString second;      // a smaller emblem at the lower right, "" for none
  QColor second_body;  // its colour
  int copies = 1;      // the emblem repeated side by side (reinforcements)
};

// Draws the card art, hero portraits and avatars: the scene at a low pixel
// resolution, the emblem as a lit, outlined sprite with a glow and a shadow,
// grain, side light and vignette, then enlarged without smoothing.
class IconSet;

class CardArtPainter {
 public:
  static const std::vector<ArtRecipe>& cards();
  static const std::vector<ArtRecipe>& heroes();
  static const std::vector<ArtRecipe>& avatars();  // index 0 is avatar 1

  // The picture at base x base pixels, enlarged by factor.
  static QImage paint(const ArtRecipe& recipe, const IconSet& icons, int base, int factor);

  // The icon names of every recipe that the set lacks (a renamed icon).
  static QStringList missing_icons(const IconSet& icons);
};

}  // namespace quorne
