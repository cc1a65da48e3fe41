#pragma once
// A battle against the computer driven as a player drives it: synthesized
// mouse and key events on the game window's view, in the 1280 x 720
// reference coordinates of the battle screen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QMouseEvent>
#include <QTest>

#include "app/game/game_window.h"
#include "app/game/screen_manager.h"
#include "battle_test_support.h"
#include "core/card_db.h"
#include "screens/battle/battle_controller.h"
#include "screens/battle/battle_game_over.h"
#include "screens/battle/battle_input.h"
#include "screens/battle/battle_layout.h"
#include "screens/battle/battle_screen.h"
#include "screens/battle/battle_side_panel.h"
#include "screens/battle/draw_choice_overlay.h"
#include "services/settings.h"
#include "services/time_scale.h"
#include "ui/card_view.h"
#include "ui/hero_view.h"
#include "ui/minion_view.h"
#include "ui/theme_button.h"

namespace quorne::test {

class BattleDriver {
 public:
  explicit BattleDriver(BattleGame& game) : _game(game) {}

  BattleScreen* open(int level = 1, int first = 0, int64_t seed = 7) {
    Services::settings()->ai_difficulty = level;
    BattleConfig config;
    config.autoplay = 0;
    config.seed = seed;
    config.first = first;
    screen = new BattleScreen(config);
    Services::screens()->change(screen);
    c = screen->controller();
    return screen;
  }
  GameWindow* window() const { return _game.app()->window(); }

  // Screen reference point -> view point.
  QPoint view_point(QPointF p) const { return window()->mapFromScene(screen->mapToScene(p)); }
  QPointF centre(const QGraphicsItem* item) const {
    return screen->mapFromScene(item->mapToScene(item->boundingRect().center()));
  }
  void mouse(QEvent::Type type, QPointF p, Qt::MouseButton button, Qt::MouseButtons held) {
    QWidget* vp = window()->viewport();
    const QPoint at = view_point(p);
    QMouseEvent e(type, QPointF(at), QPointF(vp->mapToGlobal(at)), button, held, Qt::NoModifier);
    QApplication::sendEvent(vp, &e);
    BattleGame::flush();
  }
  void move(QPointF p) { mouse(QEvent::MouseMove, p, Qt::NoButton, Qt::NoButton); }
  void click(QPointF p, Qt::MouseButton button = Qt::LeftButton) {
    move(p);
    mouse(QEvent::MouseButtonPress, p, button, button);
    mouse(QEvent::MouseButtonRelease, p, button, Qt::NoButton);
  }
  void click(const QGraphicsItem* item, Qt::MouseButton button = Qt::LeftButton) { click(centre(item), button); }
  // Press, a few motions with the button held, release.
  void drag(QPointF from, QPointF to) {
    move(from);
    mouse(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    for (int i = 1; i <= 6; ++i)
      mouse(QEvent::MouseMove, from + (to - from) * (i / 6.0), Qt::NoButton, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
  }
  void key(Qt::Key k) {
    QTest::keyClick(window(), k);
    BattleGame::flush();
  }
  void type(const QString& text) {
    QTest::keyClicks(window(), text);
    BattleGame::flush();
  }
  bool run_until(const std::function<bool()>& done, int steps = 4000) { return BattleGame::run_until(done, steps, 50); }
  // Waits until the queue and the computer are done and the input is open
  // or closed for good.
  void settle() {
    run_until([&] { return !c->busy() && !c->queue_running() && !c->ai_running() && c->queued() == 0; });
  }

  // Answers the opening and the draw choices by input until the local seat
  // may act (the mulligan box by "Garder ma main", a draw by key 1).
  bool reach_my_turn() {
    return run_until([&] {
      if (c->gs.is_over()) return true;
      if (c->can_decide_hand()) click(BattleLayout::keep_rect().center());
      else if (c->can_choose() && screen->input()->draw_choice()) key(Qt::Key_1);
      return c->can_act();
    });
  }

  CardView* hand_view(int hand_uid) const { return screen->layout()->hand_card(hand_uid); }
  HeroView* hero(int seat) const { return screen->layout()->hero(seat); }
  Player& me() { return c->gs.me(c->me()); }
  Player& foe() { return c->gs.me(c->opp()); }

  // The fixture's hand: the first cards replaced by these (same uids), ten
  // energy, widgets reconciled.
  void set_hand(const std::vector<std::string>& ids) {
    Player& p = me();
    for (size_t i = 0; i < ids.size() && i < p.hand.size(); ++i) p.hand[i].card = card_index(ids[i]);
    p.energy = p.max_energy = 10;
    std::vector<int> uids;
    for (CardView* v : screen->layout()->hand()) uids.push_back(v->hand_uid());
    for (int uid : uids) delete screen->layout()->take_hand_card(uid);
    screen->layout()->sync();
    screen->refresh();
    BattleGame::flush();
  }

  // A minion of a card on a seat's board, awake, with the card's values
  // (a uid far above the match's own), its widget made and laid out.
  int put_minion(int seat, const std::string& key) {
    const Card& card = CardDB::card(card_index(key));
    Entity m;
    m.uid = c->gs.uid_counter() + 5000 + ++_put;
    m.owner = seat;
    m.card = card.index;
    m.attack = card.attack;
    m.health = m.max_health = card.health;
    m.sleeping = false;
    m.attacks_left = 1;
    c->gs.me(seat).board.push_back(m);
    screen->layout()->sync();
    screen->refresh();
    BattleGame::flush();
    return m.uid;
  }

  void shot(const char* name) {
    QDir().mkpath(QUORNE_BINARY_DIR "/tests/screens");
    window()->render_image().save(QString(QUORNE_BINARY_DIR "/tests/screens/") + name);
  }

  BattleScreen* screen = nullptr;
  BattleController* c = nullptr;

 private:
  BattleGame& _game;
  int _put = 0;
};

}  // namespace quorne::test
