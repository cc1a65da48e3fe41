// The broadcast of the player's own match: the battle screen calls these as
// the match starts, as each action is applied and when it ends or closes.
// Lobby members; the spectators' count comes back in "spectators".
#include "services/lobby.h"

namespace quorne {

using nlohmann::json;

void Lobby::live_start(const json& head) {
  json h = head.is_object() ? head : json::object();
  // The actions follow one by one; spectators who join late get the ones
  // played so far from the server.
  h.erase("actions");
  send({{"t", "live_start"}, {"head", h}});
  spectators = 0;
  emit spectators_changed(0);
}

void Lobby::live_act(const json& encoded_action) { send({{"t", "live_act"}, {"a", encoded_action}}); }

void Lobby::live_end() {
  send({{"t", "live_end"}});
  // Nobody watches a match that is over; the label went with the broadcast.
  spectators = 0;
}

}  // namespace quorne
