#pragma once
#include <QObject>
#include <QPointer>

#include "app/game/screen.h"

namespace quorne {

// Shows one screen at a time on the root canvas; change() replaces the
// current screen, which is deleted once control returns to the event loop
// (a screen may ask for its own replacement from one of its handlers).
class ScreenManager : public QObject {
  Q_OBJECT
 public:
  explicit ScreenManager(QGraphicsItem* canvas, QObject* parent = nullptr);
  ~ScreenManager() override;

  // Takes ownership of next.
  void change(Screen* next);
  Screen* current() const { return _current; }
  QString current_tag() const;

 signals:
  void screen_changed(const QString& tag);

 private:
  QGraphicsItem* _canvas;
  QPointer<Screen> _current;
};

}  // namespace quorne
