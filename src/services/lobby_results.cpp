// The lobby's results and progression: tickets, the reports of matches
// against the computer and of relayed ones, the queue of unanswered
// reports kept in the data folder, and the server's answers about rewards,
// the season pass, the shop and new cosmetics, as Lobby members.
#include <chrono>
#include <cstdio>

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>
#include <qcoro/qcorotimer.h>

#include "core/cosmetics.h"
#include "core/json_number.h"
#include "core/json_read.h"
#include "core/loc.h"
#include "protocol/message_reader.h"
#include "services/audio.h"
#include "services/lobby.h"
#include "services/loc_text.h"
#include "services/result_queue_file.h"
#include "services/services.h"
#include "services/settings.h"
#include "services/ui_theme.h"
#include "services/updater.h"
#include "ui/reward_fx.h"

namespace quorne {

using nlohmann::json;
using protocol::MessageReader;

namespace {

// The server's id as it wrote it: a text, or a number in its JSON form.
std::string id_text(const json* id) {
  if (!id) return {};
  if (id->is_string()) return JsonRead::as_text(*id);
  if (auto n = JsonRead::number(*id)) return std::to_string(*n);
  return {};
}

// An item id as the catalogue has it: text or an integer.
json item_id(const json& id) {
  if (id.is_string()) return id;
  if (auto n = JsonRead::number(id)) return *n;
  return "";
}

std::string id_as_text(const json& id) {
  if (id.is_string()) return JsonRead::as_text(id);
  if (auto n = JsonRead::number(id)) return std::to_string(*n);
  return {};
}

}  // namespace

QString Lobby::kind_singular(const QString& kind) {
  for (const auto& [k, name] : KIND_SINGULAR)
    if (kind == QLatin1String(k)) return loc_text(name);
  return kind;
}

// ---- tickets ---------------------------------------------------------------------

QCoro::Task<json> Lobby::request_ticket(QString mode, int difficulty) {
  if (!online) co_return json::object();
  QPointer<Lobby> self(this);
  // A ticket left by an earlier wait that ran out is not this match's.
  ticket = json::object();
  ticket_awaited = true;
  // One timer ends the wait, whatever ends it: the answer and the lost link
  // restart it at 0. Awaiting the answer's signal instead would resume
  // through a queued call that can outlive the wait (a ticket and a lost
  // link in the same turn of the loop).
  QTimer wait;
  wait.setSingleShot(true);
  wait.setTimerType(Qt::PreciseTimer);
  connect(this, &Lobby::connection_changed, &wait, [this](bool up) {
    if (!up) _end_ticket_wait();
  });
  _ticket_wait = &wait;
  // Real milliseconds: the match's start waits at most this long.
  wait.start(TICKET_TIMEOUT_MS);
  send({{"t", "match_start"}, {"mode", mode.toStdString()}, {"difficulty", mode == "pvp" ? 0 : difficulty}});
  co_await wait;
  if (!self) co_return json::object();
  _ticket_wait = nullptr;
  ticket_awaited = false;
  // Empty when refused, lost before the answer or too late (a late one
  // stays in `ticket`). A ticket that came just before the link went is
  // still the server's: the match is played on it and reported later.
  co_return ticket;
}

void Lobby::_end_ticket_wait() {
  if (_ticket_wait) _ticket_wait->start(0);
}

// ---- reports ---------------------------------------------------------------------

void Lobby::report_ai_result(bool won, const json& details) {
  Settings* s = Services::settings();
  (won ? s->local_ai_wins : s->local_ai_losses) += 1;
  s->save_settings();
  if (JsonRead::text(details, "ticket").empty()) return;
  json msg = {{"t", "report_ai"}, {"won", won},
              {"game_version", Services::updater()->current_version().toStdString()}};
  for (const auto& [k, v] : details.items())
    if (!msg.contains(k)) msg[k] = v;
  // Kept until the server answers, for the server that gave the ticket.
  result_queue.push_back({s->server_key(), msg});
  _save_results();
  if (!online) return;
  send(msg);
  _report_sent();
}

void Lobby::report_pvp_result(const QString& winner, const json& details) {
  if (!online) return;  // a relayed result is lost while offline
  json msg = {{"t", "report_pvp"}, {"winner", winner.toStdString()},
              {"game_version", Services::updater()->current_version().toStdString()}};
  if (details.is_object())
    for (const auto& [k, v] : details.items())
      if (!msg.contains(k)) msg[k] = v;
  send(msg);
  _report_sent();
}

void Lobby::_send_queued_results() {
  // After the welcome: every unanswered report of this server, in order.
  // One the server already settled is answered "match_rejected" and never
  // paid twice, so a report whose answer was lost is safe to send again.
  const QString here = Services::settings()->server_key();
  for (const QueuedResult& q : result_queue)
    if (q.server == here) {
      send(q.message);
      _report_sent();
    }
}

// ---- answers awaited -------------------------------------------------------------

// The server answers each report once, in the order sent, with "reward"
// or "match_rejected"; after a reward it sends the player's profile, which
// is what the settings' cache keeps (gold, unlocks). A run that quits once
// nothing is awaited loses neither. The answers are counted, not matched
// by ticket: a relayed match's report carries none.
void Lobby::_watch_answers() {
  connect(this, &Lobby::connection_changed, this, [this](bool up) {
    if (up) return;
    // A lost link answers nothing more; the queue file keeps the reports.
    const bool was_pending = answers_pending();
    _answers_awaited = 0;
    _profile_awaited = false;
    _check_settled(was_pending);
  });
  connect(this, &Lobby::profile_changed, this, [this] {
    const bool was_pending = answers_pending();
    _profile_awaited = false;
    _check_settled(was_pending);
  });
}

void Lobby::_report_sent() { ++_answers_awaited; }

void Lobby::_answer_came(bool reward) {
  const bool was_pending = answers_pending();
  if (_answers_awaited == 0) return;  // not the answer to a report of this link
  --_answers_awaited;
  if (reward) _profile_awaited = true;
  _check_settled(was_pending);
}

void Lobby::_check_settled(bool was_pending) {
  if (was_pending && !answers_pending()) emit answers_settled();
}

QString Lobby::results_path() const {
  Settings* s = Services::settings();
  if (s->verifier_mode() || s->SAVE_PATH.isEmpty()) return {};
  return QFileInfo(s->SAVE_PATH).dir().filePath(RESULTS_FILE);
}

void Lobby::_load_results() {
  result_queue.clear();
  for (const json& e : ResultQueueFile::load(results_path()))
    result_queue.push_back({QString::fromStdString(JsonRead::text(e, "server")), JsonRead::member(e, "message")});
}

void Lobby::_save_results() {
  json entries = json::array();
  for (const QueuedResult& q : result_queue)
    entries.push_back({{"server", q.server.toStdString()}, {"message", q.message}});
  if (!ResultQueueFile::save(results_path(), entries)) {
    std::printf("[Lobby] résultats en attente non enregistrés : %s\n", results_path().toUtf8().constData());
    std::fflush(stdout);
  }
}

void Lobby::_drop_result(const std::string& ticket_id) {
  if (ticket_id.empty()) return;
  const QString here = Services::settings()->server_key();
  const size_t before = result_queue.size();
  std::erase_if(result_queue, [&](const QueuedResult& q) {
    return q.server == here && JsonRead::text(q.message, "ticket") == ticket_id;
  });
  if (result_queue.size() != before) _save_results();
}

// ---- the pass and the shop -------------------------------------------------------

void Lobby::claim_pass(const json& level, QPointF from, QPointF to) {
  _claim_from = from;
  _claim_to = to;
  json l = JsonRead::as_text(level) == "all" ? json("all") : json(JsonRead::number(level).value_or(0));
  send({{"t", "claim_pass"}, {"level", l}});
}

void Lobby::buy(const QString& kind, const json& id) {
  if (!online) return toast(loc_text("Connectez-vous au serveur pour acheter."), UITheme::RED);
  send({{"t", "shop_buy"}, {"kind", kind.toStdString()}, {"id", item_id(id)}});
}

void Lobby::equip(const QString& kind, const json& id) {
  if (!online) return toast(loc_text("Connectez-vous au serveur pour changer votre personnalisation."), UITheme::RED);
  send({{"t", "equip"}, {"kind", kind.toStdString()}, {"id", item_id(id)}});
}

bool Lobby::is_unlocked(const QString& kind, const json& id) const {
  const std::string wanted = id_as_text(id);
  const json& unlocked = JsonRead::member(Services::settings()->cosmetics_cache, "unlocked");
  if (const json* owned = unlocked.is_object() ? JsonRead::array(unlocked, kind.toUtf8().constData()) : nullptr)
    for (const json& v : *owned)
      if (id_as_text(v) == wanted) return true;
  // An item without a rule (or outside the catalogue) belongs to everybody.
  const json item = Cosmetics::item(kind.toStdString(), id);
  const json& rule = JsonRead::member(item, "rule");
  return !rule.is_object() || rule.empty();
}

// ---- server answers --------------------------------------------------------------

bool Lobby::_on_result_message(const std::string& t, const json& msg) {
  MessageReader r(msg);
  Settings* s = Services::settings();
  const int current_gold = gold();
  auto set_gold = [this](int g) {
    if (!profile.is_object()) profile = json::object();
    profile["gold"] = g;
  };
  if (t == "match_ticket") {
    ticket = {{"id", id_text(r.any("id"))}, {"seed", r.int64("seed", 0)}, {"first", r.integer("first", 0, 0, 1)}};
    if (ticket_awaited) _end_ticket_wait();
    emit ticket_answered(ticket);
  } else if (t == "match_ticket_refused") {
    ticket = json::object();
    if (ticket_awaited) _end_ticket_wait();
    emit ticket_answered(ticket);
  } else if (t == "match_rejected") {
    // The server's text is a French key: shown in the player's language.
    const std::string text = Loc::t(r.text("msg", Loc::t("Partie non validée par le serveur.")));
    _drop_result(id_text(r.any("ticket")));
    toast(QString::fromStdString(text), UITheme::RED, 6.0);
    if (s->autoplay) {
      std::printf("[Lobby] PARTIE REFUSÉE : %s\n", text.c_str());
      std::fflush(stdout);
    }
    _answer_came(false);
  } else if (t == "reward") {
    _drop_result(id_text(r.any("ticket")));
    set_gold(r.integer("gold", current_gold));
    emit gold_changed();
    emit reward_received(msg);
    const int pass_po = r.integer("pass_po", 0);
    const bool level_up = r.boolean("level_up", false);
    if (pass_po > 0 || level_up) {
      const std::string extra = pass_po > 0 ? Loc::tf(" +%d PO", {pass_po}) : std::string();
      toast(QString::fromStdString(Loc::tf("Passe de combat : niveau %d atteint !%s", {r.integer("level", 0), extra})),
            UITheme::GOLD, 6.0);
    }
    if (level_up && r.integer("claimable", 0) > 0)
      toast(loc_text("Récompense à récupérer dans le passe de combat !"), UITheme::GOLD, 6.0);
    // After every listener of reward_received (the battle screen prints it).
    _answer_came(true);
  } else if (t == "pass_claimed") {
    set_gold(r.integer("gold", current_gold));
    emit gold_changed();
    const int po = r.integer("po", 0);
    if (po > 0 && fx) fx->coins(po, _claim_from, _claim_to);
    emit pass_claimed(msg);
  } else if (t == "bought") {
    // Without "gold" the balance stays: a missing field must not read as
    // a spent purse.
    set_gold(r.integer("gold", current_gold));
    emit gold_changed();
    Services::audio()->play_sfx("end_turn");
    const json* id = r.any("id");
    const std::string name = Cosmetics::item_name(r.text("kind"), id ? *id : json());
    toast(QString::fromStdString(Loc::tf("Achat effectué : « %s »", {name})), UITheme::GOLD);
  } else if (t == "unlocked") {
    json items = json::array();
    if (const json* list = r.array("items"))
      for (const json& item : *list)
        if (item.is_object() && !JsonRead::text(item, "kind").empty()) items.push_back(item);
    if (items.empty()) return true;
    if (fx) fx->reveal(items);
    emit cosmetics_unlocked(items);
  } else {
    return false;
  }
  return true;
}

}  // namespace quorne
