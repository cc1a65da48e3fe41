#include "services/card_db_service.h"

#include "core/card_db.h"
#include "services/picture_cache.h"

namespace quorne {

CardDBService::CardDBService(QObject* parent) : QObject(parent) { localize(); }

void CardDBService::localize() {
  if (_defer && _defer()) {
    _pending = true;
    return;
  }
  _localize_now();
}

void CardDBService::localize_pending() {
  if (_pending) _localize_now();
}

void CardDBService::_localize_now() {
  _pending = false;
  // The core rebuilds name, text and flavour of each card's one localized
  // record from Loc; references that screens hold stay valid.
  CardDB::localize();
  emit localized();
}

QPixmap CardDBService::texture(const QString& path) const {
  return PictureCache::shared().texture(path);
}

QPixmap CardDBService::card_art(const QString& id) const {
  return PictureCache::shared().card_art(id);
}

QPixmap CardDBService::avatar(int n) const { return PictureCache::shared().avatar(n); }

QPixmap CardDBService::placeholder() const { return PictureCache::shared().placeholder(); }

}  // namespace quorne
