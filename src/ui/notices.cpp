#include "ui/notices.h"

#include <algorithm>

#include "services/settings.h"
#include "services/ui_theme.h"
#include "ui/toast.h"

namespace quorne {

Notices::Notices(QGraphicsItem* parent) : QGraphicsObject(parent) { setFlag(ItemHasNoContents); }

Toast* Notices::toast(const QString& text, const QColor& color, double seconds) {
  if (text.isEmpty()) return nullptr;
  auto* t = new Toast(text, color.isValid() ? color : UITheme::LIGHT_TEXT, seconds, this);
  connect(t, &Toast::finished, this, [this](Toast* gone) {
    _toasts.erase(std::remove(_toasts.begin(), _toasts.end(), gone), _toasts.end());
    _layout();
  });
  _toasts.emplace_back(t);
  _layout();
  return t;
}

std::vector<Toast*> Notices::toasts() const {
  std::vector<Toast*> out;
  for (const auto& t : _toasts)
    if (t && t->isVisible()) out.push_back(t);
  return out;
}

void Notices::_layout() {
  double y = TOP;
  for (Toast* t : toasts()) {
    t->setPos((Settings::BASE_WIDTH - t->boundingRect().width()) / 2, y);
    y += t->boundingRect().height() + GAP;
  }
}

}  // namespace quorne
