#include "card_art_painter.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "art_kit.h"
#include "scene_painter.h"

namespace quorne {

namespace {

const QColor GOLD(0xf2, 0xc1, 0x4e), FIRE(0xff, 0x7a, 0x2a), HOLY(0xff, 0xf0, 0xa0), FROST(0x9a, 0xe0, 0xff),
    ARCANE(0x9a, 0x6a, 0xff), DEATH(0x8a, 0xff, 0x9a), NATURE(0xa8, 0xf0, 0x80), BLOOD(0xff, 0x4a, 0x4a),
    SHADOW(0x6a, 0x3a, 0x9a);

// Skin tone modifier for the people: light brown, so figures read as people
// and not as the yellow smileys of a chat window.
const QString T1 = QString::fromUtf8("\U0001F3FC"), T2 = QString::fromUtf8("\U0001F3FD"),
              T3 = QString::fromUtf8("\U0001F3FB");

QString u(const char* s) { return QString::fromUtf8(s); }

}  // namespace

const std::vector<ArtRecipe>& CardArtPainter::cards() {
  static const std::vector<ArtRecipe> list = {
      // Minions.
      {"ecuyer", "field", GOLD, u("🧒") + T1, 1, u("🗡️")},
      {"archer", "castle", GOLD, u("🏹"), 1, u("🎯")},
      {"milicien", "field", HOLY, u("👨") + T2 + u("‍🌾")},
      {"loup", "forest", FROST, u("🐺")},
      {"gardien", "mountain", GOLD, u("🧱"), 1, u("🛡️")},
      {"herboriste", "forest", NATURE, u("🌿"), 1, u("🍄")},
      {"sapeur", "mountain", FIRE, u("🧨"), 1, u("⛏️")},
      {"tourmenteur", "forge", FIRE, u("😈")},
      {"chevalier", "field", HOLY, u("🏇") + T1},
      {"pretresse", "temple", HOLY, u("👼") + T1},
      {"necromancien", "crypt", DEATH, u("🧙") + T3 + u("‍♂️"), 1, u("💀"), QColor(0x6a, 0x3a, 0x8a), 0.35},
      {"porte_bouclier", "castle", GOLD, u("🛡️")},
      {"voleur", "night", SHADOW, u("🥷") + T2, 1, u("🗡️")},
      {"alchimiste", "forge", NATURE, u("⚗️"), 1, u("💥")},
      {"barde", "field", GOLD, u("🪕"), 1, u("🎶")},
      {"paladine", "temple", HOLY, u("👸") + T1, 1, u("🛡️")},
      {"briseur_sorts", "arcane", ARCANE, u("🔮"), 1, u("🔨")},
      {"porte_etendard", "field", GOLD, u("🚩"), 1, u("💂") + T1},
      {"guerisseuse", "temple", NATURE, u("🙏") + T2, 1, u("💚")},
      {"goule", "crypt", DEATH, u("🧟")},
      {"fossoyeur", "crypt", DEATH, u("⚰️"), 1, u("🕯️")},
      {"ogre", "mountain", FIRE, u("👹")},
      {"templier", "temple", GOLD, u("⚔️"), 1, u("✝️")},
      {"capitaine", "castle", GOLD, u("💂") + T1 + u("‍♂️"), 1, u("🎖️")},
      {"pyromancienne", "forge", FIRE, u("🧙") + T2 + u("‍♀️"), 1, u("🔥")},
      {"catapulte", "castle", FIRE, "", 1, "", QColor(), 0.0, "catapult"},
      {"griffon", "mountain", GOLD, u("🦅"), 1, u("🦁")},
      {"troll", "swamp", NATURE, u("🧌")},
      {"liche", "crypt", DEATH, u("💀"), 1, u("👑")},
      {"golem", "mountain", ARCANE, u("🗿"), 1, u("✨")},
      {"chevalier_noir", "castle", BLOOD, u("🐎"), 1, u("🗡️"), QColor(0x24, 0x14, 0x30), 0.6},
      {"archimage", "arcane", ARCANE, u("🧙") + T1 + u("‍♂️"), 1, u("📘")},
      {"gardien_cryptes", "crypt", DEATH, u("👻"), 1, u("🗝️")},
      {"dragon", "mountain", FIRE, u("🐉"), 1, u("🔥")},
      {"hydre", "sea", FROST, u("🐍"), 3},
      {"squelette", "crypt", DEATH, u("☠️")},
      // Spells.
      {"eclair", "arcane", FROST, u("⚡")},
      {"potion", "arcane", BLOOD, u("🧪"), 1, u("❤️")},
      {"dissipation", "arcane", ARCANE, u("🌀")},
      {"tri_archives", "arcane", GOLD, u("🧹"), 1, u("📜")},
      {"benediction", "arcane", HOLY, u("🙌") + T1},
      {"tir_precis", "arcane", BLOOD, u("🎯")},
      {"cri_ralliement", "arcane", GOLD, u("📯")},
      {"pacte_tombes", "arcane", DEATH, u("📜"), 1, u("🩸")},
      {"grimoire", "arcane", ARCANE, u("📕"), 1, u("✨")},
      {"pluie_fleches", "arcane", GOLD, "", 1, "", QColor(), 0.0, "arrows"},
      {"renforts", "arcane", GOLD, u("🧒") + T1, 2},
      {"lumiere", "arcane", HOLY, u("☀️")},
      {"purification", "arcane", FROST, u("🕊️")},
      {"sabotage", "arcane", FIRE, u("💣")},
      {"boule_feu", "arcane", FIRE, u("🔥")},
      {"blizzard", "arcane", FROST, u("❄️"), 1, u("🌨️")},
      {"resurrection", "arcane", HOLY, u("⚱️"), 1, u("✨")},
      {"meteores", "arcane", FIRE, "", 1, "", QColor(), 0.0, "meteors"},
      // Enchantments.
      {"autel_vie", "sanctum", NATURE, u("🕯️"), 1, u("💖")},
      {"etendard", "sanctum", GOLD, u("⚜️")},
      {"tour_mage", "sanctum", ARCANE, u("🏰"), 1, u("⚡")},
      {"cimetiere", "sanctum", DEATH, u("🪦"), 1, u("🦴")},
      {"forge", "sanctum", FIRE, u("⚒️"), 1, u("🔥")},
      {"bibliotheque", "sanctum", GOLD, u("📚")},
  };
  return list;
}

const std::vector<ArtRecipe>& CardArtPainter::heroes() {
  static const std::vector<ArtRecipe> list = {
      {"hero_joueur", "castle", GOLD, u("🤴") + T1, 1, u("⚜️")},
      {"hero_ia", "crypt", BLOOD, u("🧛") + T3 + u("‍♂️"), 1, u("🦇")},
  };
  return list;
}

const std::vector<ArtRecipe>& CardArtPainter::avatars() {
  static const std::vector<ArtRecipe> list = {
      {"avatar_1", "castle", GOLD, u("🛡️"), 1, u("⚔️")},                        // Chevalier
      {"avatar_2", "arcane", ARCANE, u("🧙") + T1 + u("‍♂️")},                   // Mage
      {"avatar_3", "forest", NATURE, u("🧝") + T1 + u("‍♀️"), 1, u("🏹")},       // Rôdeuse
      {"avatar_4", "mountain", FIRE, u("🧔") + T3 + u("‍♂️"), 1, u("⛏️")},       // Nain
      {"avatar_5", "night", SHADOW, u("🥷") + T2},                               // Voleur
      {"avatar_6", "temple", HOLY, u("👼") + T1},                                // Prêtresse
      {"avatar_7", "swamp", NATURE, u("👹")},                                    // Orc
      {"avatar_8", "crypt", DEATH, u("🧙") + T2 + u("‍♀️")},                     // Sorcière
      {"avatar_9", "temple", HOLY, u("👱") + T1 + u("‍♀️"), 1, u("☀️")},        // Paladine de l'aube
      {"avatar_10", "snow", FROST, u("🧝") + T2 + u("‍♀️"), 1, u("❄️")},         // Chamane des neiges
      {"avatar_11", "forge", FIRE, u("👩") + T2 + u("‍🏭"), 1, u("🔨")},          // Forgeronne des braises
      {"avatar_12", "night", SHADOW, u("👻"), 1, u("🌙")},                       // Spectre du crépuscule
      {"avatar_13", "snow", FROST, u("👸") + T3, 1, u("❄️")},                    // Reine du givre
      {"avatar_14", "crypt", DEATH, u("💀"), 1, u("👑")},                        // Seigneur liche
      {"avatar_15", "field", GOLD, u("🧑") + T2 + u("‍🦰"), 1, u("🎒")},          // Aventurier
  };
  return list;
}

namespace {

// A siege catapult from plain shapes: frame, wheels, arm and a stone.
void draw_catapult(QPainter& p, QSizeF s, double ground) {
  const double w = s.width(), h = s.height(), gy = h * ground;
  const QColor wood(0x8a, 0x5a, 0x2a), dark(0x4a, 0x2a, 0x12), outline(0x1a, 0x12, 0x20);
  p.setRenderHint(QPainter::Antialiasing, false);
  auto beam = [&](QPointF a, QPointF b, double width, QColor c) {
    p.setPen(QPen(outline, width + 2, Qt::SolidLine, Qt::SquareCap));
    p.drawLine(a, b);
    p.setPen(QPen(c, width, Qt::SolidLine, Qt::SquareCap));
    p.drawLine(a, b);
  };
  beam(QPointF(w * 0.2, gy - h * 0.12), QPointF(w * 0.8, gy - h * 0.12), h * 0.06, wood);
  beam(QPointF(w * 0.45, gy - h * 0.12), QPointF(w * 0.55, gy - h * 0.42), h * 0.05, dark);
  beam(QPointF(w * 0.65, gy - h * 0.12), QPointF(w * 0.55, gy - h * 0.42), h * 0.05, dark);
  beam(QPointF(w * 0.72, gy - h * 0.2), QPointF(w * 0.28, gy - h * 0.62), h * 0.05, wood);
  p.setPen(QPen(outline, 1));
  p.setBrush(QColor(0x6a, 0x42, 0x1e));
  p.drawEllipse(QPointF(w * 0.26, h * 0.3), w * 0.09, h * 0.05);  // the bucket
  p.setBrush(QColor(0x8a, 0x8a, 0x90));
  p.drawEllipse(QPointF(w * 0.26, h * 0.25), w * 0.07, w * 0.07);  // the stone
  for (double x : {0.3, 0.7}) {
    p.setBrush(dark);
    p.drawEllipse(QPointF(w * x, gy - h * 0.08), w * 0.1, w * 0.1);
    p.setBrush(wood);
    p.drawEllipse(QPointF(w * x, gy - h * 0.08), w * 0.04, w * 0.04);
  }
}

// A volley of arrows falling from the upper left.
void draw_arrows(QPainter& p, QSizeF s, ArtKit& rng) {
  const double w = s.width(), h = s.height();
  const QColor shaft(0x9a, 0x6a, 0x3a), head(0xd0, 0xd8, 0xe0), fletch(0xe8, 0x3a, 0x3a), outline(0x1a, 0x12, 0x20);
  p.setRenderHint(QPainter::Antialiasing, false);
  for (int i = 0; i < 7; ++i) {
    QPointF tip(w * (0.25 + 0.1 * i + rng.range(-0.04, 0.04)), h * (0.55 + rng.range(-0.2, 0.25)));
    QPointF dir(0.55, 0.83);
    QPointF tail = tip - dir * w * 0.38;
    p.setPen(QPen(outline, 4));
    p.drawLine(tail, tip);
    p.setPen(QPen(shaft, 2));
    p.drawLine(tail, tip);
    QPointF n(-dir.y(), dir.x());
    p.setPen(QPen(outline, 1));
    p.setBrush(head);
    p.drawPolygon(QPolygonF({tip + dir * w * 0.07, tip + n * w * 0.035, tip - n * w * 0.035}));
    p.setBrush(fletch);
    p.drawPolygon(QPolygonF({tail, tail + n * w * 0.04 - dir * w * 0.05, tail + dir * w * 0.06}));
    p.drawPolygon(QPolygonF({tail, tail - n * w * 0.04 - dir * w * 0.05, tail + dir * w * 0.06}));
  }
}

// Burning stones falling from the upper right, each with a tapering trail
// of flame and a glowing leading edge.
void draw_meteors(QPainter& p, QSizeF s, ArtKit& rng) {
  const double w = s.width();
  const QPointF at[3] = {QPointF(0.28, 0.7), QPointF(0.7, 0.74), QPointF(0.48, 0.42)};
  const double size[3] = {0.085, 0.07, 0.1};
  const QPointF dir(0.6, -0.8);  // towards where they came from
  const QPointF normal(-dir.y(), dir.x());
  p.setRenderHint(QPainter::Antialiasing, true);
  for (int i = 0; i < 3; ++i) {
    const QPointF c(at[i].x() * w, at[i].y() * w);
    const double r = size[i] * w;
    const QPointF tail = c + dir * r * 5.0;
    QLinearGradient g(c, tail);
    g.setColorAt(0, QColor(0xff, 0xf4, 0xb0, 255));
    g.setColorAt(0.35, QColor(0xff, 0x8a, 0x2a, 220));
    g.setColorAt(1, QColor(0xc0, 0x20, 0x0a, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawPolygon(QPolygonF({c + normal * r * 1.15, tail, c - normal * r * 1.15}));
    p.drawEllipse(c, r * 1.2, r * 1.2);
    // The stone: an irregular dark rock.
    QPolygonF rock;
    for (int k = 0; k < 9; ++k) {
      double a = 2 * M_PI * k / 9;
      rock << c + QPointF(std::cos(a), std::sin(a)) * r * rng.range(0.72, 0.95);
    }
    p.setPen(QPen(QColor(0x1a, 0x12, 0x20), 1.2));
    p.setBrush(QColor(0x4a, 0x30, 0x2a));
    p.drawPolygon(rock);
    // Molten cracks.
    p.setPen(QPen(QColor(0xff, 0xa0, 0x30), 1.0));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF({c + QPointF(-r * 0.5, r * 0.1), c + QPointF(-r * 0.15, -r * 0.25),
                              c + QPointF(r * 0.1, r * 0.05), c + QPointF(r * 0.2, r * 0.45)}));
    p.drawPolyline(QPolygonF({c + QPointF(r * 0.1, r * 0.05), c + QPointF(r * 0.5, -r * 0.2)}));
  }
}

}  // namespace

QImage CardArtPainter::paint(const ArtRecipe& recipe, int base, int factor) {
  ArtKit rng(ArtKit::hash(recipe.id));
  QImage img(base, base, QImage::Format_ARGB32);
  img.fill(Qt::black);
  const auto scene = ScenePainter::from_name(recipe.scene);
  ScenePainter::paint(img, scene, recipe.accent, rng);
  const double ground = ScenePainter::ground(scene);
  const bool floating = scene == ScenePainter::Scene::Arcane || scene == ScenePainter::Scene::Sanctum;
  {
    QPainter p(&img);
    const QSizeF s(base, base);
    const QPointF centre(base * 0.5, floating ? base * 0.52 : base * 0.54);
    ArtKit::glow(p, centre, base * 0.42, recipe.accent, floating ? 190 : 130);
    if (!floating) {  // a contact shadow where the figure stands
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(0, 0, 0, 90));
      p.drawEllipse(QPointF(base * 0.5, base * ground), base * 0.3, base * 0.05);
    }
    if (recipe.custom == "catapult") {
      draw_catapult(p, s, ground);
    } else if (recipe.custom == "meteors") {
      draw_meteors(p, s, rng);
    } else if (recipe.custom == "arrows") {
      draw_arrows(p, s, rng);
    } else if (recipe.copies > 1) {
      // Copies fan out: the middle one in front (hydra heads, meteors, soldiers).
      const double box = base * (recipe.copies == 2 ? 0.56 : 0.5);
      QImage e = ArtKit::emblem(recipe.glyph, QSizeF(box, box), recipe.tint, recipe.tint_amount);
      std::vector<QPointF> at;
      if (recipe.copies == 2)
        at = {centre + QPointF(-base * 0.2, base * 0.02), centre + QPointF(base * 0.2, base * 0.02)};
      else
        at = {centre + QPointF(-base * 0.25, base * 0.06), centre + QPointF(base * 0.25, base * 0.06),
              centre + QPointF(0, -base * 0.1)};
      for (const QPointF& c : at) ArtKit::draw_centered(p, e, c);
    } else {
      const double box = base * (recipe.second.isEmpty() ? 0.74 : 0.68);
      QImage e = ArtKit::emblem(recipe.glyph, QSizeF(box, box), recipe.tint, recipe.tint_amount);
      QPointF c = centre;
      if (!floating) c.setY(base * ground - e.height() / 2.0 + base * 0.03);  // standing on the ground
      ArtKit::draw_centered(p, e, c);
    }
    if (!recipe.second.isEmpty()) {
      QImage e2 = ArtKit::emblem(recipe.second, QSizeF(base * 0.3, base * 0.3));
      ArtKit::draw_centered(p, e2, QPointF(base * 0.78, base * 0.76));
    }
  }
  rng.grain(img, 0.05);
  ArtKit::side_light(img, 0.18);
  ArtKit::vignette(img, 0.45);
  return ArtKit::enlarge(img, factor);
}

}  // namespace quorne
