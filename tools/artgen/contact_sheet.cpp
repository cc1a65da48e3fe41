/*
 * Lays the generated art out on single large images for checking by eye. render paints every
 * recipe afresh from the icon set, while the other sheets load PNG files from an assets folder and
 * so show only what has been written there. A file that cannot be loaded gives a null image, which
 * QPainter skips, leaving its place without a picture instead of stopping the sheet. The text
 * needs a QGuiApplication to exist before any of these calls.
 */
#include "contact_sheet.h"

#include <QDir>
#include <QFontDatabase>
#include <QPainter>

#include "card_art_painter.h"

namespace quorne {

namespace {

// Copies the lists into one, in the order both recipe sheets show: cards, heroes, avatars. That
// makes 77 pictures now.
std::vector<ArtRecipe> every_recipe() {
  std::vector<ArtRecipe> all = CardArtPainter::cards();
  for (const auto& s : CardArtPainter::heroes()) all.push_back(s);
  for (const auto& s : CardArtPainter::avatars()) all.push_back(s);
  return all;
}

// Heroes share the art folder with the cards. The result starts with a slash, so it is appended to
// a folder without one: "avatar_3" gives "/avatars/avatar_3.png".
QString file_of(const ArtRecipe& r) { return (r.id.startsWith("avatar_") ? "/avatars/" : "/art/") + r.id + ".png"; }

}  // namespace

// Both folders need the same layout. A picture found in only one of them leaves the other half of
// its pair blank, which makes new or dropped art easy to spot.
QImage ContactSheet::render_compare(const QString& old_assets, const QString& new_assets) {
  const std::vector<ArtRecipe> all = every_recipe();
  const int cell = 120, label = 14, cols = 6;  // six pairs a row
  // Rounds up so that a partly filled last row still gets space: 77 pairs in rows of 6 give 82 / 6
  // = 13 rows, the last with 5 pairs.
  const int rows = (int(all.size()) + cols - 1) / cols;
  QImage sheet(cols * (2 * cell + 12), rows * (cell + label), QImage::Format_ARGB32);
  sheet.fill(QColor(0x1a, 0x12, 0x20));
  QPainter p(&sheet);
  QFont f("DejaVu Sans");
  f.setPixelSize(10);
  p.setFont(f);
  for (size_t i = 0; i < all.size(); ++i) {
    // The extra 12 pixels separate one pair from the next. Pair 7, for example, is in column 1 of
    // row 1, at x 252 and y 134.
    const int x = int(i % cols) * (2 * cell + 12), y = int(i / cols) * (cell + label);
    const QString file = file_of(all[i]);
    p.drawImage(QRect(x + 2, y + 2, cell - 4, cell - 4), QImage(old_assets + file));
    p.drawImage(QRect(x + cell + 2, y + 2, cell - 4, cell - 4), QImage(new_assets + file));
    p.setPen(QColor(0xf5, 0xe9, 0xd0));
    p.drawText(QRect(x, y + cell, 2 * cell, label), Qt::AlignCenter, all[i].id + "  (old | new)");
  }
  return sheet;
}

QImage ContactSheet::render(const IconSet& icons) {
  const std::vector<ArtRecipe> all = every_recipe();
  const int cell = 128, label = 14, cols = 11;
  const int rows = (int(all.size()) + cols - 1) / cols;
  QImage sheet(cols * cell, rows * (cell + label), QImage::Format_ARGB32);
  sheet.fill(QColor(0x1a, 0x12, 0x20));
  QPainter p(&sheet);
  QFont f("DejaVu Sans");
  f.setPixelSize(10);
  p.setFont(f);
  for (size_t i = 0; i < all.size(); ++i) {
    int x = int(i % cols) * cell, y = int(i / cols) * (cell + label);
    // Painted at 128 and doubled to 256, then smoothed down to 124 to fit the cell, so the pixels
    // look softer here than in the picture itself.
    QImage art = CardArtPainter::paint(all[i], icons, 128, 2).scaled(cell - 4, cell - 4, Qt::IgnoreAspectRatio,
                                                             Qt::SmoothTransformation);
    p.drawImage(x + 2, y + 2, art);
    p.setPen(QColor(0xf5, 0xe9, 0xd0));
    p.drawText(QRect(x, y + cell, cell, label), Qt::AlignCenter, all[i].id);
  }
  return sheet;
}

QImage ContactSheet::render_theme(const QString& assets) {
  QImage sheet(1920, 1500, QImage::Format_ARGB32);
  sheet.fill(QColor(0x1a, 0x12, 0x20));
  QPainter p(&sheet);
  p.setRenderHint(QPainter::SmoothPixmapTransform, true);
  QFont f("DejaVu Sans");
  f.setPixelSize(12);
  p.setFont(f);
  p.setPen(QColor(0xf5, 0xe9, 0xd0));
  // Stretches a file to the given box whatever its proportions, so callers pass boxes of the right
  // shape. QRect::bottom() is the last row inside the box, hence the + 1 that puts the label
  // beneath it.
  auto tile = [&](const QString& file, QRect r, const QString& label) {
    QImage img(assets + "/" + file);
    p.drawImage(r, img);
    p.drawText(QRect(r.left(), r.bottom() + 1, r.width(), 14), Qt::AlignCenter, label);
  };
  int x = 0;
  for (const char* bg : {"bg/menu.png", "bg/board.png", "bg/gallery.png"}) {
    tile(bg, QRect(x, 0, 632, 356), bg);
    x += 644;
  }
  // Every cosmetic board, small.
  QStringList boards = QDir(assets + "/cosmetics").entryList({"board_*.png"}, QDir::Files, QDir::Name);
  // Seven boards fill a row, and each row takes 172 pixels for picture, label and gap. Two rows,
  // or 14 boards, fit above the backs at y 730.
  for (int i = 0; i < boards.size(); ++i)
    tile("cosmetics/" + boards[i], QRect((i % 7) * 274, 376 + (i / 7) * 172, 264, 148), boards[i]);
  // The standard back and every cosmetic back.
  QStringList backs = QDir(assets + "/cosmetics").entryList({"back_*.png"}, QDir::Files, QDir::Name);
  // The standard back lies outside the cosmetics folder, so its path steps up from there and the
  // loop can treat it like the others; the label keeps only the part after the last slash. The
  // width holds 15 backs.
  backs.prepend("../ui/card_back.png");
  for (int i = 0; i < backs.size(); ++i)
    tile("cosmetics/" + backs[i], QRect(i * 128, 730, 120, 168), backs[i].section('/', -1));
  // Cards: art in the frame's window, frame over it.
  const char* cards[][2] = {{"dragon", "minion"}, {"squelette", "minion"}, {"boule_feu", "spell"},
                            {"liche", "minion"}, {"bibliotheque", "spell"}, {"loup", "minion"}};
  for (int i = 0; i < 6; ++i) {
    QRect card(i * 250, 930, 240, 336);  // 1.5x the 160x224 card
    QImage art(assets + "/art/" + QString(cards[i][0]) + ".png");
    QRect window(card.left() + 12, card.top() + 42, 216, 168);  // 1.5x (8, 28, 144, 112)
    // Cuts a centred strip in the window's 144:112 shape. Multiplying before dividing matters, as
    // 112 / 144 is 0 in integers. A 256x256 picture gives a strip 199 high starting at y 28.
    QRect src(0, (art.height() - art.width() * 112 / 144) / 2, art.width(), art.width() * 112 / 144);
    p.drawImage(window, art, src);
    p.drawImage(card, QImage(assets + "/ui/card_frame_" + QString(cards[i][1]) + ".png"));
    p.drawText(QRect(card.left(), card.top() + 12, card.width(), 24), Qt::AlignCenter, cards[i][0]);
  }
  // Interface pieces at 3x without smoothing (nine-slices shown stretched).
  p.setRenderHint(QPainter::SmoothPixmapTransform, false);
  // Pieces follow each other by their own width, and once the next would start past x 1800 a new
  // row begins 116 lower.
  int ux = 1500, uy = 930;
  for (const char* ui : {"panel", "button", "button_hover", "button_pressed", "cursor", "cursor_hand"}) {
    QImage img(assets + "/ui/" + QString(ui) + ".png");
    p.drawImage(QRect(ux, uy, img.width() * 2, img.height() * 2), img);
    p.drawText(QRect(ux, uy + img.height() * 2, 140, 14), Qt::AlignLeft, ui);
    ux += img.width() * 2 + 12;
    if (ux > 1800) ux = 1500, uy += 116;
  }
  int ix = 1500;
  for (const char* ui : {"icon_shield", "icon_attack", "icon_health", "gem_cost", "gem_energy"}) {
    p.drawImage(QRect(ix, 1180, 64, 64), QImage(assets + "/ui/" + QString(ui) + ".png"));
    ix += 72;
  }
  QImage hero(assets + "/art/hero_joueur.png");
  p.drawImage(QRect(1520, 1280, 180, 180), hero);
  // The frame is 1.1 times the portrait, so it starts 9 pixels further out on each side, and it is
  // drawn second to lie over the portrait's edge.
  p.drawImage(QRect(1511, 1271, 198, 198), QImage(assets + "/ui/hero_frame.png"));
  return sheet;
}

namespace {

// A card of the hand: frame over the art, name on the plate, the cost gem.
void draw_card(QPainter& p, const QString& assets, QRectF r, const QString& id, bool minion, const QString& name,
               const QString& font) {
  // All offsets below are in units of a card 160 wide and 224 high, and k is taken from the width
  // alone, so r must keep that shape. The hand's 128x179 cards give k = 0.8.
  const double k = r.width() / 160.0;
  QImage art(assets + "/art/" + id + ".png");
  QRectF window(r.left() + 8 * k, r.top() + 28 * k, 144 * k, 112 * k);
  QRectF src(0, (art.height() - art.width() * 112.0 / 144) / 2, art.width(), art.width() * 112.0 / 144);
  p.drawImage(window, art, src);
  p.drawImage(r, QImage(assets + "/ui/card_frame_" + QString(minion ? "minion" : "spell") + ".png"));
  QFont f(font);
  f.setPixelSize(int(13 * k));
  f.setBold(true);
  p.setFont(f);
  p.setPen(QColor(0xf5, 0xe9, 0xd0));
  p.drawText(QRectF(r.left() + 14 * k, r.top() + 7 * k, 136 * k, 19 * k), Qt::AlignCenter, name);
  f.setBold(false);
  f.setPixelSize(int(10 * k));
  p.setFont(f);
  p.drawText(QRectF(r.left() + 30 * k, r.top() + 142 * k, 100 * k, 13 * k), Qt::AlignCenter,
             minion ? "Serviteur" : "Sort");
  // The gem and the icons stick out past the card's edge, so they are drawn after the frame.
  // Spells have neither attack nor health.
  p.drawImage(QRectF(r.left() - 6 * k, r.top() - 6 * k, 30 * k, 30 * k), QImage(assets + "/ui/gem_cost.png"));
  if (minion) {
    p.drawImage(QRectF(r.left() - 4 * k, r.bottom() - 26 * k, 28 * k, 28 * k), QImage(assets + "/ui/icon_attack.png"));
    p.drawImage(QRectF(r.right() - 24 * k, r.bottom() - 26 * k, 28 * k, 28 * k), QImage(assets + "/ui/icon_health.png"));
  }
}

}  // namespace

// A still picture of a battle with a fixed set of cards, built from back to front, to judge how
// the pieces look together. Later parts overlap earlier ones, so the order of the blocks matters.
QImage ContactSheet::render_battle(const QString& assets) {
  const double s = 1.5;
  QImage screen(1920, 1080, QImage::Format_ARGB32);
  QPainter p(&screen);
  p.setRenderHint(QPainter::SmoothPixmapTransform, true);
  p.setRenderHint(QPainter::Antialiasing, true);
  int id = QFontDatabase::addApplicationFont(assets + "/fonts/VelmoorPixel.ttf");
  QFontDatabase::addApplicationFont(assets + "/fonts/VelmoorPixel-Bold.ttf");
  // A font that fails to load has the id -1 and no families, so the text falls back to DejaVu
  // Sans.
  const QString font = QFontDatabase::applicationFontFamilies(id).value(0, "DejaVu Sans");
  // The board darkened to (0.5, 0.47, 0.47), as the battle screen shows it.
  QImage board = QImage(assets + "/bg/board.png").convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < board.height(); ++y) {
    // The conversion above guarantees four bytes a pixel, which this cast relies on; a palette
    // image would be misread. White becomes (127, 119, 119), as fractions are dropped.
    auto* row = reinterpret_cast<QRgb*>(board.scanLine(y));
    for (int x = 0; x < board.width(); ++x)
      row[x] = qRgb(int(qRed(row[x]) * 0.5), int(qGreen(row[x]) * 0.47), int(qBlue(row[x]) * 0.47));
  }
  p.drawImage(screen.rect(), board);
  // Set only after the board is drawn, because screen.rect() is already in full pixels. Everything
  // below uses 1280x720 coordinates.
  p.scale(s, s);
  // Lanes: 740 wide from x 270, 148 high, centred on y 250 and 432.
  for (int y : {250, 432}) {
    p.setPen(QPen(QColor(0xf2, 0xc1, 0x4e, 90), 2));
    p.setBrush(QColor(0, 0, 0, 90));
    p.drawRoundedRect(QRectF(270, y - 74, 740, 148), 8, 8);
  }
  // Minions 100x124: art cropped to cover, gold border.
  const char* enemy[] = {"dragon", "squelette", "liche"};
  const char* mine[] = {"loup", "chevalier", "golem", "archer"};
  auto minion = [&](const char* card, double cx, double cy, QColor border) {
    QRectF r(cx - 50, cy - 62, 100, 124);
    QImage art(assets + "/art/" + QString(card) + ".png");
    // Keeps the full height and trims the sides evenly: a 256x256 picture loses about 25 pixels on
    // each side to match 100:124.
    QRectF src((art.width() - art.height() * 100.0 / 124) / 2, 0, art.height() * 100.0 / 124, art.height());
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x1a, 0x12, 0x20));
    p.drawRect(r);
    p.drawImage(r, art, src);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(border, 3));
    p.drawRect(r);
    p.drawImage(QRectF(r.left() - 8, r.bottom() - 22, 28, 28), QImage(assets + "/ui/icon_attack.png"));
    p.drawImage(QRectF(r.right() - 20, r.bottom() - 22, 28, 28), QImage(assets + "/ui/icon_health.png"));
  };
  // Minions are 112 apart, which leaves 12 between them. The number subtracted from i is half of
  // the count minus one, so it must change with the array: three centre on 528, 640 and 752, four
  // on 472 to 808.
  for (int i = 0; i < 3; ++i) minion(enemy[i], 640 + (i - 1) * 112, 250, QColor(0xf2, 0xc1, 0x4e));
  for (int i = 0; i < 4; ++i) minion(mine[i], 640 + (i - 1.5) * 112, 432, i == 0 ? QColor(0x5f, 0xd0, 0x68) : QColor(0xf2, 0xc1, 0x4e));
  // Centred on the top edge of the middle enemy and drawn after it, so the icon overlaps its
  // border.
  p.drawImage(QRectF(640 - 16, 250 - 62 - 16, 32, 32), QImage(assets + "/ui/icon_shield.png"));
  // Heroes: portrait 120x120 in the frame ring of 132.
  auto hero = [&](const char* portrait, double x, double y) {
    p.drawImage(QRectF(x + 40, y, 120, 120), QImage(assets + "/art/" + QString(portrait) + ".png"));
    p.drawImage(QRectF(x + 34, y - 6, 132, 132), QImage(assets + "/ui/hero_frame.png"));
    p.drawImage(QRectF(x + 0, y + 40, 40, 40), QImage(assets + "/ui/gem_energy.png"));
    p.drawImage(QRectF(x + 140, y + 90, 36, 36), QImage(assets + "/ui/icon_health.png"));
  };
  hero("hero_ia", 30, 14);
  hero("hero_joueur", 30, 506);
  // The opponent's hand face down, the local hand face up.
  QImage back(assets + "/ui/card_back.png");
  for (int i = 0; i < 4; ++i) p.drawImage(QRectF(760 + i * 70, -150, 96, 134), back);
  const char* hand[][3] = {{"boule_feu", "0", "Boule de feu"}, {"ogre", "1", "Ogre des collines"},
                           {"blizzard", "0", "Tempête de givre"}, {"hydre", "1", "Hydre des abysses"},
                           {"etendard", "0", "Étendard royal"}};
  // The second text of each entry marks a minion with "1", which picks the frame and adds the two
  // icons. Cards are 134 apart, 6 more than their width.
  for (int i = 0; i < 5; ++i)
    draw_card(p, assets, QRectF(380 + i * 134, 540, 128, 179), hand[i][0], hand[i][1][0] == '1', hand[i][2], font);
  // A panel with a button, as the right column's chat and end-turn button.
  QImage panel(assets + "/ui/panel.png"), button(assets + "/ui/button.png");
  // Panel and button are stretched whole to their boxes, so their borders stretch too.
  p.drawImage(QRectF(1040, 20, 220, 300), panel);
  p.drawImage(QRectF(1040, 340, 220, 46), button);
  // draw_card leaves its own small font in the painter, so the font is set again for the button
  // and the chat.
  QFont f(font);
  f.setPixelSize(20);
  p.setFont(f);
  p.setPen(QColor(0xf5, 0xe9, 0xd0));
  p.drawText(QRectF(1040, 340, 220, 46), Qt::AlignCenter, "Fin du tour");
  p.drawText(QRectF(1056, 36, 190, 200), Qt::AlignLeft | Qt::TextWordWrap,
             QString::fromUtf8("● Morgrath joue Dragon ancien.\n● Loup des bois attaque.\n✉ Bonne partie !"));
  return screen;
}

}  // namespace quorne
