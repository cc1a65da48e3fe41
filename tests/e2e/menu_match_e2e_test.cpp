// The whole game from launch, by clicks as a player would: the boot screen,
// the menu, a match against the computer and back; and the screenshots of
// the shell's screens (written under the build's tests/e2e folder).
#include "../screens/screen_fixture.h"

#include <QLineEdit>

#include "core/loc.h"
#include "screens/battle/battle_game_over.h"
#include "screens/battle/battle_screen.h"
#include "screens/boot_screen.h"
#include "screens/collection.h"
#include "screens/level_picker.h"
#include "screens/main_menu.h"
#include "services/net.h"
#include "services/settings.h"
#include "ui/card_view.h"
#include "ui/overlay_stack.h"
#include "ui/theme_button.h"

namespace quorne {
namespace {

class EndToEndTest : public test::GameFixture {
 protected:
  // Runs the clock until done holds; false after max_ms of game time.
  static bool run_until(const std::function<bool()>& done, double max_ms) {
    for (double t = 0; t < max_ms && !done(); t += 100) advance(100);
    return done();
  }
  // The button of an item's children with that (translated) caption.
  static ThemeButton* button_captioned(QGraphicsItem* parent, const char* french) {
    const QString caption = QString::fromStdString(Loc::t(french));
    for (QGraphicsItem* child : parent->childItems())
      if (auto* b = dynamic_cast<ThemeButton*>(child); b && b->isVisible() && b->text() == caption) return b;
    return nullptr;
  }
  QImage save(const char* file) {
    QImage img = app->window()->render_image();
    QDir().mkpath(QUORNE_BINARY_DIR "/tests/e2e");
    EXPECT_TRUE(img.save(QString(QUORNE_BINARY_DIR "/tests/e2e/") + file)) << file;
    return img;
  }
};

TEST_F(EndToEndTest, LaunchMenuMatchAgainstTheComputerAndBack) {
  // The local side plays itself; every step in between is a click.
  launch({"--autoplay"});
  ASSERT_EQ(tag(), "boot");
  ASSERT_TRUE(check_done());
  ASSERT_TRUE(run_until([] { return tag() == "main_menu"; }, 2000));

  MainMenu* menu = screen<MainMenu>();
  click(menu->button_named("Défier l'IA"));
  ASSERT_TRUE(menu->level_choice_shown());
  click(menu->level_picker()->level_button(0));
  ASSERT_EQ(tag(), "battle");
  EXPECT_EQ(Services::settings()->ai_difficulty, 0);
  EXPECT_EQ(Services::net()->mode, "ai");

  auto* battle = screen<BattleScreen>();
  Services::time_scale()->set_speed_up_held(true);
  ASSERT_TRUE(run_until([&] { return battle->game_over() != nullptr; }, 3'000'000));
  Services::time_scale()->set_speed_up_held(false);
  EXPECT_EQ(Services::settings()->local_ai_wins + Services::settings()->local_ai_losses, 1);

  click(button_captioned(battle->game_over(), "Menu principal"));
  ASSERT_EQ(tag(), "main_menu");
  // A new menu, on its main buttons.
  EXPECT_FALSE(screen<MainMenu>()->level_choice_shown());
  EXPECT_TRUE(screen<MainMenu>()->main_button(0)->hasFocus());
}

TEST_F(EndToEndTest, Screenshots) {
  // English first: the manifest below is newer, and once verified an older
  // one would be refused as a rollback.
  launch({"--lang=en"});
  ASSERT_TRUE(check_done());
  flush();
  const QString up_to_date = screen<BootScreen>()->status_text();
  EXPECT_EQ(up_to_date, QString::fromStdString(Loc::tf("Le jeu est à jour (version %s).", {"0.1.0"})));
  EXPECT_NE(up_to_date, "Le jeu est à jour (version 0.1.0).");
  save("boot_up_to_date_en.png");
  advance(650);
  ASSERT_EQ(tag(), "main_menu");
  EXPECT_NE(screen<MainMenu>()->main_button(0)->text(), "Défier l'IA");
  save("menu_en.png");
  app.reset();
  flush();

  serve(test::sample_manifest("1.0.0"));
  launch({"--fake-version=0.0.1", "--lang=fr"});
  ASSERT_TRUE(check_done());
  flush();
  save("boot_offer.png");
  click(screen<BootScreen>()->offline_button());
  ASSERT_EQ(tag(), "main_menu");
  flush();
  save("menu_fr.png");
  click(screen<MainMenu>()->button_named("Collection de cartes"));
  auto* col = screen<Collection>();
  ASSERT_NE(col, nullptr);
  QTest::keyClicks(col->search_field(), "provoc");
  flush();
  click(col->grid_cards().at(1));
  save("collection_search.png");
  click(col->rules_button());
  save("rules.png");
}

}  // namespace
}  // namespace quorne
