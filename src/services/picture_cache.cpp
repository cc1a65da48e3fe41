/*
 * Loads each picture on first request and keeps it by asset path; card_art() and avatar() turn
 * their argument into such a path and go through texture(). Failed loads are kept too, so the disk
 * is not tried again before clear().
 */
#include "services/picture_cache.h"

#include <QFileInfo>
#include <QImage>
#include <algorithm>

#include "core/card_db.h"
#include "services/asset_path.h"
#include "services/asset_table.h"

namespace quorne {

PictureCache& PictureCache::shared() {
  static PictureCache cache;
  return cache;
}

QPixmap PictureCache::placeholder() {
  if (_placeholder.isNull()) {
    QImage img(8, 8, QImage::Format_RGB32);
    const QColor even = QColor::fromRgbF(0.35, 0.2, 0.45);
    const QColor odd = QColor::fromRgbF(0.2, 0.1, 0.3);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) img.setPixelColor(x, y, (x + y) % 2 == 0 ? even : odd);
    _placeholder = QPixmap::fromImage(img);
  }
  return _placeholder;
}

bool PictureCache::is_placeholder(const QPixmap& picture) {
  // Copies of a QPixmap share their cache key, so this also recognises the copies texture() stored
  // for missing files.
  return !picture.isNull() && picture.cacheKey() == placeholder().cacheKey();
}

QPixmap PictureCache::texture(const QString& path) {
  if (!AssetPath::is_safe(path)) return placeholder();
  auto it = _cache.constFind(path);
  if (it != _cache.constEnd()) return it.value();
  QPixmap pm;
  if (!pm.load(AssetPath::resolve(path))) pm = placeholder();
  _cache.insert(path, pm);
  return pm;
}

QPixmap PictureCache::card_art(const QString& id) {
  const std::string key = id.toStdString();
  bool known = !CardDB::get_card(key).empty();
  // Hero portraits count as known even when the catalogue has no card of that id.
  for (const HeroIdentity& hero : HEROES) known = known || hero.portrait == key;
  if (!known) return placeholder();
  return texture(AssetTable::card_art(id));
}

QPixmap PictureCache::avatar(int n) {
  // 0 becomes 1, so an out-of-range number still shows an avatar.
  return texture(AssetTable::avatar(std::clamp(n, 1, AVATAR_COUNT)));
}

void PictureCache::clear() { _cache.clear(); }

}  // namespace quorne
