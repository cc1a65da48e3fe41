/*
 * Gives waits started without a clock the registry's time scale.
 */
#include "services/scaled_wait.h"

#include "services/services.h"

namespace quorne {

TimeScale* ScaledWait::resolve(TimeScale* clock) { return clock ? clock : Services::time_scale(); }

}  // namespace quorne
