/*
 * Keeps the notices in one column: toast() and invite() build an item as a child of this object,
 * connect its finished signal and hand it to _add(), which appends it and places the column again.
 * An item that finishes is taken out of _items, and _layout() closes the gap. _items holds guarded
 * pointers that turn null when an item is deleted, so code reading it must expect null entries.
 */
#include "ui/notices.h"

#include <algorithm>

#include "services/settings.h"
#include "services/ui_theme.h"
#include "ui/invite_notice.h"
#include "ui/toast.h"

namespace quorne {

Notices::Notices(QGraphicsItem* parent) : QGraphicsObject(parent) { setFlag(ItemHasNoContents); }

Toast* Notices::toast(const QString& text, const QColor& color, double seconds) {
  if (text.isEmpty()) return nullptr;
  auto* t = new Toast(text, color.isValid() ? color : UITheme::LIGHT_TEXT, seconds, this);
  connect(t, &Toast::finished, this, [this](Toast* gone) {
    _items.erase(std::remove(_items.begin(), _items.end(), static_cast<QGraphicsObject*>(gone)), _items.end());
    _layout();
  });
  _add(t);
  return t;
}

InviteNotice* Notices::invite(const QString& from, int avatar, const QString& room_id, TimeScale* clock) {
  auto* n = new InviteNotice(from, avatar, room_id, clock, this);
  connect(n, &InviteNotice::finished, this, [this](QGraphicsObject* gone) {
    _items.erase(std::remove(_items.begin(), _items.end(), gone), _items.end());
    _layout();
  });
  UITheme::play_sound("end_turn", 0.0, 0.0);
  _add(n);
  return n;
}

void Notices::_add(QGraphicsObject* notice) {
  _items.emplace_back(notice);
  _layout();
}

std::vector<Toast*> Notices::toasts() const {
  std::vector<Toast*> out;
  for (const auto& item : _items)
    if (auto* t = qobject_cast<Toast*>(item.data()); t && t->isVisible()) out.push_back(t);
  return out;
}

std::vector<InviteNotice*> Notices::invites() const {
  std::vector<InviteNotice*> out;
  for (const auto& item : _items)
    if (auto* n = qobject_cast<InviteNotice*>(item.data()); n && n->isVisible()) out.push_back(n);
  return out;
}

// y moves on only for visible items, so hidden or deleted ones take no room. A 40 px high item at
// 70 puts the next one at 70 + 40 + 8 = 118.
void Notices::_layout() {
  double y = TOP;
  for (const auto& item : _items) {
    if (!item || !item->isVisible()) continue;
    item->setPos((Settings::BASE_WIDTH - item->boundingRect().width()) / 2, y);
    y += item->boundingRect().height() + GAP;
  }
}

}  // namespace quorne
