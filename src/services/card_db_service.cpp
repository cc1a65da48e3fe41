#include "services/card_db_service.h"

#include "core/card_db.h"

namespace quorne {

CardDBService::CardDBService(QObject* parent) : QObject(parent) { localize(); }

void CardDBService::localize() {
  // The core catalogue's localize() (rebuilding name, text and flavour of
  // each localized copy from Loc) is called here once it exists.
  emit localized();
}

}  // namespace quorne
