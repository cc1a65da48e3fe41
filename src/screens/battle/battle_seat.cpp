/*
 * Stores the seat's identity and a controller pointer it does not own.
 */
#include "screens/battle/battle_seat.h"

#include "screens/battle/battle_controller.h"

namespace quorne {

BattleSeat::BattleSeat(Kind kind, int seat, BattleController* controller)
    : _c(controller), _kind(kind), _seat(seat) {}

}  // namespace quorne
