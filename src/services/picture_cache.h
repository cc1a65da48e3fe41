#pragma once
#include <QHash>
#include <QPixmap>
#include <QString>

namespace quorne {

// Pictures loaded once per run: card art, avatars and any other asset, with
// one shared placeholder for whatever is missing. Paths are built only from
// identifiers that the card catalogue or the cosmetics file knows; anything
// else (an id from a peer, "../../x") gets the placeholder and is never
// cached under its raw text, so the cache stays bounded by the assets.
class PictureCache {
 public:
  static PictureCache& shared();

  // The picture of an asset path ("assets/bg/menu.png"). A path that leaves
  // the asset root gives the placeholder and is not cached; a missing or
  // unreadable file gives the placeholder, remembered under its path.
  QPixmap texture(const QString& path);
  // assets/art/ID.png for a card of the catalogue or a hero portrait.
  QPixmap card_art(const QString& id);
  // assets/avatars/avatar_N.png with N clamped to 1..15.
  QPixmap avatar(int n);
  // The 8 x 8 checkerboard shared by every missing picture.
  QPixmap placeholder();
  // Whether a picture is the placeholder (the same shared picture).
  bool is_placeholder(const QPixmap& picture);

  int cached() const { return int(_cache.size()); }
  void clear();

 private:
  QHash<QString, QPixmap> _cache;
  QPixmap _placeholder;
};

}  // namespace quorne
