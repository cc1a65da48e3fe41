/*
 * Runs one match from opening to result. The opening coroutine settles first seat, seed and bonus,
 * sets up the game state gs and plays the intro; after that, actions handed to enqueue() are
 * applied one at a time by a single queue coroutine, which records them, signals them and waits
 * for the view to show their events. Flags such as _started, _busy and _awaiting_server decide
 * when the local player may act. A match closes through finish(), which reports it once, or
 * interrupt(), which reports nothing. Coroutines check a QPointer after each wait, as the
 * controller may be gone.
 */
#include "screens/battle/battle_controller.h"

#include <algorithm>
#include <cstdio>

#include <QElapsedTimer>
#include <QPointer>
#include <QRandomGenerator>

#include "core/card_db.h"
#include "core/json_read.h"
#include "core/json_number.h"
#include "core/loc.h"
#include "core/match_check.h"
#include "screens/battle/battle_view.h"
#include "screens/battle/computer_seat.h"
#include "screens/battle/local_seat.h"
#include "screens/battle/peer_seat.h"
#include "screens/battle/replay_feed.h"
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

}  // namespace

// Rejects the whole ticket unless first is 0 or 1 and seed is an integer of 0 or more; the id may
// be absent. For example {"first":1,"seed":42,"id":7} is accepted with the id "7", while a first
// of 2 gives nullopt and the caller keeps its own draw.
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
  // The server's id as it wrote it: a text, or a number in its JSON form.
  const json& id = JsonRead::member(ticket, "id");
  if (id.is_string()) t.id = QString::fromStdString(JsonRead::as_text(id));
  else if (id.is_number()) t.id = QString::fromStdString(id.dump());
  return t;
}

// The mode decides which seats exist, and the other pointers stay null, so later code tests the
// pointer rather than the mode. The unique_ptrs own the seats; _seat_list only borrows them, for
// calls that go to several.
BattleController::BattleController(const BattleConfig& config, BattleView* view, QObject* parent)
    : QObject(parent), _view(view), _config(config), _snap(BattleSnapshot::read(config)) {
  switch (_snap.mode) {
    case BattleMode::Ai:
      _local = std::make_unique<LocalSeat>(_snap.me, _snap.autoplay, this);
      _computer = std::make_unique<ComputerSeat>(_snap.opp, _snap.level, this);
      break;
    case BattleMode::Host:
    case BattleMode::Guest:
      _local = std::make_unique<LocalSeat>(_snap.me, _snap.autoplay, this);
      _peer = std::make_unique<PeerSeat>(_snap.mode == BattleMode::Host, _snap.opp, this);
      break;
    case BattleMode::Replay:
      _replay = std::make_unique<ReplayFeed>(JsonRead::array_or_empty(_snap.replay, "actions"), _snap.autoplay,
                                             _snap.live, JsonRead::boolean(_snap.replay, "ended", false), this);
      break;
  }
  for (BattleSeat* s : std::initializer_list<BattleSeat*>{_local.get(), _computer.get(), _peer.get(), _replay.get()})
    if (s) _seat_list.push_back(s);
}

BattleController::~BattleController() {
  // The seats go first: their coroutines then see them gone and stop.
  _seat_list.clear();
  _replay.reset();
  _peer.reset();
  _computer.reset();
  _local.reset();
}

// One clock for the process, started by the first call. It is monotonic, so a change of the system
// time does not alter a match's duration.
int64_t BattleController::_now_msec() {
  static QElapsedTimer clock;
  if (!clock.isValid()) clock.start();
  // Never 0 once started: 0 means "not started".
  return clock.elapsed() + 1;
}

void BattleController::open() {
  if (!is_replay()) Services::lobby()->set_status("in_game");
  // The seats open before the opening coroutine starts. Whatever reaches the queue before the
  // opening is over waits there for _started.
  for (BattleSeat* s : _seat_list) s->open();
  spawn(_open(), this, "Battle", [this] { _opening_stopped(); });
}

QCoro::Task<> BattleController::_open() {
  QPointer<BattleController> self(this);
  co_await ScaledWait::unpaused_seconds(TimeScale::FRAME_MS / 1000.0);
  if (!self) co_return;
  co_await _start_match();
}

// Later sources override earlier ones: the local draw, then the config, then a valid ticket
// (online against the computer). With a config seed of 42 and a ticket seed of 7 the match uses 7.
// Networked matches and replays replace both values with those of the snapshot or the record.
QCoro::Task<> BattleController::_start_match() {
  QPointer<BattleController> self(this);
  Lobby* lobby = Services::lobby();
  // Provisional: the process's unseeded generator, never a match's.
  int first = int(QRandomGenerator::global()->bounded(2));
  // bounded() excludes its upper limit, so the + 1 lets MAX_LOCAL_SEED itself be drawn.
  int64_t seed = int64_t(QRandomGenerator::global()->bounded(quint64(MAX_LOCAL_SEED + 1)));
  if (_config.seed >= 0) seed = _config.seed;
  if (_config.first == 0 || _config.first == 1) first = _config.first;
  if (mode() == BattleMode::Ai && lobby->online) {
    json answer = co_await lobby->request_ticket("ai", level());
    if (!self) co_return;
    if (std::optional<Ticket> t = read_ticket(answer)) {
      first = t->first;
      seed = t->seed;
      _ticket = t->id;
    }
  }
  if (_snap.networked()) {
    // Any first other than 1 becomes 0 and a negative seed becomes 0, so setup gets values in
    // range even from odd input.
    first = _snap.match_first == 1 ? 1 : 0;
    seed = std::max<int64_t>(0, _snap.match_seed);
  } else if (is_replay()) {
    first = JsonRead::integer(_snap.replay, "first", 0) == 1 ? 1 : 0;
    seed = std::max<int64_t>(0, JsonRead::int64(_snap.replay, "seed", 0));
  }
  _opening_chat();
  _first = first;
  _seed = seed;
  // Has to come before gs.setup(), which takes _bonus, and before the broadcast, whose header
  // contains it.
  _level_bonus();
  // The verifier reseeds the computer the same way.
  if (_computer) _computer->seed(MatchCheck::ai_seed(_seed));
  gs.setup(_first, _seed, _bonus);
  _view->match_set_up();
  _start_msec = _now_msec();
  // Sent once seed, first seat and bonus are final, and before the queue may run, so that no
  // applied action is missed by the live feed.
  _start_broadcast();
  _view->log_line(qstr(Loc::t("[color=#f2c14e]Le duel commence ![/color]")));

  co_await _view->coin_toss(_first);
  if (!self) co_return;
  _view->place_first_token(_first);
  _view->log_line(
      qstr(Loc::tf("La pièce désigne [b]%s[/b] pour commencer.", {utf8(Markup::escape(display_name(_first)))})));
  QString banner = _first == me() && !is_replay() ? qstr(Loc::t("Vous commencez !"))
                                                  : qstr(Loc::tf("%s commence !", {utf8(display_name(_first))}));
  co_await _view->banner(banner, START_BANNER);
  if (!self) co_return;
  // The events of gs.setup() have waited in gs until now, so the opening hands appear after the
  // toss and the banner.
  co_await _present(gs.pop_events(), true);
  if (!self) co_return;
  _opening_over();
}

void BattleController::_opening_chat() {
  const QString chat_key = Services::settings()->key_label("open_chat");
  switch (mode()) {
    case BattleMode::Host:
    case BattleMode::Guest:
      _view->system_chat(qstr(Loc::tf("Partie en ligne contre %s. Appuyez sur [%s] pour écrire.",
                                      {utf8(display_name(opp())), utf8(chat_key)})));
      break;
    case BattleMode::Replay: {
      _view->system_chat(
          qstr(Loc::tf("Replay : %s contre %s.", {utf8(display_name(0)), utf8(display_name(1))})));
      // A version text is short; an outside one is cut before it is shown.
      const QString game = QString::fromStdString(JsonRead::text(_snap.replay, "game")).left(MAX_VERSION_CHARS);
      if (!game.isEmpty() && game != Services::updater()->current_version())
        _view->system_chat(qstr(Loc::tf("Partie jouée en version %s : si des cartes ont changé depuis, le "
                                        "replay peut différer légèrement.",
                                        {utf8(game)})));
      break;
    }
    case BattleMode::Ai:
      _view->system_chat(qstr(Loc::tf("Duel contre %s. Appuyez sur [%s] pour écrire.",
                                      {utf8(display_name(opp())), utf8(chat_key)})));
      _view->opponent_chat(qstr(Loc::t("Ton deck sent déjà la défaite. Joue, que je m'amuse un peu.")));
      break;
  }
}

// A replay takes the bonus from its record instead of working it out from the level, so that it
// starts from the recorded values. Matches between two players return early and keep the default
// bonus.
void BattleController::_level_bonus() {
  if (is_replay()) {
    _bonus = bonus_from_json(JsonRead::object_or_empty(_snap.replay, "bonus"));
    return;
  }
  if (mode() != BattleMode::Ai) return;
  _bonus = AIPlayer::level_bonus(level(), opp());
  if (level() == 4) {
    _view->system_chat(qstr(Loc::tf("Inferno : %s a des PV infinis. Infligez-lui un maximum de dégâts avant "
                                    "de tomber !",
                                    {utf8(display_name(opp()))})));
    _view->system_chat(qstr(Loc::t("Ses dégâts de fatigue (deck vide) comptent dans votre score, mais chacun "
                                   "de ses soins le fait baisser.")));
  } else if (level() == 3) {
    _view->system_chat(qstr(Loc::tf("Challenger : %s commence avec %d PV et %d carte de plus.",
                                    {utf8(display_name(opp())), HERO_HEALTH + _bonus.health, _bonus.cards})));
  }
}

void BattleController::_start_broadcast() {
  Lobby* lobby = Services::lobby();
  // Of the two sides of a networked match only the host broadcasts, so the match goes out once.
  if ((mode() != BattleMode::Ai && mode() != BattleMode::Host) || !lobby->online) return;
  _broadcast = true;
  lobby->live_start(replay_data(false));
  // Every action applied from now on goes out live, in the order applied.
  connect(this, &BattleController::action_applied, lobby,
          [lobby](int, const json&, const json& encoded) { lobby->live_act(encoded); });
}

// Opens the match for play. _started is set first because _kick_queue() and _try_opponent_left()
// both return without it; the calls then pick up actions and a departure that came in during the
// opening. _busy stays true if the end was already shown, for instance after an interruption.
void BattleController::_opening_over() {
  _started = true;
  _busy = _over_shown;
  emit match_started();
  _kick_queue();
  _wake_seats();
  refresh_controls();
  _try_opponent_left();
}

void BattleController::_opening_stopped() {
  // A match that was set up goes on from where the opening stopped; one that
  // was not has nothing to play, and its screen's buttons still lead away.
  if (!_started && gs.is_set_up()) _opening_over();
}

void BattleController::submit(const json& action) {
  // A replay has no local seat: nothing of the viewer's is played.
  if (_local) _local->submit(action);
}

// Targeting is dropped first, then the concession takes the same way as any other local action.
void BattleController::concede() {
  _view->cancel_targeting();
  submit(json{{"type", "concede"}});
}

// Closes the gate for local input until the queue handles an action of the local seat or
// host_refused() is called.
void BattleController::await_host() {
  _awaiting_server = true;
  refresh_controls();
}

void BattleController::host_refused() {
  _awaiting_server = false;
  _view->action_refused();
  refresh_controls();
}

void BattleController::enqueue(int seat, const json& action) {
  if (_interrupted) return;
  _queue.emplace_back(seat, action);
  _kick_queue();
}

// Starts the queue coroutine unless one is already running, so two actions are never presented at
// once by the queue. If it fails, the callback clears _queue_running, without which no later
// action would play. The failed action was already popped, so it is not tried again.
void BattleController::_kick_queue() {
  if (_started && !_queue_running && !_queue.empty())
    spawn(_run_queue(), this, "Battle", [this] {
      _queue_stopped();
      _kick_queue();  // the actions behind the one that failed still play
    });
}

// Each turn of the loop pops one action, applies it, signals the outcome and waits until its
// events are shown. The seat and action are moved into locals because the queue may grow or be
// cleared during the signals and the wait.
QCoro::Task<> BattleController::_run_queue() {
  QPointer<BattleController> self(this);
  _queue_running = true;
  _busy = true;
  _view->cancel_targeting();
  refresh_controls();
  while (!_queue.empty() && !_interrupted) {
    auto [seat, action] = std::move(_queue.front());
    _queue.pop_front();
    // Read before applying: a refusal once the game is over is expected and is no sign that guest
    // and host differ.
    const bool was_over = gs.is_over();
    _last_ok = _apply(seat, action);
    if (_last_ok) {
      const json encoded = MatchCheck::encode(seat, action);
      // Recorded before the signal, so a listener that asks for replay_data(true) finds this
      // action in it.
      if (!is_replay()) _record.push_back(encoded);
      emit action_applied(seat, action, encoded);
    } else {
      emit action_refused(seat, action);
      // The guest applies only what the host applied: a refusal here means
      // the two states parted.
      if (self && mode() == BattleMode::Guest && !was_over) _desync(seat, action);
    }
    // Handlers of the two signals may have deleted the controller, so this check is needed even
    // though nothing was awaited yet.
    if (!self) co_return;
    // The answer has arrived, be it applied or refused here; either way the local seat stops
    // waiting.
    if (seat == me()) _awaiting_server = false;
    if (_last_ok) {
      co_await _present(gs.pop_events(), false);
      if (!self) co_return;
    }
  }
  if (!self) co_return;
  _queue_stopped();
}

// Runs after a normal end of the queue as well as after a failure. The flags are reset before
// queue_idle goes out, so a handler may enqueue again at once; it may also delete the controller,
// hence the check after it. A pending departure is tried last.
void BattleController::_queue_stopped() {
  QPointer<BattleController> self(this);
  _queue_running = false;
  _busy = _over_shown;
  refresh_controls();
  emit queue_idle();
  if (!self) return;
  _wake_seats();
  _try_opponent_left();
}

void BattleController::_wake_seats() {
  // The local seat wakes with every refresh of the controls.
  for (BattleSeat* s : _seat_list)
    if (s != _local.get()) s->wake();
}

bool BattleController::ai_running() const { return _computer && _computer->running(); }

// The end reason changes only when the concession was accepted; a refused one leaves it alone.
bool BattleController::_apply(int seat, const json& action) {
  bool ok = MatchCheck::apply_action(gs, seat, action);
  if (ok && JsonRead::text(action, "type") == "concede") _end_reason = "concede";
  return ok;
}

// Statistics stop at the GameOver event, but the view still receives the full list. The counting
// comes first because the list is then moved into the view. It is taken by value, so it does not
// depend on the caller's copy during the wait.
QCoro::Task<> BattleController::_present(std::vector<Event> events, bool quick) {
  for (const Event& e : events) {
    if (e.kind == EventKind::GameOver) break;
    MatchCheck::track(e, _stats, _card_plays);
  }
  co_await _view->present(std::move(events), quick);
}

// The conditions shared by the three queries below. Each of them adds its own rule: can_act()
// wants the local turn with no choice pending, can_choose() a draw choice of the local player on
// either turn, and can_decide_hand() leaves the rest to can_mulligan().
bool BattleController::_gate_open() const {
  return !is_replay() && _started && !_busy && !_awaiting_server && !_held && gs.is_set_up();
}

bool BattleController::can_act() const {
  return _gate_open() && gs.current == me() && !gs.is_over() && gs.pending_choice.empty();
}

bool BattleController::can_choose() const {
  return _gate_open() && !gs.is_over() && gs.pending_choice.is_draw_choice() && gs.pending_choice.player == me();
}

bool BattleController::can_decide_hand() const { return _gate_open() && gs.can_mulligan(me()); }

void BattleController::refresh_controls() {
  _view->refresh();
  if (_local) _local->wake();
}

// With _over_shown set, every later "_busy = _over_shown" leaves _busy true, so the gate stays
// shut for good.
void BattleController::mark_game_over() {
  _over_shown = true;
  _busy = true;
}

// winner is a seat, 0 or 1, or 2 for a draw. The outcome is filled in on every call, but the
// reports below run once; after interrupt(), which sets _finished, they do not run at all.
BattleController::Outcome BattleController::finish(int winner) {
  mark_game_over();
  Settings* settings = Services::settings();
  Lobby* lobby = Services::lobby();
  Outcome o;
  o.winner = winner;
  o.won = winner == me();
  // Must be read before set_inferno_best() below, or the end screen could compare this match's
  // score with itself.
  o.draw = winner == 2;
  // The end screen compares with the best stored before this match.
  o.stored_best = settings->inferno_best;
  if (_finished) return o;  // one report per match
  _finished = true;
  // Watching a match counts nothing, reports nothing and broadcasts nothing.
  if (is_replay()) return o;
  if (mode() == BattleMode::Ai) {
    // A draw against the computer is neither marked nor reported, yet the Inferno score below is
    // still passed on.
    if (!o.draw) {
      if (o.won) settings->mark_ai_beaten(level());
      lobby->report_ai_result(o.won, result_details());
    }
    if (gs.inferno >= 0) settings->set_inferno_best(gs.inferno_damage);
  } else if (_snap.networked() && _snap.relay) {
    lobby->report_pvp_result(o.draw ? "draw" : winner == 0 ? "host" : "guest", result_details());
  }
  if (_broadcast) lobby->live_end();
  _broadcast = false;
  Services::net()->games_played += 1;
  return o;
}

// After the end only the rematch is withdrawn. Before it, the departure is remembered in
// _leave_pending, since the opening or the queue may still be running; both call
// _try_opponent_left() when they stop.
void BattleController::opponent_left() {
  if (_interrupted) return;
  _view->system_chat(qstr(Loc::tf("%s a quitté la partie.", {utf8(display_name(opp()))})));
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
  if (!_leave_pending || !_started || _queue_running || _presenting_leave || _interrupted) return;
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
  // Set before the events are shown, because result_details() puts it in the report.
  _end_reason = "disconnect";
  // Straight to the state, not through the queue: not part of the record.
  gs.concede(opp());
  _view->log_line(qstr(Loc::tf("[color=#ff9a7a]%s s'est déconnecté : victoire par forfait.[/color]",
                               {utf8(Markup::escape(display_name(opp())))})));
  co_await _present(gs.pop_events(), false);
  if (!self) co_return;
  _presenting_leave = false;
  _busy = _over_shown;
  refresh_controls();
}

// Guest only: the host's action was refused here, so the local state can no longer be trusted to
// match. interrupt() comes before close(), so that an opponent_left() caused by closing finds
// _interrupted set and does nothing.
void BattleController::_desync(int seat, const json& action) {
  std::printf("[Battle] désynchronisation : l'action de l'hôte (joueur %d %s) est refusée par l'état local "
              "(tour %d)\n",
              seat, action.dump().c_str(), gs.turn_number);
  std::fflush(stdout);
  interrupt(qstr(Loc::t("Désynchronisation avec l'hôte : partie arrêtée, rien n'est compté.")));
  // The room is left: the host hears of it and the server's record says
  // which side went; its verifier judges the host's log on its own.
  Services::net()->close();
}

// Shuts the local gate only; actions already queued, or coming from the other seat, still play.
void BattleController::hold(bool held) {
  _held = held;
  refresh_controls();
}

// Ends a running match without a result. Clearing the queue and setting _interrupted makes the
// queue coroutine stop after its current action, and enqueue() then drops newcomers. Setting
// _finished keeps a later finish() from reporting.
void BattleController::interrupt(const QString& reason) {
  if (_interrupted) return;
  if (_finished) {
    // Already over and reported: only the rematch goes.
    _view->rematch_withdrawn();
    return;
  }
  _interrupted = true;
  _finished = true;  // nothing is reported
  _queue.clear();
  _leave_pending = false;
  _awaiting_server = false;
  mark_game_over();
  if (_broadcast) Services::lobby()->live_end();
  _broadcast = false;
  _view->cancel_targeting();
  _view->match_interrupted(reason);
  refresh_controls();
}

QString BattleController::display_name(int seat) const {
  const QString& name = _snap.names[seat == 1 ? 1 : 0];
  // A replay of a match against the computer names it "IA <level>": the
  // level's name is translated when shown.
  if (is_replay() && name.startsWith("IA "))
    return qstr(Loc::t("IA ")) + qstr(Loc::t(utf8(name.mid(3))));
  return name;
}

json BattleController::look(int seat) const { return _snap.looks[seat == 1 ? 1 : 0]; }

int BattleController::portrait(int seat) const { return _snap.portraits[seat == 1 ? 1 : 0]; }

// The header of a replay, with the actions on request; the live broadcast sends it without them
// and lets them follow one by one. The computer's name is stored untranslated as "IA " plus its
// level name, the form display_name() recognises and translates for the viewer.
json BattleController::replay_data(bool with_actions) const {
  json names = json::array();
  json avatars = json::array();
  for (int seat = 0; seat < 2; ++seat) {
    if (mode() == BattleMode::Ai && seat == opp()) {
      names.push_back(std::string("IA ") + AI_NAMES[level()]);
      avatars.push_back(0);
    } else {
      names.push_back(utf8(display_name(seat)));
      avatars.push_back(portrait(seat));
    }
  }
  json r = {{"seed", _seed},
            {"first", _first},
            {"me", me()},
            {"difficulty", level()},
            {"game", utf8(Services::updater()->current_version())},
            {"names", names},
            {"avatars", avatars},
            {"bonus", json::parse(to_json(_bonus).dump())}};
  if (with_actions) r["actions"] = _record;
  return r;
}

// The duration is in whole seconds, so 90500 ms gives 90, and 0 if the match never started. Level,
// ticket and score are added against the computer only, and the score is 0 unless gs.inferno is 0
// or more.
json BattleController::result_details() const {
  int64_t duration = _start_msec > 0 ? (_now_msec() - _start_msec) / 1000 : 0;
  json d = {{"turns", gs.turn_number},
            {"reason", utf8(_end_reason)},
            {"duration", duration},
            {"cards", MatchCheck::stats_json(_card_plays)},
            {"first", _first},
            {"me", me()},
            {"replay", replay_data(true)}};
  if (mode() == BattleMode::Ai) {
    d["difficulty"] = level();
    d["ticket"] = utf8(_ticket);
    d["score"] = gs.inferno >= 0 ? gs.inferno_damage : 0;
  }
  return d;
}

}  // namespace quorne
