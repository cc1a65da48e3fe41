/*
 * Plays a list of battle events in order, turning each into some mix of widget changes, animation,
 * sound, floating text and log lines. The list loop awaits a dispatcher, which handles short kinds
 * in place and passes longer ones to their own coroutine. These change the widgets held by the
 * layout, start animations that clean up after themselves, then wait for a set time. The
 * controller's game state can already be past the event being shown, so lookups fall back on the
 * event's own values or on widgets still on the board. Since the screen can go away during a wait,
 * coroutines hold a guarded pointer and check it before touching members again.
 */
#include "screens/battle/battle_presenter.h"

#include <algorithm>

#include <QPainter>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QRandomGenerator>
#include <QSequentialAnimationGroup>

#include "core/card_db.h"
#include "core/loc.h"
#include "fx/fx3d.h"
#include "screens/battle/battle_controller.h"
#include "screens/battle/battle_layout.h"
#include "screens/battle/battle_screen.h"
#include "screens/battle/floating_text.h"
#include "services/audio.h"
#include "services/card_db_service.h"
#include "services/scaled_wait.h"
#include "services/services.h"
#include "services/spawn.h"
#include "services/ui_theme.h"
#include "ui/card_view.h"
#include "ui/enchant_view.h"
#include "ui/hero_view.h"
#include "ui/keyword_tips.h"
#include "ui/minion_view.h"
#include "ui/markup.h"
#include "ui/outlined_label.h"

namespace quorne {

namespace {

// The length is passed explicitly because a string_view need not end in a zero byte.
QString qs(std::string_view s) { return QString::fromUtf8(s.data(), int(s.size())); }
std::string ss(const QString& s) { return s.toStdString(); }

// Without an audio service the call does nothing, so callers need no check of their own.
void sfx(const char* name, double pitch = 0.08, double db = 0.0) {
  if (Audio* a = Services::audio()) a->play_sfx(name, pitch, db);
}

// No start value is set, so Qt takes the property's current value when the animation starts
// running. Inside a sequential group a step therefore begins wherever the previous one left the
// widget. Adding the result to a group hands it over to that group; an animation started on its
// own needs a parent passed in.
QPropertyAnimation* animate(QObject* target, const char* prop, const QVariant& end, double seconds,
                            QEasingCurve curve = QEasingCurve::Linear, QObject* parent = nullptr) {
  auto* a = new QPropertyAnimation(target, prop, parent);
  a->setDuration(int(seconds * 1000));
  a->setEndValue(end);
  a->setEasingCurve(curve);
  return a;
}

// A rounded veil of colour laid over a widget (its own effects stay
// untouched): fading it in turns the widget towards that colour.
class Veil : public QGraphicsObject {
 public:
  // Being a child of the widget, the veil moves, scales and fades with it and is deleted with it.
  // It starts fully transparent, high above its siblings, and lets clicks through.
  Veil(const QRectF& r, const QColor& c, QGraphicsItem* parent) : QGraphicsObject(parent), _r(r), _c(c) {
    setAcceptedMouseButtons(Qt::NoButton);
    setOpacity(0.0);
    setZValue(100);
  }
  QRectF boundingRect() const override { return _r; }
  void paint(QPainter* p, const QStyleOptionGraphicsItem*, QWidget*) override {
    p->setPen(Qt::NoPen);
    p->setBrush(_c);
    p->drawRoundedRect(_r, 8, 8);
  }

 private:
  QRectF _r;
  QColor _c;
};

// Squashes a widget flat while it turns into a transparent colour, then
// deletes it (deaths and destroyed enchantments).
void squash_away(QGraphicsObject* w, const QRectF& body, double sx, const QColor& colour) {
  // Returns at once while the animation runs on. The widget deletes itself at the end, taking the
  // veil and the group along, so a caller must not keep using the pointer after control returns to
  // the event loop.
  auto* veil = new Veil(body, colour, w);
  // The squash is composed with the transform the widget already had, so an existing tilt or scale
  // is kept.
  QTransform start = w->transform();
  const QPointF c = body.center();
  auto* group = new QParallelAnimationGroup(w);
  // Creating an animation with a group as its parent also adds it to that group, so no
  // addAnimation call is needed here.
  auto* squash = new QVariantAnimation(group);
  squash->setDuration(300);
  squash->setStartValue(0.0);
  squash->setEndValue(1.0);
  // InBack first dips below zero. At t = -0.1 the height factor is 1 + (-0.9)(-0.1) = 1.09, so the
  // widget stretches slightly before it collapses to a tenth of its height at t = 1.
  squash->setEasingCurve(QEasingCurve::InBack);
  QObject::connect(squash, &QVariantAnimation::valueChanged, w, [w, start, c, sx](const QVariant& v) {
    const double t = v.toDouble();
    const double x = 1 + (sx - 1) * t, y = 1 + (0.1 - 1) * t;
    // QTransform applies these calls to a point in reverse: centre to the origin, scale, then
    // back. The widget thus shrinks about its centre, not its top-left corner.
    w->setTransform(QTransform(start).translate(c.x(), c.y()).scale(x, y).translate(-c.x(), -c.y()));
  });
  group->addAnimation(animate(w, "opacity", 0.0, 0.3));
  group->addAnimation(animate(veil, "opacity", 0.8, 0.3));
  QObject::connect(group, &QAbstractAnimation::finished, w, &QObject::deleteLater);
  group->start(QAbstractAnimation::DeleteWhenStopped);
}

}  // namespace

// The presenter is a child of the screen and is destroyed with it. The overlay becomes the parent
// of floating texts, the banner and the score label.
BattlePresenter::BattlePresenter(BattleScreen* screen, QGraphicsItem* overlay)
    : QObject(screen), _screen(screen), _overlay(overlay) {}

// --- primitives --------------------------------------------------------------

bool BattlePresenter::_mine(int seat) const { return seat == _screen->controller()->me(); }

QString BattlePresenter::_name(int seat) const {
  // Markup: a player's name may hold "[", which must show as typed.
  return seat == 0 || seat == 1 ? Markup::escape(_screen->controller()->display_name(seat)) : QString("?");
}

// A seat outside 0 and 1 gives the middle of the board. A seat whose hero view does not exist yet
// gives the centre of its portrait area, so effects still have a place to go.
QPointF BattlePresenter::_hero_center(int seat) const {
  if (seat < 0 || seat > 1) return {640, 360};
  if (HeroView* h = _screen->layout()->hero(seat)) return h->center();
  return BattleLayout::portrait_rect(seat != _screen->controller()->me()).center();
}

QPointF BattlePresenter::entity_position(int uid) const { return _screen->layout()->entity_center(uid); }

// An id missing from the card database is shown as its own link text, so the log line still reads.
QString BattlePresenter::card_link(const QString& card_id) {
  const Card& card = CardDB::get_card(card_id.toStdString());
  const QString name = card.empty() ? card_id : QString::fromStdString(card.name);
  return QString("[url=%1]%2[/url]").arg(card_id, name);
}

// Tries the heroes first, then the game state, then the widgets on the board. The last step
// matters for an entity that has already left the state while its earlier events are still being
// shown. A uid found nowhere gives "?".
QString BattlePresenter::entity_name(int uid) const {
  BattleController* c = _screen->controller();
  const GameState& gs = c->gs;
  for (int seat = 0; seat < 2; ++seat)
    if (gs.is_set_up() && gs.me(seat).hero.uid == uid)
      return _mine(seat) ? QString::fromStdString(Loc::t("vous")) : Markup::escape(c->display_name(seat));
  if (const Entity* e = gs.get_entity(uid)) return card_link(qs(e->card_id()));
  BattleLayout* l = _screen->layout();
  if (MinionView* m = l->minion(uid)) return card_link(m->card_id());
  if (EnchantView* v = l->enchant(uid)) return card_link(v->card_id());
  return "?";
}

OutlinedLabel* BattlePresenter::floating_text(QPointF at, const QString& text, const QColor& colour, int size) {
  return FloatingText::spawn(_overlay, at, text, colour, size);
}

// Five jumps of 30 ms and a 30 ms return make 180 ms. Each jump has 0.7 of the previous reach:
// strength 6 gives 6, 4.2, 2.94, 2.06 and 1.44. The positions are absolute around (0, 0), so
// overlapping shakes cannot add up to a lasting offset.
void BattlePresenter::screen_shake(double strength) {
  QGraphicsObject* board = _screen->layout();
  auto* seq = new QSequentialAnimationGroup(board);
  auto* rng = QRandomGenerator::global();
  for (int i = 0; i < 5; ++i) {
    const QPointF jump((rng->generateDouble() * 2 - 1) * strength, (rng->generateDouble() * 2 - 1) * strength);
    auto* hold = new QPropertyAnimation(board, "pos", seq);
    hold->setDuration(30);
    // Equal start and end values make the board hold the spot for 30 ms instead of sliding to it.
    hold->setStartValue(jump);
    hold->setEndValue(jump);
    strength *= 0.7;
  }
  auto* back = new QPropertyAnimation(board, "pos", seq);
  back->setDuration(30);
  back->setEndValue(QPointF(0, 0));
  seq->start(QAbstractAnimation::DeleteWhenStopped);
}

// Adjusts the number on the widget by the event's own delta instead of reading the game state,
// which may already include later events. A uid with neither a hero nor a minion widget is
// ignored.
void BattlePresenter::shown_health_change(int uid, int delta) {
  BattleLayout* l = _screen->layout();
  for (int seat = 0; seat < 2; ++seat)
    if (HeroView* h = l->hero(seat); h && h->uid() == uid) return h->add_hp(delta);
  if (MinionView* m = l->minion(uid)) m->add_hp(delta);
}

// Does nothing while the state's inferno value is negative, in which case the label may never be
// created. A negative argument means "use the total from the state"; zero or more is shown as
// given.
void BattlePresenter::set_inferno_score(int value) {
  const GameState& gs = _screen->controller()->gs;
  if (gs.inferno < 0) return;
  if (!_inferno) {
    _inferno = UITheme::label("", 20, QColor(0xff, 0x8a, 0x3a), 4);
    _inferno->setParentItem(_overlay);
    _inferno->set_alignment(Qt::AlignCenter);
    _inferno->setGeometry(QRectF(440, 132, 400, 30));
    _inferno->setAcceptedMouseButtons(Qt::NoButton);
  }
  _inferno->set_text(QString::fromStdString(Loc::tf("Score Inferno : %d", {value >= 0 ? value : gs.inferno_damage})));
  _inferno->show();
}

void BattlePresenter::_log(const std::string& line) { _screen->log_line(QString::fromStdString(line)); }

// The text is taken by value, so the coroutine owns it for as long as it is suspended. The label
// is made on first use and reused afterwards.
QCoro::Task<> BattlePresenter::banner(QString text, double duration) {
  QPointer<BattlePresenter> self(this);
  if (!_banner) {
    _banner = UITheme::title_label("", 54);
    _banner->setParentItem(_overlay);
    _banner->setAcceptedMouseButtons(Qt::NoButton);
  }
  // Each call takes the banner over from a previous one still showing.
  for (auto* old : _banner->findChildren<QAbstractAnimation*>(QString(), Qt::FindDirectChildrenOnly)) {
    // Stopping a DeleteWhenStopped animation only queues its deletion, so it is deleted outright
    // before the new one starts. Only direct children are listed because deleting the outer
    // sequence also frees the group nested in it; a recursive list would hold dangling pointers.
    old->stop();
    delete old;
  }
  _banner->set_text(text);
  _banner->set_alignment(Qt::AlignCenter);
  _banner->setGeometry(QRectF(0, 300, 1280, 80));
  // The pivot is the middle of the 1280 x 80 label, so it grows from its centre.
  _banner->setTransformOriginPoint(640, 40);
  _banner->setOpacity(0.0);
  _banner->setScale(0.7);
  _banner->show();
  auto* in = new QParallelAnimationGroup(_banner.data());
  in->addAnimation(animate(_banner.data(), "opacity", 1.0, 0.15));
  in->addAnimation(animate(_banner.data(), "scale", 1.0, 0.25, QEasingCurve::OutBack));
  auto* all = new QSequentialAnimationGroup(_banner.data());
  all->addAnimation(in);
  // Shown from the start of the fade-in, held 0.6 x duration in all.
  all->addPause(std::max(0, int(600 * duration) - 250));
  // For a duration of 1 the steps are 250 ms in, 350 ms of pause and 250 ms out, 850 ms in all,
  // against a requested wait of 0.9 s. Below about 0.42 the pause is clamped to zero.
  all->addAnimation(animate(_banner.data(), "opacity", 0.0, 0.25));
  all->start(QAbstractAnimation::DeleteWhenStopped);
  co_await ScaledWait::seconds(0.6 * duration + 0.3);
  (void)self;
}

// --- the loop ------------------------------------------------------------------

QCoro::Task<> BattlePresenter::present(std::vector<Event> events, bool quick) {
  // The list is taken by value, so the events stay alive in this frame while _event and its
  // helpers hold references to them across waits. Both pointers are checked after each wait
  // because the loop goes on to use the screen as well as its own members.
  QPointer<BattlePresenter> self(this);
  QPointer<BattleScreen> screen(_screen);
  // _presented counts lists, while _done counts the finished events of the latest one. Starting a
  // second list before the first has ended would reset _done and _current under it.
  ++_presented;
  _done = 0;
  _current = events;
  emit list_started(int(events.size()));
  for (int i = 0; i < int(events.size()); ++i) {
    const Event& e = events[i];
    // Game over ends the walk: events after it in the list are not shown. It counts as presented
    // before the wait, and list_finished comes only once the end screen has been requested.
    if (e.kind == EventKind::GameOver) {
      ++_done;
      emit event_presented(i, int(e.kind));
      emit list_presented();
      _screen->controller()->refresh_controls();
      co_await ScaledWait::seconds(GAME_OVER_WAIT);
      if (!self || !screen) co_return;
      _screen->show_game_over(e.winner);
      emit list_finished();
      co_return;
    }
    co_await _event(e, quick);
    if (!self || !screen) co_return;
    ++_done;
    emit event_presented(i, int(e.kind));
  }
  // The order matters to listeners: list_presented, then the refresh of the controls, then
  // list_finished.
  emit list_presented();
  _screen->controller()->refresh_controls();
  emit list_finished();
}

// Runs one event to the end of its wait. The event is a reference into the list owned by present,
// so it stays valid across each co_await here.
QCoro::Task<> BattlePresenter::_event(const Event& e, bool quick) {
  // No case touches a member after its wait, so the pointer is never tested. A case that gains
  // work after a co_await must test it first.
  QPointer<BattlePresenter> self(this);
  BattleController* c = _screen->controller();
  BattleLayout* l = _screen->layout();
  Fx3D* fx = _screen->fx();
  const GameState& gs = c->gs;
  const bool mine = _mine(e.player);
  const std::string name = ss(_name(e.player));
  const std::string link = ss(card_link(qs(e.card_id())));
  switch (e.kind) {
    case EventKind::TurnStart: {
      l->refresh_heroes();
      // On a quick replay the sound of the very first turn is left out.
      if (!(quick && e.turn == 1)) sfx("end_turn", 0.02);
      // The event counts each player's turn separately, while the log counts rounds: turns 1 and 2
      // both give 1, turns 3 and 4 give 2.
      const int shown = (e.turn + 1) / 2;
      _log(Loc::tf("[color=#f2c14e]— Tour %d : %s —[/color]", {shown, mine ? Loc::t("vous") : name}));
      // Built before the co_await: GCC 12 cannot keep a braced list alive
      // across one ("array used as initializer").
      const QString title = QString::fromStdString(
          mine ? Loc::t("Votre tour") : Loc::tf("Tour de %s", {ss(c->display_name(e.player))}));
      co_await banner(title, TURN_BANNER);
      break;
    }
    case EventKind::DrawChoice:
      if (mine) {
        _log(Loc::tf("Vous révélez %d cartes : choisissez-en une.", {int(e.cards.size())}));
      } else {
        _log(Loc::tf("%s choisit une carte parmi %d.", {name, int(e.cards.size())}));
        floating_text(_hero_center(e.player) + QPointF(0, 60), QString::fromStdString(Loc::t("Choisit une carte...")),
                      FloatingText::GOLD, 22);
      }
      break;
    case EventKind::Chosen:
      // The draw-choice overlay follows the gates on the closing refresh.
      if (e.to_bottom > 0) {
        const std::string who = mine ? Loc::t("Vous remettez") : Loc::tf("%s remet", {name});
        _log(e.to_bottom > 1 ? Loc::tf("%s %d cartes au fond du deck.", {who, e.to_bottom})
                             : Loc::tf("%s %d carte au fond du deck.", {who, e.to_bottom}));
      }
      break;
    case EventKind::Draw: co_await _draw(e, quick); break;
    case EventKind::Burn:
      _log(Loc::tf("Main pleine : [b]%s[/b] est détruite.", {link}));
      floating_text(_hero_center(e.player), QString::fromStdString(Loc::t("Main pleine !")), FloatingText::RED);
      break;
    case EventKind::Fatigue:
      _log(Loc::tf("%s : deck vide, fatigue (%d dégâts).", {name, e.amount}));
      floating_text(_hero_center(e.player) - QPointF(0, 40), QString::fromStdString(Loc::t("Fatigue !")),
                    FloatingText::RED);
      break;
    case EventKind::Play: co_await _play(e); break;
    case EventKind::Summon: co_await _summon(e); break;
    case EventKind::Fx: {
      const std::string_view n = e.fx;
      // "summon" and "draw" are skipped because _summon and _draw start their own effects; playing
      // them here as well would show them twice.
      if (n.empty() || n == "summon" || n == "draw") break;
      std::vector<QPointF> targets;
      for (int t : e.uids) targets.push_back(entity_position(t));
      co_await fx->play_card_fx(qs(n), entity_position(e.source), targets);
      break;
    }
    case EventKind::Attack: co_await _attack(e); break;
    case EventKind::Damage: _damage(e); break;
    case EventKind::Heal: _heal(e); break;
    case EventKind::Buff: {
      floating_text(entity_position(e.uid), QString("+%1/+%2").arg(e.attack).arg(e.health), FloatingText::GOLD);
      _log(Loc::tf("%s gagne +%d/+%d.", {ss(entity_name(e.uid)), e.attack, e.health}));
      // The widget takes its numbers from the state instead of adding the bonus. If the minion has
      // already left the state, it simply keeps the numbers it shows.
      if (const Entity* en = gs.get_entity(e.uid))
        if (MinionView* m = l->minion(e.uid)) m->sync(*en, false);
      break;
    }
    case EventKind::Enchant: co_await _enchant(e); break;
    case EventKind::EnchantTrigger:
      _log(Loc::tf("[color=#c9a0ff]%s[/color] se déclenche.", {ss(entity_name(e.uid))}));
      if (EnchantView* v = l->enchant(e.uid)) v->pulse();
      co_await ScaledWait::seconds(TRIGGER_WAIT);
      break;
    case EventKind::MinionTrigger:
      _log(Loc::tf("[color=#f2c14e]%s[/color] : effet continu.", {ss(entity_name(e.uid))}));
      if (MinionView* m = l->minion(e.uid)) m->pulse();
      co_await ScaledWait::seconds(TRIGGER_WAIT);
      break;
    case EventKind::EnchantDestroyed: co_await _death(e, true); break;
    case EventKind::Death: co_await _death(e, false); break;
    case EventKind::Resurrect: {
      const std::string who = mine ? Loc::t("Vous ramenez") : Loc::tf("%s ramène", {name});
      _log(Loc::tf("%s [b]%s[/b] du cimetière.", {who, link}));
      floating_text(_hero_center(e.player) - QPointF(0, 60), QString::fromStdString(Loc::t("Résurrection !")),
                    FloatingText::VIOLET, 24);
      co_await ScaledWait::seconds(RESURRECT_WAIT);
      break;
    }
    case EventKind::Recall:
      _log(mine ? Loc::tf("Vous récupérez [b]%s[/b] depuis votre cimetière.", {link})
                : Loc::tf("%s récupère [b]%s[/b] depuis son cimetière.", {name, link}));
      break;
    case EventKind::Purge: {
      const std::string deck = mine ? Loc::t("votre deck") : Loc::tf("le deck de %s", {name});
      const int n = int(e.cards.size());
      // An empty purge still gets a log line and the same wait, but no floating text.
      if (n == 0) {
        _log(Loc::tf("Aucune carte ne correspond dans %s.", {deck}));
      } else {
        QStringList links;
        for (CardIndex ci : e.cards) links << card_link(qs(card_key(ci)));
        const std::string joined = ss(links.join(", "));
        _log(n > 1 ? Loc::tf("%d cartes retirées de %s : %s.", {n, deck, joined})
                   : Loc::tf("%d carte retirée de %s : %s.", {n, deck, joined}));
        floating_text(_hero_center(e.player) - QPointF(0, 60), QString::fromStdString(Loc::tf("-%d au deck", {n})),
                      FloatingText::VIOLET, 22);
      }
      co_await ScaledWait::seconds(PURGE_WAIT);
      break;
    }
    case EventKind::Destroy:
      floating_text(entity_position(e.uid), QString::fromStdString(Loc::t("Détruit !")), FloatingText::RED, 26);
      break;
    case EventKind::Aura: {
      // The sign of the combined change picks the colour: +1/+0 is violet, while +1/-1 sums to
      // zero and gets the greyer shade, as a loss does.
      const QColor colour = e.attack + e.health > 0 ? FloatingText::VIOLET : FloatingText::GREY_VIOLET;
      floating_text(entity_position(e.uid),
                    QString::fromStdString(Loc::fill("%+d/%+d", {e.attack, e.health})), colour, 22);
      if (const Entity* en = gs.get_entity(e.uid))
        if (MinionView* m = l->minion(e.uid)) m->sync(*en, false);
      break;
    }
    case EventKind::Discard: co_await _discard(e); break;
    case EventKind::Mulligan: co_await _mulligan(e); break;
    case EventKind::MulliganOffer:
      if (!mine) _log(Loc::tf("%s décide de garder sa main ou d'en changer.", {name}));
      break;
    case EventKind::KeepHand:
      _log(mine ? Loc::t("Vous gardez votre main.") : Loc::tf("%s garde sa main.", {name}));
      break;
    case EventKind::ShieldPop: {
      _log(Loc::tf("Le bouclier divin de %s se brise.", {ss(entity_name(e.uid))}));
      if (MinionView* m = l->minion(e.uid)) m->pop_shield();
      co_await fx->shield_pop(entity_position(e.uid));
      break;
    }
    // Neither kind shows anything here. GameOver does not come this far, since present handles it
    // before calling _event.
    case EventKind::TurnEnd:
    case EventKind::GameOver: break;
  }
  (void)self;
}

// --- event kinds with several steps ------------------------------------------------

QCoro::Task<> BattlePresenter::_draw(const Event& e, bool quick) {
  // A quick draw skips the sound, the log line and the flight, and goes straight to the final
  // layout.
  QPointer<BattlePresenter> self(this);
  BattleController* c = _screen->controller();
  BattleLayout* l = _screen->layout();
  const QString id = qs(e.card_id());
  if (_mine(e.player)) {
    // A widget already made for this uid (a refresh came first) is reused.
    CardView* card = l->hand_card(e.uid);
    if (!card) {
      card = l->add_hand_card(id, e.uid);
      card->setProperty("layout_placed", true);
      card->setPos(560, 476);
      // The real card stays invisible while the flying copy from the effects layer travels, then
      // appears in its place.
      card->setOpacity(0.0);
    }
    if (!quick) {
      sfx("card_draw");
      _log(Loc::tf("Vous piochez [b]%s[/b].", {ss(card_link(id))}));
      co_await _screen->fx()->draw_cards(_hero_center(e.player), QPointF(640, 640), 1, card->back_texture());
      if (!self) co_return;
    }
    // The card is looked up again instead of reusing the earlier pointer, since the widget may
    // have been removed during the flight.
    if (CardView* still = l->hand_card(e.uid)) still->setOpacity(1.0);
    l->layout_hand();
  } else {
    CardView* card = nullptr;
    // The opponent's cards are matched by the uid they carry, so a back that already exists is not
    // added twice.
    for (CardView* back : l->enemy_hand())
      if (back->hand_uid() == e.uid) card = back;
    if (!card) {
      card = l->add_enemy_card(e.uid);
      card->setProperty("layout_placed", true);
      // A new back starts above the top edge, out of view, until the layout call after the flight
      // places it.
      card->setPos(560, -200);
    }
    if (!quick) {
      sfx("card_draw", 0.1, -6);
      _log(Loc::tf("%s pioche une carte.", {ss(_name(e.player))}));
      co_await _screen->fx()->draw_cards(_hero_center(e.player), QPointF(640, 40), 1, card->back_texture());
      if (!self) co_return;
    }
    l->layout_enemy_hand();
  }
  l->refresh_heroes();
  (void)c;
}

QCoro::Task<> BattlePresenter::_play(const Event& e) {
  QPointer<BattlePresenter> self(this);
  BattleLayout* l = _screen->layout();
  sfx("card_play");
  const std::string link = ss(card_link(qs(e.card_id())));
  // A target of -1 means the card was played without one, and the log line then ends after the
  // card name.
  const std::string on = e.target != -1 ? Loc::tf(" sur %s", {ss(entity_name(e.target))}) : std::string();
  if (_mine(e.player)) {
    _log(Loc::tf("Vous jouez [b]%s[/b]%s.", {link, on}));
    // If the card is no longer in the hand, there is no animation and no wait; only the log, the
    // sound and the hero refresh remain.
    if (CardView* card = l->take_hand_card(e.hand_uid)) {
      // Above the hand, about its centre, up to the middle of the board.
      // Keep it where it is drawn while the pivot moves to its centre.
      const QPointF c = card->mapToParent(QPointF(80, 112));
      card->setZValue(BattleLayout::DRAGGED_Z + 10);
      card->setTransformOriginPoint(80, 112);
      // With the pivot at (80, 112) that point maps to pos + (80, 112) whatever the scale or
      // rotation, so subtracting it from the old centre keeps the card from jumping. By the same
      // rule the goal (560, 230) puts the centre at (640, 342).
      card->setPos(c - QPointF(80, 112));
      auto* all = new QSequentialAnimationGroup(card);
      auto* go = new QParallelAnimationGroup(all);
      go->addAnimation(animate(card, "pos", QPointF(560, 230), 0.22, QEasingCurve::OutQuad));
      go->addAnimation(animate(card, "scale", 1.0, 0.22, QEasingCurve::OutQuad));
      all->addAnimation(go);
      all->addPause(250);
      all->addAnimation(animate(card, "opacity", 0.0, 0.2));
      // The group is a child of the card, so deleting the card also frees the group. That is why
      // it is started without DeleteWhenStopped.
      connect(all, &QAbstractAnimation::finished, card, &QObject::deleteLater);
      all->start();
      l->layout_hand();
      co_await ScaledWait::seconds(PLAY_WAIT);
      if (!self) co_return;
    }
  } else {
    _log(Loc::tf("%s joue [b]%s[/b]%s.", {ss(_name(e.player)), link, on}));
    if (CardView* back = l->take_enemy_card(e.hand_uid)) delete back;
    l->layout_enemy_hand();
    // The played card face up at the top of the board.
    auto* shown = (new CardView(l))->setup(qs(e.card_id()));
    shown->set_mouse_transparent(true);
    shown->setZValue(20);
    shown->setPos(560, 60);
    shown->setScale(0.5);
    auto* all = new QSequentialAnimationGroup(shown);
    all->addAnimation(animate(shown, "scale", 1.25, 0.25, QEasingCurve::OutBack));
    // The card grows for 250 ms, stays 900 ms and fades for 200 ms, 1350 ms in all. The wait below
    // is a separate constant, so changing these times does not change when the next event starts.
    all->addPause(900);
    all->addAnimation(animate(shown, "opacity", 0.0, 0.2));
    connect(all, &QAbstractAnimation::finished, shown, &QObject::deleteLater);
    all->start();
    co_await ScaledWait::seconds(ENEMY_PLAY_WAIT);
    if (!self) co_return;
  }
  l->refresh_heroes();
}

// Works from a copy of the entity. When the state still has it, the widget gets the current
// values, which may already include changes from later events.
QCoro::Task<> BattlePresenter::_summon(const Event& e) {
  QPointer<BattlePresenter> self(this);
  BattleLayout* l = _screen->layout();
  const GameState& gs = _screen->controller()->gs;
  Entity entity;
  if (const Entity* there = gs.get_entity(e.uid)) {
    entity = *there;
  } else {
    // It died later in the same action: its printed values.
    const Card& card = CardDB::card(e.card);
    entity.uid = e.uid;
    entity.owner = e.player;
    entity.card = e.card;
    entity.attack = card.attack;
    entity.health = entity.max_health = card.health;
  }
  MinionView* m = l->add_minion(entity, e.player);
  l->layout_board(e.player);
  // These are the starting values for the growth, which has none of its own, so they must be set
  // before the group starts.
  m->setScale(0.2);
  m->setOpacity(0.0);
  auto* grow = new QParallelAnimationGroup(m);
  grow->addAnimation(animate(m, "scale", 1.0, 0.3, QEasingCurve::OutBack));
  grow->addAnimation(animate(m, "opacity", 1.0, 0.15));
  grow->start(QAbstractAnimation::DeleteWhenStopped);
  Fx3D* fx = _screen->fx();
  const QPointF at = m->center();
  // The impact is started without being awaited and plays while the minion grows. Only the token's
  // summon effect or the fixed wait below delays the next event.
  spawn(fx->impact(at, QColor::fromRgbF(1, 0.9, 0.7)), fx, "Fx");
  if (CardDB::card(e.card).token) co_await fx->summon(at);
  else co_await ScaledWait::seconds(SUMMON_WAIT);
  (void)self;
}

QCoro::Task<> BattlePresenter::_enchant(const Event& e) {
  QPointer<BattlePresenter> self(this);
  BattleLayout* l = _screen->layout();
  const GameState& gs = _screen->controller()->gs;
  Entity entity;
  if (const Entity* there = gs.get_entity(e.uid)) {
    entity = *there;
  } else {
    // The fallback for an enchantment already gone from the state: only identity and owner come
    // from the event, and health is set to 1 of 1.
    entity.uid = e.uid;
    entity.owner = e.player;
    entity.card = e.card;
    entity.is_enchant = true;
    entity.health = entity.max_health = 1;
  }
  EnchantView* v = l->add_enchant(entity, e.player);
  l->layout_enchants(e.player);
  v->setScale(0.2);
  v->setOpacity(0.0);
  auto* grow = new QParallelAnimationGroup(v);
  grow->addAnimation(animate(v, "scale", 1.0, 0.3, QEasingCurve::OutBack));
  grow->addAnimation(animate(v, "opacity", 1.0, 0.15));
  grow->start(QAbstractAnimation::DeleteWhenStopped);
  co_await _screen->fx()->summon(v->center());
  (void)self;
}

QCoro::Task<> BattlePresenter::_attack(const Event& e) {
  QPointer<BattlePresenter> self(this);
  BattleLayout* l = _screen->layout();
  const QString defender = entity_name(e.defender);
  const bool on_me = _screen->controller()->gs.me(_screen->controller()->me()).hero.uid == e.defender;
  _log(on_me ? Loc::tf("[b]%s[/b] vous attaque.", {ss(entity_name(e.attacker))})
             : Loc::tf("[b]%s[/b] attaque [b]%s[/b].", {ss(entity_name(e.attacker)), ss(defender)}));
  // A guarded pointer, because the attacker's widget can be deleted during the wait. An attacker
  // without a widget gets only the log line.
  QPointer<MinionView> m = l->minion(e.attacker);
  if (!m) co_return;
  const QPointF start = m->pos();
  // entity_position gives a centre while pos places the item's own origin, so the offset converts
  // one into the other.
  const QPointF goal = entity_position(e.defender) - QPointF(50, 62);
  QPointF dir = goal - start;
  const double len = std::hypot(dir.x(), dir.y());
  // The wind-up moves 18 units away from the target. For a goal 200 units straight up, it goes 18
  // down, and the strike then covers 0.82 of the way, 164 up, stopping short of the defender. Zero
  // distance skips the division and leaves the attacker in place.
  const QPointF back = len > 0 ? start - dir / len * 18 : start;
  const double z = m->zValue();
  // Raised so that it passes over its neighbours; the old value is put back once it is home.
  m->setZValue(5);
  auto* strike = new QSequentialAnimationGroup(m);
  strike->addAnimation(animate(m, "pos", back, 0.12));
  strike->addAnimation(animate(m, "pos", start + 0.82 * (goal - start), 0.14, QEasingCurve::InQuad));
  strike->start(QAbstractAnimation::DeleteWhenStopped);
  co_await ScaledWait::seconds(ATTACK_WAIT);
  if (!self) co_return;
  sfx("attack");
  spawn(_screen->fx()->impact(entity_position(e.defender)), _screen->fx(), "Fx");
  screen_shake(6);
  // Tested apart from self: the impact, sound and shake still belong to the blow even if the
  // attacker's widget has gone meanwhile.
  if (!m) co_return;
  // The return is not waited for: the damage shows while it comes back.
  auto* home = animate(m, "pos", start, 0.22, QEasingCurve::OutQuad, m);
  connect(home, &QAbstractAnimation::finished, m, [m, z] {
    if (m) m->setZValue(z);
  });
  home->start(QAbstractAnimation::DeleteWhenStopped);
}

// Nothing is awaited, so the next event starts right after, while the number and the flash are
// still showing.
void BattlePresenter::_damage(const Event& e) {
  BattleLayout* l = _screen->layout();
  floating_text(entity_position(e.uid), QString("-%1").arg(e.amount), FloatingText::RED, 34);
  // An event that carries an inferno score of zero or more updates that score, and the target's
  // shown health is left alone.
  if (e.inferno >= 0) set_inferno_score(e.inferno);
  else shown_health_change(e.uid, -e.amount);
  const bool me = _screen->controller()->gs.me(_screen->controller()->me()).hero.uid == e.uid;
  _log(me ? Loc::tf("Vous subissez [color=#ff6b6b]%d[/color] dégât(s).", {e.amount})
          : Loc::tf("%s subit [color=#ff6b6b]%d[/color] dégât(s).", {ss(entity_name(e.uid)), e.amount}));
  if (e.hero) {
    for (int seat = 0; seat < 2; ++seat)
      if (HeroView* h = l->hero(seat); h && h->uid() == e.uid) h->shake();
    sfx("hero_hit");
  } else if (MinionView* m = l->minion(e.uid)) {
    // A red flash: tint (1, 0.4, 0.4) over 0.06 s, back over 0.2 s.
    auto* veil = new Veil(QRectF(QPointF(0, 0), BattleLayout::MINION_SIZE), QColor(255, 40, 40, 150), m);
    // Parented to the veil, itself a child of the minion, so the flash goes away with a minion
    // deleted midway. The colour's alpha of 150 out of 255 caps the tint at about 59%.
    auto* flash = new QSequentialAnimationGroup(veil);
    flash->addAnimation(animate(veil, "opacity", 1.0, 0.06));
    flash->addAnimation(animate(veil, "opacity", 0.0, 0.2));
    connect(flash, &QAbstractAnimation::finished, veil, &QObject::deleteLater);
    flash->start();
  }
}

void BattlePresenter::_heal(const Event& e) {
  floating_text(entity_position(e.uid), QString("+%1").arg(e.amount), FloatingText::GREEN);
  if (e.inferno >= 0) {
    set_inferno_score(e.inferno);
    // The label can still be null here, since set_inferno_score returns early when the state's
    // inferno value is negative.
    if (_inferno)
      floating_text(_inferno->geometry().bottomRight() + QPointF(-40, 14),
                    QString::fromStdString(Loc::tf("Score -%d", {e.amount})), FloatingText::RED, 20);
  } else {
    shown_health_change(e.uid, e.amount);
  }
  const bool me = _screen->controller()->gs.me(_screen->controller()->me()).hero.uid == e.uid;
  _log(me ? Loc::tf("Vous récupérez %d PV.", {e.amount})
          : Loc::tf("%s récupère %d PV.", {ss(entity_name(e.uid)), e.amount}));
}

QCoro::Task<> BattlePresenter::_death(const Event& e, bool enchantment) {
  QPointer<BattlePresenter> self(this);
  BattleLayout* l = _screen->layout();
  const std::string link = ss(card_link(qs(e.card_id())));
  _log(enchantment ? Loc::tf("L'enchantement [b]%s[/b] est détruit.", {link}) : Loc::tf("[b]%s[/b] meurt.", {link}));
  // Both widget types are handled through their common base, and the flag chooses the cast back to
  // reach center(). If the layout has no such widget, only the log line appears.
  QGraphicsObject* w = enchantment ? static_cast<QGraphicsObject*>(l->take_enchant(e.uid))
                                   : static_cast<QGraphicsObject*>(l->take_minion(e.uid));
  if (!w) co_return;
  const QPointF at = enchantment ? static_cast<EnchantView*>(w)->center() : static_cast<MinionView*>(w)->center();
  sfx(enchantment ? "shield" : "death");
  spawn(_screen->fx()->death(at), _screen->fx(), "Fx");
  const QRectF body(QPointF(0, 0), enchantment ? BattleLayout::ENCHANT_SIZE : BattleLayout::MINION_SIZE);
  // From here the widget disposes of itself, so it is not used after the wait; its centre was read
  // beforehand.
  squash_away(w, body, enchantment ? 1.3 : 1.2, enchantment ? QColor(0x8a, 0x4a, 0xd0) : QColor(0x70, 0x70, 0x70));
  co_await ScaledWait::seconds(REMOVAL_WAIT);
  // The row is laid out again only after the wait, leaving the gap open while the widget
  // collapses.
  if (!self) co_return;
  if (enchantment) l->layout_enchants(e.player);
  else l->layout_board(e.player);
}

// Drops the card 140 units while turning it 0.35 radians, about 20 degrees, darkening and fading
// it. Moves start from its present position and angle, so it falls from wherever it was in the
// hand. It deletes itself at the end, so callers first take it out of the hand.
void BattlePresenter::_fall(QGraphicsObject* card, double seconds) {
  card->setZValue(BattleLayout::DRAGGED_Z + 5);
  auto* tint = new Veil(QRectF(QPointF(0, 0), BattleLayout::CARD_SIZE), QColor(0x60, 0x10, 0x10), card);
  auto* all = new QParallelAnimationGroup(card);
  all->addAnimation(animate(card, "pos", card->pos() + QPointF(0, 140), seconds, QEasingCurve::InQuad));
  all->addAnimation(animate(card, "rotation", card->rotation() + 0.35 * 180 / M_PI, seconds));
  all->addAnimation(animate(card, "opacity", 0.0, seconds));
  all->addAnimation(animate(tint, "opacity", 0.8, seconds));
  connect(all, &QAbstractAnimation::finished, card, &QObject::deleteLater);
  all->start();
}

// The player's own card falls in view, while the opponent's back only fades. The remaining hand is
// laid out at once, without waiting for either animation.
QCoro::Task<> BattlePresenter::_discard(const Event& e) {
  QPointer<BattlePresenter> self(this);
  BattleLayout* l = _screen->layout();
  sfx("card_draw", 0.1, -4);
  const std::string link = ss(card_link(qs(e.card_id())));
  if (_mine(e.player)) {
    _log(Loc::tf("Vous défaussez [b]%s[/b].", {link}));
    if (CardView* card = l->take_hand_card(e.hand_uid)) _fall(card, 0.3);
    l->layout_hand();
  } else {
    _log(Loc::tf("%s défausse [b]%s[/b].", {ss(_name(e.player)), link}));
    if (CardView* back = l->take_enemy_card(e.hand_uid)) {
      // The fade is owned by the back it fades, so deleting the back when it finishes frees both.
      auto* fade = animate(back, "opacity", 0.0, 0.25, QEasingCurve::Linear, back);
      connect(fade, &QAbstractAnimation::finished, back, &QObject::deleteLater);
      fade->start();
    }
    l->layout_enemy_hand();
  }
  co_await ScaledWait::seconds(DISCARD_WAIT);
  (void)self;
}

QCoro::Task<> BattlePresenter::_mulligan(const Event& e) {
  QPointer<BattlePresenter> self(this);
  BattleLayout* l = _screen->layout();
  sfx("card_draw", 0.1, -4);
  // The new hand is one card smaller than the one given up: 5 cards discarded are logged as a new
  // hand of 4.
  const int n = int(e.cards.size());
  if (_mine(e.player)) {
    _log(Loc::tf("Vous changez de main : %d cartes au cimetière, nouvelle main de %d cartes.", {n, n - 1}));
    // The draws that follow lay the hand out again.
    for (int uid : e.uids)
      if (CardView* card = l->take_hand_card(uid)) _fall(card, 0.35);
  } else {
    _log(Loc::tf("%s change de main : %d cartes au cimetière, nouvelle main de %d cartes.",
                 {ss(_name(e.player)), n, n - 1}));
    for (int uid : e.uids)
      if (CardView* back = l->take_enemy_card(uid)) {
        auto* fade = animate(back, "opacity", 0.0, 0.25, QEasingCurve::Linear, back);
        connect(fade, &QAbstractAnimation::finished, back, &QObject::deleteLater);
        fade->start();
      }
    // Unlike the player's own hand, the opponent's is laid out again immediately after its backs
    // are taken out.
    l->layout_enemy_hand();
  }
  floating_text(_hero_center(e.player) - QPointF(0, 60), QString::fromStdString(Loc::t("Nouvelle main !")),
                FloatingText::VIOLET, 24);
  l->refresh_heroes();
  co_await ScaledWait::seconds(MULLIGAN_WAIT);
  (void)self;
}

}  // namespace quorne
