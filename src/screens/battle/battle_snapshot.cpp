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
  const json* list = JsonRead::array(replay, key);
  if (!list || int(list->size()) <= seat) return nullptr;
  return &(*list)[size_t(seat)];
}

// A replay's name for a seat: text only, line breaks and other controls made
// spaces, cut to MAX_REPLAY_NAME_CHARS; the hero's name when nothing is left.
// Markup stays as typed: every place that shows a name shows it as text.
QString replay_name(const json* n, int seat) {
  QString name = n ? QString::fromStdString(JsonRead::as_text(*n)) : QString();
  if (name.size() > 4 * BattleSnapshot::MAX_REPLAY_NAME_CHARS) name.truncate(4 * BattleSnapshot::MAX_REPLAY_NAME_CHARS);
  for (QChar& c : name)
    if (c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
      c = ' ';
  name = name.simplified();
  QString out;
  int chars = 0;
  for (qsizetype i = 0; i < name.size() && chars < BattleSnapshot::MAX_REPLAY_NAME_CHARS; ++i, ++chars) {
    out += name[i];
    if (name[i].isHighSurrogate() && i + 1 < name.size() && name[i + 1].isLowSurrogate()) out += name[++i];
  }
  return out.isEmpty() ? hero_name(seat) : out;
}

// The replay data as the battle keeps it: the outside object with its
// action list cut to MAX_REPLAY_ACTIONS entries (no match is longer), so a
// huge list costs neither a copy nor hours of skipped entries.
json bounded_replay(const json& replay) {
  if (!replay.is_object()) return json::object();
  json out = json::object();
  for (auto it = replay.begin(); it != replay.end(); ++it) {
    if (it.key() != "actions") out[it.key()] = it.value();
  }
  if (const json* actions = JsonRead::array(replay, "actions")) {
    const size_t n = std::min(actions->size(), size_t(BattleSnapshot::MAX_REPLAY_ACTIONS));
    out["actions"] = json(actions->begin(), actions->begin() + std::ptrdiff_t(n));
  }
  return out;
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
  if (s.mode == BattleMode::Replay) s.replay = bounded_replay(net->replay);
  s.live = s.mode == BattleMode::Replay && JsonRead::boolean(s.replay, "live", false);

  const bool named = !settings->player_name.trimmed().isEmpty();
  for (int seat = 0; seat < 2; ++seat) {
    QString& name = s.names[size_t(seat)];
    name = hero_name(seat);
    if (s.mode == BattleMode::Replay) {
      name = replay_name(entry(s.replay, "names", seat), seat);
      // An avatar number the game does not have is none.
      const json* a = entry(s.replay, "avatars", seat);
      s.portraits[size_t(seat)] = a ? JsonRead::as_int(*a, 0, 0, AVATAR_COUNT) : 0;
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
