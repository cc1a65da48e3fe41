#pragma once
#include <QImage>
#include <QString>

namespace quorne {

// One picture showing every card art, hero portrait and avatar with its
// name, to look the whole set over at once.
class IconSet;

class ContactSheet {
 public:
  static QImage render(const IconSet& icons);
  // The same pictures read from two assets folders, each old one beside its
  // new one, to compare a change of the generator.
  static QImage render_compare(const QString& old_assets, const QString& new_assets);
  // The theme as the game shows it, read back from the files of an assets
  // folder: backgrounds, boards, card backs, a few cards composed of art and
  // frame, and the interface pieces enlarged.
  static QImage render_theme(const QString& assets);
  // A mock battle screen at 1920x1080 (the 1280x720 canvas at 1.5x) made
  // of the real files, as the layout places them: the darkened board, the
  // lanes, minions, hero portraits in their frames and a hand of cards.
  static QImage render_battle(const QString& assets);
};

}  // namespace quorne
