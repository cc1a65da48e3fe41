#pragma once
#include "screens/battle/battle_seat.h"

namespace quorne {

// The other side of a networked match, through Net. On the host it plays
// the guest's seat: the guest's requests enter the queue, and Net sends
// every applied action to the guest and answers each refused request. On
// the guest it feeds both seats: the host's applied actions enter the
// queue in the host's order, a rejection reopens the local input. Either
// way the opponent leaving reaches the controller through it, and the
// actions that reached Net before the battle listened wait in the queue.
class PeerSeat : public BattleSeat {
  Q_OBJECT
 public:
  // host: this side hosts (the peer is the guest, seat 1 - me).
  PeerSeat(bool host, int seat, BattleController* controller);

  void open() override;

 private:
  bool _host;
};

}  // namespace quorne
