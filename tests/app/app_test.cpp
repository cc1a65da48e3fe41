// The real application, offscreen: screens, stacked overlays closed with
// the pause key, the pause, and the window rendered at two sizes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QScreen>
#include <QGraphicsScene>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

#include "app/game/game_app.h"
#include "app/game/game_window.h"
#include "app/game/navigator.h"
#include "app/game/screen_manager.h"
#include "screens/battle/battle_config.h"
#include "services/data_package.h"
#include "services/lobby.h"
#include "services/pause_menu.h"
#include "services/services.h"
#include "services/settings.h"
#include "services/time_scale.h"
#include "ui/overlay_stack.h"
#include "ui/reward_fx.h"

namespace quorne {
namespace {

// Creates the process's one QApplication on the first call and returns that same object
// afterwards. Nothing deletes it, so it outlives every test. The argument count and array are
// static because Qt keeps referring to them for as long as the application exists.
QApplication* ensure_app() {
  static int argc = 1;
  static char name[] = "quorne_app_tests";
  static char* argv[] = {name, nullptr};
  if (!QCoreApplication::instance()) new QApplication(argc, argv);
  return qApp;
}

class Panel : public QGraphicsObject {
 public:
  explicit Panel(QColor c) : _c(c) {}
  QRectF boundingRect() const override { return {340, 160, 600, 400}; }
  void paint(QPainter* p, const QStyleOptionGraphicsItem*, QWidget*) override {
    p->fillRect(boundingRect(), _c);
  }

 private:
  QColor _c;
};

// An overlay that closes itself (after a fade, say) when asked.
class FadingPanel : public Panel {
  Q_OBJECT
 public:
  FadingPanel() : Panel(Qt::darkGreen) {}
  int asked = 0;
  // Q_INVOKABLE makes this callable by name through the meta-object; no test calls it directly. It
  // only hides the panel and counts the request, so the object is still there to be inspected
  // after the close.
  Q_INVOKABLE void close_overlay() {
    ++asked;
    hide();
  }
};

class AppTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ensure_app();
    GameApp::Options o;
    o.data_dir = data.path();
    o.real_time = false;
    app = std::make_unique<GameApp>(o);
    app->show();
    QApplication::processEvents();
  }
  // Destroys the game before the temporary folder goes. A test may already have reset the pointer
  // itself; a second reset does nothing.
  void TearDown() override { app.reset(); }

  // Runs pending events, then the deferred deletions of all objects. The second call is needed
  // because processEvents() leaves deleteLater() requests waiting when no event loop is running,
  // and the QPointer checks would then still see the old objects.
  static void flush() {
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  // Resizes the window, lets the resize take effect, and returns the rendered picture after saving
  // it under the build folder. A failed save is reported but does not stop the test, so the pixel
  // checks still run.
  QImage render_at(QSize size, const char* file) {
    app->window()->resize(size);
    QApplication::processEvents();
    QImage img = app->window()->render_image();
    QString out_dir = QUORNE_BINARY_DIR "/tests/app";
    QDir().mkpath(out_dir);
    EXPECT_TRUE(img.save(out_dir + "/" + file)) << file;
    return img;
  }

  QTemporaryDir data;
  std::unique_ptr<GameApp> app;
};

TEST_F(AppTest, StartsWithTheServicesAndTheBootScreen) {
  ASSERT_TRUE(Services::started());
  EXPECT_TRUE(DataPackage::registered());
  EXPECT_EQ(Services::screens()->current_tag(), "boot");
  EXPECT_EQ(Services::settings()->SAVE_PATH, data.filePath("settings.cfg"));
  EXPECT_TRUE(app->window()->isVisible());
  // The lobby's reward layer sits above every other layer.
  RewardFx* fx = Services::lobby()->fx;
  ASSERT_NE(fx, nullptr);
  EXPECT_EQ(fx->scene(), app->window()->game_scene());
  // The z-value is read from the parent because the layer item, not the effect inside it, takes
  // part in the stacking order.
  EXPECT_EQ(fx->parentItem()->zValue(), Layers::REWARD);
  EXPECT_GT(Layers::REWARD, Layers::OPTIONS);
  EXPECT_GT(Layers::OPTIONS, Layers::LOBBY);
}

TEST_F(AppTest, ScreensReplaceOneAnother) {
  QPointer<Screen> first = Services::screens()->current();
  auto* second = new Screen("second");
  Services::screens()->change(second);
  EXPECT_EQ(Services::screens()->current_tag(), "second");
  EXPECT_EQ(second->scene(), app->window()->game_scene());
  flush();
  EXPECT_TRUE(first.isNull());
}

// The screens reach one another only through the navigator the game
// registers at start; without a game (after it closed) the calls do nothing.
TEST_F(AppTest, TheNavigatorOpensEachScreenAndIsGoneWithTheGame) {
  ASSERT_TRUE(Navigator::registered());
  const struct {
    void (*open)();
    const char* tag;
  } cases[] = {
      {&Navigator::open_collection, "collection"},
      {&Navigator::open_menu, "main_menu"},
      {[] { Navigator::open_battle(BattleConfig{0, 0, 7, 0}); }, "battle"},
      {&Navigator::open_boot, "boot"},
  };
  for (const auto& c : cases) {
    // A QPointer turns null when its object is deleted, so it can be tested after the replaced
    // screen is gone. Each case starts from the screen the previous one opened.
    QPointer<Screen> before = Services::screens()->current();
    c.open();
    EXPECT_EQ(Services::screens()->current_tag(), c.tag);
    flush();
    EXPECT_TRUE(before.isNull()) << c.tag << ": the screen it replaced is deleted";
  }
  // Ends the game in the middle of the test; from here on `app` is null and must not be
  // dereferenced.
  app.reset();
  EXPECT_FALSE(Navigator::registered());
  Navigator::open_menu();  // no window: nothing to open, nothing crashes
}

TEST_F(AppTest, PauseKeyClosesStackedOverlaysThenOpensThePauseMenu) {
  OverlayStack* overlays = Services::overlays();
  QPointer<QGraphicsObject> a = new Panel(Qt::darkRed);
  QPointer<QGraphicsObject> b = new Panel(Qt::darkBlue);
  overlays->open(a);
  // Opened last and on a higher layer, so opening order and z-order agree that `b` is on top. Each
  // Escape then removes one overlay, `b` before `a`, and only a press with the stack empty reaches
  // the pause menu.
  overlays->open(b, Layers::LOBBY);
  ASSERT_EQ(overlays->count(), 2);
  EXPECT_EQ(overlays->top(), b.data());
  EXPECT_GT(b->parentItem()->zValue(), a->parentItem()->zValue());
  QTest::keyClick(app->window(), Qt::Key_Escape);
  EXPECT_EQ(overlays->count(), 1);
  EXPECT_EQ(overlays->top(), a.data());
  QTest::keyClick(app->window(), Qt::Key_Escape);
  EXPECT_EQ(overlays->count(), 0);
  flush();
  EXPECT_TRUE(a.isNull() && b.isNull());
  PauseMenu* pause = Services::pause_menu();
  EXPECT_FALSE(pause->is_open());
  QTest::keyClick(app->window(), Qt::Key_Escape);
  EXPECT_TRUE(pause->is_open());
  EXPECT_TRUE(Services::time_scale()->paused());
  QTest::keyClick(app->window(), Qt::Key_Escape);
  EXPECT_FALSE(pause->is_open());
  EXPECT_FALSE(Services::time_scale()->paused());
}

TEST_F(AppTest, OverlayThatClosesItselfIsAskedNotDeleted) {
  auto* fading = new FadingPanel;
  QPointer<QGraphicsObject> kept = fading;
  Services::overlays()->open(fading);
  QTest::keyClick(app->window(), Qt::Key_Escape);
  flush();
  // Checked after the flush, when a deferred deletion would already have happened, and fatal
  // because the next line reads through the raw pointer.
  ASSERT_FALSE(kept.isNull());
  EXPECT_EQ(fading->asked, 1);
  EXPECT_EQ(Services::overlays()->count(), 0);
  EXPECT_FALSE(Services::pause_menu()->is_open());
}

TEST_F(AppTest, SpeedUpKeyIsHeldThroughTheWindow) {
  // Press and release are sent separately so the scale can be read while the key is down; keyClick
  // would send both at once.
  QTest::keyPress(app->window(), Qt::Key_Shift);
  EXPECT_DOUBLE_EQ(Services::time_scale()->scale(), 3.0);
  QTest::keyRelease(app->window(), Qt::Key_Shift);
  EXPECT_DOUBLE_EQ(Services::time_scale()->scale(), 1.0);
}

TEST_F(AppTest, SceneScalesToTheWindowLetterboxed) {
  // The first screen covers the canvas; the letterbox is the outside colour.
  const QColor outside("#0d0a10");
  QImage base = render_at({1280, 720}, "shell_1280x720.png");
  EXPECT_EQ(base.size(), QSize(1280, 720));
  EXPECT_DOUBLE_EQ(app->window()->view_scale(), 1.0);
  EXPECT_NE(QColor(base.pixel(5, 5)), outside);

  QImage big = render_at({1920, 1080}, "shell_1920x1080.png");
  EXPECT_EQ(big.size(), QSize(1920, 1080));
  EXPECT_DOUBLE_EQ(app->window()->view_scale(), 1.5);
  EXPECT_NE(QColor(big.pixel(5, 5)), outside);

  // A taller window: the 16:9 canvas keeps its aspect, bars above and below.
  QImage tall = render_at({1920, 1200}, "shell_1920x1200.png");
  // The width limits the scale: 1920 / 1280 = 1.5, against 1200 / 720 = 1.67 for the height. The
  // canvas is then 1080 pixels high, leaving bars of (1200 - 1080) / 2 = 60 pixels. Rows 20 and
  // 1180 fall in the bars, row 80 in the canvas.
  EXPECT_DOUBLE_EQ(app->window()->view_scale(), 1.5);
  EXPECT_EQ(QColor(tall.pixel(960, 20)), outside);
  EXPECT_EQ(QColor(tall.pixel(960, 1180)), outside);
  EXPECT_NE(QColor(tall.pixel(5, 80)), outside);
}

}  // namespace
}  // namespace quorne

#include "app_test.moc"

namespace quorne {
namespace {

// "fullscreen = true", saved by the key, is the window's state at the next
// start; without it the window is the base size times ui_zoom.
TEST(AppStart, TheSavedFullscreenAppliesAtStart) {
  // This test has no fixture, so it must create the application itself before any window; the
  // settings file also has to exist before GameApp is built.
  ensure_app();
  struct Case {
    const char* name;
    const char* file;
    bool fullscreen;
  };
  for (const Case& c : {Case{"fullscreen", "[display]\nfullscreen=true\n", true},
                        Case{"windowed", "[display]\nfullscreen=false\n", false}}) {
    SCOPED_TRACE(c.name);
    // A fresh folder for each case, so the second cannot read settings left by the first.
    QTemporaryDir data;
    QFile file(data.filePath("settings.cfg"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(c.file);
    // Closing writes out QFile's buffer, so the game finds the complete text when it opens the
    // file.
    file.close();
    GameApp::Options o;
    o.data_dir = data.path();
    o.real_time = false;
    auto app = std::make_unique<GameApp>(o);
    app->show();
    // Handling one event can post others, so several passes let the window state settle before it
    // is read.
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    // Confirms first that the file was read as intended; a mismatch below then points to the
    // window, not to the settings.
    ASSERT_TRUE(Services::settings()->fullscreen == c.fullscreen);
    EXPECT_EQ(app->window()->isFullScreen(), c.fullscreen);
    if (c.fullscreen) EXPECT_EQ(app->window()->size(), app->window()->screen()->geometry().size());
    app.reset();
  }
}

}  // namespace
}  // namespace quorne
