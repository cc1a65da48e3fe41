#include "contact_sheet.h"

#include <QDir>
#include <QPainter>

#include "card_art_painter.h"

namespace quorne {

QImage ContactSheet::render() {
  std::vector<ArtSpec> all = CardArtPainter::cards();
  for (const auto& s : CardArtPainter::heroes()) all.push_back(s);
  for (const auto& s : CardArtPainter::avatars()) all.push_back(s);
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
    QImage art = CardArtPainter::paint(all[i], 128, 2).scaled(cell - 4, cell - 4, Qt::IgnoreAspectRatio,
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
  for (int i = 0; i < boards.size(); ++i)
    tile("cosmetics/" + boards[i], QRect((i % 7) * 274, 376 + (i / 7) * 172, 264, 148), boards[i]);
  // The standard back and every cosmetic back.
  QStringList backs = QDir(assets + "/cosmetics").entryList({"back_*.png"}, QDir::Files, QDir::Name);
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
    QRect src(0, (art.height() - art.width() * 112 / 144) / 2, art.width(), art.width() * 112 / 144);
    p.drawImage(window, art, src);
    p.drawImage(card, QImage(assets + "/ui/card_frame_" + QString(cards[i][1]) + ".png"));
    p.drawText(QRect(card.left(), card.top() + 12, card.width(), 24), Qt::AlignCenter, cards[i][0]);
  }
  // Interface pieces at 3x without smoothing (nine-slices shown stretched).
  p.setRenderHint(QPainter::SmoothPixmapTransform, false);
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
  p.drawImage(QRect(1511, 1271, 198, 198), QImage(assets + "/ui/hero_frame.png"));
  return sheet;
}

}  // namespace quorne
