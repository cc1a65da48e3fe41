// The effects layer in the game as it runs: a whole autoplay match plays the
// same with the layer drawing and with "--no-fx", the layer holds nothing
// once the match is over, and the menu keeps only its embers.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "../screens/battle_test_support.h"
#include "app/game/game_app.h"
#include "app/game/screen_manager.h"
#include "fx/fx3d.h"
#include "screens/battle/battle_controller.h"
#include "screens/battle/battle_screen.h"
#include "screens/main_menu.h"
#include "services/command_line.h"
#include "services/services.h"
#include "services/time_scale.h"

namespace quorne {
namespace {

struct Played {
  nlohmann::json record;
  int winner = -1;
  bool drawing = false;
  int particles_after = -1, pieces_after = -1, emitters_after = -1;
  int peak_particles = 0;
  int menu_particles = -1, menu_emitters = -1, menu_pieces = -1;
};

Played play(bool no_fx) {
  test::battle_app();
  QTemporaryDir data;
  GameApp::Options o;
  QStringList args{"quorne", "--"};
  if (no_fx) args << "--no-fx";
  o.flags = CommandLine::parse(args);
  o.data_dir = data.path();
  o.real_time = false;
  Played out;
  {
    auto app = std::make_unique<GameApp>(o);
    app->show();
    QCoreApplication::processEvents();
    Services::time_scale()->set_speed_up_held(true);
    BattleConfig config;
    config.autoplay = 1;
    config.level = 1;
    config.seed = 4242;
    config.first = 0;
    auto* screen = new BattleScreen(config);
    Services::screens()->change(screen);
    out.drawing = screen->fx()->drawing();
    test::BattleGame::run_until(
        [&] {
          out.peak_particles = std::max(out.peak_particles, screen->fx()->live_particles());
          return screen->game_over() != nullptr;
        },
        40000, 100);
    out.record = screen->controller()->record();
    out.winner = screen->controller()->gs.winner;
    // The end screen's fireworks and the last effects run out.
    for (int i = 0; i < 100; ++i) test::BattleGame::step(100);
    out.particles_after = screen->fx()->live_particles();
    out.pieces_after = screen->fx()->live_pieces();
    out.emitters_after = screen->fx()->live_emitters();
    auto* menu = new MainMenu();
    Services::screens()->change(menu);
    for (int i = 0; i < 50; ++i) test::BattleGame::step(100);
    out.menu_particles = menu->fx()->live_particles();
    out.menu_emitters = menu->fx()->live_emitters();
    out.menu_pieces = menu->fx()->live_pieces();
    Services::screens()->change(new Screen("after"));
    test::BattleGame::flush();
    for (int i = 0; i < 200 && Services::time_scale()->waiting() > 0; ++i) test::BattleGame::step(100);
    test::BattleGame::flush();
  }
  return out;
}

TEST(FxInTheGame, AMatchPlaysTheSameDrawnOrNotAndLeavesNothingBehind) {
  const Played drawn = play(false);
  const Played plain = play(true);
  EXPECT_TRUE(drawn.drawing);
  EXPECT_FALSE(plain.drawing);
  ASSERT_FALSE(drawn.record.empty());
  EXPECT_EQ(drawn.record, plain.record);
  EXPECT_EQ(drawn.winner, plain.winner);
  // Drawn: effects lived during the match, and all were gone after it.
  EXPECT_GT(drawn.peak_particles, 0);
  EXPECT_EQ(plain.peak_particles, 0);
  for (const Played* p : {&drawn, &plain}) {
    EXPECT_EQ(p->particles_after, 0);
    EXPECT_EQ(p->pieces_after, 0);
    EXPECT_EQ(p->emitters_after, 0);
    EXPECT_EQ(p->menu_pieces, 0);
    EXPECT_EQ(p->menu_emitters, 1);  // the embers' emitter, kept
  }
  EXPECT_NEAR(drawn.menu_particles, 90, 6);
  EXPECT_EQ(plain.menu_particles, 0);
}

}  // namespace
}  // namespace quorne
