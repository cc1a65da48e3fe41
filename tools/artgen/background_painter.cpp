/*
 * Paints each background in one order: a scene over the whole 480x270 image, then the lights,
 * icons and play mat on top, then finish, which adds grain and shading and enlarges the result.
 * Each picture seeds its own ArtKit from a text and hands that same generator first to the scene
 * and then to the grain. Pictures therefore do not depend on each other, but a change in how many
 * random values one step draws shifts the noise of the steps after it.
 */
#include "background_painter.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

#include "art_kit.h"
#include "scene_painter.h"

namespace quorne {

namespace {
// Most positions are fractions of W and H, but icon boxes, corner radii and thread spacing are
// plain pixels, so another size here changes the proportions.
const int W = 480, H = 270, FACTOR = 4;

// Grain and shading come before the enlargement, so each grain dot becomes a 4x4 block like the
// rest of the pixel art.
QImage finish(QImage img, ArtKit& rng, double vignette) {
  rng.grain(img, 0.035);
  ArtKit::side_light(img, 0.12);
  ArtKit::vignette(img, vignette);
  return ArtKit::enlarge(img, FACTOR);
}
// The tournament ground of the default board: striped tents and pennants
// along the horizon.
void tents(QPainter& p) {
  const QColor stripes[3][2] = {{QColor(0xd9, 0x43, 0x4b), QColor(0xf5, 0xe9, 0xd0)},
                                {QColor(0x3a, 0x6a, 0xc8), QColor(0xf2, 0xc1, 0x4e)},
                                {QColor(0x5f, 0x9a, 0x48), QColor(0xf5, 0xe9, 0xd0)}};
  // The first four tents stand at the sides, 33.6 pixels wide with their base at y 167.4. The last
  // two are 24 wide with their base at y 153.9, so they look further away.
  const double xs[6] = {0.05, 0.14, 0.86, 0.95, 0.3, 0.7};
  p.setRenderHint(QPainter::Antialiasing, false);
  for (int i = 0; i < 6; ++i) {
    double cx = W * xs[i], base = H * (i < 4 ? 0.62 : 0.57), tw = W * (i < 4 ? 0.07 : 0.05), th = tw * 0.9;
    const QColor* s = stripes[i % 3];
    for (int k = 0; k < 4; ++k) {  // the tent's body in vertical stripes
      // The extra half pixel makes neighbouring stripes overlap, as a quarter of the width is not
      // a whole number (33.6 / 4 = 8.4) and could leave gaps.
      QRectF r(cx - tw / 2 + k * tw / 4, base - th * 0.55, tw / 4 + 0.5, th * 0.55);
      p.fillRect(r, s[k % 2]);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(s[0]);
    p.drawPolygon(QPolygonF({QPointF(cx - tw * 0.6, base - th * 0.55), QPointF(cx + tw * 0.6, base - th * 0.55),
                             QPointF(cx, base - th * 1.15)}));
    // The pole reaches down to 1.1 th above the base, just below the roof's tip at 1.15 th, so the
    // two join.
    p.fillRect(QRectF(cx - 0.5, base - th * 1.5, 1, th * 0.4), QColor(0x3a, 0x2a, 0x1a));
    p.setBrush(s[1]);
    p.drawPolygon(QPolygonF({QPointF(cx + 0.5, base - th * 1.5), QPointF(cx + 6, base - th * 1.4), QPointF(cx + 0.5, base - th * 1.3)}));
    p.fillRect(QRectF(cx - tw * 0.08, base - th * 0.35, tw * 0.16, th * 0.35), QColor(0x2a, 0x1a, 0x10));
  }
  // A wooden fence in front.
  for (double x = 0; x < W; x += 8) p.fillRect(QRectF(x, H * 0.64, 2, 9), QColor(0x6a, 0x4a, 0x2a));
  p.fillRect(QRectF(0, H * 0.65, W, 2), QColor(0x8a, 0x5e, 0x32));
}

}  // namespace

QImage BackgroundPainter::menu() {
  ArtKit rng(ArtKit::hash("menu"));
  QImage img(W, H, QImage::Format_ARGB32);
  ScenePainter::paint(img, ScenePainter::Scene::Citadel, QColor(0xf2, 0xc1, 0x4e), rng);
  QPainter p(&img);
  // A camp fire in the foreground to the right, where the title does not sit.
  ArtKit::glow(p, QPointF(W * 0.74, H * 0.88), W * 0.22, QColor(0xff, 0x90, 0x30), 150);
  QImage flame = ArtKit::icon("campfire", QSizeF(30, 30), QColor(0xff, 0x90, 0x30), QColor(0xff, 0xd0, 0x70));
  ArtKit::draw_centered(p, flame, QPointF(W * 0.74, H * 0.85));
  QImage banner = ArtKit::icon("flying-flag", QSizeF(18, 18), QColor(0xc8, 0x3c, 0x3c), QColor(0xf2, 0xc1, 0x4e));
  ArtKit::draw_centered(p, banner, QPointF(W * 0.5 + 2, H * 0.33));
  p.end();
  return finish(img, rng, 0.5);
}

QImage BackgroundPainter::gallery() {
  ArtKit rng(ArtKit::hash("gallery"));
  QImage img(W, H, QImage::Format_ARGB32);
  ScenePainter::paint(img, ScenePainter::Scene::Library, QColor(0xff, 0xc0, 0x60), rng);
  QPainter p(&img);
  for (double x : {0.12, 0.88}) {  // two candles on the sides
    ArtKit::glow(p, QPointF(W * x, H * 0.5), W * 0.14, QColor(0xff, 0xb0, 0x40), 150);
    ArtKit::draw_centered(p, ArtKit::icon("candle-light", QSizeF(24, 24), QColor(0xf4, 0xec, 0xd4), QColor(0xff, 0xb0, 0x40)),
                          QPointF(W * x, H * 0.55));
  }
  p.end();
  return finish(img, rng, 0.55);
}

QImage BackgroundPainter::board(const QString& seed, const QString& scene, QColor accent, QColor mat, QColor trim,
                                const QStringList& props) {
  // The prefix gives a board seeded "menu" or "gallery" a different start from the picture of that
  // name.
  ArtKit rng(ArtKit::hash("board_" + seed));
  QImage img(W, H, QImage::Format_ARGB32);
  ScenePainter::paint(img, ScenePainter::from_name(scene), accent, rng);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing, false);
  // The seed is also a switch: only this exact text brings the tents.
  if (seed == "default") tents(p);
  // Both spots clear the mat, which spans x 91.2 to 388.8: a 34-pixel prop ends at 62.6 on the
  // left and starts at 417.4 on the right.
  const QPointF spots[2] = {QPointF(W * 0.095, H * 0.52), QPointF(W * 0.905, H * 0.86)};
  for (int i = 0; i < std::min<int>(2, props.size()); ++i) {
    ArtKit::glow(p, spots[i], 30, accent, 90);
    QImage prop = ArtKit::icon(props[i], QSizeF(34, 34), trim, accent);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 80));
    // The shadow follows the sprite's real height, since a wide icon fitted into the box can be
    // lower than 34 pixels.
    p.drawEllipse(spots[i] + QPointF(0, prop.height() / 2.0), 14, 3);
    ArtKit::draw_centered(p, prop, spots[i]);
  }
  // The play mat behind the two minion lanes (x 250..1030, y 155..525 of the
  // 1280x720 screen). The game darkens the board to half, so it stays light.
  QRectF matRect(W * 0.19, H * 0.215, W * 0.62, H * 0.515);
  QColor shade = mat;
  shade.setAlpha(225);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 0, 0, 110));
  p.drawRoundedRect(matRect.translated(2, 3), 8, 8);
  p.setBrush(shade);
  p.drawRoundedRect(matRect, 8, 8);
  // Woven texture: faint diagonal threads.
  QColor thread = mat.lighter(118);
  thread.setAlpha(110);
  // Threads run at 45 degrees, so the first starts one mat height left of the mat; otherwise the
  // lower left corner would stay bare.
  for (int x = int(matRect.left()) - int(matRect.height()); x < matRect.right(); x += 5) {
    p.setPen(thread);
    // Both ends are cut to the mat by hand, without a clip. For x = 2 the thread enters the left
    // edge 89.2 below the top, at (91.2, 147.25), and leaves the bottom at (141.05, 197.1).
    p.drawLine(QPointF(std::max<double>(x, matRect.left()), matRect.top() + std::max(0.0, matRect.left() - x)),
               QPointF(std::min(x + matRect.height(), matRect.right()),
                       matRect.top() + std::min(matRect.height(), matRect.right() - x)));
  }
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(trim, 2));
  p.drawRoundedRect(matRect.adjusted(3, 3, -3, -3), 6, 6);
  QColor line = trim;
  line.setAlpha(130);
  p.setPen(QPen(line, 1, Qt::DashLine));
  p.drawLine(QPointF(matRect.left() + 12, matRect.center().y()), QPointF(matRect.right() - 12, matRect.center().y()));
  // A diamond in the middle of the centre line, and corner studs.
  p.setPen(QPen(trim.darker(160), 1));
  p.setBrush(trim);
  QPointF c = matRect.center();
  p.drawPolygon(QPolygonF({c + QPointF(0, -7), c + QPointF(9, 0), c + QPointF(0, 7), c + QPointF(-9, 0)}));
  for (QPointF k : {matRect.topLeft() + QPointF(8, 8), matRect.topRight() + QPointF(-8, 8),
                    matRect.bottomLeft() + QPointF(8, -8), matRect.bottomRight() + QPointF(-8, -8)})
    p.drawEllipse(k, 2.5, 2.5);
  // The painter lets go of the image before finish works on it.
  p.end();
  return finish(img, rng, 0.55);
}

std::vector<std::pair<QString, QImage>> BackgroundPainter::all() {
  return {{"menu", menu()},
          {"gallery", gallery()},
          {"board", board("default", "field", QColor(0xf2, 0xc1, 0x4e), QColor(0x6a, 0x3a, 0x2a), QColor(0xf2, 0xc1, 0x4e))}};
}

}  // namespace quorne
