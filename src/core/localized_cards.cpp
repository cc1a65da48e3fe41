/*
 * Holds one process-wide array of translated card records, which rebuild fills and find hands out
 * by address.
 */
#include "core/localized_cards.h"

#include "core/loc.h"

namespace quorne {

namespace {

struct Copies {
  std::array<Card, CARD_COUNT> cards;
  bool built = false;
};

Copies& copies() {
  static Copies c;
  return c;
}

}  // namespace

void LocalizedCards::rebuild(const std::array<Card, CARD_COUNT>& catalogue) {
  Copies& c = copies();
  for (std::size_t i = 0; i < catalogue.size(); ++i) {
    // Lookups are keyed by French, so each pass starts from the catalogue: a copy already shown in
    // English would no longer match its key.
    const Card& french = catalogue[i];
    Card& shown = c.cards[i];
    if (!c.built) shown = french;
    // Assigning in place keeps the record where it is.
    shown.name = Loc::t(french.name);
    shown.text = Loc::t(french.text);
    shown.flavor = french.flavor.empty() ? std::string() : Loc::t(french.flavor);
  }
  c.built = true;
}

const Card* LocalizedCards::find(CardIndex index) {
  const Copies& c = copies();
  if (!c.built || index >= CARD_COUNT) return nullptr;
  return &c.cards[index];
}

}  // namespace quorne
