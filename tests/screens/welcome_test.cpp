// The first-run welcome in the real game: opened by the main menu, its
// slides, "Passer", and registration against the real quorne-lobby (a free
// name, a name another client holds, a short name, the server down).
#include <QDir>
#include <QFile>
#include <QGraphicsProxyWidget>
#include <QLineEdit>
#include <QSignalSpy>

#include "../server/lobby_fixture.h"
#include "screen_fixture.h"
#include "screens/main_menu.h"
#include "services/lobby.h"
#include "services/settings.h"
#include "services/ui_theme.h"
#include "ui/notices.h"
#include "ui/toast.h"
#include "ui/overlay_stack.h"
#include "ui/theme_button.h"
#include "ui/welcome_panel.h"

namespace quorne::test {
namespace {

// Drives the first-run welcome inside a launched game. A test gets the panel from to_welcome(),
// acts on it through clicks and keys, then reads the outcome from the panel and from the settings,
// lobby and toasts behind Services. Game time moves with advance(), while wait() spends real time
// on what depends on the network. The panel may be deleted once it closes, so tests that go on
// after that hold a QPointer and accept either null or closing().
class WelcomeTest : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    // Set once the base set-up is over and before the test body, so the launch() in the test comes
    // after it.
    first_run = true;
  }
  // The menu of a first run, with the welcome on top.
  WelcomePanel* to_welcome(QStringList flags = {}) {
    launch(flags);
    EXPECT_TRUE(check_done());
    advance(1000);
    EXPECT_NE(screen<MainMenu>(), nullptr) << tag().toStdString();
    QGraphicsObject* top = Services::overlays()->top();
    EXPECT_NE(top, nullptr) << "count " << Services::overlays()->count() << " welcome_done " << Services::settings()->welcome_done;
    // An empty stack and another kind of overlay both come back as null, and the EXPECTs above do
    // not stop the function, so callers have to test the pointer before using it.
    return qobject_cast<WelcomePanel*>(top);
  }
  void type(const QString& text) {
    // The keys go to the window, not to a given field: the text lands in whatever has the keyboard
    // focus.
    QTest::keyClicks(app->window(), text);
    flush();
  }
  // Tests pred before each pause and once more on return, so a condition met during the last pause
  // still counts. pred must bear being called repeatedly; ms bounds the waiting, not the time
  // spent inside pred.
  static bool wait(const std::function<bool()>& pred, int ms = 8000) {
    QElapsedTimer t;
    t.start();
    while (!pred() && t.elapsed() < ms) {
      QTest::qWait(10);
      flush();
    }
    return pred();
  }
  static QStringList toast_texts() {
    QStringList out;
    for (Toast* t : Services::lobby()->notices->toasts()) out << t->text();
    return out;
  }
  void save_shot(const QString& name) {
    const QString dir = "/work/notes/shots/23";
    QDir().mkpath(dir);
    app->window()->render_image().save(dir + "/" + name);
  }
};

TEST_F(WelcomeTest, FirstRunOpensItAndPasserMarksItDoneForGood) {
  WelcomePanel* w = to_welcome();
  ASSERT_NE(w, nullptr) << "the first run opens the welcome";
  EXPECT_EQ(w->page(), 0);
  EXPECT_FALSE(w->previous_button()->isVisible());
  save_shot("welcome_slide1_fr.png");
  click(w->next_button());
  EXPECT_EQ(w->page(), 1);
  save_shot("welcome_slide2_fr.png");
  click(w->next_button());
  EXPECT_EQ(w->page(), 2);
  save_shot("welcome_slide3_fr.png");
  click(w->previous_button());
  EXPECT_EQ(w->page(), 1);
  // Taken before the click, because closing may delete the panel: the QPointer then reads null
  // where w would dangle.
  QPointer<WelcomePanel> alive(w);
  click(w->skip_button());
  flush();
  EXPECT_TRUE(alive.isNull() || alive->closing());
  EXPECT_TRUE(Services::settings()->welcome_done);
  // Not again: the menu suggests the options instead.
  app.reset();
  flush();
  launch();
  ASSERT_TRUE(check_done());
  advance(1500);
  EXPECT_EQ(qobject_cast<WelcomePanel*>(Services::overlays()->top()), nullptr);
  EXPECT_TRUE(toast_texts().contains("Bienvenue ! Choisissez votre pseudo et votre avatar dans Paramètres > Profil."));
}

TEST_F(WelcomeTest, EscapeClosesItAndCountsAsDone) {
  WelcomePanel* w = to_welcome();
  ASSERT_NE(w, nullptr);
  key(Qt::Key_Escape);
  flush();
  EXPECT_TRUE(Services::settings()->welcome_done);
}

TEST_F(WelcomeTest, SlidesInEnglish) {
  WelcomePanel* w = to_welcome({"--lang=en"});
  ASSERT_NE(w, nullptr);
  save_shot("welcome_slide1_en.png");
  click(w->next_button());
  save_shot("welcome_slide2_en.png");
  click(w->next_button());
  // Third click from page 0: the slides are pages 0 to 2, and the registration comes after them.
  click(w->next_button());
  EXPECT_EQ(w->page(), WelcomePanel::REGISTRATION);
  save_shot("welcome_registration_en.png");
  EXPECT_FALSE(w->next_button()->isVisible());
}

TEST_F(WelcomeTest, RegistrationRefusesShortAndTakenNamesThenReservesAFreeOne) {
  LobbyProcess lobby_server;
  ASSERT_TRUE(lobby_server.start());
  // Stays in scope to the end of the test, so that its name is still held when the panel asks for
  // it.
  WireClient holder;
  ASSERT_TRUE(holder.connect(lobby_server.port));
  ASSERT_EQ(JsonRead::text(holder.hello("Bertrand"), "t"), "welcome");
  WelcomePanel* w = to_welcome();
  ASSERT_NE(w, nullptr);
  // The fixture's update server sits above its lobby port; the lobby is the
  // real one from here on.
  Services::settings()->server_port = lobby_server.port;
  for (int i = 0; i < 3; ++i) click(w->next_button());
  ASSERT_EQ(w->page(), WelcomePanel::REGISTRATION);
  ASSERT_NE(w->name_field(), nullptr);
  // Two characters within blanks: refused here, nothing sent.
  type("  Al ");
  // Five characters were typed but two remain without the blanks, one short of the minimum of 3.
  key(Qt::Key_Return);
  EXPECT_EQ(w->status_text(), "Le pseudo doit contenir au moins 3 caractères.");
  EXPECT_TRUE(w->status_is_error());
  EXPECT_FALSE(Services::lobby()->connecting());
  // A name another client holds: the server's refusal, in red.
  w->name_field()->clear();
  type("Bertrand");
  // Chosen once, before the refusal: the second attempt does not choose again, yet 5 is expected
  // in the settings at the end.
  w->choose_avatar(5);
  click(w->start_button());
  EXPECT_EQ(w->status_text(), "Vérification du pseudo auprès du serveur...");
  ASSERT_TRUE(wait([&] { return w->status_is_error(); })) << w->status_text().toStdString();
  EXPECT_FALSE(w->status_text().isEmpty());
  EXPECT_FALSE(Services::lobby()->online);
  save_shot("welcome_refusal_fr.png");
  // Corrected: reserved, the gold toast, the welcome closes.
  QPointer<WelcomePanel> alive(w);
  w->name_field()->clear();
  click(w->name_field()->graphicsProxyWidget());  // the field takes the keys again
  type("Aldric");
  key(Qt::Key_Return);
  ASSERT_TRUE(wait([&] { return Services::lobby()->online; }));
  ASSERT_TRUE(wait([&] { return alive.isNull() || alive->closing(); }));
  EXPECT_TRUE(toast_texts().contains("Bienvenue, Aldric ! Bonne partie."));
  EXPECT_EQ(Services::settings()->player_name, "Aldric");
  EXPECT_EQ(Services::settings()->avatar, 5);
  EXPECT_TRUE(Services::settings()->welcome_done);
  save_shot("welcome_success_toast_fr.png");
}

TEST_F(WelcomeTest, WithTheServerDownTheNameWaitsForTheNextConnection) {
  WelcomePanel* w = to_welcome();  // the fixture's lobby port: nobody listens
  ASSERT_NE(w, nullptr);
  w->show_page(WelcomePanel::REGISTRATION);
  flush();
  type("Mirabelle");
  QPointer<WelcomePanel> alive(w);
  key(Qt::Key_Return);
  // The panel's own time limit has to run out first, so the wait is that limit plus 4 seconds
  // instead of the default 8.
  ASSERT_TRUE(wait([&] { return alive.isNull() || alive->closing(); }, WelcomePanel::NO_ANSWER_MS + 4000));
  EXPECT_TRUE(toast_texts().contains("Serveur injoignable : votre pseudo sera réservé à la prochaine connexion."));
  EXPECT_EQ(Services::settings()->player_name, "Mirabelle");  // kept for the next connection
  EXPECT_TRUE(Services::settings()->welcome_done);
}

TEST_F(WelcomeTest, ThreeStackedToasts) {
  launch();
  ASSERT_TRUE(check_done());
  advance(700);
  Lobby* lobby = Services::lobby();
  lobby->toast("Bienvenue, Aldric ! Bonne partie.", UITheme::GOLD, 6.0);
  lobby->toast("Partie fermée.", UITheme::RED, 6.0);
  lobby->toast("<b>pas</b> de [b]balises[/b]", QColor(), 6.0);
  advance(300);
  // At least three, not exactly three, which leaves room for a toast raised by the launch itself.
  EXPECT_GE(lobby->notices->toasts().size(), 3u);
  save_shot("toasts_three_fr.png");
}

}  // namespace
}  // namespace quorne::test
