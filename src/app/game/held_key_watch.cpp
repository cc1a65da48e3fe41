#include "app/game/held_key_watch.h"

#include <QCoreApplication>
#include <QKeyEvent>

#include "services/services.h"
#include "services/settings.h"
#include "services/time_scale.h"

namespace quorne {

HeldKeyWatch::HeldKeyWatch(QObject* parent) : QObject(parent) {
  if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(this);
}

HeldKeyWatch::~HeldKeyWatch() {
  if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(this);
}

bool HeldKeyWatch::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if ((type == QEvent::KeyPress || type == QEvent::KeyRelease) && Services::started()) {
    // One event may pass here once per receiver on its way (window, view,
    // proxy, embedded widget): setting the same state again is harmless.
    auto* key = static_cast<QKeyEvent*>(event);
    if (!key->isAutoRepeat()) Services::settings()->track_held_key(*key, type == QEvent::KeyPress);
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace quorne
