#pragma once
#include <string_view>

namespace quorne::lobby {

// The cosmetics catalogue that the build put into the server (data/cosmetics.json):
// the prices it charges, the rules it unlocks by and the seasons of its pass
// are those of the game it was built with, whatever files lie around it.
class EmbeddedCatalogue {
 public:
  static std::string_view text();
  // Hands the text to the core's Cosmetics; false when it is not a JSON object.
  static bool install();
};

}  // namespace quorne::lobby
