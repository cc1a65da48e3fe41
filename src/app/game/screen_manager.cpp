/*
 * Retires the old screen, attaches its successor to the canvas, then announces the new tag, which
 * is empty when next is null.
 */
#include "app/game/screen_manager.h"

#include <QGraphicsScene>

#include "app/game/screen.h"
#include "ui/layers.h"

namespace quorne {

ScreenManager::ScreenManager(QGraphicsItem* canvas, QObject* parent) : QObject(parent), _canvas(canvas) {}

ScreenManager::~ScreenManager() { delete _current.data(); }

void ScreenManager::change(Screen* next) {
  // Passing the current screen again must not schedule it for deletion while it stays shown.
  if (_current && _current != next) {
    Screen* old = _current;
    old->mark_replaced();
    old->hide();
    old->setParentItem(nullptr);
    // Clearing the parent alone would leave the old screen in the scene as a top-level item.
    if (old->scene()) old->scene()->removeItem(old);
    old->deleteLater();
  }
  _current = next;
  if (next) {
    next->setParentItem(_canvas);
    next->setZValue(Layers::SCREEN);
    next->setPos(0, 0);
    next->show();
  }
  emit screen_changed(current_tag());
}

QString ScreenManager::current_tag() const { return _current ? _current->tag() : QString(); }

}  // namespace quorne
