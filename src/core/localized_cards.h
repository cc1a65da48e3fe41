#pragma once
#include <array>

#include "core/card_db.h"

namespace quorne {

// The localized copies of the catalogue: one record per card, made on the
// first rebuild and kept for the whole run. A language switch replaces only
// their name, text and flavour, so a reference or pointer taken from
// `CardDB::get_card` stays valid (and shows the new language) after any
// number of switches. The rules fields are copied once and never change.
class LocalizedCards {
 public:
  // Copies the catalogue on first use, then translates every record's texts
  // from the catalogue's French into the current language.
  static void rebuild(const std::array<Card, CARD_COUNT>& catalogue);
  // The localized copy of a card, or nullptr before the first rebuild or for
  // an index out of range.
  static const Card* find(CardIndex index);
};

}  // namespace quorne
