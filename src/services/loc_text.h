#pragma once
#include <string_view>

#include <QString>

#include "core/loc.h"

namespace quorne {

// A French key's text in the current language, for Qt's widgets and items.
inline QString loc_text(std::string_view french) { return QString::fromStdString(Loc::t(french)); }

}  // namespace quorne
