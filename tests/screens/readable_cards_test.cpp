// Card texts where many cards show at once read on a 1280 x 720 screen: the
// deck viewer of a real match, opened as a click on the deck pile opens it.
// Screenshots of the match, the viewer, the collection and the rules at
// 1280 x 720 and 1920 x 1080 go under the build's tests/screens folder.
#include <gtest/gtest.h>

#include <QDir>
#include <algorithm>
#include <cstdio>
#include <functional>

#include "app/game/game_window.h"
#include "ui/overlay_stack.h"
#include "battle_test_support.h"
#include "core/card_db.h"
#include "screen_fixture.h"
#include "screens/battle/battle_controller.h"
#include "screens/battle/battle_layout.h"
#include "screens/battle/battle_screen.h"
#include "screens/collection.h"
#include "screens/main_menu.h"
#include "ui/card_view.h"
#include "ui/pile_viewer.h"
#include "ui/theme_button.h"

namespace quorne {
namespace {

// Both sizes the game is tried at; the canvas keeps 1280 x 720 and scales.
void save_both(GameWindow* w, const QString& name, const std::function<void()>& settle) {
  QDir().mkpath(QUORNE_BINARY_DIR "/tests/screens");
  for (QSize size : {QSize(1280, 720), QSize(1920, 1080)}) {
    w->resize(size);
    settle();
    const QString file = QString(QUORNE_BINARY_DIR "/tests/screens/%1_%2.png").arg(name).arg(size.width());
    EXPECT_TRUE(w->render_image().save(file)) << file.toStdString();
  }
  w->resize(1280, 720);
  settle();
}

// The smallest rules text of the cards, in pixels of the window.
double smallest_text(const std::vector<CardView*>& cards, const GameWindow* w) {
  double smallest = 1e9;
  for (const CardView* card : cards)
    if (!card->face().text.isEmpty())
      smallest = std::min(smallest, card->face().text_size * card->sceneTransform().m11() * w->view_scale());
  return smallest;
}

TEST(ReadableCards, DeckViewerOfAMatchAndTheBoard) {
  test::BattleGame game;
  BattleConfig config;
  config.autoplay = 0;
  config.level = 0;
  config.seed = 515;
  config.first = 0;
  auto* screen = new BattleScreen(config);
  Services::screens()->change(screen);
  BattleController* c = screen->controller();
  ASSERT_TRUE(test::BattleGame::run_until([&] { return c->can_decide_hand(); }, 4000, 50));
  c->submit({{"type", "keep"}});
  ASSERT_TRUE(test::BattleGame::run_until(
      [&] {
        if (c->can_choose()) c->submit({{"type", "choose"}, {"index", 0}});
        return c->can_act();
      },
      4000, 50));
  auto settle = [] {
    for (int t = 0; t < 600; t += 10) test::BattleGame::step(10);
  };
  // A board with values on both sides and a full hand.
  int uid = 900;
  for (int seat : {0, 1})
    for (const char* id : {"golem", "templier", "loup", "dragon"}) {
      Entity e;
      e.uid = uid++;
      e.card = card_index(id);
      e.owner = seat;
      const Card& k = CardDB::card(e.card);
      e.attack = k.attack;
      e.max_health = k.health;
      e.health = std::max(1, k.health - (seat == 1 ? 2 : 0));  // the foe's are hurt
      c->gs.me(seat).board.push_back(e);
    }
  Hand& hand = c->gs.me(0).hand;
  while (!hand.empty()) hand.pop_back();
  for (const char* id : {"benediction", "boule_feu", "ecuyer", "bibliotheque", "chevalier_noir", "eclair", "hydre"})
    hand.push_back(HandCard{uid++, card_index(id)});
  screen->layout()->sync();
  save_both(game.app()->window(), "readable_battle", settle);

  emit screen->layout()->deck_pile_pressed(0);  // as a click on the own deck pile
  settle();
  PileViewer* viewer = nullptr;
  for (QGraphicsItem* item : screen->overlay()->childItems())
    if (auto* v = dynamic_cast<PileViewer*>(item)) viewer = v;
  ASSERT_NE(viewer, nullptr);
  ASSERT_FALSE(viewer->card_views().empty());
  const double text = smallest_text(viewer->card_views(), game.app()->window());
  std::printf("[readable] deck viewer: smallest card text %.1f px at 1280 x 720\n", text);
  EXPECT_GE(text, 11.0);
  save_both(game.app()->window(), "readable_deck_viewer", settle);
}

class ReadableScreens : public test::GameFixture {};

TEST_F(ReadableScreens, CollectionGridAndRules) {
  launch();
  ASSERT_TRUE(check_done());
  advance(700);
  click(screen<MainMenu>()->main_button(2));
  auto* col = screen<Collection>();
  ASSERT_NE(col, nullptr);
  col->select("benediction");
  EXPECT_GE(smallest_text(col->grid_cards(), app->window()), 11.0);
  save_both(app->window(), "readable_collection", [] { flush(); });
  click(col->rules_button());
  ASSERT_EQ(Services::overlays()->count(), 1);
  save_both(app->window(), "readable_rules", [] { flush(); });
}

}  // namespace
}  // namespace quorne
