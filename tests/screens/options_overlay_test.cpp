// The options overlay as the game builds it: Escape and the gear on the
// menu, the profile badge, "PAUSE" in a match and its concession, the key
// capture, the profile, audio and zoom controls, and the language switch.
// Everything goes through synthesized keys and clicks on the real window.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGraphicsProxyWidget>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTextBrowser>

#include "app/game/navigator.h"
#include "core/card_db.h"
#include "core/loc.h"
#include "screen_fixture.h"
#include "screens/battle/battle_controller.h"
#include "screens/battle/battle_input.h"
#include "screens/battle/battle_screen.h"
#include "screens/level_picker.h"
#include "screens/main_menu.h"
#include "screens/profile_badge.h"
#include "services/config_file.h"
#include "services/key_bindings.h"
#include "services/lobby.h"
#include "services/net.h"
#include "services/pause_menu.h"
#include "services/settings.h"
#include "services/ui_theme.h"
#include "ui/icon_button.h"
#include "ui/layers.h"
#include "ui/notices.h"
#include "ui/options_overlay.h"
#include "ui/options_tabs.h"
#include "ui/overlay_stack.h"
#include "ui/rules_panel.h"
#include "ui/theme_button.h"
#include "ui/toast.h"

namespace quorne {
namespace {

// Starts the game up to the main menu and looks at the overlay through Services. The static
// accessors fetch the pause menu, the overlay and the tabs at each call and cache nothing, because
// a language change destroys the overlay and builds another. A pointer kept across such a change
// would dangle.
class OptionsTest : public test::GameFixture {
 public:
  // Public because the row lambdas of the Escape test call it through an OptionsTest reference. A
  // test body belongs to a class derived from this one, and C++ does not let a derived class reach
  // protected members through a reference to its base.
  void press(QGraphicsItem* item) { click(item); }

 protected:
  void TearDown() override {
    // The language is process-wide: the next test starts in French.
    Loc::set_language("fr");
    test::GameFixture::TearDown();
  }
  // The check is an EXPECT because a fatal ASSERT cannot be used in a function that returns a
  // value. Callers must therefore test the returned pointer for null before using it.
  MainMenu* to_menu() {
    launch();
    EXPECT_TRUE(check_done());
    advance(700);
    return screen<MainMenu>();
  }
  static PauseMenu* pause() { return Services::pause_menu(); }
  static OptionsOverlay* overlay() { return pause()->overlay(); }
  static OptionsTabs* tabs() { return overlay()->tabs(); }
  // Shown, with its fade done.
  static bool shown() {
    // Not a pure query: each call moves the game on by 200 so that the fade can finish. An overlay
    // that is open but still half transparent counts as not shown.
    advance(200);
    return pause()->is_open() && overlay()->isVisible() && overlay()->opacity() > 0.99;
  }
  // A click on a real widget inside the overlay's proxy, through the view.
  void click_widget(QWidget* w) {
    // A widget on a tab page that is not the current one is hidden and stops here, so select its
    // tab first. A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_TRUE(w->isVisible());
    QWidget* top = w->window();
    QGraphicsProxyWidget* proxy = top->graphicsProxyWidget();
    ASSERT_NE(proxy, nullptr);
    // The point goes through four spaces: the widget, its top-level widget (the same as the
    // proxy's own coordinates), the scene, then the view. The click is sent to the viewport
    // because that is where a graphics view receives its mouse events.
    const QPointF in_top = w->mapTo(top, w->rect().center());
    const QPoint at = app->window()->mapFromScene(proxy->mapToScene(in_top));
    QTest::mouseClick(app->window()->viewport(), Qt::LeftButton, {}, at);
    flush();
  }
  // Builds the event by hand because the QTest key functions take neither a native scan code nor
  // the automatic repeat flag. Press and release are separate calls.
  void key_event(QEvent::Type type, Qt::Key k, quint32 scan = 0, bool repeat = false) {
    QKeyEvent e(type, k, Qt::NoModifier, scan, 0, 0, QString(), repeat);
    QApplication::sendEvent(app->window(), &e);
    flush();
  }
  // A file that cannot be opened reads as an empty string, so a settings file that did not exist
  // before and still does not compares as unchanged.
  QString settings_file() const {
    QFile f(Services::settings()->SAVE_PATH);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
  }
  // Loads the file afresh instead of asking Settings, so a match proves that the value reached the
  // disk. A missing or non-numeric entry gives -1, which no check here expects.
  double stored(const char* section, const char* key) const {
    ConfigFile cfg;
    cfg.load(Services::settings()->SAVE_PATH);
    const auto v = cfg.value(section, key);
    return v && v->is_number() ? v->get<double>() : -1.0;
  }
  void shot_to(const QString& name) {
    advance(200);
    shot(name);
  }
};

// ------------------------------------------------------------- Escape

TEST_F(OptionsTest, EscapeOnTheMenuFollowsItsOrder) {
  // The text in check selects an extra assertion only for "levels closed"; a closed panel is
  // already covered by the overlay count tested for every row. The key comes last with a default,
  // so only the Key_Back row has to name one.
  struct Row {
    const char* name;
    std::function<void(OptionsTest&, MainMenu*)> before;
    bool opens;           // the first Escape opens the options
    const char* check;    // what else it did
    Qt::Key key = Qt::Key_Escape;
  };
  const std::vector<Row> rows = {
      {"a panel open: Escape closes it",
       [](OptionsTest& t, MainMenu* m) {
         t.press(m->button_named("Règles du jeu"));
         ASSERT_EQ(Services::overlays()->count(), 1);
       },
       false, "panel closed"},
      {"the level choice shown: Escape returns to the main buttons",
       [](OptionsTest& t, MainMenu* m) {
         t.press(m->main_button(0));
         ASSERT_TRUE(m->level_choice_shown());
       },
       false, "levels closed"},
      {"nothing open: Escape opens OPTIONS", [](OptionsTest&, MainMenu*) {}, true, ""},
      {"the system's back request is an Escape", [](OptionsTest&, MainMenu*) {}, true, "", Qt::Key_Back},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    MainMenu* menu = to_menu();
    ASSERT_NE(menu, nullptr);
    r.before(*this, menu);
    // After this single press, no row may leave a panel or the level choice on screen. The rows
    // differ in whether the options opened, which shows that Escape spends itself on whatever is
    // open first.
    key(r.key);
    EXPECT_EQ(pause()->is_open(), r.opens);
    EXPECT_EQ(Services::overlays()->count(), 0);
    EXPECT_FALSE(menu->level_choice_shown());
    if (std::string(r.check) == "levels closed") EXPECT_TRUE(menu->main_button(0)->hasFocus());
    if (r.opens) {
      ASSERT_TRUE(shown());
      EXPECT_EQ(overlay()->title_text(), "OPTIONS");
      EXPECT_EQ(overlay()->resume_button()->text(), "Fermer");
      EXPECT_FALSE(overlay()->concede_button()->isVisible());
      EXPECT_FALSE(overlay()->menu_button()->isVisible()) << "no way back to the menu from the menu";
      EXPECT_TRUE(overlay()->resume_button()->hasFocus());
      EXPECT_TRUE(Services::time_scale()->paused());
      // The key that opened the options also closes them, and closing must release the pause as
      // well, or the menu would stay frozen.
      key(r.key);
      EXPECT_FALSE(pause()->is_open());
      EXPECT_FALSE(overlay()->isVisible());
      EXPECT_FALSE(Services::time_scale()->paused());
    }
    // Each row launches its own game, so this one is dropped before the next to_menu(). The menu
    // pointer of this row must not be used past this point.
    app.reset();
    flush();
  }
}

TEST_F(OptionsTest, TheGearAndTheBadgeOpenTheOverlay) {
  MainMenu* menu = to_menu();
  ASSERT_NE(menu, nullptr);
  // The menu gives no accessor for the gear here, so it is picked out among the menu's direct
  // children by its type and its French tooltip. A changed tooltip text leaves the pointer null
  // and stops the test.
  IconButton* gear = nullptr;
  for (QGraphicsItem* child : menu->childItems())
    if (auto* b = dynamic_cast<IconButton*>(child); b && b->toolTip() == "Paramètres") gear = b;
  ASSERT_NE(gear, nullptr);
  click(gear);
  ASSERT_TRUE(shown());
  EXPECT_EQ(overlay()->title_text(), "OPTIONS");
  click(overlay()->resume_button());
  EXPECT_FALSE(pause()->is_open());

  // The badge: a flat button opening the profile tab, whatever tab was last.
  ProfileBadge* badge = menu->profile_badge();
  EXPECT_EQ(badge->toolTip(), "Modifier le profil");
  // Tests one bit of the policy: TabFocus is 1, ClickFocus is 2 and StrongFocus is 11, which
  // includes 1. The badge may take focus by a click, but not by Tab.
  EXPECT_FALSE(badge->focusPolicy() & Qt::TabFocus);
  pause()->open_rules();
  ASSERT_EQ(pause()->current_tab(), OptionsTabs::TAB_RULES);
  pause()->close();
  click(badge);
  ASSERT_TRUE(shown());
  EXPECT_EQ(pause()->current_tab(), OptionsTabs::TAB_PROFILE);
  EXPECT_TRUE(tabs()->customise_button()->isVisible());
  EXPECT_FALSE(tabs()->customise_button()->isEnabled());
  EXPECT_EQ(tabs()->customise_button()->toolTip(), "Bientôt disponible");
}

TEST_F(OptionsTest, MenuPrincipalFromTheCollectionReturnsToTheMenu) {
  MainMenu* menu = to_menu();
  ASSERT_NE(menu, nullptr);
  click(menu->button_named("Collection de cartes"));
  advance(100);
  ASSERT_EQ(tag(), "collection");
  // The collection lies between the two other cases: nothing can be conceded, yet there is a menu
  // to go back to, so only the second of the two buttons shows.
  key(Qt::Key_Escape);
  ASSERT_TRUE(shown());
  EXPECT_EQ(overlay()->title_text(), "OPTIONS");
  EXPECT_FALSE(overlay()->concede_button()->isVisible());
  ASSERT_TRUE(overlay()->menu_button()->isVisible());
  click(overlay()->menu_button());
  advance(100);
  EXPECT_EQ(tag(), "main_menu");
  EXPECT_FALSE(pause()->is_open());
  EXPECT_FALSE(Services::time_scale()->paused());
}

// ------------------------------------------------------------ profile

TEST_F(OptionsTest, AShortNameIsRefusedAndAValidOneReachesTheBadge) {
  MainMenu* menu = to_menu();
  ASSERT_NE(menu, nullptr);
  click(menu->profile_badge());
  ASSERT_TRUE(shown());
  // Taken before any typing, so that the comparison after the refused save covers the whole file
  // and not just the name.
  const QString before = settings_file();
  click_widget(tabs()->name_field());
  ASSERT_TRUE(tabs()->name_field()->hasFocus());
  // Four characters are typed but only two count, since the spaces around a name are ignored: "
  // Al" is refused. The keys go to the window, not to the field, so they also prove that the focus
  // set by the click leads there.
  QTest::keyClicks(app->window(), "  Al");
  click_widget(tabs()->save_button());
  EXPECT_EQ(tabs()->profile_status()->text(), "Le pseudo doit contenir au moins 3 caractères.");
  EXPECT_EQ(settings_file(), before) << "nothing saved";
  EXPECT_TRUE(Services::settings()->player_name.isEmpty());

  click_widget(tabs()->avatar_button(4));
  EXPECT_TRUE(tabs()->avatar_button(4)->isChecked());
  EXPECT_FALSE(tabs()->avatar_button(1)->isChecked());
  EXPECT_EQ(tabs()->avatar_button(4)->toolTip(), "Nain");
  click_widget(tabs()->name_field());
  // Continues the text left by the refused save: "  Al" becomes "  Aldric", which is stored as
  // "Aldric" without its spaces.
  QTest::keyClicks(app->window(), "dric");
  click_widget(tabs()->save_button());
  EXPECT_EQ(Services::settings()->player_name, "Aldric");
  EXPECT_EQ(Services::settings()->avatar, 4);
  EXPECT_TRUE(settings_file().contains("name=\"Aldric\""));
  // The save starts an attempt; no server listens here, so it is refused and
  // the status says so.
  EXPECT_TRUE(QTest::qWaitFor([&] { return tabs()->profile_status()->text().startsWith("Serveur injoignable"); }, 5000))
      << tabs()->profile_status()->text().toStdString();
  EXPECT_EQ(tabs()->server_line()->text(), "Serveur 127.0.0.1 : Hors ligne");
  // The name is saved locally first, so the badge shows it even though the server could not be
  // reached.
  EXPECT_EQ(menu->profile_badge()->name_text(), "Aldric");
}

TEST_F(OptionsTest, TheProfileStatusShowsAServerRefusalInRed) {
  ASSERT_NE(to_menu(), nullptr);
  pause()->open_profile();
  ASSERT_TRUE(shown());
  // What the lobby client raises for an "error" message that keeps the link.
  emit Services::lobby()->server_error("name_taken", "Ce pseudo est déjà pris.");
  EXPECT_EQ(tabs()->profile_status()->text(), "Ce pseudo est déjà pris.");
  // QColor::name() gives the "#rrggbb" form, so the style sheet has to spell the colour that way
  // for this to match.
  EXPECT_TRUE(tabs()->profile_status()->styleSheet().contains(UITheme::RED.name()));
}

// -------------------------------------------------------- audio, zoom

TEST_F(OptionsTest, SlidersSaveTheirValuesAndTheZoomWaitsForTheDragToEnd) {
  ASSERT_NE(to_menu(), nullptr);
  pause()->open();
  ASSERT_TRUE(shown());
  // The sliders must be on the visible page, or click_widget() stops at its first check.
  tabs()->setCurrentIndex(OptionsTabs::TAB_AUDIO);
  const char* buses[] = {"Master", "Music", "SFX"};
  for (int i = 0; i < 3; ++i) {
    QSlider* s = tabs()->volume_slider(i);
    click_widget(s);  // gives it the keyboard
    // Read after the click, because a click on the groove can itself move the handle.
    const int from = s->value();
    QTest::keyClick(app->window(), Qt::Key_Left);
    flush();
    EXPECT_EQ(s->value(), from - 1) << buses[i];
    // One step of the slider is 5 percent. From 10, the Left key gives 9, stored as 9 * 0.05 =
    // 0.45 and shown as "45 %". The slider must start above 0, or the key would have nothing to
    // lower.
    EXPECT_NEAR(stored("audio", buses[i]), (from - 1) * 0.05, 1e-9) << buses[i];
    EXPECT_EQ(tabs()->volume_label(i)->text(), QString("%1 %").arg((from - 1) * 5)) << buses[i];
  }

  tabs()->setCurrentIndex(OptionsTabs::TAB_DISPLAY);
  QSlider* zoom = tabs()->zoom_slider();
  EXPECT_EQ(tabs()->zoom_label()->text(), "100 %");
  zoom->setSliderDown(true);  // what a press on the handle does
  // Four steps down from 100 % make 80 %, so the zoom slider also moves by 5 percent a step. The
  // label follows the position at once, while the setting waits for the release.
  zoom->setSliderPosition(zoom->value() - 4);
  flush();
  EXPECT_EQ(tabs()->zoom_label()->text(), "80 %") << "the percentage follows the drag";
  EXPECT_DOUBLE_EQ(Services::settings()->ui_zoom, 1.0) << "nothing applied during the drag";
  zoom->setSliderDown(false);  // the release
  flush();
  EXPECT_DOUBLE_EQ(Services::settings()->ui_zoom, 0.8);
  EXPECT_NEAR(stored("display", "ui_zoom"), 0.8, 1e-9);
  click_widget(tabs()->zoom_reset());
  EXPECT_DOUBLE_EQ(Services::settings()->ui_zoom, 1.0);
  EXPECT_EQ(tabs()->zoom_label()->text(), "100 %");

  // The fullscreen key while the overlay shows moves the switch.
  EXPECT_FALSE(tabs()->fullscreen_switch()->isChecked());
  key(Qt::Key_F11);
  EXPECT_TRUE(Services::settings()->fullscreen);
  EXPECT_TRUE(tabs()->fullscreen_switch()->isChecked());
  EXPECT_TRUE(pause()->is_open());
}

// --------------------------------------------------------------- keys

TEST_F(OptionsTest, KeyCaptureTakesTheNextRealPressByPhysicalKey) {
  // Set before the launch so that the whole run sees the French layout, from which the button
  // labels take their key names. It belongs to the process, so it is removed again at the end of
  // the test.
  qputenv("XKB_DEFAULT_LAYOUT", "fr");
  ASSERT_NE(to_menu(), nullptr);
  Settings* settings = Services::settings();
  // Takes the pause action off Escape, so that finding it on Escape after the first row can only
  // come from the capture.
  settings->set_keybind("pause", 67);  // F1
  pause()->open();
  ASSERT_TRUE(shown());
  tabs()->setCurrentIndex(OptionsTabs::TAB_KEYS);
  // The order of the rows matters: the cancel row expects end_turn still on Space, and the row
  // after it binds that action to 24. There the event says Key_A with scan code 24, and 24 is what
  // gets stored: the key's place, not its letter.
  struct Row {
    const char* name;
    const char* action;
    Qt::Key key;
    quint32 scan;     // 0: an event without a scan code (read on the US layout)
    int bound;        // the action's code afterwards
    const char* label;  // the button's text afterwards (the layout's name)
  };
  const std::vector<Row> rows = {
      {"Escape binds the pause action", "pause", Qt::Key_Escape, 0, KeyBindings::KEY_ESCAPE, "Échap"},
      {"Escape cancels another capture", "end_turn", Qt::Key_Escape, 0, KeyBindings::KEY_SPACE, "Espace"},
      {"the physical key under AZERTY", "end_turn", Qt::Key_A, 24, 24, "A"},
      {"keys that print nothing have names", "open_chat", Qt::Key_Tab, 0, 23, "Tab"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    click_widget(tabs()->key_button(r.action));
    EXPECT_EQ(tabs()->capturing(), r.action);
    EXPECT_EQ(tabs()->key_button(r.action)->text(), "Appuyez sur une touche...");
    if (std::string(r.action) == "end_turn" && r.scan) {
      shot("options_key_capture_fr.png");
      // An automatic repeat (a key held from before) is not a choice.
      key_event(QEvent::KeyPress, Qt::Key_B, 56, true);
      EXPECT_EQ(tabs()->capturing(), r.action);
    }
    // In the first row Escape becomes the pause key by this very press. Neither that press nor its
    // release may then act as the pause key, or the overlay would close.
    key_event(QEvent::KeyPress, r.key, r.scan);
    key_event(QEvent::KeyRelease, r.key, r.scan);
    EXPECT_EQ(tabs()->capturing(), "");
    EXPECT_EQ(settings->keybinds[r.action], r.bound);
    EXPECT_EQ(tabs()->key_button(r.action)->text().toStdString(), r.label);
    EXPECT_TRUE(pause()->is_open()) << "the captured key did nothing else";
  }
  // The third row left end_turn on 24, so the reset has a real change to undo.
  click_widget(tabs()->reset_keys_button());
  EXPECT_EQ(settings->keybinds["end_turn"], KeyBindings::KEY_SPACE);
  EXPECT_EQ(tabs()->key_button("end_turn")->text(), "Espace");
  qunsetenv("XKB_DEFAULT_LAYOUT");
}

// ------------------------------------------------------------ language

TEST_F(OptionsTest, EnglishOnTheMenuReloadsItAndRebuildsTheOverlayOnItsTab) {
  ASSERT_NE(to_menu(), nullptr);
  pause()->open();
  ASSERT_TRUE(shown());
  tabs()->setCurrentIndex(OptionsTabs::TAB_GAME);
  QComboBox* list = tabs()->language_list();
  EXPECT_EQ(list->itemText(0), "Français");
  EXPECT_EQ(list->itemText(1), "English");
  EXPECT_EQ(list->currentIndex(), 0);
  // A QPointer turns null when its object is destroyed, so the old overlay can be checked for
  // deletion without touching freed memory.
  QPointer<OptionsOverlay> old = overlay();
  // Setting the index from code does not emit activated(), which Qt keeps for a choice made by the
  // user. The test therefore has to emit it itself.
  list->setCurrentIndex(1);
  emit list->activated(1);  // what choosing it in the list does
  flush();
  flush();
  EXPECT_EQ(Services::settings()->language, "en");
  EXPECT_TRUE(Services::settings()->language_chosen);
  // Fetched again because the menu has been reloaded. The list pointer above belongs to the
  // replaced overlay and must not be used from here on; tabs() leads to the new one.
  MainMenu* menu = screen<MainMenu>();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->main_button(0)->text(), "Challenge the AI");
  advance(100);
  EXPECT_TRUE(old.isNull()) << "the old overlay is gone";
  ASSERT_NE(overlay(), nullptr);
  EXPECT_TRUE(pause()->is_open());
  EXPECT_TRUE(overlay()->isVisible());
  // The new overlay would otherwise start on a tab of its own choosing; the player must find the
  // page where the language was changed.
  EXPECT_EQ(pause()->current_tab(), OptionsTabs::TAB_GAME);
  EXPECT_EQ(tabs()->tabText(0), "Profile");
  EXPECT_EQ(tabs()->language_list()->currentIndex(), 1);
  EXPECT_EQ(tabs()->anim_label()->text(), "x1.00");
  // The rules keep their words but lose the French spacing before ":".
  EXPECT_FALSE(tabs()->rules_text()->toPlainText().contains(" : "));
}

// ------------------------------------------------------------ screenshots

TEST_F(OptionsTest, ScreenshotsOfEachTabInFrenchAndEnglish) {
  ASSERT_NE(to_menu(), nullptr);
  Services::settings()->set_profile("Aldric", 3);
  // In the order of the tab indices, since t picks both the page and the file name. A tab added or
  // moved needs the same change here and in the loop's bound.
  const char* names[] = {"profile", "audio", "display", "game", "keys", "rules"};
  for (const char* lang : {"fr", "en"}) {
    // The overlay is closed at this point, so the change happens behind it and the open() below
    // shows the pages already in English.
    if (std::string(lang) == "en") {
      pause()->choose_language("en");
      advance(100);
    }
    pause()->open();
    for (int t = 0; t < 6; ++t) {
      tabs()->setCurrentIndex(t);
      shot_to(QString("options_%1_%2.png").arg(names[t], lang));
    }
    pause()->close();
  }
}

// ---------------------------------------------------------- in a match

class OptionsMatchTest : public test::GameFixture {
 protected:
  // to_match() leaves the speed-up held, and the language may have been switched, so both are put
  // back before the fixture takes the game down.
  void TearDown() override {
    Loc::set_language("fr");
    Services::time_scale()->set_speed_up_held(false);
    test::GameFixture::TearDown();
  }
  // From the menu into a match against the computer, by the buttons.
  BattleScreen* to_match() {
    // The first menu button shows the level choice, and a level button starts the match. Holding
    // the speed-up then gets through the opening sooner. The result is null if the menu or the
    // match did not come up, so callers check it.
    launch();
    EXPECT_TRUE(check_done());
    advance(700);
    MainMenu* menu = screen<MainMenu>();
    if (!menu) return nullptr;
    click(menu->main_button(0));
    click(menu->level_picker()->level_button(1));
    flush();
    Services::time_scale()->set_speed_up_held(true);
    advance(3000);
    return screen<BattleScreen>();
  }
  static PauseMenu* pause() { return Services::pause_menu(); }
};

TEST_F(OptionsMatchTest, EscapeInAMatchShowsPauseAndAbandonerReachesTheGameOver) {
  BattleScreen* battle = to_match();
  ASSERT_NE(battle, nullptr);
  ASSERT_EQ(tag(), "battle");
  key(Qt::Key_Escape);
  ASSERT_TRUE(pause()->is_open());
  advance(200);
  // Keeping this pointer is fine here because the test never changes the language, so the same
  // overlay is hidden and shown again throughout.
  OptionsOverlay* o = pause()->overlay();
  EXPECT_EQ(o->title_text(), "PAUSE");
  EXPECT_EQ(o->resume_button()->text(), "Reprendre");
  EXPECT_TRUE(o->concede_button()->isVisible());
  EXPECT_TRUE(o->menu_button()->isVisible());
  EXPECT_TRUE(Services::time_scale()->paused());
  shot("options_pause_match.png");

  // In a replay the concession is not offered.
  Services::net()->mode = "replay";
  // The first press closes the overlay and the second opens it again, so that its buttons and the
  // pause are worked out under the new mode. The same pair follows each change of mode below.
  key(Qt::Key_Escape);
  key(Qt::Key_Escape);
  EXPECT_FALSE(o->concede_button()->isVisible());
  // A networked match is never paused: the other side's actions go on.
  Services::net()->mode = "host";
  key(Qt::Key_Escape);
  key(Qt::Key_Escape);
  EXPECT_TRUE(pause()->is_open());
  EXPECT_FALSE(Services::time_scale()->paused());
  // Back to a match against the computer, which both pauses and offers the concession clicked
  // below.
  Services::net()->mode = "ai";
  key(Qt::Key_Escape);
  key(Qt::Key_Escape);
  EXPECT_TRUE(Services::time_scale()->paused());
  advance(200);  // the fade-in
  ASSERT_TRUE(o->concede_button()->isVisible());

  click(o->concede_button());
  EXPECT_FALSE(pause()->is_open());
  EXPECT_FALSE(Services::time_scale()->paused());
  // Waits in up to 100 steps of 100, so a match that never ends fails the next check instead of
  // hanging. The rules state is over before the game-over screen exists, hence a second wait of
  // the same kind.
  for (int i = 0; i < 100 && !battle->controller()->gs.is_over(); ++i) advance(100);
  EXPECT_TRUE(battle->controller()->gs.is_over());
  for (int i = 0; i < 100 && !battle->game_over(); ++i) advance(100);
  EXPECT_NE(battle->game_over(), nullptr) << "the game-over screen";
}

TEST_F(OptionsMatchTest, EnglishInAMatchShowsTheNoticeAndTheBoardKeepsItsTexts) {
  BattleScreen* battle = to_match();
  ASSERT_NE(battle, nullptr);
  // A copy taken before the switch, so the board's French text can be compared with itself without
  // writing it here.
  const QString end_turn = battle->input()->end_turn_button()->text();
  key(Qt::Key_Escape);
  ASSERT_TRUE(pause()->is_open());
  pause()->choose_language("en");
  advance(100);
  EXPECT_EQ(screen<BattleScreen>(), battle) << "the match is not rebuilt";
  EXPECT_EQ(battle->input()->end_turn_button()->text(), end_turn);
  // The last toast (the menu may have shown its own notice before).
  const std::vector<Toast*> toasts = Services::lobby()->notices->toasts();
  ASSERT_FALSE(toasts.empty());
  EXPECT_EQ(toasts.back()->text(), "The language will be applied at the end of the match.");
  EXPECT_EQ(toasts.back()->color(), UITheme::GOLD);
  EXPECT_EQ(pause()->overlay()->title_text(), "PAUSE");
  // The overlay is already in English while the board behind it is not: only the match's own texts
  // wait for the screen to change.
  EXPECT_EQ(pause()->overlay()->resume_button()->text(), "Resume");
  key(Qt::Key_Escape);
  EXPECT_EQ(battle->input()->end_turn_button()->text(), end_turn);
  // The cards keep their French names until the screen changes.
  const Card& card = CardDB::get_card("boule_feu");
  // The card is held by reference, so these repeated checks read the live entry of the database,
  // and the last one can see its name change.
  EXPECT_EQ(card.name, "Boule de feu");
  advance(1000);
  EXPECT_EQ(card.name, "Boule de feu");
  // Leaving for another screen is what applies the waiting language; the time that passed just
  // before was not enough.
  Navigator::open_menu();
  advance(100);
  EXPECT_EQ(tag(), "main_menu");
  EXPECT_NE(card.name, "Boule de feu") << "the switch reached the cards with the next screen";
}

}  // namespace
}  // namespace quorne

namespace quorne {
namespace {

// The lobby's notices as the game places them: plain text, stacked from
// the top, closing up when one goes; above the panels, below the options.
TEST_F(OptionsTest, ToastsArePlainTextStackedBelowTheOptions) {
  ASSERT_NE(to_menu(), nullptr);
  Notices* notices = Services::lobby()->notices;
  ASSERT_NE(notices, nullptr);
  EXPECT_EQ(notices->parentItem(), Services::overlays()->layer(Layers::LOBBY));
  // The layers are compared, not the items in them, because an item's z value only orders it among
  // its siblings. The notices' layer must lie between the modal panels and the options.
  EXPECT_LT(notices->parentItem()->zValue(), overlay()->parentItem()->zValue());
  EXPECT_GT(notices->parentItem()->zValue(), Services::overlays()->layer(Layers::MODAL)->zValue());
  EXPECT_EQ(notices->toast(""), nullptr) << "an empty text shows nothing";
  // The menu's own notice (no name yet) goes first, so the column is empty.
  advance(800);
  // Expiring only starts a toast's fade; it leaves the list once that is over, which the next wait
  // allows for.
  for (Toast* t : notices->toasts()) t->expire();
  advance(500);
  ASSERT_TRUE(notices->toasts().empty());
  struct Row {
    // An invalid colour asks for the default, so the expected colour is a field of its own: the
    // first row passes none and must show the light text colour.
    QString text;
    QColor color;
    QColor shown;
  };
  const std::vector<Row> rows = {
      {"[b]gras[/b] <i>x</i> & co", QColor(), UITheme::LIGHT_TEXT},
      {"Partie fermée.", UITheme::RED, UITheme::RED},
      {"Achat effectué", UITheme::GOLD, UITheme::GOLD},
  };
  for (const Row& r : rows) Services::lobby()->toast(r.text, r.color, 6.0);
  std::vector<Toast*> shown = notices->toasts();
  ASSERT_EQ(shown.size(), rows.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(shown[i]->text(), rows[i].text) << "as typed, never markup";
    EXPECT_EQ(shown[i]->color(), rows[i].shown);
    EXPECT_EQ(shown[i]->acceptedMouseButtons(), Qt::NoButton) << "clicks go through";
    if (i > 0) EXPECT_GE(shown[i]->y(), shown[i - 1]->y() + shown[i - 1]->boundingRect().height());
  }
  // Kept before the first toast goes. The second one then becomes shown[0] and has to sit higher
  // than this.
  const double second_y = shown[1]->y();
  shown[0]->expire();
  advance(500);  // the fade
  // Read again because the earlier list still holds the expired toast, whose pointer must not be
  // used any more.
  shown = notices->toasts();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0]->text(), "Partie fermée.");
  EXPECT_LT(shown[0]->y(), second_y) << "the column closes up";
}

}  // namespace
}  // namespace quorne
