#include "screens/battle/peer_seat.h"

#include "screens/battle/battle_controller.h"
#include "services/net.h"
#include "services/services.h"

namespace quorne {

using nlohmann::json;

PeerSeat::PeerSeat(bool host, int seat, BattleController* controller)
    : BattleSeat(Kind::Peer, seat, controller), _host(host) {}

void PeerSeat::open() {
  Net* net = Services::net();
  BattleController* c = _c;
  const bool host = _host;
  // On the host every delivered action is a request of the guest, whose
  // seat is 1 whatever the call said; on the guest it is the host's stream
  // of both seats.
  auto take = [c, host](int seat, const json& action) { c->enqueue(host ? 1 : (seat == 1 ? 1 : 0), action); };
  connect(net, &Net::action_received, this, take);
  connect(net, &Net::action_rejected, this, [c] { c->host_refused(); });
  connect(net, &Net::opponent_left, this, [c] { c->opponent_left(); });
  connect(net, &Net::match_broken, this, [c](const QString& reason) { c->interrupt(reason); });
  connect(net, &Net::relay_held, this, [c](bool held) { c->hold(held); });
  if (_host) {
    // The host's order is final: the guest applies exactly what is sent.
    connect(c, &BattleController::action_applied, net, &Net::broadcast_action);
    const int me = c->me();
    connect(c, &BattleController::action_refused, net, [net, me](int seat) {
      if (seat != me) net->reject_request();
    });
  }
  // They wait in the queue: the runner cannot start before the opening.
  for (auto& [seat, action] : net->take_pending()) take(seat, action);
}

}  // namespace quorne
