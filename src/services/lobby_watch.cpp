// Lobby: watching a stored replay or a friend's live match.
#include <algorithm>

#include "core/json_read.h"
#include "core/match_check.h"
#include "protocol/message_reader.h"
#include "services/lobby.h"
#include "services/net.h"
#include "services/pause_menu.h"
#include "services/services.h"
#include "services/settings.h"

namespace quorne {

using nlohmann::json;

int Lobby::replay_view(const json& data, const QString& own_name) {
  // Every seat number is read by the one conversion: 1.0 is seat 1, 2 or
  // "1" are no seat.
  if (JsonRead::boolean(data, "live", false)) return JsonRead::integer(data, "view", 0, 0, 1);
  if (const json* names = JsonRead::array(data, "names")) {
    const std::string mine = own_name.toStdString();
    for (size_t i = 0; i < std::min<size_t>(names->size(), 2); ++i)
      if (!mine.empty() && (*names)[i].is_string() && JsonRead::as_text((*names)[i]) == mine) return int(i);
  }
  return JsonRead::integer(data, "me", 0, 0, 1);
}

void Lobby::start_replay(const json& data) {
  if (!data.is_object() || !JsonRead::field(data, "actions")) return;
  PauseMenu* pause = Services::pause_menu();
  if (pause->is_open()) pause->close();
  Net* net = Services::net();
  net->close();
  json replay = data;
  replay.erase("t");
  QString own = QString::fromStdString(JsonRead::text(profile, "name"));
  if (own.isEmpty()) own = Services::settings()->player_name.trimmed();
  replay["view"] = replay_view(replay, own);
  _watching_live = JsonRead::boolean(replay, "live", false);
  ++_watch_generation;
  net->mode = "replay";
  net->replay = std::move(replay);
  emit replay_opening();
}

void Lobby::stop_watching(int generation) {
  // A screen that closes after the next watched match opened stops nothing.
  if (!_watching_live || generation != _watch_generation) return;
  _watching_live = false;
  spectate_stop();
}

bool Lobby::watching_live() const {
  Net* net = Services::net();
  return _watching_live && net->mode == "replay" && JsonRead::boolean(net->replay, "live", false);
}

void Lobby::_on_replay(const json& msg) {
  if (!JsonRead::field(msg, "actions")) return;
  json data = msg;
  // A stored replay is never live, whatever its fields say.
  data.erase("live");
  data.erase("ended");
  start_replay(data);
}

void Lobby::_on_spectate(const json& msg) {
  if (!JsonRead::field(msg, "actions")) return;
  json data = msg;
  data["live"] = true;
  data.erase("ended");
  start_replay(data);
}

void Lobby::_on_spectate_act(const json& msg) {
  const json* a = JsonRead::array(msg, "a");
  if (!a || !watching_live()) return;
  json& actions = Services::net()->replay["actions"];
  if (!actions.is_array()) actions = json::array();
  // No match is longer: a server that streams on costs no more memory.
  if (actions.size() < size_t(2 * MAX_ACTIONS)) actions.push_back(*a);
  emit spectate_action(*a);
  emit spectate_update();
}

void Lobby::_on_spectate_end() {
  if (!watching_live()) return;
  Services::net()->replay["ended"] = true;
  emit spectate_ended();
  emit spectate_update();
}

}  // namespace quorne
