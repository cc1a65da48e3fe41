#pragma once
#include <string>
#include <string_view>

namespace quorne {

// Translation lookup keyed by the French text. Until translations are
// loaded, every text comes back unchanged (French).
class Loc {
 public:
  static std::string t(std::string_view french);
};

}  // namespace quorne
