#include "core/loc.h"

namespace quorne {

std::string Loc::t(std::string_view french) { return std::string(french); }

}  // namespace quorne
