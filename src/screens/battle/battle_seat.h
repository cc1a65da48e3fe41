#pragma once
#include <QObject>

namespace quorne {

class BattleController;

// One source of actions for a battle's queue. Every action of a match
// comes from a seat and enters by BattleController::enqueue, the one door:
//   LocalSeat     the local player's input, concession and autoplay driver
//                 (a guest's goes to the host and comes back through its
//                 PeerSeat)
//   ComputerSeat  the computer opponent's turns
//   PeerSeat      the other side of a networked match: the guest's
//                 requests on the host, the host's applied actions (both
//                 seats') on the guest
//   ReplayFeed    the recorded actions of a replay (both seats)
// The controller makes the seats of its mode when it is built and tells
// them when they may act; what happens to an action once applied is the
// controller's signals' business (action_applied, action_refused).
class BattleSeat : public QObject {
  Q_OBJECT
 public:
  enum class Kind { Local, Computer, Peer, Replay };

  // seat: the seat it plays, or -1 for a feed of both seats.
  BattleSeat(Kind kind, int seat, BattleController* controller);

  Kind kind() const { return _kind; }
  int seat() const { return _seat; }

  // The controller listens from now on (before the opening).
  virtual void open() {}
  // The opening is over, the queue has emptied or the controls changed:
  // the seat may act now if it is its turn.
  virtual void wake() {}

 protected:
  BattleController* _c;

 private:
  Kind _kind;
  int _seat;
};

}  // namespace quorne
