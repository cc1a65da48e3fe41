/*
 * Holds the picture catalogue as data and turns one row of it into a finished image. The three
 * lists supply the recipes, missing_icons checks their icon names against a set, and paint builds
 * a picture from back to front: scene, glow, shadow, main figure, small emblem, then grain and
 * lighting over everything. The scene name also decides whether the figure stands on the ground or
 * floats. paint does not check that an icon exists, so missing_icons is the place to find a wrong
 * name beforehand.
 */
#include "card_art_painter.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "art_kit.h"
#include "icon_set.h"
#include "scene_painter.h"

namespace quorne {

namespace {

// These go into a recipe's accent, which paint uses three times: as the scene's tint, as the glow
// behind the figure and as the light on the sprites' edges.
const QColor GOLD(0xf2, 0xc1, 0x4e), FIRE(0xff, 0x7a, 0x2a), HOLY(0xff, 0xf0, 0xa0), FROST(0x9a, 0xe0, 0xff),
    ARCANE(0x9a, 0x6a, 0xff), DEATH(0x8a, 0xff, 0x9a), NATURE(0xa8, 0xf0, 0x80), BLOOD(0xff, 0x4a, 0x4a),
    SHADOW(0x6a, 0x3a, 0x9a);

// The emblems' materials: each picture's figure takes one, lit by the
// scene's light colour.
const QColor STEEL(0xb4, 0xc0, 0xcc), IRON(0x70, 0x78, 0x88), WOOD(0xa0, 0x6c, 0x3a), FUR(0x96, 0x90, 0x8c),
    BONE(0xe6, 0xda, 0xbc), GILT(0xe8, 0xb4, 0x44), RED(0xc8, 0x3c, 0x3c), BLUE(0x4a, 0x6c, 0xd8),
    GREEN(0x58, 0xa8, 0x4c), VIOLET(0x94, 0x58, 0xd0), STONE(0xa0, 0x96, 0x8a), ROT(0x8c, 0xa8, 0x6c),
    FLAME(0xff, 0x90, 0x30), ICE(0xa8, 0xe4, 0xff), PARCHMENT(0xe4, 0xd2, 0xa0),
    IVORY(0xf4, 0xec, 0xd4), CRIMSON(0x9a, 0x1e, 0x2a), EMBER(0xe0, 0x5a, 0x20), SPIRIT(0x9c, 0xf0, 0xc8),
    SLATE(0x8a, 0x84, 0xb8);

}  // namespace

// Rows follow the field order of ArtRecipe and may stop early, which leaves no second emblem and
// copies at 1. "renforts" has to spell out an empty second emblem and colour to reach copies. The
// spells use "arcane" and the enchantments "sanctum", the scenes where paint lets the figure
// float; the minions "briseur_sorts" and "archimage" float too, as they share "arcane". The list
// is built at the first call and lives until the program ends, so references to it stay valid.
const std::vector<ArtRecipe>& CardArtPainter::cards() {
  static const std::vector<ArtRecipe> list = {
      // Minions.
      {"ecuyer", "field", GOLD, "swordman", BLUE, "plain-dagger", STEEL},
      {"archer", "castle", GOLD, "archer", GREEN, "archery-target", RED},
      {"milicien", "field", HOLY, "farmer", WOOD, "pitchfork", IRON},
      {"loup", "forest", FROST, "wolf-head", FUR},
      {"gardien", "mountain", GOLD, "spartan", STEEL, "stone-wall", STONE},
      {"herboriste", "forest", NATURE, "herbs-bundle", GREEN, "mushroom", RED},
      {"sapeur", "mountain", FIRE, "dwarf-face", WOOD, "dynamite", RED},
      {"tourmenteur", "forge", FIRE, "imp-laugh", RED},
      {"chevalier", "field", HOLY, "mounted-knight", STEEL},
      {"pretresse", "temple", HOLY, "sun-priest", IVORY},
      {"necromancien", "crypt", DEATH, "cultist", VIOLET, "skull-staff", BONE},
      {"porte_bouclier", "castle", GOLD, "checked-shield", BLUE},
      {"voleur", "night", SHADOW, "hooded-assassin", SLATE, "plain-dagger", STEEL},
      {"alchimiste", "forge", NATURE, "bubbling-flask", GREEN, "spiky-explosion", FLAME},
      {"barde", "field", GOLD, "lyre", GILT, "musical-notes", IVORY},
      {"paladine", "temple", HOLY, "swordwoman", STEEL, "holy-symbol", GILT},
      {"briseur_sorts", "arcane", ARCANE, "warhammer", STEEL, "crystal-ball", VIOLET},
      {"porte_etendard", "field", GOLD, "knight-banner", RED},
      {"guerisseuse", "temple", NATURE, "prayer", IVORY, "heart-plus", GREEN},
      {"goule", "crypt", DEATH, "shambling-zombie", ROT},
      {"fossoyeur", "crypt", DEATH, "coffin", WOOD, "candle-flame", GILT},
      {"ogre", "mountain", FIRE, "ogre", ROT},
      {"templier", "temple", GOLD, "templar-shield", IVORY, "crossed-swords", STEEL},
      {"capitaine", "castle", GOLD, "visored-helm", STEEL, "ribbon-medal", GILT},
      {"pyromancienne", "forge", FIRE, "witch-face", EMBER, "fire", FLAME},
      {"catapulte", "castle", FIRE, "catapult", WOOD},
      {"griffon", "mountain", GOLD, "griffin-symbol", GILT},
      {"troll", "swamp", NATURE, "troll", ROT},
      {"liche", "crypt", DEATH, "crowned-skull", BONE},
      {"golem", "mountain", ARCANE, "rock-golem", STONE, "rune-stone", VIOLET},
      {"chevalier_noir", "castle", BLOOD, "black-knight-helm", IRON, "bloody-sword", CRIMSON},
      {"archimage", "arcane", ARCANE, "wizard-face", VIOLET, "spell-book", BLUE},
      {"gardien_cryptes", "crypt", DEATH, "grim-reaper", SLATE, "skeleton-key", GILT},
      {"dragon", "mountain", FIRE, "spiked-dragon-head", CRIMSON, "fire", FLAME},
      {"hydre", "sea", FROST, "sea-serpent", GREEN},
      {"squelette", "crypt", DEATH, "skeleton", BONE},
      // Spells.
      {"eclair", "arcane", FROST, "focused-lightning", ICE},
      {"potion", "arcane", BLOOD, "health-potion", RED},
      {"dissipation", "arcane", ARCANE, "vortex", VIOLET},
      {"tri_archives", "arcane", GOLD, "scroll-unfurled", PARCHMENT, "broom", WOOD},
      {"benediction", "arcane", HOLY, "glowing-hands", IVORY},
      {"tir_precis", "arcane", BLOOD, "on-target", RED},
      {"cri_ralliement", "arcane", GOLD, "hunting-horn", GILT},
      {"pacte_tombes", "arcane", DEATH, "tombstone", STONE, "bleeding-heart", CRIMSON},
      {"grimoire", "arcane", ARCANE, "evil-book", VIOLET, "sparkles", IVORY},
      {"pluie_fleches", "arcane", GOLD, "arrow-cluster", WOOD},
      {"renforts", "arcane", GOLD, "swordman", BLUE, "", QColor(), 2},
      {"lumiere", "arcane", HOLY, "sunbeams", GILT},
      {"purification", "arcane", FROST, "peace-dove", IVORY, "holy-water", ICE},
      {"sabotage", "arcane", FIRE, "bolt-bomb", IRON},
      {"boule_feu", "arcane", FIRE, "fireball", FLAME},
      {"blizzard", "arcane", FROST, "snowflake-2", ICE, "snowing", ICE},
      {"resurrection", "arcane", HOLY, "angel-wings", IVORY, "sparkles", GILT},
      {"meteores", "arcane", FIRE, "burning-meteor", EMBER},
      // Enchantments.
      {"autel_vie", "sanctum", NATURE, "star-altar", STONE, "heart-plus", GREEN},
      {"etendard", "sanctum", GOLD, "fleur-de-lys", GILT},
      {"tour_mage", "sanctum", ARCANE, "stone-tower", STONE, "lightning-branches", ICE},
      {"cimetiere", "sanctum", DEATH, "graveyard", STONE, "crossed-bones", BONE},
      {"forge", "sanctum", FIRE, "anvil", IRON, "fire", FLAME},
      {"bibliotheque", "sanctum", GOLD, "bookshelf", WOOD},
  };
  return list;
}

// The ids are also the file names under art/ that ContactSheet loads for the portraits.
const std::vector<ArtRecipe>& CardArtPainter::heroes() {
  static const std::vector<ArtRecipe> list = {
      {"hero_joueur", "castle", GOLD, "throne-king", BLUE, "fleur-de-lys", GILT},
      {"hero_ia", "crypt", BLOOD, "vampire-dracula", SLATE, "bat", CRIMSON},
  };
  return list;
}

// The position in the list gives the avatar's number, so a new one belongs at the end. The
// "avatar_" prefix matters as well: ContactSheet uses it to look in avatars/ instead of art/.
const std::vector<ArtRecipe>& CardArtPainter::avatars() {
  static const std::vector<ArtRecipe> list = {
      {"avatar_1", "castle", GOLD, "visored-helm", STEEL, "crossed-swords", STEEL},  // Chevalier
      {"avatar_2", "arcane", ARCANE, "wizard-face", BLUE},                           // Mage
      {"avatar_3", "forest", NATURE, "woman-elf-face", GREEN, "bow-arrow", WOOD},    // Rôdeuse
      {"avatar_4", "mountain", FIRE, "dwarf-face", WOOD, "war-pick", IRON},          // Nain
      {"avatar_5", "night", SHADOW, "hooded-assassin", SLATE},                        // Voleur
      {"avatar_6", "temple", HOLY, "nun-face", SLATE},                               // Prêtresse
      {"avatar_7", "swamp", NATURE, "orc-head", ROT},                                // Orc
      {"avatar_8", "crypt", DEATH, "witch-face", VIOLET},                            // Sorcière
      {"avatar_9", "temple", HOLY, "swordwoman", GILT, "sun", GILT},                 // Paladine de l'aube
      {"avatar_10", "snow", FROST, "cowled", ICE, "snowflake-1", ICE},               // Chamane des neiges
      {"avatar_11", "forge", FIRE, "blacksmith", EMBER, "anvil", IRON},              // Forgeronne des braises
      {"avatar_12", "night", SHADOW, "spectre", SPIRIT, "moon", IVORY},              // Spectre du crépuscule
      {"avatar_13", "snow", FROST, "queen-crown", ICE, "snowflake-2", ICE},          // Reine du givre
      {"avatar_14", "crypt", DEATH, "crowned-skull", BONE, "skull-staff", VIOLET},   // Seigneur liche
      {"avatar_15", "field", GOLD, "light-backpack", WOOD, "compass", GILT},         // Aventurier
  };
  return list;
}

// Gives one "id: icon" entry for each use, so an icon shared by several recipes is listed several
// times: without "fire" the result names pyromancienne, dragon and forge. An empty name counts as
// no emblem and is skipped.
QStringList CardArtPainter::missing_icons(const IconSet& icons) {
  QStringList missing;
  // Pointers to the static lists avoid copying three vectors of recipes.
  for (const auto* list : {&cards(), &heroes(), &avatars()})
    for (const ArtRecipe& r : *list)
      for (const QString& name : {r.icon, r.second})
        if (!name.isEmpty() && !icons.has(name)) missing << r.id + ": " + name;
  return missing;
}

// The result is a square of base * factor pixels, for example 128 and 2 give 256. Sizes and
// positions are fractions of base, so the composition stays the same at another resolution.
QImage CardArtPainter::paint(const ArtRecipe& recipe, const IconSet& icons, int base, int factor) {
  // The seed depends on the id alone: recolouring a recipe keeps its starting noise, renaming it
  // does not, and the order in which pictures are painted has no effect.
  ArtKit rng(ArtKit::hash(recipe.id));
  QImage img(base, base, QImage::Format_ARGB32);
  // A new QImage has undefined pixels, so this gives the scene an opaque start.
  img.fill(Qt::black);
  const auto scene = ScenePainter::from_name(recipe.scene);
  ScenePainter::paint(img, scene, recipe.accent, rng);
  const double ground = ScenePainter::ground(scene);
  // Floating figures sit near the middle with a stronger glow and no contact shadow; the others
  // are placed by the scene's ground height, a fraction of the picture.
  const bool floating = scene == ScenePainter::Scene::Arcane || scene == ScenePainter::Scene::Sanctum;
  // Silhouettes are drawn large, then fitted: the sprite's own reduction
  // decides which details survive at the picture's resolution.
  auto sprite = [&](const QString& name, double box, QColor body) {
    return ArtKit::icon_sprite(icons.silhouette(name, 512), QSizeF(box, box), body, recipe.accent);
  };
  {
    // The painter lives only in this block, so it has released the image before the grain and
    // light passes below.
    QPainter p(&img);
    const QPointF centre(base * 0.5, floating ? base * 0.52 : base * 0.54);
    // Drawn before the figure so that the light shows around its outline and not over it.
    ArtKit::glow(p, centre, base * 0.42, recipe.accent, floating ? 190 : 130);
    if (!floating) {  // a contact shadow where the figure stands
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(0, 0, 0, 90));
      p.drawEllipse(QPointF(base * 0.5, base * ground), base * 0.3, base * 0.05);
    }
    // Any value above 1 gives two figures, 0.4 of the base apart. In boxes of 0.56 they can
    // overlap, with the right one in front. They stay around the centre and are not set on the
    // ground.
    if (recipe.copies > 1) {
      const QImage e = sprite(recipe.icon, base * 0.56, recipe.body);
      for (double dx : {-0.2, 0.2}) ArtKit::draw_centered(p, e, centre + QPointF(base * dx, base * 0.02));
    } else {
      // A lone emblem gets a bigger box; with a second one it shrinks to leave room at the lower
      // right.
      const QImage e = sprite(recipe.icon, base * (recipe.second.isEmpty() ? 0.74 : 0.68), recipe.body);
      QPointF c = centre;
      // Uses the sprite's real height, as a fitted icon may be lower than its box. At base 128,
      // with the ground at 0.8 and a sprite 80 high, the centre is 102.4 - 40 + 3.84 = 66.24, so
      // the feet reach 106.24, slightly below the ground line and into the shadow.
      if (!floating) c.setY(base * ground - e.height() / 2.0 + base * 0.03);  // standing on the ground
      ArtKit::draw_centered(p, e, c);
    }
    // Drawn last, so it covers part of the main figure. Its box ends at 0.94 of the width and 0.92
    // of the height, inside the picture.
    if (!recipe.second.isEmpty())
      ArtKit::draw_centered(p, sprite(recipe.second, base * 0.32, recipe.second_body), QPointF(base * 0.78, base * 0.76));
  }
  // These run at the low resolution, over scene and figures together, so the grain is enlarged
  // into blocks and the emblem shares the scene's lighting.
  rng.grain(img, 0.05);
  ArtKit::side_light(img, 0.18);
  ArtKit::vignette(img, 0.45);
  return ArtKit::enlarge(img, factor);
}

}  // namespace quorne
