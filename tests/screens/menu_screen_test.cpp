// The main menu: its buttons, the level choice and Escape, the corner
// boxes, and the patch notes with the first-run rule.
#include "screen_fixture.h"

#include <QDateTime>
#include <QHelpEvent>
#include <QToolTip>

#include "screens/level_picker.h"
#include "screens/main_menu.h"
#include "screens/patch_notes_box.h"
#include "screens/profile_badge.h"
#include "screens/season_box.h"
#include "services/pause_menu.h"
#include "services/settings.h"
#include "ui/check_mark.h"
#include "ui/markup.h"
#include "ui/overlay_stack.h"
#include "ui/patch_notes_panel.h"
#include "ui/rich_text.h"
#include "ui/theme_button.h"

namespace quorne {
namespace {

using nlohmann::json;

class MenuTest : public test::GameFixture {
 protected:
  // Launches and goes through the boot screen to the menu.
  MainMenu* to_menu(QStringList flags = {}) {
    launch(flags);
    EXPECT_TRUE(check_done());
    advance(700);
    return screen<MainMenu>();
  }
};

TEST_F(MenuTest, MainButtonsInOrderWithTheFirstFocused) {
  MainMenu* menu = to_menu();
  ASSERT_NE(menu, nullptr);
  const QStringList expected = {"Défier l'IA", "Multijoueur", "Collection de cartes", "Classement",
                                "Statistiques", "Boutique", "Amis", "Règles du jeu", "Suggestions"};
  const QSet<int> enabled = {0, 1, 2, 7};  // the others' screens come later
  for (int i = 0; i < MainMenu::BUTTON_COUNT; ++i) {
    EXPECT_EQ(menu->main_button(i)->text(), expected[i]);
    EXPECT_EQ(menu->main_button(i)->isEnabled(), enabled.contains(i)) << i;
  }
  EXPECT_TRUE(menu->main_button(0)->hasFocus());
  EXPECT_EQ(menu->version_text(), "v0.1.0 · Échap : paramètres");
  EXPECT_EQ(menu->update_button(), nullptr);  // up to date
  // The icon set of the card art asks for its credit (CC BY 3.0).
  EXPECT_EQ(menu->credit_text(), "Icônes des cartes : Game Icons (game-icons.net), CC BY 3.0");
}

// The help event at a point of the window, as the pointer resting there
// gives it: the tooltip the scene shows (Qt takes the topmost item with
// one, enabled or not).
QString tooltip_at(GameWindow* w, QGraphicsItem* item) {
  const QPoint at = w->mapFromScene(item->mapToScene(item->boundingRect().center()));
  QHelpEvent help(QEvent::ToolTip, at, w->viewport()->mapToGlobal(at));
  QApplication::sendEvent(w->viewport(), &help);
  return QToolTip::isVisible() ? QToolTip::text() : QString();
}

// Buttons whose screens come later are greyed with a word.
TEST_F(MenuTest, WaitingButtonsSayTheyComeSoon) {
  MainMenu* menu = to_menu();
  ASSERT_NE(menu, nullptr);
  const QString soon = QString::fromStdString(Loc::t("Bientôt disponible"));
  for (int i = 0; i < MainMenu::BUTTON_COUNT; ++i) {
    ThemeButton* b = menu->main_button(i);
    if (b->isEnabled()) EXPECT_TRUE(b->toolTip().isEmpty()) << i;
    else EXPECT_EQ(tooltip_at(app->window(), b).toStdString(), soon.toStdString()) << i;
  }
  ThemeButton* pass = menu->season_box()->pass_button();
  ASSERT_FALSE(pass->isEnabled());
  EXPECT_EQ(tooltip_at(app->window(), pass).toStdString(), soon.toStdString());
}

TEST_F(MenuTest, LevelChoiceMarksBeatenLevelsAndEscapeReturns) {
  launch();
  Settings* settings = Services::settings();
  settings->mark_ai_beaten(1);
  settings->mark_ai_beaten(3);
  settings->set_inferno_best(120);
  ASSERT_TRUE(check_done());
  advance(700);
  MainMenu* menu = screen<MainMenu>();
  ASSERT_NE(menu, nullptr);
  click(menu->main_button(0));
  ASSERT_TRUE(menu->level_choice_shown());
  EXPECT_FALSE(menu->main_button(0)->isVisible());
  LevelPicker* picker = menu->level_picker();
  for (int level = 0; level < 4; ++level)
    EXPECT_EQ(picker->check_mark(level)->isVisible(), level == 1 || level == 3) << level;
  EXPECT_EQ(picker->record_text(), "Record : 120");
  EXPECT_TRUE(picker->level_button(settings->ai_difficulty)->hasFocus());

  key(Qt::Key_Escape);
  EXPECT_FALSE(menu->level_choice_shown());
  EXPECT_TRUE(menu->main_button(0)->hasFocus());
  EXPECT_FALSE(Services::pause_menu()->is_open());
  // Outside the level choice Escape opens the options; again closes them.
  key(Qt::Key_Escape);
  EXPECT_TRUE(Services::pause_menu()->is_open());
  EXPECT_TRUE(Services::time_scale()->paused());
  key(Qt::Key_Escape);
  EXPECT_FALSE(Services::pause_menu()->is_open());
  EXPECT_FALSE(Services::time_scale()->paused());

  // "Retour" as well; a stored level beyond the range focuses Inferno.
  settings->ai_difficulty = 7;
  click(menu->main_button(0));
  EXPECT_TRUE(picker->level_button(4)->hasFocus());
  click(picker->back_button());
  EXPECT_FALSE(menu->level_choice_shown());
}

TEST_F(MenuTest, ProfileBadgeWithoutANameAndTheLocalRecord) {
  launch();
  Settings* settings = Services::settings();
  settings->local_ai_wins = 2;
  settings->local_ai_losses = 1;
  ASSERT_TRUE(check_done());
  advance(700);
  ProfileBadge* badge = screen<MainMenu>()->profile_badge();
  EXPECT_EQ(badge->name_text(), "Profil à créer");
  EXPECT_EQ(badge->title_text(), "");
  EXPECT_EQ(badge->status_text(), "● Hors ligne · vs IA : 2 V / 1 D");
  settings->set_profile("Aldric", 3);
  EXPECT_EQ(badge->name_text(), "Aldric");
  EXPECT_FALSE(badge->title_text().isEmpty());
  EXPECT_EQ(ProfileBadge::status_line(true, {}, 3, 1), "● En ligne · 3 V / 1 D (75 %)");
  EXPECT_EQ(ProfileBadge::status_line(true, {}, 0, 0), "● En ligne · 0 V / 0 D (0 %)");
}

TEST_F(MenuTest, SeasonBoxFollowsTheSeasonAndPulsesWhileRewardsWait) {
  SeasonBox* box = to_menu()->season_box();
  // No server: the local season of the cosmetics file, nothing to claim.
  EXPECT_TRUE(box->heading_text().startsWith("Passe de combat · Saison "));
  EXPECT_EQ(box->pass_button()->text(), "Voir le passe");
  EXPECT_FALSE(box->pulsing());
  // A season the server sent (kept in the cache) with two levels to claim.
  Services::settings()->cosmetics_cache["season"] = {
      {"n", 2}, {"name", ""}, {"end", QDateTime::currentSecsSinceEpoch() + 86400}, {"level", 4},
      {"xp", 1100}, {"claimable", {3, 4}}, {"rewards", json::array()}};
  box->refresh();
  EXPECT_EQ(box->heading_text(), "Passe de combat · Saison 2");
  EXPECT_EQ(box->next_text(), "2 récompenses à récupérer !");
  EXPECT_EQ(box->pass_button()->text(), "Récupérer");
  EXPECT_TRUE(box->pulsing());
  Services::settings()->cosmetics_cache["season"]["claimable"] = json::array();
  box->refresh();
  EXPECT_FALSE(box->pulsing());
  EXPECT_EQ(box->next_text(), "Passe terminé : bravo !");
}

TEST_F(MenuTest, PatchNotesOpenOnceAfterAnUpdateOnly) {
  struct Case {
    const char* name;
    QString last_seen;
    bool opens;
  };
  const std::vector<Case> cases = {
      {"first run only records the version", "", false},
      {"after an update the panel opens", "0.0.9", true},
      {"same version: nothing", "0.1.0", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    launch();
    Services::settings()->last_seen_patch = c.last_seen;
    ASSERT_TRUE(check_done());
    advance(650);  // the menu opened 50 ms ago
    ASSERT_EQ(tag(), "main_menu");
    EXPECT_EQ(Services::settings()->last_seen_patch, "0.1.0");
    advance(350);
    EXPECT_EQ(Services::overlays()->count(), 0);
    advance(200);
    EXPECT_EQ(Services::overlays()->count(), c.opens ? 1 : 0);
    app.reset();
    flush();
  }
}

TEST_F(MenuTest, PatchNotesBoxShowsTheNewestEntryAndOpensThePanel) {
  MainMenu* menu = to_menu();
  PatchNotesBox* box = menu->patch_notes_box();
  ASSERT_NE(box, nullptr);
  const json newest = PatchNotesPanel::load_notes()[0];
  // The shipped notes describe this very version.
  EXPECT_EQ(QString::fromStdString(newest["version"]), Services::updater()->current_version());
  EXPECT_TRUE(Markup::plain(box->heading_markup())
                  .startsWith("Nouveautés  ·  version " + QString::fromStdString(newest["version"])));
  EXPECT_EQ(box->body_markup(), PatchNotesPanel::entry_bbcode(newest));
  click(box->all_button());
  ASSERT_EQ(Services::overlays()->count(), 1);
  auto* panel = qobject_cast<PatchNotesPanel*>(Services::overlays()->top());
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(Markup::plain(panel->text()->markup()).contains("(votre version)"));
  key(Qt::Key_Escape);
  EXPECT_EQ(Services::overlays()->count(), 0);
  EXPECT_EQ(tag(), "main_menu");
}

TEST(PatchNotesTest, DatesColoursAndEntries) {
  const std::vector<std::pair<QString, QString>> dates = {
      {"2026-10-03", "03/10/2026"}, {"aujourd'hui", "aujourd'hui"}, {"2026-10", "2026-10"},
      {"1-2-3-4", "1-2-3-4"}};
  for (const auto& [in, out] : dates) EXPECT_EQ(PatchNotesPanel::format_date(in), out) << in.toStdString();
  EXPECT_EQ(PatchNotesPanel::section_color("Nouveautés"), "#5fd068");
  EXPECT_EQ(PatchNotesPanel::section_color("Améliorations"), "#5ab4f0");
  EXPECT_EQ(PatchNotesPanel::section_color("Corrections"), "#ff9a7a");
  EXPECT_EQ(PatchNotesPanel::section_color("Équilibrage"), "#f2c14e");

  EXPECT_TRUE(PatchNotesPanel::parse_notes("{\"version\": \"1\"}").empty());
  EXPECT_TRUE(PatchNotesPanel::parse_notes("not json").empty());
  const json entries = PatchNotesPanel::parse_notes(
      R"([{"version": "1.1", "date": "2026-11-02", "title": "T",
           "sections": [["Équilibrage", ["a", "b"]], ["Corrections", ["c"]]]}, 3])");
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(PatchNotesPanel::entry_bbcode(entries[0]),
            "[b][color=#f2c14e]Équilibrage[/color][/b]\n• a\n• b\n\n"
            "[b][color=#ff9a7a]Corrections[/color][/b]\n• c\n");
  const QString all = Markup::plain(PatchNotesPanel::all_bbcode(entries, "1.1.0"));
  EXPECT_TRUE(all.startsWith("Version 1.1  02/11/2026 — T  (votre version)")) << all.toStdString();
  EXPECT_FALSE(Markup::plain(PatchNotesPanel::all_bbcode(entries, "1.2")).contains("votre version"));
  EXPECT_EQ(PatchNotesPanel::all_bbcode(json::array(), "1.1"), "Aucune note de mise à jour.");
}

TEST(SeasonBoxTest, TextsOfTheSeason) {
  const json rewards = json::array({{{"level", 1}, {"po", 25}}, {{"level", 3}, {"po", 40}}});
  struct Case {
    const char* name;
    json season;
    int claimable;
    const char* next;
    double fill;
  };
  const std::vector<Case> cases = {
      {"next reward above the level", {{"level", 1}, {"xp", 300}, {"rewards", rewards}}, 0,
       "Prochaine récompense (niv. 3) : 40 PO", 50.0 / 250},
      {"last level: full bar, pass done", {{"level", 30}, {"levels", 30}, {"xp", 10}, {"rewards", rewards}}, 0,
       "Passe terminé : bravo !", 1.0},
      {"two waiting", {{"level", 1}, {"rewards", rewards}}, 2, "2 récompenses à récupérer !", 0.0},
      {"one waiting", {{"level", 1}, {"rewards", rewards}}, 1, "1 récompense à récupérer !", 0.0},
      {"xp per level at least 1", {{"level", 0}, {"xp", 5}, {"xp_per_level", 0}}, 0,
       "Passe terminé : bravo !", 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SeasonBox::next_line(c.season, c.claimable), QString::fromUtf8(c.next));
    EXPECT_DOUBLE_EQ(SeasonBox::bar_fill(c.season), c.fill);
  }
  EXPECT_EQ(SeasonBox::heading(json::object()), "Passe de combat · Saison 1");
  EXPECT_EQ(SeasonBox::heading({{"n", 4}, {"name", "Crépuscule"}}), "Passe de combat · Saison 4 — Crépuscule");
  const json s = {{"end", 1000000}};
  EXPECT_EQ(SeasonBox::days_left_text(s, 1000000), "Saison terminée");
  EXPECT_EQ(SeasonBox::days_left_text(s, 1000000 - 2 * 86400 - 5 * 3600 - 10), "2 j 5 h restants");
  EXPECT_EQ(SeasonBox::days_left_text(s, 1000000 - 100), "1 h restantes");
  EXPECT_EQ(SeasonBox::days_left_text(s, 1000000 - 7 * 3600), "7 h restantes");
}

}  // namespace
}  // namespace quorne
