#include "services/ui_theme.h"

namespace quorne {

UITheme::UITheme(QObject* parent) : QObject(parent) {}

}  // namespace quorne
