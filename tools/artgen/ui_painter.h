#pragma once
#include <QColor>
#include <QImage>
#include <QString>
#include <utility>
#include <vector>

namespace quorne {

// The interface pieces: nine-slice panel and buttons at their native size
// (their slice margins are the pixels of the file), cursors, and the card
// frames, card back, hero frame and icons at twice the size they are shown.
class IconSet;

class UiPainter {
 public:
  // The icons draw the card art on the application icon.
  static std::vector<std::pair<QString, QImage>> all(const IconSet& icons);

  // A card back of 160x224 drawn at 2x: a lattice in base and trim colours
  // with a medallion; the medallion holds the named icon, or a drawn "Q".
  static QImage card_back(const QString& seed, QColor base, QColor trim, const QString& icon);

  // Logical rectangle of the art window of the card frames (in 160x224).
  static QRect art_window() { return QRect(8, 28, 144, 112); }

 private:
  static QImage panel();
  static QImage button(int state);  // 0 normal, 1 hover, 2 pressed
  static QImage cursor(bool hand);
  static QImage card_frame(bool minion);
  static QImage hero_frame();
  static QImage icon(const QString& kind);
  static QImage app_icon(const IconSet& icons);
};

}  // namespace quorne
