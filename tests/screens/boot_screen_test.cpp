// The boot screen against a real local update server: each outcome of the
// check, the offer and its buttons, the waits in game time.
#include "screen_fixture.h"

#include "screens/boot_screen.h"
#include "screens/main_menu.h"
#include "services/lobby.h"
#include "services/settings.h"
#include "services/ui_theme.h"
#include "services/update_manifest.h"
#include "ui/markup.h"
#include "ui/scroll_box.h"
#include "ui/theme_button.h"

namespace quorne {
namespace {

using test::GameFixture;
using nlohmann::json;

class BootScreenTest : public GameFixture {};

TEST_F(BootScreenTest, UpToDateGoesToTheMenuAfterItsWait) {
  launch();
  ASSERT_EQ(tag(), "boot");
  EXPECT_EQ(screen<BootScreen>()->status_text(), "Vérification des mises à jour...");
  ASSERT_TRUE(check_done());
  EXPECT_EQ(Services::updater()->state, "up_to_date");
  flush();
  EXPECT_EQ(screen<BootScreen>()->status_text(), "Le jeu est à jour (version 0.1.0).");
  EXPECT_FALSE(screen<BootScreen>()->progress_shown());
  advance(550);
  EXPECT_EQ(tag(), "boot");
  advance(100);
  EXPECT_EQ(tag(), "main_menu");
}

TEST_F(BootScreenTest, FailedChecksGoOnOfflineAfterTheLongerWait) {
  struct Case {
    const char* name;
    json served;
    bool sign, unreachable;
    const char* state;
  };
  json tampered = test::signed_manifest(test::sample_manifest("1.4.2"));
  tampered["version"] = "1.4.3";
  const std::vector<Case> cases = {
      {"server answers 404", test::sample_manifest("1.4.2"), true, true, "offline"},
      {"manifest without signature", test::sample_manifest("1.4.2"), false, false, "error"},
      {"signed by an untrusted key",
       test::signed_manifest(test::sample_manifest("1.4.2"), test::other_private_key()), false, false,
       "error"},
      {"version changed after signing", tampered, false, false, "error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    serve(c.served, c.sign);
    unreachable = c.unreachable;
    launch();
    ASSERT_TRUE(check_done());
    EXPECT_EQ(Services::updater()->state, c.state);
    flush();
    EXPECT_EQ(screen<BootScreen>()->status_text(),
              "Serveur de mise à jour injoignable.\nLancement en mode hors ligne...");
    EXPECT_FALSE(screen<BootScreen>()->offer_shown());
    advance(1350);
    EXPECT_EQ(tag(), "boot");
    advance(100);
    EXPECT_EQ(tag(), "main_menu");
    app.reset();
    flush();
  }
}

TEST_F(BootScreenTest, PauseHoldsTheWait) {
  launch();
  ASSERT_TRUE(check_done());
  flush();
  Services::time_scale()->set_paused(true);
  advance(2000);
  EXPECT_EQ(tag(), "boot");
  Services::time_scale()->set_paused(false);
  advance(650);
  EXPECT_EQ(tag(), "main_menu");
}

// A watched replay may open from the lobby while the boot still waits: the
// battle takes its place, and the boot's wait may end in the same frame,
// before the event loop has deleted it. The battle stays; the boot's step
// must not take the game to the menu.
TEST_F(BootScreenTest, AReplayOpenedAsTheWaitEndsStaysOnTheScreen) {
  struct Case {
    const char* name;
    bool unreachable;
    double wait_ms;
  };
  const std::vector<Case> cases = {
      {"up to date", false, BootScreen::UP_TO_DATE_WAIT * 1000},
      {"offline", true, BootScreen::OFFLINE_WAIT * 1000},
  };
  const json replay = {{"seed", 7}, {"first", 0}, {"names", {"Alice", "Bruno"}}, {"actions", json::array()}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    unreachable = c.unreachable;
    launch();
    ASSERT_TRUE(check_done());
    flush();
    advance(c.wait_ms - 50);
    ASSERT_EQ(tag(), "boot");
    Services::lobby()->start_replay(replay);
    ASSERT_EQ(tag(), "battle");
    // The same turn of the event loop: the boot is replaced, not yet deleted.
    Services::time_scale()->advance(100);
    EXPECT_EQ(tag(), "battle");
    advance(500);
    EXPECT_EQ(tag(), "battle");
    app.reset();
    flush();
  }
}

TEST_F(BootScreenTest, NewerVersionIsOfferedAndAFailedDownloadComesBackInRed) {
  serve(test::sample_manifest("1.0.0"));
  launch({"--fake-version=0.0.1"});
  ASSERT_TRUE(check_done());
  flush();
  auto* boot = screen<BootScreen>();
  ASSERT_TRUE(boot->offer_shown());
  const QString offer = boot->offer_text();
  EXPECT_TRUE(offer.contains("Nouvelle version disponible : 1.0.0")) << offer.toStdString();
  EXPECT_TRUE(offer.contains("Votre version : 0.0.1  ·  3.0 Mo"));
  EXPECT_TRUE(offer.contains("Nouveautés :\nNouveau : deux cartes."));
  ASSERT_NE(boot->update_button(), nullptr);
  EXPECT_TRUE(boot->update_button()->hasFocus());
  advance(3000);  // no wait: the offer stays
  EXPECT_EQ(tag(), "boot");

  click(boot->update_button());
  flush();
  ASSERT_TRUE(boot->offer_shown());
  EXPECT_EQ(boot->status_text(), "Téléchargement impossible.");
  EXPECT_EQ(boot->status_color(), UITheme::RED);

  click(boot->offline_button());
  ASSERT_EQ(tag(), "main_menu");
  // The menu offers the update; its button leads back to the offer without
  // a second request.
  auto* menu = screen<MainMenu>();
  ASSERT_NE(menu->update_button(), nullptr);
  EXPECT_EQ(menu->update_button()->text(), "Mise à jour 1.0.0 disponible");
  const int before = requests;
  click(menu->update_button());
  flush();
  ASSERT_EQ(tag(), "boot");
  EXPECT_TRUE(screen<BootScreen>()->offer_shown());
  EXPECT_EQ(requests, before);
}

// Long (or large) notes scroll inside the panel; the buttons stay on the
// screen; after a failure Enter does not start the same download again.
TEST_F(BootScreenTest, LongNotesScrollAndTheButtonsStayOnTheScreen) {
  nlohmann::json m = test::sample_manifest("1.0.0");
  std::string notes;
  for (int i = 1; i <= 40; ++i)
    notes += "[font_size=26]Nouveauté " + std::to_string(i) + "[/font_size] : une carte revue, un écran plus clair.\n";
  m["notes"] = notes;
  serve(m);
  struct Case {
    const char* lang;
    QSize size;
  };
  for (const Case& c : {Case{"fr", {1280, 720}}, Case{"en", {1920, 1080}}, Case{"en", {1280, 720}},
                        Case{"fr", {1920, 1080}}}) {
    SCOPED_TRACE(std::string(c.lang) + " " + std::to_string(c.size.width()));
    launch({"--fake-version=0.0.1", QString("--lang=") + c.lang});
    app->window()->resize(c.size);
    ASSERT_TRUE(check_done());
    flush();
    auto* boot = screen<BootScreen>();
    ASSERT_TRUE(boot->offer_shown());
    ScrollBox* box = boot->offer_box();
    EXPECT_GT(box->max_offset(), 0.0) << "the notes scroll";
    const QRectF canvas(0, 0, 1280, 720);
    for (ThemeButton* b : {boot->update_button(), boot->offline_button()}) {
      ASSERT_NE(b, nullptr);
      EXPECT_TRUE(canvas.contains(b->mapRectToScene(b->boundingRect()))) << b->text().toStdString();
    }
    shot(QString("boot_offer_long_notes_%1_%2.png").arg(c.lang).arg(c.size.width()));
    // Enter presses the focused "Mettre à jour": it fails at once here.
    EXPECT_TRUE(boot->update_button()->hasFocus());
    key(Qt::Key_Return);
    ASSERT_TRUE(boot->offer_shown());
    EXPECT_FALSE(boot->status_text().isEmpty());
    // Enter again does not loop into the same failure: it plays offline.
    key(Qt::Key_Return);
    EXPECT_EQ(tag(), "main_menu");
    app.reset();
    flush();
  }
}

TEST_F(BootScreenTest, AutoplaySkipsTheOfferAndAutoUpdateDownloadsOnce) {
  serve(test::sample_manifest("1.0.0"));
  launch({"--fake-version=0.0.1", "--autoplay"});
  ASSERT_TRUE(check_done());
  flush();
  EXPECT_EQ(tag(), "main_menu");
  app.reset();
  flush();

  launch({"--fake-version=0.0.1", "--auto-update"});
  ASSERT_TRUE(check_done());
  flush();
  // The download started at once and failed: the offer, not a retry.
  auto* boot = screen<BootScreen>();
  ASSERT_NE(boot, nullptr);
  EXPECT_TRUE(boot->offer_shown());
  EXPECT_EQ(boot->status_text(), "Téléchargement impossible.");
}

TEST(BootOfferTest, SizesAndNotesOfTheOffer) {
  struct Case {
    const char* name;
    json manifest;
    bool app_download;
    const char* has;
    const char* lacks;
  };
  const std::vector<Case> cases = {
      {"size in mebibytes", {{"version", "1.2"}, {"size", 1572864}}, false, "Votre version : 0.1  ·  1.5 Mo", ""},
      {"no size, no size text", {{"version", "1.2"}}, false, "Votre version : 0.1\n", " Mo"},
      {"no version shows ?", json::object(), false, "disponible : ?", ""},
      {"app download uses its own size",
       {{"version", "1.2"}, {"size", 1048576},
        {"downloads", {{UpdateManifest::platform_key(), {{"file", "q.apk"}, {"size", 2097152}}}}}},
       true, "  ·  2.0 Mo", "1.0 Mo"},
      {"notes are escaped, markup kept",
       {{"version", "1.2"}, {"notes", "<img src=x> [b]gras[/b]"}}, false, "&lt;img src=x&gt; <b>gras</b>",
       "<img"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString html = Markup::to_html(BootScreen::offer_markup(c.manifest, "0.1", c.app_download));
    const QString plain = Markup::plain(BootScreen::offer_markup(c.manifest, "0.1", c.app_download));
    const QString& in = QString(c.name).startsWith("notes") ? html : plain;
    EXPECT_TRUE(in.contains(QString::fromUtf8(c.has))) << in.toStdString();
    if (*c.lacks) EXPECT_FALSE(in.contains(QString::fromUtf8(c.lacks))) << in.toStdString();
  }
}

}  // namespace
}  // namespace quorne
