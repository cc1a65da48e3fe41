#pragma once
#include <QColor>
#include <QImage>
#include <QString>

namespace quorne {

class ArtKit;

// The settings behind the emblems: small pixel-art landscapes and magic
// backdrops painted from a few shapes and gradients. The same scenes, at a
// larger canvas, make the menu, gallery and board backgrounds.
class ScenePainter {
 public:
  enum class Scene {
    Field, Forest, Castle, Crypt, Mountain, Swamp, Temple, Forge, Sea, Arcane, Sanctum, Night, Snow,
    Tavern, Library, Arena, Citadel
  };

  // Parses a scene name ("field", "crypt", ...); Field when unknown.
  static Scene from_name(const QString& name);

  // Paints the scene over the whole image; accent tints lights and magic.
  static void paint(QImage& img, Scene scene, QColor accent, ArtKit& rng);

  // Height of the ground line as a fraction of the image height (where
  // figures stand), for the scenes that have ground.
  static double ground(Scene scene);
};

}  // namespace quorne
