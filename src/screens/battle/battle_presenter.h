#pragma once
#include <vector>

#include <QObject>
#include <QPointer>
#include <QString>
#ifndef Q_MOC_RUN  // moc cannot parse the C++20 library headers
#include <qcoro/qcorotask.h>
#endif

#include "core/event.h"

class QGraphicsItem;

namespace quorne {

class BattleScreen;
class OutlinedLabel;

// Shows the events of one action. For now the presentation is the board
// itself: after each list the layout is redrawn from the state, a new turn
// is written to the log, and "game_over" opens the end of the match after
// 0.6 s; nothing is animated. present() is already the coroutine that the
// queue waits for, so the animations of each event kind go in here, one
// await per waited step, without touching the controller.
class BattlePresenter : public QObject {
  Q_OBJECT
 public:
  static constexpr double GAME_OVER_WAIT = 0.6;

  BattlePresenter(BattleScreen* screen, QGraphicsItem* overlay);

  QCoro::Task<> present(std::vector<Event> events, bool quick);
  // A title across the middle of the screen (y 300 to 380); returns after
  // 0.6 x duration + 0.3 s, while the banner still fades out.
  QCoro::Task<> banner(QString text, double duration = 1.0);
  // Lists presented so far.
  int presented() const { return _presented; }

 private:
  BattleScreen* _screen;
  QGraphicsItem* _overlay;
  QPointer<OutlinedLabel> _banner;
  int _presented = 0;
};

}  // namespace quorne
