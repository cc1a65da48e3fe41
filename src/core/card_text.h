#pragma once
#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/card_db.h"

namespace quorne {

// One explanation bubble of a card: a title and a body. The body may hold
// several lines, some wrapped in [color=#9fd8ff] markup.
struct Tip {
  std::string title;
  std::string body;
  bool operator==(const Tip&) const = default;
};

// The rules texts generated from the card records, so that what a card says
// always matches what it does. Every sentence pattern is French and is
// translated as a pattern before its numbers and names are filled in.
class CardText {
 public:
  // Colour of the "Ici : ..." lines that say what a keyword does on this card.
  static constexpr std::string_view HIGHLIGHT = "#9fd8ff";

  // Target kind -> French phrase (translated when used). "chosen" depends on
  // the effect's target rule and is handled by `target_phrase`.
  static const std::array<std::pair<TargetKind, std::string_view>, 10> TARGET_TEXT;

  // The translated phrase for an effect's target; "" when it has none.
  static std::string target_phrase(const Effect& effect);
  // One sentence (lower-case start, full stop at the end) that describes the
  // effect in the current language; "" for an unrecognised kind.
  static std::string effect_text(const Effect& effect);
  // The explanation bubbles of a card in display order; none for an
  // identifier that is not in the catalogue.
  static std::vector<Tip> tips(std::string_view id);

  // `text` with its first letter in upper case (accented letters included).
  static std::string upper_first(std::string text);
};

}  // namespace quorne
