#include "screens/battle/battle_screen.h"

#include <cstdio>

#include <QCoreApplication>
#include <QGraphicsEllipseItem>
#include <QGraphicsSimpleTextItem>
#include <QPen>
#include <QTextDocument>
#include <QBrush>
#include <QVariantAnimation>

#include "app/game/navigator.h"
#include "core/loc.h"
#include "fx/fx3d.h"
#include "screens/battle/battle_coin_toss.h"
#include "screens/battle/battle_controller.h"
#include "screens/battle/battle_game_over.h"
#include "screens/battle/battle_input.h"
#include "screens/battle/battle_layout.h"
#include "screens/battle/battle_presenter.h"
#include "screens/battle/floating_text.h"
#include "screens/battle/battle_side_panel.h"
#include "screens/battle/replay_bar.h"
#include "screens/battle/replay_end.h"
#include "screens/battle/replay_feed.h"
#include "screens/battle/spectator_label.h"
#include "services/audio.h"
#include "services/lobby.h"
#include "services/net.h"
#include "services/scaled_wait.h"
#include "services/services.h"
#include "services/settings.h"
#include "services/spawn.h"
#include "services/time_scale.h"
#include "services/ui_theme.h"
#include "ui/markup.h"

namespace quorne {

namespace {

// A plain container item for a drawing layer of the screen.
class LayerItem : public QGraphicsObject {
 public:
  using QGraphicsObject::QGraphicsObject;
  QRectF boundingRect() const override { return {}; }
  void paint(QPainter*, const QStyleOptionGraphicsItem*, QWidget*) override {}
};

}  // namespace

BattleScreen::BattleScreen(const BattleConfig& config, QGraphicsItem* parent)
    : Screen("battle", parent), _config(config) {
  _controller = std::make_unique<BattleController>(config, this);
  _layout = new BattleLayout(_controller.get(), this);
  _fx = new Fx3D(this);
  _fx->setZValue(FX_Z);
  _overlay = new LayerItem(this);
  _overlay->setZValue(OVERLAY_Z);
  _input = new BattleInput(_controller.get(), _layout, this, _overlay);
  _side = new BattleSidePanel(_controller.get(), this);
  _side->setZValue(2);
  _input->set_chat_focus_check([side = _side] { return side->chat_has_focus(); });
  _input->set_open_chat([side = _side] { side->open_chat(); });
  _side->set_link_hover([input = _input](const QString& card_id) { input->preview_card(card_id, true); });
  _connect_services();
  _presenter = new BattlePresenter(this, _overlay);
  _spectators = new SpectatorLabel(_controller.get(), this);
  _layout->attach_overlay(_overlay);
  Services::audio()->play_music("battle");
  if (_controller->is_replay()) {
    if (_controller->snapshot().live) {
      _watch_generation = Services::lobby()->watch_generation();
      // The battle holds its own copy of the actions: from the snapshot on,
      // the lobby's new ones come here as they arrive, the opening's too.
      ReplayFeed* feed = _controller->replay_feed();
      Lobby* lobby = Services::lobby();
      connect(lobby, &Lobby::spectate_action, feed, &ReplayFeed::append);
      connect(lobby, &Lobby::spectate_ended, feed, &ReplayFeed::mark_ended);
    }
    connect(_controller.get(), &BattleController::match_started, this, &BattleScreen::_start_replay);
  }
  _controller->open();
}

BattleScreen::~BattleScreen() {
  if (_controller && _controller->is_replay()) {
    // However the screen goes, a replay's speed does not outlive it.
    Services::time_scale()->set_replay_speed(1.0);
    if (_controller->snapshot().live) Services::lobby()->stop_watching(_watch_generation);
  }
  // A broadcast that has not reached the end screen ends with the screen,
  // the opening (coin toss, banner) included.
  if (_controller && _controller->broadcasting()) Services::lobby()->live_end();
  // The controller's coroutines see it gone and stop.
  _controller.reset();
}

void BattleScreen::concede() {
  if (!_controller->is_replay()) _controller->concede();
}

bool BattleScreen::is_game_running() const { return _controller && _controller->is_game_running(); }

bool BattleScreen::on_unused_key(QKeyEvent* event) { return _input && _input->unused_key(event); }

QCoro::Task<> BattleScreen::present(std::vector<Event> events, bool quick) {
  co_await _presenter->present(std::move(events), quick);
}

QCoro::Task<> BattleScreen::coin_toss(int first) {
  QPointer<BattleCoinToss> toss = new BattleCoinToss(_controller.get(), _fx, _overlay);
  co_await toss->run(first);
}

QCoro::Task<> BattleScreen::banner(QString text, double duration) {
  co_await _presenter->banner(std::move(text), duration);
}

void BattleScreen::place_first_token(int first) {
  const bool top = first != _controller->me();
  QRectF pr = BattleLayout::portrait_rect(top);
  auto* token = new QGraphicsEllipseItem(-13, -13, 26, 26, _layout);
  token->setPos(pr.topRight() + QPointF(-4, 4));
  token->setBrush(UITheme::GOLD);
  token->setPen(QPen(QColor(0x6a, 0x48, 0x10), 2));
  auto* one = new QGraphicsSimpleTextItem("1", token);
  one->setFont(UITheme::font_num(12));
  one->setBrush(QColor(0x3a, 0x24, 0x08));
  one->setPos(-one->boundingRect().width() / 2, -one->boundingRect().height() / 2);
  // It pops in from nothing over 0.35 s.
  token->setScale(0.0);
  auto* pop = new QVariantAnimation(_layout);
  pop->setDuration(int(FIRST_TOKEN_POP_S * 1000));
  pop->setStartValue(0.0);
  pop->setEndValue(1.0);
  pop->setEasingCurve(QEasingCurve::OutBack);
  connect(pop, &QVariantAnimation::valueChanged, _layout, [token](const QVariant& v) { token->setScale(v.toDouble()); });
  pop->start(QAbstractAnimation::DeleteWhenStopped);
  _first_token = token;
  token->setToolTip(first == _controller->me() && !_controller->is_replay()
                        ? QString::fromStdString(Loc::t("Vous avez commencé la partie (la pièce vous a désigné)."))
                        // A name may look like HTML: the tooltip shows it as text.
                        : Qt::convertFromPlainText(QString::fromStdString(
                              Loc::tf("%s a commencé la partie (la pièce l'a désigné).",
                                      {_controller->display_name(first).toStdString()}))));
}

void BattleScreen::match_set_up() {
  _layout->refresh_heroes();
  // The Inferno score shows from the set-up (at 0), not from the first hit.
  _presenter->set_inferno_score();
  // The clock counts from here, the start of the match, not from the end
  // of the opening.
  _side->tick();
}

void BattleScreen::refresh() {
  _input->refresh();
  _layout->sync();
  // The turn label follows the state at once, not only on the clock's tick.
  _side->tick();
  _spectators->refresh();
}

void BattleScreen::cancel_targeting() { _input->cancel_targeting(); }

void BattleScreen::log_line(const QString& markup) {
  _side->log_line(markup, _controller->display_name(_controller->me()), _controller->autoplay());
}

void BattleScreen::system_chat(const QString& text) { _side->system_chat(text); }

void BattleScreen::opponent_chat(const QString& text) {
  _side->chat_line(_controller->display_name(_controller->opp()), text, false);
}

void BattleScreen::action_refused() {
  // The host said no: a red floating text at the centre, not a log line.
  _presenter->floating_text(QPointF(640, 360), QString::fromStdString(Loc::t("Action refusée")),
                            FloatingText::REFUSAL);
}

void BattleScreen::rematch_withdrawn() {
  if (_game_over) _game_over->rematch_withdrawn();
}

void BattleScreen::match_interrupted(const QString& reason) {
  BattleController* c = _controller.get();
  _input->cancel_targeting();
  _input->hide_tips();
  _side->stop_clock();
  log_line("[color=#ff5a5a]" + Markup::escape(reason) + "[/color]");
  Services::lobby()->toast(reason, UITheme::RED, 6.0);
  if (_game_over) return;  // the end screen already shows
  _game_over = new BattleGameOver(c, reason, _overlay);
  connect(_game_over, &BattleGameOver::menu_pressed, this, [] {
    Services::net()->close();
    Navigator::open_menu();
  });
  refresh();
  if (Services::settings()->quit_after_game) {
    std::printf("[%s] PARTIE INTERROMPUE : %s\n", c->display_name(c->me()).toUtf8().constData(),
                reason.toUtf8().constData());
    std::fflush(stdout);
    Services::lobby()->end_automation();
    spawn(_quit_later(INTERRUPTED_QUIT_WAIT * Services::time_scale()->clock_rate()), this, "Battle", [] { QCoreApplication::quit(); });
  }
}

void BattleScreen::_connect_services() {
  Net* net = Services::net();
  connect(net, &Net::chat_received, this, [this](const QString& sender, const QString& text) {
    _side->chat_line(sender, text, false);
  });
  connect(net, &Net::rematch_changed, this, [this](const QString& state) {
    if (_game_over) _game_over->rematch_changed(state);
  });
  connect(Services::lobby(), &Lobby::reward_received, this, [this](const nlohmann::json& reward) {
    // Automated runs read the reward's "match" here to fetch that match's replay.
    if (_controller->autoplay() || Services::settings()->quit_after_game) {
      std::printf("[%s] RÉCOMPENSE : %s\n", _controller->display_name(_controller->me()).toUtf8().constData(),
                  reward.dump().c_str());
      std::fflush(stdout);
    }
    // A reward before the end screen exists is not this match's.
    if (_game_over) _game_over->add_reward(reward);
  });
}

void BattleScreen::_start_replay() {
  ReplayFeed* feed = _controller->replay_feed();
  if (!feed || _replay_bar) return;
  _replay_bar = new ReplayBar(feed, _controller->display_name(0), _controller->display_name(1), this);
  _replay_bar->setZValue(REPLAY_BAR_Z);
  connect(_replay_bar, &ReplayBar::quit_pressed, this, &BattleScreen::_leave_replay);
  connect(feed, &ReplayFeed::ran_out, this, [this] { show_replay_end(-1); });
}

void BattleScreen::_leave_replay() {
  Services::time_scale()->set_replay_speed(1.0);
  Services::net()->close();
  Navigator::open_menu();
}

void BattleScreen::show_replay_end(int winner) {
  BattleController* c = _controller.get();
  if (_replay_end) return;
  c->finish(winner);
  _input->cancel_targeting();
  _input->hide_tips();
  _side->stop_clock();
  refresh();
  _replay_end = new ReplayEnd(c, winner, _overlay);
  connect(_replay_end, &ReplayEnd::again_pressed, this, [this] {
    // Net still holds the replay: the new screen plays it from the start.
    Services::time_scale()->set_replay_speed(1.0);
    Navigator::open_battle(_config);
  });
  connect(_replay_end, &ReplayEnd::menu_pressed, this, &BattleScreen::_leave_replay);
  if (Services::settings()->quit_after_game) {
    std::printf("[replay] FIN DU REPLAY : vainqueur %d | tours %d | PV %d / %d\n", winner, c->gs.turn_number,
                c->gs.me(0).hero.health, c->gs.me(1).hero.health);
    std::printf("[Battle] empreinte %016llx\n", static_cast<unsigned long long>(c->gs.digest()));
    std::fflush(stdout);
    spawn(_quit_later(REPLAY_QUIT_WAIT), this, "Battle", [] { QCoreApplication::quit(); });
  }
}

void BattleScreen::show_game_over(int winner) {
  if (_controller->is_replay()) {
    show_replay_end(winner);
    return;
  }
  BattleController* c = _controller.get();
  if (c->interrupted()) return;  // broken off: no result to show
  // The controller reports and keeps the records; the screen shows.
  const BattleController::Outcome outcome = c->finish(winner);
  _input->cancel_targeting();
  _input->hide_tips();
  _side->stop_clock();
  refresh();
  Settings* settings = Services::settings();
  Net* net = Services::net();
  const bool won = outcome.won;
  const bool draw = outcome.draw;
  const char* end = draw ? Loc::key("égalité") : won ? Loc::key("victoire !") : Loc::key("défaite.");
  log_line(QString::fromStdString(Loc::tf("[color=#f2c14e]Fin de la partie : %s[/color]", {Loc::t(end)})));
  // The battle music fades out over 0.4 s while the end's comes in over 0.1 s.
  Services::audio()->play_music(won ? "victory" : "defeat", false, 0.1, 0.4);
  _game_over = new BattleGameOver(c, winner, outcome.stored_best, _overlay);
  connect(_game_over, &BattleGameOver::replay_pressed, this, [this] {
    BattleConfig again = _config;
    again.level = _controller->level();
    Navigator::open_battle(again);
  });
  connect(_game_over, &BattleGameOver::menu_pressed, this, [] {
    Services::net()->close();
    Navigator::open_menu();
  });
  if (won) {
    // The fireworks show above the end screen.
    _fx->setZValue(OVERLAY_Z + 10);
    spawn(_fx->fireworks(8), _fx, "Fx");
  }
  const QByteArray me = c->display_name(c->me()).toUtf8();
  if (settings->auto_rematch && net->is_online() && net->games_played == 1) {
    std::printf("[%s] FIN DE LA PARTIE 1 : demande de revanche\n", me.constData());
    std::fflush(stdout);
    spawn(_auto_rematch_later(), this, "Battle");
    return;
  }
  if (settings->quit_after_game) {
    const char* result = draw ? "égalité" : won ? "victoire" : "défaite";
    std::printf("[%s] FIN DE PARTIE : %s | tours %d | PV %d / %d\n", me.constData(), result, c->gs.turn_number,
                c->gs.me(0).hero.health, c->gs.me(1).hero.health);
    // The final state's fingerprint: a watcher of the same match prints the same one.
    std::printf("[Battle] empreinte %016llx\n", static_cast<unsigned long long>(c->gs.digest()));
    // The whole record, so that automated runs can compare or verify it.
    std::printf("[Battle] record %s\n", c->replay_data(true).dump().c_str());
    std::fflush(stdout);
    Services::lobby()->end_automation();
    // A side of a relayed match may go on its own answer: the server judges
    // the match from its relay log before it answers either report, and
    // ignores a side that leaves after that; the other side has had the
    // last action from the relay before that answer could even be sent.
    spawn(_quit_when_answered(QUIT_WAIT * Services::time_scale()->clock_rate()), this, "Battle",
          [] { QCoreApplication::quit(); });
  }
}

QCoro::Task<> BattleScreen::_auto_rematch_later() {
  QPointer<BattleScreen> self = this;
  co_await ScaledWait::seconds(1.0);
  if (self && self->_game_over) self->_game_over->press_rematch();
}

QCoro::Task<> BattleScreen::_quit_later(double seconds) {
  co_await ScaledWait::seconds(seconds);
  QCoreApplication::quit();
}

QCoro::Task<> BattleScreen::_quit_when_answered(double limit_s) {
  Lobby* lobby = Services::lobby();
  if (lobby->answers_pending()) co_await ScaledWait::signal(lobby, &Lobby::answers_settled, limit_s);
  QCoreApplication::quit();
}

}  // namespace quorne
