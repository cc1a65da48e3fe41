#include "services/card_db_service.h"

#include "core/card_db.h"

namespace quorne {

CardDBService::CardDBService(QObject* parent) : QObject(parent) { localize(); }

void CardDBService::localize() {
  // The core rebuilds name, text and flavour of each card's one localized
  // record from Loc; references that screens hold stay valid.
  CardDB::localize();
  emit localized();
}

}  // namespace quorne
