#include "screens/battle/battle_controller.h"

#include <algorithm>
#include <cstdio>

#include <QElapsedTimer>
#include <QPointer>
#include <QRandomGenerator>

#include "core/card_db.h"
#include "core/json_number.h"
#include "core/loc.h"
#include "core/match_check.h"
#include "screens/battle/battle_view.h"
#include "services/audio.h"
#include "services/lobby.h"
#include "services/net.h"
#include "services/scaled_wait.h"
#include "services/services.h"
#include "services/settings.h"
#include "services/spawn.h"
#include "services/time_scale.h"
#include "services/updater.h"
#include "ui/markup.h"

namespace quorne {

using nlohmann::json;

namespace {

QString qstr(const std::string& s) { return QString::fromStdString(s); }

std::string utf8(const QString& s) { return s.toStdString(); }

void log_out(const char* line) {
  std::printf("[Battle] %s\n", line);
  std::fflush(stdout);
}

}  // namespace

std::optional<BattleController::Ticket> BattleController::read_ticket(const json& ticket) {
  if (!ticket.is_object()) return std::nullopt;
  auto first = ticket.find("first");
  auto seed = ticket.find("seed");
  if (first == ticket.end() || seed == ticket.end()) return std::nullopt;
  std::optional<int64_t> f = JsonNumber::exact_int64(*first);
  std::optional<int64_t> s = JsonNumber::exact_int64(*seed);
  if (!f || (*f != 0 && *f != 1) || !s || *s < 0) return std::nullopt;
  Ticket t;
  t.first = int(*f);
  t.seed = *s;
  auto id = ticket.find("id");
  if (id != ticket.end() && id->is_string()) t.id = QString::fromStdString(id->get<std::string>());
  else if (id != ticket.end() && id->is_number()) t.id = QString::fromStdString(id->dump());
  return t;
}

BattleController::BattleController(const BattleConfig& config, BattleView* view, QObject* parent)
    : QObject(parent), _view(view), _config(config) {
  Net* net = Services::net();
  Settings* settings = Services::settings();
  _mode = net->mode;
  if (_mode != "ai" && _mode != "host" && _mode != "client" && _mode != "replay") _mode = "ai";
  _me = net->local_index() == 1 ? 1 : 0;
  _opp = 1 - _me;
  // The level is read once: the computer, the ticket, the bonus, the report
  // and the replay data all use this one value, whatever the options say
  // later in the match.
  _level = std::clamp(config.level >= 0 ? config.level : settings->ai_difficulty, 0, 4);
  _autoplay = config.autoplay >= 0 ? config.autoplay == 1 : settings->autoplay;
  if (_mode == "ai") _ai = std::make_unique<AIPlayer>(_opp, _level);
  _live = _mode == "replay" && net->replay.is_object() && net->replay.value("live", false) == true;
}

BattleController::~BattleController() = default;

int64_t BattleController::_now_msec() {
  static QElapsedTimer clock;
  if (!clock.isValid()) clock.start();
  // Never 0 once started: 0 means "not started".
  return clock.elapsed() + 1;
}

void BattleController::open() {
  Lobby* lobby = Services::lobby();
  Net* net = Services::net();
  if (_mode != "replay") lobby->set_status("in_game");
  if (net->is_online()) {
    connect(net, &Net::action_received, this, &BattleController::_on_action_received);
    connect(net, &Net::action_rejected, this, &BattleController::_on_action_rejected);
    connect(net, &Net::opponent_left, this, &BattleController::_on_opponent_left);
    // They wait in the queue: the runner cannot start before the opening.
    for (auto& [seat, action] : net->take_pending()) _queue.emplace_back(seat, action);
  }
  spawn(_open(), this, "Battle", [this] { _opening_stopped(); });
}

QCoro::Task<> BattleController::_open() {
  QPointer<BattleController> self(this);
  co_await ScaledWait::unpaused_seconds(TimeScale::FRAME_MS / 1000.0);
  if (!self) co_return;
  co_await _start_match();
}

QCoro::Task<> BattleController::_start_match() {
  QPointer<BattleController> self(this);
  Net* net = Services::net();
  Lobby* lobby = Services::lobby();
  Settings* settings = Services::settings();
  // Provisional: the process's unseeded generator, never a match's.
  int first = int(QRandomGenerator::global()->bounded(2));
  int64_t seed = int64_t(QRandomGenerator::global()->bounded(quint64(MAX_LOCAL_SEED + 1)));
  if (_config.seed >= 0) seed = _config.seed;
  if (_config.first == 0 || _config.first == 1) first = _config.first;
  const QString chat_key = settings->key_label("open_chat");
  if (_mode == "ai" && lobby->online) {
    json answer = co_await lobby->request_ticket("ai", _level);
    if (!self) co_return;
    if (std::optional<Ticket> t = read_ticket(answer)) {
      first = t->first;
      seed = t->seed;
      _ticket = t->id;
    }
  }
  if (_mode == "host" || _mode == "client") {
    first = net->match_first == 1 ? 1 : 0;
    seed = std::max(0, net->match_seed);
    _view->system_chat(qstr(Loc::tf("Partie en ligne contre %s. Appuyez sur [%s] pour écrire.",
                           {utf8(display_name(_opp)), utf8(chat_key)})));
  } else if (_mode == "replay") {
    const json& r = net->replay;
    first = r.is_object() ? int(JsonNumber::to_int(r.value("first", json(0))).value_or(0)) : 0;
    first = first == 1 ? 1 : 0;
    seed = r.is_object() ? std::max<int64_t>(0, JsonNumber::to_int64(r.value("seed", json(0))).value_or(0))
                         : 0;
    _view->system_chat(qstr(Loc::tf("Replay : %s contre %s.", {utf8(display_name(0)), utf8(display_name(1))})));
    std::string game = r.is_object() && r.value("game", json("")).is_string()
                           ? r.value("game", json("")).get<std::string>()
                           : "";
    if (!game.empty() && game != utf8(Services::updater()->current_version()))
      _view->system_chat(qstr(Loc::tf("Partie jouée en version %s : si des cartes ont changé depuis, le "
                             "replay peut différer légèrement.",
                             {game})));
  } else {
    _view->system_chat(qstr(Loc::tf("Duel contre %s. Appuyez sur [%s] pour écrire.",
                           {utf8(display_name(_opp)), utf8(chat_key)})));
    _view->opponent_chat(qstr(Loc::t("Ton deck sent déjà la défaite. Joue, que je m'amuse un peu.")));
  }
  _first = first;
  _seed = seed;
  if (_mode == "ai" && _level == 4) {
    _bonus = AIPlayer::inferno_bonus(_opp);
    _view->system_chat(qstr(Loc::tf("Inferno : %s a des PV infinis. Infligez-lui un maximum de dégâts avant "
                           "de tomber !",
                           {utf8(display_name(_opp))})));
    _view->system_chat(qstr(Loc::t("Ses dégâts de fatigue (deck vide) comptent dans votre score, mais chacun "
                            "de ses soins le fait baisser.")));
  } else if (_mode == "ai" && _level == 3) {
    _bonus = AIPlayer::challenger_bonus(_opp);
    _view->system_chat(qstr(Loc::tf("Challenger : %s commence avec %d PV et %d carte de plus.",
                           {utf8(display_name(_opp)), HERO_HEALTH + _bonus.health, _bonus.cards})));
  } else if (_mode == "replay") {
    _bonus = bonus_from_json(net->replay.is_object() ? net->replay.value("bonus", json::object())
                                                     : json::object());
  }
  // The verifier reseeds the computer the same way.
  if (_ai) _ai->seed(MatchCheck::ai_seed(_seed));
  gs.setup(_first, _seed, _bonus);
  _view->match_set_up();
  _start_msec = _now_msec();
  if ((_mode == "ai" || _mode == "host") && lobby->online) {
    _broadcast = true;
    lobby->live_start(replay_data(false));
  }
  _view->log_line(qstr(Loc::t("[color=#f2c14e]Le duel commence ![/color]")));

  co_await _view->coin_toss(_first);
  if (!self) co_return;
  _view->place_first_token(_first);
  _view->log_line(
      qstr(Loc::tf("La pièce désigne [b]%s[/b] pour commencer.", {utf8(Markup::escape(display_name(_first)))})));
  QString banner = _first == _me && _mode != "replay"
                       ? qstr(Loc::t("Vous commencez !"))
                       : qstr(Loc::tf("%s commence !", {utf8(display_name(_first))}));
  co_await _view->banner(banner, START_BANNER);
  if (!self) co_return;
  co_await _present(gs.pop_events(), true);
  if (!self) co_return;
  _opening_over();
}

void BattleController::_opening_over() {
  _started = true;
  _busy = _over_shown;
  emit match_started();
  _kick_queue();
  _maybe_start_ai();
  refresh_controls();
  _try_opponent_left();
  // The replay runner starts here once replays are played.
}

void BattleController::_opening_stopped() {
  // A match that was set up goes on from where the opening stopped; one that
  // was not has nothing to play, and its screen's buttons still lead away.
  if (!_started && gs.is_set_up()) _opening_over();
}

void BattleController::submit(const json& action) {
  if (_mode == "client") {
    _awaiting_server = true;
    refresh_controls();
    Services::net()->send_request(action);
    return;
  }
  _enqueue(_me, action);
}

void BattleController::concede() {
  _view->cancel_targeting();
  submit(json{{"type", "concede"}});
}

void BattleController::_enqueue(int seat, const json& action) {
  _queue.emplace_back(seat, action);
  _kick_queue();
}

void BattleController::_kick_queue() {
  if (_started && !_queue_running && !_queue.empty())
    spawn(_run_queue(), this, "Battle", [this] {
      _queue_stopped();
      _kick_queue();  // the actions behind the one that failed still play
    });
}

QCoro::Task<> BattleController::_run_queue() {
  QPointer<BattleController> self(this);
  _queue_running = true;
  _busy = true;
  _view->cancel_targeting();
  refresh_controls();
  while (!_queue.empty()) {
    auto [seat, action] = std::move(_queue.front());
    _queue.pop_front();
    _last_ok = _apply(seat, action);
    if (_last_ok && _mode != "replay") {
      json encoded = MatchCheck::encode(seat, action);
      _record.push_back(encoded);
      if (_broadcast) Services::lobby()->live_act(encoded);
    }
    if (!_last_ok && _mode == "replay" && _autoplay) {
      std::printf("[replay] action refusée : joueur %d %s (tour %d)\n", seat, action.dump().c_str(),
                  gs.turn_number);
      std::fflush(stdout);
    }
    if (_mode == "host") {
      if (_last_ok) Services::net()->broadcast_action(seat, action);
      else if (seat != _me) Services::net()->reject_request();
    }
    if (seat == _me) _awaiting_server = false;
    if (_last_ok) {
      co_await _present(gs.pop_events(), false);
      if (!self) co_return;
    }
  }
  if (!self) co_return;
  _queue_stopped();
}

void BattleController::_queue_stopped() {
  QPointer<BattleController> self(this);
  _queue_running = false;
  _busy = _over_shown;
  refresh_controls();
  emit queue_idle();
  if (!self) return;
  _maybe_start_ai();
  _try_opponent_left();
}

bool BattleController::_apply(int seat, const json& action) {
  bool ok = MatchCheck::apply_action(gs, seat, action);
  if (ok && action.is_object() && action.value("type", json("")) == "concede") _end_reason = "concede";
  return ok;
}

QCoro::Task<> BattleController::_present(std::vector<Event> events, bool quick) {
  for (const Event& e : events) {
    if (e.kind == EventKind::Play && (e.player == 0 || e.player == 1))
      _card_plays[e.player][std::string(e.card_id())] += 1;
    if (e.kind == EventKind::GameOver) break;
  }
  co_await _view->present(std::move(events), quick);
}

void BattleController::_maybe_start_ai() {
  if (_mode == "ai" && _ai && _started && gs.current == _opp && !gs.is_over() && !_ai_running)
    spawn(_run_ai_turn(), this, "Battle", [this] { _ai_turn_stopped(); });
}

QCoro::Task<> BattleController::_run_ai_turn() {
  QPointer<BattleController> self(this);
  _ai_running = true;
  co_await ScaledWait::seconds(AI_FIRST_WAIT);
  if (!self) co_return;
  int taken = 0;
  while (gs.current == _opp && !gs.is_over()) {
    // Past the warning the turn goes on exactly as the verifier replays it:
    // stopping here without ending the turn would leave the match hanging.
    if (++taken == AI_TURN_WARNING + 1) log_out("attention : l'IA dépasse 40 actions dans ce tour");
    Action a = _ai->next_action(gs);
    if (a.type == ActionType::End) a = Action::end_turn();
    json action = json::parse(to_json(a).dump());
    _enqueue(_opp, action);
    if (_queue_running) {
      co_await ScaledWait::signal(this, &BattleController::queue_idle);
      if (!self) co_return;
    }
    if (a.type == ActionType::EndTurn) break;
    if (!_last_ok) {
      if (!gs.is_over()) {
        _enqueue(_opp, json{{"type", "end_turn"}});
        if (_queue_running) {
          co_await ScaledWait::signal(this, &BattleController::queue_idle);
          if (!self) co_return;
        }
      }
      break;
    }
    co_await ScaledWait::seconds(AI_STEP_WAIT);
    if (!self) co_return;
  }
  _ai_running = false;
}

void BattleController::_ai_turn_stopped() {
  // The computer's turn ends where it stopped, so the match goes on.
  _ai_running = false;
  if (gs.current == _opp && !gs.is_over()) _enqueue(_opp, json{{"type", "end_turn"}});
}

bool BattleController::_gate_open() const {
  return _mode != "replay" && _started && !_busy && !_awaiting_server && gs.is_set_up();
}

bool BattleController::can_act() const {
  return _gate_open() && gs.current == _me && !gs.is_over() && gs.pending_choice.empty();
}

bool BattleController::can_choose() const {
  return _gate_open() && !gs.is_over() && gs.pending_choice.is_draw_choice() &&
         gs.pending_choice.player == _me;
}

bool BattleController::can_decide_hand() const { return _gate_open() && gs.can_mulligan(_me); }

void BattleController::refresh_controls() {
  _view->refresh();
  _schedule_autoplay();
}

void BattleController::mark_game_over() {
  _over_shown = true;
  _busy = true;
}

void BattleController::_schedule_autoplay() {
  if (!_autoplay || _autoplay_pending) return;
  if (!can_act() && !can_choose() && !can_decide_hand()) return;
  _autoplay_pending = true;
  spawn(_autoplay_step(), this, "Battle", [this] { _autoplay_pending = false; });
}

QCoro::Task<> BattleController::_autoplay_step() {
  QPointer<BattleController> self(this);
  co_await ScaledWait::seconds(AUTOPLAY_WAIT);
  if (!self) co_return;
  _autoplay_pending = false;
  if (!can_act() && !can_choose() && !can_decide_hand()) co_return;
  // A plain level-1 player: it draws nothing, so no seed is needed.
  if (!_autoplayer) _autoplayer = std::make_unique<AIPlayer>(_me, 1, int64_t(0));
  Action a = autoplay_action(gs, _me, _autoplayer->next_action(gs), _autoplay_count);
  submit(json::parse(to_json(a).dump()));
}

Action BattleController::autoplay_action(const GameState& gs, int me, Action a, AutoplayCount& count) {
  const Player& mine = gs.me(me);
  if (count.discard_turn != gs.turn_number && a.type != ActionType::Choose && a.type != ActionType::Keep &&
      mine.hand.size() >= 4) {
    count.discard_turn = gs.turn_number;
    int best = -1, best_cost = -1;
    for (const HandCard& hc : mine.hand) {
      int cost = CardDB::card(hc.card).cost;
      if (cost > best_cost) best = hc.uid, best_cost = cost;
    }
    a = Action::discard(best);
  }
  ++count.steps;
  if (a.type == ActionType::End || count.steps >= AUTOPLAY_MAX_STEPS) {
    a = Action::end_turn();
    count.steps = 0;
  }
  return a;
}

void BattleController::_on_action_received(int seat, const json& action) {
  _enqueue(seat == 1 ? 1 : 0, action);
}

void BattleController::_on_action_rejected() {
  _awaiting_server = false;
  _view->action_refused();
  refresh_controls();
}

void BattleController::_on_opponent_left() {
  _view->system_chat(qstr(Loc::tf("%s a quitté la partie.", {utf8(display_name(_opp))})));
  if (gs.is_over()) {
    _view->rematch_withdrawn();
    return;
  }
  _leave_pending = true;
  _try_opponent_left();
}

void BattleController::_try_opponent_left() {
  // Never in the middle of a presentation, never before the opening is
  // over: the concession's events would interleave with another action's.
  if (!_leave_pending || !_started || _queue_running || _presenting_leave) return;
  _leave_pending = false;
  if (gs.is_over()) return;
  spawn(_apply_opponent_left(), this, "Battle", [this] {
    _presenting_leave = false;
    _busy = _over_shown;
    refresh_controls();
  });
}

QCoro::Task<> BattleController::_apply_opponent_left() {
  QPointer<BattleController> self(this);
  _presenting_leave = true;
  _busy = true;
  _end_reason = "disconnect";
  // Straight to the state, not through the queue: not part of the record.
  gs.concede(_opp);
  _view->log_line(qstr(Loc::tf("[color=#ff9a7a]%s s'est déconnecté : victoire par forfait.[/color]",
                      {utf8(Markup::escape(display_name(_opp)))})));
  co_await _present(gs.pop_events(), false);
  if (!self) co_return;
  _presenting_leave = false;
  _busy = _over_shown;
  refresh_controls();
}

QString BattleController::display_name(int seat) const {
  seat = seat == 1 ? 1 : 0;
  Net* net = Services::net();
  const QString hero = QString::fromUtf8(HEROES[seat].name.data(), int(HEROES[seat].name.size()));
  if (_mode == "replay") {
    const json& r = net->replay;
    auto names = r.is_object() ? r.find("names") : r.end();
    if (r.is_object() && names != r.end() && names->is_array() && int(names->size()) > seat &&
        (*names)[seat].is_string()) {
      std::string n = (*names)[seat].get<std::string>();
      if (n.rfind("IA ", 0) == 0) return qstr(Loc::t("IA ")) + QString::fromStdString(Loc::t(n.substr(3)));
      return QString::fromStdString(n);
    }
    return hero;
  }
  if (_mode == "host" || _mode == "client") return seat == _me ? net->local_name : net->remote_name;
  const QString& name = Services::settings()->player_name;
  if (seat == _me && !name.trimmed().isEmpty()) return name;
  return hero;
}

json BattleController::look(int seat) const {
  if (_mode == "replay") return json::object();
  if (seat == _me && !Services::settings()->player_name.trimmed().isEmpty())
    return Services::lobby()->my_look();
  if (seat == _opp && (_mode == "host" || _mode == "client") && Services::net()->remote_look.is_object())
    return Services::net()->remote_look;
  return json::object();
}

int BattleController::portrait(int seat) const {
  Net* net = Services::net();
  if (_mode == "replay") {
    const json& r = net->replay;
    auto av = r.is_object() ? r.find("avatars") : r.end();
    if (r.is_object() && av != r.end() && av->is_array() && int(av->size()) > seat)
      return std::max(0, JsonNumber::to_int((*av)[seat]).value_or(0));
    return 0;
  }
  if (_mode == "host" || _mode == "client") return seat == _me ? net->local_avatar : net->remote_avatar;
  if (seat == _me && !Services::settings()->player_name.trimmed().isEmpty())
    return Services::settings()->avatar;
  return 0;
}

json BattleController::replay_data(bool with_actions) const {
  json names = json::array();
  json avatars = json::array();
  for (int seat = 0; seat < 2; ++seat) {
    if (_mode == "ai" && seat == _opp) {
      names.push_back(std::string("IA ") + AI_NAMES[_level]);
      avatars.push_back(0);
    } else {
      names.push_back(utf8(display_name(seat)));
      avatars.push_back(portrait(seat));
    }
  }
  json r = {{"seed", _seed},      {"first", _first},
            {"me", _me},          {"difficulty", _level},
            {"game", utf8(Services::updater()->current_version())},
            {"names", names},     {"avatars", avatars},
            {"bonus", json::parse(to_json(_bonus).dump())}};
  if (with_actions) r["actions"] = _record;
  return r;
}

json BattleController::result_details() const {
  json cards = json::array();
  for (const auto& seat : _card_plays) {
    json m = json::object();
    for (const auto& [id, n] : seat) m[id] = n;
    cards.push_back(m);
  }
  int64_t duration = _start_msec > 0 ? (_now_msec() - _start_msec) / 1000 : 0;
  json d = {{"turns", gs.turn_number}, {"reason", utf8(_end_reason)}, {"duration", duration},
            {"cards", cards},          {"first", _first},             {"me", _me},
            {"replay", replay_data(true)}};
  if (_mode == "ai") {
    d["difficulty"] = _level;
    d["ticket"] = utf8(_ticket);
    d["score"] = gs.inferno >= 0 ? gs.inferno_damage : 0;
  }
  return d;
}

}  // namespace quorne
