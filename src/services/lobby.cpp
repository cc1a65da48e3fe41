#include "services/lobby.h"

#include <QDateTime>

#include "core/cosmetics.h"
#include "core/json_number.h"
#include "core/json_read.h"
#include "core/loc.h"
#include "services/services.h"
#include "services/settings.h"
#include "services/updater.h"
#include "ui/notices.h"
#include "ui/reward_fx.h"

namespace quorne {

using nlohmann::json;

namespace {

const json& cache() {
  static const json empty = json::object();
  const json& c = Services::settings()->cosmetics_cache;
  return c.is_object() ? c : empty;
}

// A text of the cache, or of its "equipped" record, else the fallback: a
// field of another type is a fault of the file or the server, not a look.
std::string text_or(const json& obj, const char* key, const std::string& fallback) {
  return JsonRead::text(obj, key, fallback);
}

}  // namespace

Lobby::Lobby(QObject* parent) : QObject(parent), fx(new RewardFx), notices(new Notices) {
  fx->set_player_avatar([] { return Services::settings()->avatar; });
  // Whether a match is running is the app's to tell (GameApp wires it to
  // the current screen); until then none is.
}

Lobby::~Lobby() {
  // Still outside any scene (no window was made): it is ours to delete.
  if (fx && !fx->scene() && !fx->parentItem()) delete fx.data();
  if (notices && !notices->scene() && !notices->parentItem()) delete notices.data();
}

bool Lobby::has_profile() const { return Services::settings()->player_name.trimmed().size() >= 3; }

QString Lobby::status_text() const {
  return QString::fromStdString(Loc::t(online ? "En ligne" : "Hors ligne"));
}

int Lobby::unread_count() const {
  int total = 0;
  if (!unread.is_object()) return 0;
  for (const auto& [name, n] : unread.items()) total += JsonNumber::to_int(n).value_or(0);
  return total;
}

QCoro::Task<json> Lobby::request_ticket(QString, int) {
  // Offline: no ticket, at once.
  co_return json::object();
}

void Lobby::report_ai_result(bool won, const json& details) {
  Settings* s = Services::settings();
  (won ? s->local_ai_wins : s->local_ai_losses) += 1;
  s->save_settings();
  auto ticket = details.is_object() ? details.find("ticket") : details.end();
  if (!details.is_object() || ticket == details.end() || JsonRead::as_text(*ticket).empty()) return;
  json msg = {{"t", "report_ai"}, {"won", won},
              {"game_version", Services::updater()->current_version().toStdString()}};
  for (const auto& [k, v] : details.items())
    if (!msg.contains(k)) msg[k] = v;
  if (online) send(msg);
  else result_queue.push_back(std::move(msg));
}

void Lobby::report_pvp_result(const QString&, const json&) {
  // Lost while offline, as a relayed result always is.
}

void Lobby::set_status(const QString& status) { send({{"t", "status"}, {"status", status.toStdString()}}); }

void Lobby::update_profile() {
  Settings* s = Services::settings();
  if (online) send({{"t", "set_profile"}, {"name", s->player_name.toStdString()}, {"avatar", s->avatar}});
}

void Lobby::toast(const QString& text, const QColor& color, double seconds) {
  if (notices) notices->toast(text, color, seconds);
}

void Lobby::send(const json&) {
  // No connection: a message that cannot be sent is dropped.
}

void Lobby::live_start(const json&) {}
void Lobby::live_act(const json&) {}
void Lobby::live_end() {}

int Lobby::gold() const {
  for (const json* src : {&profile, &cache()}) {
    if (!src->is_object()) continue;
    auto it = src->find("gold");
    if (it != src->end())
      if (auto n = JsonNumber::to_int(*it)) return *n;
  }
  return 0;
}

json Lobby::season() const {
  json s = json::object();
  if (profile.is_object() && profile.contains("season")) s = profile["season"];
  else if (cache().contains("season")) s = cache()["season"];
  int64_t now = QDateTime::currentSecsSinceEpoch();
  bool live = s.is_object() && !s.empty() && s.contains("end") &&
              JsonNumber::to_int64(s["end"]).value_or(0) > now;
  return live ? s : Cosmetics::local_season(now);
}

json Lobby::claimable_levels() const {
  json s = season();
  auto it = s.find("claimable");
  return it != s.end() && it->is_array() ? *it : json::array();
}

json Lobby::my_look() const {
  const json& c = cache();
  const json& equipped = JsonRead::member(c, "equipped");
  return {
      {"avatar", Services::settings()->avatar},
      {"title", text_or(equipped, "title", "novice")},
      {"border", text_or(c, "border", text_or(equipped, "border", "none"))},
      {"card_back", text_or(equipped, "card_back", "default")},
      {"board", text_or(equipped, "board", "default")},
      {"champion", JsonRead::boolean(c, "champion", false)},
  };
}

}  // namespace quorne
