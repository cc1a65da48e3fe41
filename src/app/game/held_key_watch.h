#pragma once
#include <QObject>

namespace quorne {

// Follows the physical state of the held keys (the speed-up key,
// `fast_anim`) for the whole application.
//
// A key press goes to the scene's focus item before the window's own
// handlers see it, and a text field keeps some halves of a press/release
// pair for itself (Shift around a capital letter): a handler that acts only
// on what no widget consumed then misses a release and the speed-up sticks.
// This filter sees every key event before any widget and consumes none, so
// the speed-up holds exactly while the key is down, whatever has the focus.
// Losing the focus is the game window's business (a release in another
// window never reaches us).
class HeldKeyWatch : public QObject {
  Q_OBJECT
 public:
  explicit HeldKeyWatch(QObject* parent = nullptr);
  ~HeldKeyWatch() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace quorne
