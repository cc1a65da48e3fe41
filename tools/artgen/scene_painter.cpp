/*
 * Paints the backdrop of a picture in one of several settings, from a sunny field to a citadel at
 * dusk. paint() picks the setting and stacks small helpers from back to front: sky or wall first,
 * then distant shapes, then ground, with glows and specks placed where they should lie over or
 * under the rest. Helpers measure in fractions of the image size, so a scene adapts to different
 * formats. They share one painter, whose pen and brush carry over between calls, and one rng, so
 * an added random draw changes what the later steps receive.
 */
#include "scene_painter.h"

#include <QHash>
#include <QLinearGradient>
#include <QRadialGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <cmath>

#include "art_kit.h"

namespace quorne {

namespace {

using Scene = ScenePainter::Scene;

// Fills the whole area opaquely, so it has to come before anything else in a scene.
void sky(QPainter& p, QSizeF s, QColor top, QColor bottom) {
  QLinearGradient g(0, 0, 0, s.height());
  g.setColorAt(0, top);
  g.setColorAt(1, bottom);
  p.fillRect(QRectF(QPointF(0, 0), s), g);
}

// max_y is a fraction of the height: 0.35 keeps the stars in the upper 35 percent.
void stars(QPainter& p, QSizeF s, ArtKit& rng, int count, double max_y) {
  for (int i = 0; i < count; ++i) {
    QColor c(255, 250, 230, int(rng.range(90, 255)));
    double x = rng.range(0, s.width()), y = rng.range(0, s.height() * max_y);
    // Rounded down to whole pixels, so that a star fills exactly one pixel.
    p.fillRect(QRectF(std::floor(x), std::floor(y), 1, 1), c);
    if (rng.real() < 0.12) {  // a few twinkles with a cross
      p.fillRect(QRectF(std::floor(x) - 1, std::floor(y), 3, 1), QColor(255, 250, 230, 120));
      p.fillRect(QRectF(std::floor(x), std::floor(y) - 1, 1, 3), QColor(255, 250, 230, 120));
    }
  }
}

// A band of hills: a ridge through random heights, filled down to the bottom.
void hills(QPainter& p, QSizeF s, ArtKit& rng, double base, double amp, QColor c, int bumps) {
  // Starts in the bottom left corner, so that closing the path after the ridge fills everything
  // below it. A band therefore hides what was painted there before, and nearer hills must be drawn
  // later.
  QPainterPath path(QPointF(0, s.height()));
  const int steps = 48;
  double ph1 = rng.range(0, 6.28), ph2 = rng.range(0, 6.28);
  for (int i = 0; i <= steps; ++i) {
    double x = s.width() * i / steps;
    double t = double(i) / steps;
    // The two sines weigh 0.6 and 0.4, so the ridge stays within amp of base: 0.62 and 0.05 keep
    // it between 0.57 and 0.67 of the height. bumps is an angle in radians, not a count of hills;
    // 3 is about half a wave across the picture for the first sine and a little over one for the
    // second.
    double y = s.height() * (base - amp * (0.6 * std::sin(t * bumps + ph1) + 0.4 * std::sin(t * bumps * 2.3 + ph2)));
    path.lineTo(x, y);
  }
  path.lineTo(s.width(), s.height());
  path.closeSubpath();
  p.setPen(Qt::NoPen);
  p.setBrush(c);
  p.drawPath(path);
}

void pines(QPainter& p, QSizeF s, ArtKit& rng, double base, double height, QColor c, int count) {
  p.setPen(Qt::NoPen);
  p.setBrush(c);
  for (int i = 0; i < count; ++i) {
    // Reaches a little past both edges, so that some trees are cut off by the border instead of
    // all standing inside it.
    double x = rng.range(-0.05, 1.05) * s.width();
    double h = height * s.height() * rng.range(0.7, 1.3);
    double w = h * 0.42;
    double y = base * s.height();
    for (int tier = 0; tier < 3; ++tier) {
      // Each tier is half of h tall but starts only 0.28 of h above the last, so the triangles
      // overlap. The third ends at 0.56 + 0.5, or 1.06 times h above the base.
      double ty = y - h * tier * 0.28;
      double tw = w * (1.0 - tier * 0.25);
      p.drawPolygon(QPolygonF({QPointF(x - tw / 2, ty), QPointF(x + tw / 2, ty), QPointF(x, ty - h * 0.5)}));
    }
    // The trunk hangs below the base line, where a hill drawn later can cover it. fillRect takes
    // its own colour and leaves the brush set for the next tree.
    p.fillRect(QRectF(x - 1, y, 2, h * 0.1), c.darker(130));
  }
}

// base is the ground line as a fraction of the height, while scale sets all sizes from the width.
// On a picture 100 wide, 0.22 gives a unit u of 22 and a wall of 39.6.
void castle(QPainter& p, QSizeF s, double base, double scale, QColor c) {
  p.setPen(Qt::NoPen);
  p.setBrush(c);
  const double w = s.width(), h = s.height();
  auto tower = [&](double cx, double tw, double th) {
    QRectF r(cx - tw / 2, base * h - th, tw, th);
    p.drawRect(r);
    // The left edges lie at 0, 0.4 and 0.8 of the tower's width and each block is 0.2 wide, so the
    // gaps match the blocks and the last one ends flush with the tower.
    for (int k = 0; k < 3; ++k)  // crenellations
      p.drawRect(QRectF(r.left() + k * tw / 2.5, r.top() - tw * 0.25, tw / 5, tw * 0.25));
  };
  double u = w * scale;
  p.drawRect(QRectF(w * 0.5 - u * 0.9, base * h - u * 0.45, u * 1.8, u * 0.45));
  tower(w * 0.5 - u * 0.9, u * 0.32, u * 0.75);
  tower(w * 0.5 + u * 0.9, u * 0.32, u * 0.75);
  tower(w * 0.5, u * 0.4, u * 1.05);
  // The roof is 0.48 u wide on a tower of 0.4 u, so it overhangs by 0.04 u on each side.
  QPolygonF roof({QPointF(w * 0.5 - u * 0.24, base * h - u * 1.05), QPointF(w * 0.5 + u * 0.24, base * h - u * 1.05),
                  QPointF(w * 0.5, base * h - u * 1.45)});
  p.drawPolygon(roof);
  p.fillRect(QRectF(w * 0.5 - u * 0.05, base * h - u * 0.9, u * 0.1, u * 0.16), QColor(255, 200, 90, 200));
}

void tombstones(QPainter& p, QSizeF s, ArtKit& rng, double base, QColor c, int count) {
  p.setPen(Qt::NoPen);
  for (int i = 0; i < count; ++i) {
    double x = rng.range(0.02, 0.98) * s.width();
    // Height follows from width, so stones keep their proportions in wide and narrow pictures
    // alike.
    double tw = s.width() * rng.range(0.06, 0.1), th = tw * rng.range(1.2, 1.6);
    double y = base * s.height() + rng.range(-0.02, 0.04) * s.height();
    p.setBrush(c);
    if (rng.real() < 0.5) {
      // A radius of half the width makes the ends full half circles, which fits because the height
      // is at least 1.2 times the width.
      p.drawRoundedRect(QRectF(x, y - th, tw, th), tw / 2, tw / 2);
    } else {  // a cross
      // The upright starts at 0.38 and is 0.24 wide, which centres it under the crossbar.
      p.drawRect(QRectF(x + tw * 0.38, y - th * 1.1, tw * 0.24, th * 1.1));
      p.drawRect(QRectF(x, y - th * 0.8, tw, tw * 0.24));
    }
  }
}

void columns(QPainter& p, QSizeF s, double base, QColor c, int count) {
  p.setPen(Qt::NoPen);
  const double w = s.width(), h = s.height();
  for (int i = 0; i < count; ++i) {
    // Centres the columns in equal slices: four stand at 1/8, 3/8, 5/8 and 7/8 and leave the
    // middle open, while three put one in the middle.
    double x = w * (i + 0.5) / count;
    double cw = w * 0.07;
    p.setBrush(c);
    p.drawRect(QRectF(x - cw / 2, h * 0.12, cw, base * h - h * 0.12));
    p.setBrush(c.lighter(115));
    p.drawRect(QRectF(x - cw * 0.75, h * 0.1, cw * 1.5, h * 0.04));
    p.drawRect(QRectF(x - cw * 0.75, base * h - h * 0.04, cw * 1.5, h * 0.04));
    p.setBrush(c.darker(118));
    // The shaded strip begins under the capital at 0.14 and ends 0.04 above base, where the foot
    // begins, so it darkens the shaft alone.
    p.drawRect(QRectF(x + cw * 0.15, h * 0.14, cw * 0.2, base * h - h * 0.18));
  }
}

// The alpha of c is replaced. Strong and faint rays alternate, so count should be even; with an
// odd one the first and last ray would be two strong neighbours.
void rays(QPainter& p, QPointF centre, double radius, QColor c, int count, double phase) {
  p.setPen(Qt::NoPen);
  for (int i = 0; i < count; ++i) {
    double a = phase + 2 * M_PI * i / count;
    QColor rc = c;
    rc.setAlpha(i % 2 ? 26 : 46);
    p.setBrush(rc);
    // A wedge spans 0.18 radians, about 10 degrees. With 14 rays the step is about 0.45 radians,
    // which leaves gaps between them.
    p.drawPolygon(QPolygonF({centre, centre + QPointF(std::cos(a - 0.09), std::sin(a - 0.09)) * radius,
                             centre + QPointF(std::cos(a + 0.09), std::sin(a + 0.09)) * radius}));
  }
}

// A magic circle: two rings with runic ticks and a star inside.
void magic_circle(QPainter& p, QPointF c, double r, QColor col) {
  // Needed because a brush left by an earlier helper would fill the rings and the star and hide
  // what lies behind them.
  p.setBrush(Qt::NoBrush);
  QColor a = col;
  a.setAlpha(170);
  p.setPen(QPen(a, std::max(1.0, r * 0.035)));
  p.drawEllipse(c, r, r);
  p.drawEllipse(c, r * 0.8, r * 0.8);
  for (int i = 0; i < 24; ++i) {
    double t = 2 * M_PI * i / 24;
    QPointF d(std::cos(t), std::sin(t));
    // Ticks sit 15 degrees apart, and each third one is longer. They start on the inner ring and
    // reach 0.896 or 0.848 of the radius, so they never touch the outer ring.
    double len = (i % 3 == 0) ? 0.16 : 0.08;
    p.drawLine(c + d * r * 0.8, c + d * r * (0.8 + len * 0.6));
  }
  QPolygonF star;
  for (int i = 0; i < 5; ++i) {
    // Steps over every second corner, in the order 0, 2, 4, 1, 3, so the closed outline crosses
    // itself as a five-pointed star. The quarter turn back puts the first point at the top.
    double t = -M_PI / 2 + 2 * M_PI * (i * 2 % 5) / 5;
    star << c + QPointF(std::cos(t), std::sin(t)) * r * 0.8;
  }
  a.setAlpha(90);
  p.setPen(QPen(a, std::max(1.0, r * 0.025)));
  p.drawPolygon(star);
}

// Spreads over the full height, so ground that should hide the lower embers has to be painted
// afterwards.
void embers(QPainter& p, QSizeF s, ArtKit& rng, int count, QColor c) {
  for (int i = 0; i < count; ++i) {
    QColor e = ArtKit::mix(c, QColor(255, 240, 160), rng.real());
    e.setAlpha(int(rng.range(120, 255)));
    double sz = rng.real() < 0.2 ? 2 : 1;
    p.fillRect(QRectF(std::floor(rng.range(0, s.width())), std::floor(rng.range(0, s.height())), sz, sz), e);
  }
}

void bookshelves(QPainter& p, QSizeF s, ArtKit& rng, QColor wood) {
  const double w = s.width(), h = s.height();
  p.fillRect(QRectF(0, 0, w, h), wood.darker(170));
  int shelves = 4;
  for (int k = 0; k < shelves; ++k) {
    // A shelf is 0.16 high plus a board of 0.03, which equals the step of 0.19: the first runs
    // from 0.04 to 0.20 and its board ends at 0.23, where the second begins.
    double y0 = h * (0.04 + k * 0.19), y1 = y0 + h * 0.16;
    double x = 0;
    while (x < w) {
      double bw = w * rng.range(0.02, 0.045);
      double bh = (y1 - y0) * rng.range(0.65, 1.0);
      QColor b = QColor::fromHsvF(rng.range(0.0, 1.0), rng.range(0.35, 0.7), rng.range(0.3, 0.6));
      p.fillRect(QRectF(std::floor(x), std::floor(y1 - bh), std::ceil(bw), std::ceil(bh)), b);
      p.fillRect(QRectF(std::floor(x), std::floor(y1 - bh * 0.8), std::ceil(bw), 1), b.lighter(140));
      // The extra pixel leaves a strip of the dark back wall between books. The last book may run
      // past the right edge, where it is clipped.
      x += bw + 1;
    }
    // Drawn after the books, so it covers a bottom row that the rounding pushed below the shelf
    // line.
    p.fillRect(QRectF(0, y1, w, h * 0.03), wood);
  }
}

}  // namespace

// The match is exact, including case, and an unknown name silently becomes Field. A new scene
// needs an entry here as well as a case in paint().
Scene ScenePainter::from_name(const QString& n) {
  static const QHash<QString, Scene> names = {
      {"field", Scene::Field},   {"forest", Scene::Forest}, {"castle", Scene::Castle},   {"crypt", Scene::Crypt},
      {"mountain", Scene::Mountain}, {"swamp", Scene::Swamp}, {"temple", Scene::Temple}, {"forge", Scene::Forge},
      {"sea", Scene::Sea},       {"arcane", Scene::Arcane}, {"sanctum", Scene::Sanctum}, {"night", Scene::Night},
      {"snow", Scene::Snow},     {"tavern", Scene::Tavern}, {"library", Scene::Library}, {"arena", Scene::Arena},
      {"citadel", Scene::Citadel}};
  return names.value(n, Scene::Field);
}

// A fraction of the height measured from the top: 0.82 on a picture 128 high is about row 105.
// Several scenes in paint() place their front ground by it.
double ScenePainter::ground(Scene scene) {
  switch (scene) {
    case Scene::Arcane:
    case Scene::Sanctum:
    case Scene::Sea:
      return 0.9;
    default:
      return 0.82;
  }
}

// Covers what img held before. The accent is used by Arcane, Sanctum and Library alone; the other
// scenes have fixed colours.
void ScenePainter::paint(QImage& img, Scene scene, QColor accent, ArtKit& rng) {
  QPainter p(&img);
  // Hard edges keep the shapes as clean pixels with no blended borders.
  p.setRenderHint(QPainter::Antialiasing, false);
  const QSizeF s = img.size();
  const double w = s.width(), h = s.height(), g = ground(scene);
  switch (scene) {
    case Scene::Field:
      sky(p, s, QColor(0x5f, 0xa8, 0xe0), QColor(0xd8, 0xec, 0xe8));
      ArtKit::glow(p, QPointF(w * 0.78, h * 0.2), w * 0.3, QColor(255, 240, 190), 200);
      hills(p, s, rng, 0.62, 0.05, QColor(0x7a, 0xa8, 0x8a), 3);
      hills(p, s, rng, 0.74, 0.04, QColor(0x4f, 0x92, 0x4a), 4);
      hills(p, s, rng, g, 0.02, QColor(0x3b, 0x78, 0x34), 5);
      break;
    case Scene::Forest:
      sky(p, s, QColor(0x1d, 0x3a, 0x3a), QColor(0x7a, 0xa0, 0x78));
      pines(p, s, rng, 0.7, 0.35, QColor(0x2d, 0x52, 0x3c), 10);
      pines(p, s, rng, 0.86, 0.45, QColor(0x1a, 0x33, 0x24), 7);
      // The ridge lies around 0.86, the base line of the front pines, so it covers most of their
      // trunks.
      hills(p, s, rng, g + 0.04, 0.01, QColor(0x22, 0x3a, 0x1e), 3);
      break;
    case Scene::Castle:
      sky(p, s, QColor(0x2c, 0x3a, 0x78), QColor(0xe8, 0xa0, 0x6a));
      // The count grows with the area, which keeps the density equal: 128 by 128 pixels give 40
      // stars.
      stars(p, s, rng, int(w * h / 400), 0.35);
      castle(p, s, 0.7, 0.22, QColor(0x3a, 0x2c, 0x4a));
      hills(p, s, rng, 0.74, 0.02, QColor(0x4a, 0x3a, 0x48), 3);
      hills(p, s, rng, g, 0.02, QColor(0x5a, 0x4a, 0x3a), 4);
      break;
    case Scene::Crypt:
      sky(p, s, QColor(0x12, 0x0a, 0x22), QColor(0x3e, 0x24, 0x52));
      stars(p, s, rng, int(w * h / 300), 0.6);
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(0xe8, 0xe4, 0xc8));
      p.drawEllipse(QPointF(w * 0.8, h * 0.18), w * 0.08, w * 0.08);
      tombstones(p, s, rng, 0.78, QColor(0x2a, 0x1e, 0x38), 6);
      hills(p, s, rng, g, 0.015, QColor(0x24, 0x1a, 0x2c), 4);
      // Comes last, so the green haze lies over the stones and the ground too.
      ArtKit::glow(p, QPointF(w * 0.5, h * 0.85), w * 0.6, QColor(0x8a, 0xe0, 0x9a), 50);
      break;
    case Scene::Mountain:
      sky(p, s, QColor(0x4a, 0x6a, 0xa8), QColor(0xc8, 0xd8, 0xe8));
      {
        p.setPen(Qt::NoPen);
        for (int k = 0; k < 3; ++k) {
          // The peaks stand near 0.15, 0.50 and 0.85 of the width and shift by up to 0.05. With
          // slopes reaching 0.35 to each side, neighbours overlap into one range.
          double x = w * (0.15 + k * 0.35 + rng.range(-0.05, 0.05)), ph = h * rng.range(0.25, 0.4);
          QPolygonF m({QPointF(x - w * 0.35, h * 0.75), QPointF(x, ph), QPointF(x + w * 0.35, h * 0.75)});
          p.setBrush(QColor(0x5a, 0x64, 0x80));
          p.drawPolygon(m);
          p.setBrush(QColor(0xf0, 0xf4, 0xff));
          p.drawPolygon(QPolygonF({QPointF(x - w * 0.07, ph + h * 0.09), QPointF(x, ph), QPointF(x + w * 0.07, ph + h * 0.09)}));
        }
      }
      hills(p, s, rng, g, 0.02, QColor(0x5a, 0x5a, 0x50), 4);
      break;
    case Scene::Swamp:
      sky(p, s, QColor(0x2a, 0x34, 0x22), QColor(0x7a, 0x84, 0x5a));
      pines(p, s, rng, 0.66, 0.25, QColor(0x3a, 0x44, 0x2a), 6);
      hills(p, s, rng, 0.72, 0.01, QColor(0x3e, 0x4a, 0x2c), 3);
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(0x4a, 0x5a, 0x44));
      p.drawEllipse(QRectF(w * 0.05, h * 0.78, w * 0.9, h * 0.16));
      // The tops lie between 0.62 and 0.75 and the length is 0.2, so the feet end between 0.82 and
      // 0.95, around the pool.
      for (int i = 0; i < 14; ++i)  // reeds
        p.fillRect(QRectF(std::floor(rng.range(0, w)), h * rng.range(0.62, 0.75), 1, h * 0.2), QColor(0x2a, 0x36, 0x1a));
      break;
    case Scene::Temple:
      sky(p, s, QColor(0xe8, 0xb0, 0x50), QColor(0xff, 0xf0, 0xc8));
      rays(p, QPointF(w * 0.5, h * 0.45), w, QColor(255, 255, 230), 14, 0.1);
      columns(p, s, g, QColor(0xd8, 0xc8, 0xa8), 4);
      // As tall as the picture but started at the ground line; the excess is clipped at the
      // bottom.
      p.fillRect(QRectF(0, g * h, w, h), QColor(0xb8, 0xa0, 0x78));
      break;
    case Scene::Forge:
      sky(p, s, QColor(0x1c, 0x08, 0x06), QColor(0x8a, 0x2a, 0x0e));
      ArtKit::glow(p, QPointF(w * 0.5, h * 0.9), w * 0.7, QColor(0xff, 0x80, 0x20), 160);
      embers(p, s, rng, int(w * h / 120), QColor(0xff, 0x90, 0x30));
      // Painted over the glow and the embers, so both seem to rise from behind the ground.
      hills(p, s, rng, g, 0.03, QColor(0x2a, 0x12, 0x0c), 5);
      break;
    case Scene::Sea:
      sky(p, s, QColor(0x06, 0x1a, 0x3a), QColor(0x1a, 0x5a, 0x7a));
      for (int i = 0; i < int(w * h / 500); ++i) {  // bubbles
        QColor b(180, 230, 255, int(rng.range(60, 160)));
        p.setPen(b);
        p.setBrush(Qt::NoBrush);
        double r = rng.range(1, 2.5);
        p.drawEllipse(QPointF(rng.range(0, w), rng.range(0, h)), r, r);
      }
      ArtKit::glow(p, QPointF(w * 0.5, 0), w * 0.8, QColor(0x9a, 0xe0, 0xff), 70);
      hills(p, s, rng, 0.95, 0.04, QColor(0x0a, 0x24, 0x2e), 4);
      break;
    case Scene::Arcane: {
      // In a square picture the corners are about 0.71 of the width from the centre, so the
      // gradient has nearly reached its dark end there.
      QRadialGradient rg(QPointF(w / 2, h / 2), w * 0.75);
      rg.setColorAt(0, ArtKit::mix(accent, QColor(0x20, 0x18, 0x50), 0.55));
      rg.setColorAt(1, QColor(0x0c, 0x08, 0x1e));
      p.fillRect(img.rect(), rg);
      stars(p, s, rng, int(w * h / 250), 1.0);
      rays(p, QPointF(w / 2, h / 2), w, accent.lighter(140), 12, rng.range(0, 1));
      magic_circle(p, QPointF(w / 2, h / 2), w * 0.42, accent.lighter(150));
      break;
    }
    case Scene::Sanctum: {
      sky(p, s, QColor(0x1a, 0x0c, 0x2c), QColor(0x4a, 0x24, 0x5e));
      columns(p, s, 0.92, QColor(0x3a, 0x22, 0x4e), 3);
      ArtKit::glow(p, QPointF(w / 2, h / 2), w * 0.55, accent, 150);
      magic_circle(p, QPointF(w / 2, h * 0.55), w * 0.38, QColor(0xf2, 0xc1, 0x4e));
      // The floor starts at the same 0.92 that the columns use as their base, so the two values
      // must change together.
      p.fillRect(QRectF(0, h * 0.92, w, h), QColor(0x2a, 0x18, 0x36));
      break;
    }
    case Scene::Night:
      sky(p, s, QColor(0x08, 0x0c, 0x24), QColor(0x2a, 0x2e, 0x5a));
      stars(p, s, rng, int(w * h / 120), 0.8);
      hills(p, s, rng, 0.78, 0.03, QColor(0x14, 0x16, 0x2c), 3);
      hills(p, s, rng, g + 0.06, 0.02, QColor(0x0c, 0x0e, 0x1c), 5);
      break;
    case Scene::Snow:
      sky(p, s, QColor(0x6a, 0x8c, 0xc0), QColor(0xe0, 0xec, 0xf8));
      hills(p, s, rng, 0.7, 0.05, QColor(0xc8, 0xd8, 0xec), 3);
      hills(p, s, rng, g, 0.03, QColor(0xf0, 0xf6, 0xff), 4);
      // The flakes come after the hills, so they fall in front of them.
      for (int i = 0; i < int(w * h / 150); ++i)
        p.fillRect(QRectF(std::floor(rng.range(0, w)), std::floor(rng.range(0, h)), 1, 1), QColor(255, 255, 255, 200));
      break;
    case Scene::Tavern: {
      // Wooden planks, warm lamplight.
      for (double y = 0; y < h; y += h / 14) {
        // A factor below 100 makes lighter() darken, so planks vary from slightly darker to
        // slightly brighter than the base colour.
        QColor plank = QColor(0x5a, 0x3a, 0x22).lighter(int(90 + rng.range(0, 25)));
        // Rounding the start down and the height up prevents gaps: at a height of 100 the planks
        // start at 0, 7 and 14 and are 8 tall, and each next one covers the spare row.
        p.fillRect(QRectF(0, std::floor(y), w, std::ceil(h / 14)), plank);
        p.fillRect(QRectF(0, std::floor(y), w, 1), QColor(0x2a, 0x18, 0x0c));
      }
      ArtKit::glow(p, QPointF(w * 0.5, h * 0.4), w * 0.6, QColor(0xff, 0xc0, 0x60), 120);
      break;
    }
    case Scene::Library:
      bookshelves(p, s, rng, QColor(0x6a, 0x44, 0x26));
      ArtKit::glow(p, QPointF(w * 0.5, h * 0.5), w * 0.6, accent, 110);
      break;
    case Scene::Citadel: {
      // The menu's view: a citadel at dusk between dark woods, a rising moon.
      sky(p, s, QColor(0x1a, 0x1c, 0x4a), QColor(0xd8, 0x7a, 0x5a));
      stars(p, s, rng, int(w * h / 160), 0.45);
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(0xf4, 0xec, 0xc8));
      // Both radii come from the height, which keeps the moon round in a wide picture.
      p.drawEllipse(QPointF(w * 0.82, h * 0.2), h * 0.07, h * 0.07);
      p.setBrush(QColor(0xd8, 0xd0, 0xb0));
      p.drawEllipse(QPointF(w * 0.835, h * 0.19), h * 0.015, h * 0.015);
      ArtKit::glow(p, QPointF(w * 0.82, h * 0.2), h * 0.3, QColor(0xff, 0xf0, 0xc0), 70);
      hills(p, s, rng, 0.66, 0.05, QColor(0x4a, 0x34, 0x5a), 3);
      castle(p, s, 0.68, 0.16, QColor(0x2e, 0x22, 0x40));
      for (int i = 0; i < 14; ++i)  // lit windows
        p.fillRect(QRectF(std::floor(w * rng.range(0.38, 0.62)), std::floor(h * rng.range(0.45, 0.64)), 1, 2),
                   QColor(0xff, 0xc8, 0x60, 220));
      // Woods only at the sides, so the middle stays open on the citadel.
      const QSizeF side(w * 0.28, h);
      pines(p, side, rng, 0.86, 0.42, QColor(0x16, 0x12, 0x22), 4);
      p.save();
      // Moves the strip to the right edge, as 0.72 + 0.28 is the full width. Without the restore
      // below, the front hills and the road would shift as well.
      p.translate(w * 0.72, 0);
      pines(p, side, rng, 0.86, 0.42, QColor(0x16, 0x12, 0x22), 4);
      p.restore();
      hills(p, s, rng, 0.9, 0.02, QColor(0x12, 0x0e, 0x1a), 4);
      // A road winding up to the gate.
      p.setBrush(QColor(0x5a, 0x44, 0x4a));
      // Widens from 0.06 of the width at the far end to 0.24 at the bottom for depth, and is drawn
      // after the front hills so that it runs across them.
      p.drawPolygon(QPolygonF({QPointF(w * 0.47, h * 0.68), QPointF(w * 0.53, h * 0.68), QPointF(w * 0.62, h),
                               QPointF(w * 0.38, h)}));
      break;
    }
    case Scene::Arena:
      sky(p, s, QColor(0x5a, 0x8a, 0xd0), QColor(0xf0, 0xe0, 0xb0));
      for (int k = 0; k < 3; ++k)  // tiers of the stands
        p.fillRect(QRectF(0, h * (0.3 + k * 0.1), w, h * 0.1), QColor(0x9a, 0x7a, 0x5a).darker(100 + k * 12));
      for (int i = 0; i < int(w / 3); ++i)  // the crowd
        p.fillRect(QRectF(std::floor(rng.range(0, w)), std::floor(h * rng.range(0.3, 0.58)), 2, 2),
                   QColor::fromHsvF(rng.real(), 0.5, 0.8));
      // Starts where the third tier ends, at 0.3 + 3 * 0.1, and covers spectators whose two pixels
      // reach below that edge.
      p.fillRect(QRectF(0, h * 0.6, w, h * 0.4), QColor(0xd8, 0xb8, 0x80));
      break;
  }
}

}  // namespace quorne
