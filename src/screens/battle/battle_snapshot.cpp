#include "screens/battle/battle_snapshot.h"

#include <algorithm>

#include "core/card_db.h"
#include "core/json_read.h"
#include "services/lobby.h"
#include "services/net.h"
#include "services/services.h"
#include "services/settings.h"

namespace quorne {

using nlohmann::json;

namespace {

QString hero_name(int seat) {
  return QString::fromUtf8(HEROES[seat].name.data(), int(HEROES[seat].name.size()));
}

// Entry `seat` of a replay's list, or nothing.
const json* entry(const json& replay, const char* key, int seat) {
  auto list = replay.find(key);
  if (list == replay.end() || !list->is_array() || int(list->size()) <= seat) return nullptr;
  return &(*list)[size_t(seat)];
}

}  // namespace

BattleMode BattleSnapshot::mode_of(const QString& text) {
  if (text == "host") return BattleMode::Host;
  if (text == "client") return BattleMode::Guest;
  if (text == "replay") return BattleMode::Replay;
  return BattleMode::Ai;
}

BattleSnapshot BattleSnapshot::read(const BattleConfig& config) {
  Net* net = Services::net();
  Settings* settings = Services::settings();
  BattleSnapshot s;
  s.mode = mode_of(net->mode);
  s.me = net->local_index() == 1 ? 1 : 0;
  s.opp = 1 - s.me;
  s.level = std::clamp(config.level >= 0 ? config.level : settings->ai_difficulty, 0, 4);
  s.autoplay = config.autoplay >= 0 ? config.autoplay == 1 : settings->autoplay;
  s.relay = net->transport == "relay";
  s.peer_known = net->remote_peer_id != 0;
  s.match_seed = net->match_seed;
  s.match_first = net->match_first;
  if (s.mode == BattleMode::Replay && net->replay.is_object()) s.replay = net->replay;
  s.live = s.mode == BattleMode::Replay && JsonRead::boolean(s.replay, "live", false);

  const bool named = !settings->player_name.trimmed().isEmpty();
  for (int seat = 0; seat < 2; ++seat) {
    QString& name = s.names[size_t(seat)];
    name = hero_name(seat);
    if (s.mode == BattleMode::Replay) {
      const json* n = entry(s.replay, "names", seat);
      if (n && n->is_string()) name = QString::fromStdString(JsonRead::as_text(*n));
      const json* a = entry(s.replay, "avatars", seat);
      s.portraits[size_t(seat)] = a ? std::max(0, JsonNumber::to_int(*a).value_or(0)) : 0;
      continue;  // a replay shows the default looks
    }
    const bool mine = seat == s.me;
    if (s.networked()) {
      name = mine ? net->local_name : net->remote_name;
      s.portraits[size_t(seat)] = mine ? net->local_avatar : net->remote_avatar;
    } else if (mine && named) {
      name = settings->player_name;
      s.portraits[size_t(seat)] = settings->avatar;
    }
    if (mine && named) s.looks[size_t(seat)] = Services::lobby()->my_look();
    else if (!mine && s.networked() && net->remote_look.is_object()) s.looks[size_t(seat)] = net->remote_look;
  }
  return s;
}

}  // namespace quorne
