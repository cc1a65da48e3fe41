/*
 * Paints the interface pictures with QPainter and returns them as QImages, which all() pairs with
 * their names. Panel, buttons and cursors are drawn in whole pixels at their final size; cards,
 * hero frame and icons scale the painter by k = 2 and then work in shown-size coordinates.
 * app_icon() reuses card_frame() and card_back() and places its art by art_window(), so a change
 * to those shows up in the icon too. The font family is the one cached state, and loading it needs
 * a running QGuiApplication.
 */
#include "ui_painter.h"

#include <QFontDatabase>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>

#include "art_kit.h"
#include "card_art_painter.h"

namespace quorne {

namespace {

const QColor DARK(0x1a, 0x12, 0x20), FRAME_GOLD(0xf2, 0xc1, 0x4e), GOLD_SHADE(0x9a, 0x6a, 0x1e), GOLD_LIGHT(0xff, 0xe9, 0xa8);

// A pixel-art bevel: light top and left edges, dark bottom and right ones.
void bevel(QPainter& p, QRect r, QColor light, QColor dark, int width = 1) {
  // Each pass draws a ring one pixel further in. The dark sides come last and so own the top right
  // and bottom left corners. Swapping the two colours gives a sunken look, as panel() and the
  // pressed button do.
  for (int i = 0; i < width; ++i) {
    QRect k = r.adjusted(i, i, -i, -i);
    p.fillRect(QRect(k.left(), k.top(), k.width(), 1), light);
    p.fillRect(QRect(k.left(), k.top(), 1, k.height()), light);
    p.fillRect(QRect(k.left(), k.bottom(), k.width(), 1), dark);
    p.fillRect(QRect(k.right(), k.top(), 1, k.height()), dark);
  }
}

// A gold frame of the given thickness with an outline, for nine-slice pieces.
void gold_border(QPainter& p, QRect r, int thick) {
  // All of r goes dark first: its outermost pixel stays as the outline, and the middle is left for
  // the caller to paint over. The border takes thick + 1 pixels a side, 4 for the panel.
  p.fillRect(r, DARK);
  QRect g = r.adjusted(1, 1, -1, -1);
  for (int i = 0; i < thick; ++i) {
    // For a thickness of 3 the mix factor runs 0, 0.5, 1 from the outer ring inwards. The max
    // keeps the divisor at 1 for a single ring, where thick - 1 would be zero.
    QColor c = ArtKit::mix(GOLD_LIGHT, GOLD_SHADE, double(i) / std::max(1, thick - 1));
    QRect k = g.adjusted(i, i, -i, -i);
    p.fillRect(QRect(k.left(), k.top(), k.width(), 1), c);
    p.fillRect(QRect(k.left(), k.top(), 1, k.height()), c);
    p.fillRect(QRect(k.left(), k.bottom(), k.width(), 1), c.darker(130));
    p.fillRect(QRect(k.right(), k.top(), 1, k.height()), c.darker(130));
  }
}

QString pixel_font_family() {
  // The static keeps the name, so later calls skip the loading once a family is found.
  // addApplicationFont gives -1 when the file can't be loaded, and the name then falls back to
  // DejaVu Sans. The path depends on the working directory.
  static QString family;
  if (family.isEmpty()) {
    int id = QFontDatabase::addApplicationFont("assets/fonts/VelmoorPixel-Bold.ttf");
    family = id >= 0 ? QFontDatabase::applicationFontFamilies(id).value(0) : QString("DejaVu Sans");
  }
  return family;
}

}  // namespace

QImage UiPainter::panel() {
  // 48x48, slice margin 10: gold rim in the margin, dark stone inside.
  QImage img(48, 48, QImage::Format_ARGB32);
  // A new QImage holds uninitialised pixels, so it has to be cleared before anything is painted on
  // it.
  img.fill(Qt::transparent);
  QPainter p(&img);
  gold_border(p, img.rect(), 3);
  QRect inner = img.rect().adjusted(4, 4, -4, -4);
  p.fillRect(inner, QColor(0x2a, 0x22, 0x30));
  bevel(p, inner, QColor(0x14, 0x0e, 0x18), QColor(0x3e, 0x32, 0x44));
  p.fillRect(inner.adjusted(1, 1, -1, -1), QColor(0x29, 0x23, 0x2e));
  // A paint device takes one active painter at a time, so p has to end before q can begin on the
  // same image.
  p.end();
  // The middle is tiled: kept flat so no seam shows between the tiles.
  QPainter q(&img);
  // Corner rivets in the margin.
  for (QPoint c : {QPoint(5, 5), QPoint(42, 5), QPoint(5, 42), QPoint(42, 42)}) {
    q.fillRect(QRect(c, QSize(2, 2)), GOLD_LIGHT);
    q.fillRect(QRect(c + QPoint(1, 1), QSize(1, 1)), GOLD_SHADE);
  }
  return img;
}

QImage UiPainter::button(int state) {
  // 48x46, slice margin 8: a wooden plank framed in gold.
  QImage img(48, 46, QImage::Format_ARGB32);
  img.fill(Qt::transparent);
  QPainter p(&img);
  // The state is the index into this table, so it has to be 0, 1 or 2.
  const QColor wood[3] = {QColor(0x5a, 0x38, 0x1e), QColor(0x7a, 0x4e, 0x28), QColor(0x3e, 0x26, 0x12)};
  QRect r = img.rect();
  p.fillRect(r, DARK);
  QRect frame = r.adjusted(1, 1, -1, -1);
  QColor rim = state == 1 ? GOLD_LIGHT : FRAME_GOLD;
  p.fillRect(frame, rim);
  p.fillRect(frame.adjusted(1, 1, -1, -1), state == 1 ? FRAME_GOLD : GOLD_SHADE);
  QRect body = frame.adjusted(3, 3, -3, -3);
  QLinearGradient g(0, body.top(), 0, body.bottom());
  QColor c = wood[state];
  // The pressed plank reverses the gradient, darker at the top and lighter below. The bevel at the
  // end is reversed as well, so both cues say sunken.
  g.setColorAt(0, state == 2 ? c.darker(115) : c.lighter(125));
  g.setColorAt(1, state == 2 ? c.lighter(110) : c.darker(125));
  p.fillRect(body, g);
  // Plank grain lines.
  for (int y = body.top() + 4; y < body.bottom() - 2; y += 7)
    p.fillRect(QRect(body.left() + 1, y, body.width() - 2, 1), c.darker(140));
  if (state == 2)
    bevel(p, body, c.darker(170), c.lighter(130));
  else
    bevel(p, body, c.lighter(160), c.darker(170));
  return img;
}

// Each string is one pixel row: X is the dark outline, W the cream fill, G gold, and a space stays
// transparent. Shifted by 1, the arrow's 19 rows and the hand's 18 rows of 16 columns fit the
// 32x32 canvas; a bigger bitmap would need a bigger one.
QImage UiPainter::cursor(bool hand) {
  // 32x32 pixel-art cursors; the arrow's tip at (1, 1), the finger's at (9, 1).
  static const char* ARROW[] = {
      "X           ", "XX          ", "XWX         ", "XWWX        ", "XWWWX       ", "XWWWWX      ",
      "XWWWWWX     ", "XWWWWWWX    ", "XWWWWWWWX   ", "XWWWWWWWWX  ", "XWWWWWWWWWX ", "XWWWWWWXXXXX",
      "XWWWXWWX    ", "XWWXXWWX    ", "XWX  XWWX   ", "XX   XWWX   ", "      XWWX  ", "      XWWX  ",
      "       XX   "};
  static const char* HAND[] = {
      "       XX       ", "      XWWX      ", "      XWWX      ", "      XWWX      ", "      XWWXXX    ",
      "      XWWXWWXX  ", "      XWWXWWXWXX", "   XX XWWXWWXWWX", "  XWWXXWWWWWWWWX", "  XWWWXWWWWWWWWX",
      "   XWWWWWWWWWWWX", "   XWWWWWWWWWWWX", "    XWWWWWWWWWWX", "    XWWWWWWWWWX ", "     XWWWWWWWWX ",
      "     XWWWWWWWX  ", "      XGGGGGGX  ", "      XXXXXXXX  "};
  QImage img(32, 32, QImage::Format_ARGB32);
  img.fill(Qt::transparent);
  const char** rows = hand ? HAND : ARROW;
  // The length is taken from the arrays themselves because rows is a plain pointer and no longer
  // knows it.
  const int count = hand ? int(std::size(HAND)) : int(std::size(ARROW));
  // The hand's fingertip column is 7..8 of the bitmap: shift by 1 so the
  // tip sits at x = 9 with the hot spot (9, 1); the arrow's tip at (1, 1).
  const int ox = hand ? 1 : 1, oy = 1;
  for (int y = 0; y < count; ++y)
    for (int x = 0; rows[y][x]; ++x) {
      char ch = rows[y][x];
      QColor c = ch == 'X' ? DARK : ch == 'W' ? QColor(0xf5, 0xe9, 0xd0) : ch == 'G' ? FRAME_GOLD : QColor(Qt::transparent);
      if (ch != ' ') img.setPixelColor(ox + x, oy + y, c);
    }
  // A gold shine down the arrow's edge.
  if (!hand)
    for (int y = 3; y < 11; ++y) img.setPixelColor(ox + 1, oy + y, GOLD_LIGHT);
  return img;
}

QImage UiPainter::card_frame(bool minion) {
  const int k = 2;  // drawn at twice the 160x224 size it is shown at
  QImage img(160 * k, 224 * k, QImage::Format_ARGB32);
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.scale(k, k);
  p.setRenderHint(QPainter::Antialiasing, true);
  const QColor body = minion ? QColor(0x6a, 0x4a, 0x2e) : QColor(0x2e, 0x44, 0x6a);
  const QColor rim = minion ? FRAME_GOLD : QColor(0xc8, 0xd8, 0xf0);
  const QColor rim_shade = minion ? GOLD_SHADE : QColor(0x5a, 0x6a, 0x8a);
  QPainterPath outer;
  outer.addRoundedRect(QRectF(0.5, 0.5, 159, 223), 10, 10);
  QPainterPath hole;
  // Cutting the hole out of the path keeps the window transparent, so art drawn before the frame
  // shows through, as app_icon() does it.
  hole.addRect(art_window());
  // Body with a vertical gradient, the art window cut out.
  QLinearGradient g(0, 0, 0, 224);
  g.setColorAt(0, body.lighter(125));
  g.setColorAt(1, body.darker(130));
  p.setPen(Qt::NoPen);
  p.setBrush(g);
  p.drawPath(outer.subtracted(hole));
  // Gold rim in three strokes: outline, metal, highlight.
  p.setBrush(Qt::NoBrush);
  // The strokes go from wide to narrow, each over the last. Measured from the card's edge they
  // cover 0 to 3 units, 1.9 to 4.1 and 3 to 4, so a dark outline stays visible outside the metal.
  p.setPen(QPen(DARK, 3));
  p.drawRoundedRect(QRectF(1.5, 1.5, 157, 221), 9, 9);
  p.setPen(QPen(rim_shade, 2.2));
  p.drawRoundedRect(QRectF(3, 3, 154, 218), 8, 8);
  p.setPen(QPen(rim, 1));
  p.drawRoundedRect(QRectF(3.5, 3.5, 153, 217), 7.5, 7.5);
  // The name plate above the art, and the art window's rim.
  QRectF plate(10, 7, 140, 19);
  QLinearGradient pg(0, plate.top(), 0, plate.bottom());
  pg.setColorAt(0, minion ? QColor(0x4a, 0x30, 0x1a) : QColor(0x1e, 0x2c, 0x4a));
  pg.setColorAt(1, minion ? QColor(0x2a, 0x1a, 0x0e) : QColor(0x10, 0x18, 0x2e));
  p.setPen(QPen(rim_shade, 1));
  p.setBrush(pg);
  p.drawRoundedRect(plate, 4, 4);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(DARK, 2));
  // Both rectangles stay outside the window: a pen of 2 set one unit out covers 0 to 2 units from
  // its edge, and the rim pen of 1 at 2.5 covers 2 to 3.
  p.drawRect(QRectF(art_window()).adjusted(-1, -1, 1, 1));
  p.setPen(QPen(rim, 1));
  p.drawRect(QRectF(art_window()).adjusted(-2.5, -2.5, 2.5, 2.5));
  // Type band under the art and a recessed field for the rules text.
  QRectF band(30, 142, 100, 13);
  p.setPen(QPen(rim_shade, 1));
  p.setBrush(QColor(0, 0, 0, 90));
  p.drawRoundedRect(band, 6, 6);
  QRectF text(10, 158, 140, 52);
  p.setBrush(QColor(0, 0, 0, 70));
  p.setPen(QPen(QColor(0, 0, 0, 110), 1));
  p.drawRoundedRect(text, 4, 4);
  // Corner ornaments: small gold diamonds at the bottom corners' sides.
  p.setPen(QPen(DARK, 0.8));
  p.setBrush(rim);
  for (QPointF c : {QPointF(80, 216)})
    p.drawPolygon(QPolygonF({c + QPointF(0, -3.5), c + QPointF(4, 0), c + QPointF(0, 3.5), c + QPointF(-4, 0)}));
  p.end();
  return img;
}

QImage UiPainter::card_back(const QString& seed, QColor base, QColor trim, const QString& icon) {
  const int k = 2;
  QImage img(160 * k, 224 * k, QImage::Format_ARGB32);
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.scale(k, k);
  p.setRenderHint(QPainter::Antialiasing, true);
  QPainterPath outer;
  outer.addRoundedRect(QRectF(0.5, 0.5, 159, 223), 10, 10);
  // A corner lies about 138 units from the centre, so a radius of 140 brings the gradient to its
  // dark end right at the corners.
  QRadialGradient g(QPointF(80, 112), 140);
  g.setColorAt(0, base.lighter(150));
  g.setColorAt(1, base.darker(160));
  p.setPen(Qt::NoPen);
  p.setBrush(g);
  p.drawPath(outer);
  // A diamond lattice clipped to the inner field.
  p.save();
  // This clip would cut the frames drawn later as well, so it lives between save and restore.
  p.setClipRect(QRectF(12, 12, 136, 200));
  QColor line = trim;
  line.setAlpha(70);
  p.setPen(QPen(line, 1));
  // Each step adds one falling and one rising diagonal. Both kinds cross the card for d from -224
  // to 160, so this range covers the whole field with room to spare.
  for (int d = -240; d < 400; d += 16) {
    p.drawLine(QPointF(d, 0), QPointF(d + 224, 224));
    p.drawLine(QPointF(d + 224, 0), QPointF(d, 224));
  }
  p.restore();
  // Frames: outline, trim rim, inner thin rim.
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(DARK, 3));
  p.drawRoundedRect(QRectF(1.5, 1.5, 157, 221), 9, 9);
  p.setPen(QPen(trim.darker(150), 2.2));
  p.drawRoundedRect(QRectF(3, 3, 154, 218), 8, 8);
  p.setPen(QPen(trim, 1));
  p.drawRoundedRect(QRectF(3.5, 3.5, 153, 217), 7.5, 7.5);
  p.setPen(QPen(trim, 1.2));
  p.drawRoundedRect(QRectF(11, 11, 138, 202), 5, 5);
  // Corner flourishes.
  p.setBrush(trim);
  p.setPen(QPen(DARK, 0.8));
  for (QPointF c : {QPointF(11, 11), QPointF(149, 11), QPointF(11, 213), QPointF(149, 213)})
    p.drawPolygon(QPolygonF({c + QPointF(0, -5), c + QPointF(5, 0), c + QPointF(0, 5), c + QPointF(-5, 0)}));
  // The medallion.
  const QPointF c(80, 112);
  ArtKit::glow(p, c, 60, trim, 110);
  p.setBrush(base.darker(140));
  p.setPen(QPen(DARK, 3));
  p.drawEllipse(c, 36, 36);
  p.setPen(QPen(trim, 2));
  p.drawEllipse(c, 34, 34);
  p.setPen(QPen(trim.darker(130), 1));
  p.drawEllipse(c, 29, 29);
  // Both branches below open a new painter on img. It has no scale set, so positions there are
  // multiplied by k.
  p.end();
  if (icon.isEmpty()) {
    // The game's monogram, a big pixel-font "Q" with an outline.
    QPainter q(&img);
    q.setRenderHint(QPainter::Antialiasing, false);
    QFont f(pixel_font_family());
    f.setPixelSize(96);
    QPainterPath path;
    path.addText(0, 0, f, "Q");
    // The box of the drawn outline, not the font metrics, tells how far to move the letter so that
    // its middle falls on the medallion centre, pixel (160, 224).
    QRectF b = path.boundingRect();
    path.translate(c.x() * k - b.center().x(), c.y() * k - b.center().y());
    // The pen is centred on the outline, so half of its 8 pixels falls inside the letter. The fill
    // drawn afterwards covers that half and leaves a dark edge of 4 pixels.
    q.setPen(QPen(DARK, 8, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    q.drawPath(path);
    q.fillPath(path, trim);
  } else {
    QImage e = ArtKit::icon(icon, QSizeF(44, 44), trim, trim.lighter(130));
    QPainter q(&img);
    ArtKit::draw_centered(q, ArtKit::enlarge(e, k), c * k);
  }
  Q_UNUSED(seed);
  return img;
}

QImage UiPainter::hero_frame() {
  // 132x132 at 2x: a gold ring around the 120x120 portrait, transparent inside.
  const int k = 2;
  QImage img(132 * k, 132 * k, QImage::Format_ARGB32);
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.scale(k, k);
  p.setRenderHint(QPainter::Antialiasing, true);
  QPainterPath ring;
  ring.addRoundedRect(QRectF(0.5, 0.5, 131, 131), 10, 10);
  QPainterPath inner;
  inner.addRect(QRectF(6, 6, 120, 120));
  QLinearGradient g(0, 0, 132, 132);
  g.setColorAt(0, GOLD_LIGHT);
  g.setColorAt(0.5, FRAME_GOLD);
  g.setColorAt(1, GOLD_SHADE);
  p.setPen(QPen(DARK, 1.5));
  p.setBrush(g);
  p.drawPath(ring.subtracted(inner));
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(DARK, 1.5));
  p.drawRect(QRectF(6, 6, 120, 120));
  p.setPen(QPen(GOLD_LIGHT, 0.8));
  p.drawRoundedRect(QRectF(2.5, 2.5, 127, 127), 8, 8);
  // Gems at the middle of each side.
  const QColor gems[4] = {QColor(0xe0, 0x30, 0x3a), QColor(0x30, 0xa0, 0xff), QColor(0xe0, 0x30, 0x3a),
                          QColor(0x30, 0xa0, 0xff)};
  // Runs top, right, bottom, left in step with gems, so opposite sides match. Each diamond reaches
  // 4 units from its point, and its inner tip laps one unit over the portrait opening.
  const QPointF at[4] = {QPointF(66, 3), QPointF(129, 66), QPointF(66, 129), QPointF(3, 66)};
  for (int i = 0; i < 4; ++i) {
    p.setPen(QPen(DARK, 1));
    p.setBrush(gems[i]);
    p.drawPolygon(QPolygonF({at[i] + QPointF(0, -4), at[i] + QPointF(4, 0), at[i] + QPointF(0, 4), at[i] + QPointF(-4, 0)}));
  }
  return img;
}

// The kind picks a branch that builds its outlines in a 32x32 space; a kind without a branch gives
// a fully transparent image.
QImage UiPainter::icon(const QString& kind) {
  // 32x32 icons drawn at 2x; shapes with a dark outline and a highlight.
  const int k = 2;
  QImage img(32 * k, 32 * k, QImage::Format_ARGB32);
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.scale(k, k);
  p.setRenderHint(QPainter::Antialiasing, true);
  // Draws through the painter's current transform, so pen width and gradient follow it. The
  // gradient runs from y = 0 to 32 in the branch's own coordinates and keeps its end colours
  // beyond that range.
  auto shape = [&](const QPainterPath& path, QColor fill, QColor light) {
    p.setPen(QPen(DARK, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QLinearGradient g(0, 0, 0, 32);
    g.setColorAt(0, light);
    g.setColorAt(1, fill);
    p.setBrush(g);
    p.drawPath(path);
  };
  QPainterPath path;
  if (kind == "shield") {
    path.moveTo(16, 2);
    path.cubicTo(21, 5, 25, 5, 28, 5);
    path.cubicTo(28, 18, 24, 25, 16, 30);
    path.cubicTo(8, 25, 4, 18, 4, 5);
    path.cubicTo(7, 5, 11, 5, 16, 2);
    shape(path, QColor(0x7a, 0x84, 0x92), QColor(0xd8, 0xe0, 0xea));
    QPainterPath boss;  // a gold boss and cross
    boss.addRect(14.5, 7, 3, 18);
    boss.addRect(9, 12, 14, 3);
    p.setPen(QPen(DARK, 1));
    p.setBrush(FRAME_GOLD);
    // The two bars overlap. Merging them gives one outline; otherwise the default odd-even rule
    // would leave the overlap unfilled and the pen would draw lines across it.
    p.drawPath(boss.simplified());
  } else if (kind == "attack") {
    // A sword pointing up, slightly tilted.
    p.translate(16, 16);
    // A point is scaled by 1.2 first, then turned 40 degrees counterclockwise, then moved to the
    // middle, so the blade's tip (0, -13) lands near (6, 4), the upper left. The blade above y = 0
    // lies before the start of the gradient in shape() and takes its plain light colour.
    p.rotate(-40);
    p.scale(1.2, 1.2);
    path.moveTo(0, -13);
    path.lineTo(3.5, -9);
    path.lineTo(3.5, 4);
    path.lineTo(-3.5, 4);
    path.lineTo(-3.5, -9);
    path.closeSubpath();
    shape(path, QColor(0x9a, 0xa4, 0xb4), QColor(0xf0, 0xf4, 0xff));
    QPainterPath guard;
    guard.addRoundedRect(-8, 4, 16, 3.5, 1.5, 1.5);
    shape(guard, GOLD_SHADE, GOLD_LIGHT);
    QPainterPath grip;
    grip.addRect(-1.8, 7.5, 3.6, 5.5);
    shape(grip, QColor(0x5a, 0x30, 0x18), QColor(0x9a, 0x5a, 0x30));
  } else if (kind == "health") {
    path.moveTo(16, 29);
    path.cubicTo(4, 20, 1, 13, 4, 7);
    path.cubicTo(7, 2, 13, 3, 16, 8);
    path.cubicTo(19, 3, 25, 2, 28, 7);
    path.cubicTo(31, 13, 28, 20, 16, 29);
    shape(path, QColor(0xb0, 0x14, 0x24), QColor(0xff, 0x6a, 0x6a));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 170));
    p.drawEllipse(QPointF(9, 10), 2.5, 2);
  } else if (kind == "cost" || kind == "energy") {
    // A faceted blue gem: a hexagon with a lit upper facet.
    const bool round = kind == "cost";
    // Cost is a circle and energy a five-sided gem; colours, pale facet and spark are common to
    // both.
    if (round) {
      path.addEllipse(QPointF(16, 16), 13.5, 13.5);
    } else {
      path.moveTo(16, 2);
      path.lineTo(27, 10);
      path.lineTo(23, 29);
      path.lineTo(9, 29);
      path.lineTo(5, 10);
      path.closeSubpath();
    }
    shape(path, QColor(0x10, 0x40, 0xa0), QColor(0x6a, 0xc8, 0xff));
    QPainterPath facet;
    facet.moveTo(16, round ? 6 : 6);
    facet.lineTo(23, 12);
    facet.lineTo(16, 16);
    facet.lineTo(9, 12);
    facet.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 90));
    p.drawPath(facet);
    p.setBrush(QColor(255, 255, 255, 200));
    p.drawEllipse(QPointF(11, 9), 1.6, 1.6);
  }
  return img;
}

QImage UiPainter::app_icon(const IconSet& icons) {
  // 256x256: two fanned cards, the game's back over a card face, on a dark
  // rounded tile, for the window and the desktop entry.
  QImage img(256, 256, QImage::Format_ARGB32);
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setRenderHint(QPainter::SmoothPixmapTransform, true);
  QRadialGradient g(QPointF(128, 110), 180);
  g.setColorAt(0, QColor(0x3a, 0x2a, 0x4a));
  g.setColorAt(1, DARK);
  p.setPen(QPen(GOLD_SHADE, 6));
  p.setBrush(g);
  p.drawRoundedRect(QRectF(6, 6, 244, 244), 40, 40);
  const QImage back = card_back("default", QColor(0x24, 0x2c, 0x6a), FRAME_GOLD, "");
  // The face shows the dragon in the frame's window.
  QImage frame(320, 448, QImage::Format_ARGB32);
  frame.fill(Qt::transparent);
  {
    QPainter f(&frame);
    // Without a recipe named dragon the window stays transparent and the tile shows through it.
    for (const auto& recipe : CardArtPainter::cards())
      if (recipe.id == "dragon") {
        const QImage art = CardArtPainter::paint(recipe, icons, 128, 2);
        const QRect window(art_window().topLeft() * 2, art_window().size() * 2);
        // Takes a band of the art's full width with the window's proportions, centred vertically,
        // so the picture isn't distorted. Art of 256x256 would give 224 * 256 / 288 = 199 rows,
        // starting at row 28.
        f.drawImage(window, art, QRect(0, (art.height() - window.height() * art.width() / window.width()) / 2,
                                       art.width(), window.height() * art.width() / window.width()));
      }
    f.drawImage(0, 0, card_frame(true));
  }
  // The rectangle is centred on the origin, so a card turns around its own middle. Save and
  // restore let the next card start from an unmoved painter.
  auto card = [&](const QImage& face, double angle, QPointF centre) {
    p.save();
    p.translate(centre);
    p.rotate(angle);
    p.drawImage(QRectF(-62, -87, 124, 174), face);
    p.restore();
  };
  card(frame, 14, QPointF(150, 132));
  card(back, -10, QPointF(104, 128));
  return img;
}

std::vector<std::pair<QString, QImage>> UiPainter::all(const IconSet& icons) {
  return {{"panel", panel()},
          {"button", button(0)},
          {"button_hover", button(1)},
          {"button_pressed", button(2)},
          {"cursor", cursor(false)},
          {"cursor_hand", cursor(true)},
          {"card_frame_minion", card_frame(true)},
          {"card_frame_spell", card_frame(false)},
          {"card_back", card_back("default", QColor(0x24, 0x2c, 0x6a), FRAME_GOLD, "")},
          {"hero_frame", hero_frame()},
          {"icon_shield", icon("shield")},
          {"icon_attack", icon("attack")},
          {"icon_health", icon("health")},
          {"gem_cost", icon("cost")},
          {"gem_energy", icon("energy")},
          {"app_icon", app_icon(icons)}};
}

}  // namespace quorne
