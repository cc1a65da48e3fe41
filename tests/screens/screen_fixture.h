#pragma once
// The real game offscreen for screen tests: a fresh user data directory, the
// lobby server set to 127.0.0.1 and, on the port above it, a local update
// server whose manifest the test chooses (signed with the tests' own key,
// which this game trusts). The game clock moves only through advance().
#include <gtest/gtest.h>

#include <memory>

#include <QApplication>
#include <QFile>
#include <QGraphicsItem>
#include <QHttpServer>
#include <QHttpServerResponder>
#include <QTemporaryDir>
#include <QTest>

#include "app/game/game_app.h"
#include "app/game/game_window.h"
#include "app/game/screen_manager.h"
#include "services/command_line.h"
#include "services/services.h"
#include "services/time_scale.h"
#include "services/updater.h"
#include "../services/update_test_support.h"

namespace quorne::test {

class GameFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    static QTemporaryDir runtime;
    qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    static int argc = 1;
    static char name[] = "quorne_screen_tests";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) new QApplication(argc, argv);
    ASSERT_TRUE(data.isValid());
    server.route("/version.json", [this](QHttpServerResponder&& responder) {
      ++requests;
      if (unreachable) responder.write(QHttpServerResponder::StatusCode::NotFound);
      else responder.write(manifest, "application/json");
    });
    port = server.listen(QHostAddress::LocalHost, 0);
    ASSERT_NE(port, 0);
    serve(sample_manifest("0.1.0"));
  }
  void TearDown() override {
    app.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  // Starts the game with extra flags (after "--").
  void launch(QStringList flags = {}) {
    flags.prepend("--port=" + QString::number(port - 1));
    flags.prepend("--server=127.0.0.1");
    flags.prepend("--");
    flags.prepend("quorne");
    // Screens are tested past the first run's welcome unless a test asks.
    const QString cfg = data.path() + "/settings.cfg";
    if (!first_run && !QFile::exists(cfg)) {
      QFile f(cfg);
      if (f.open(QIODevice::WriteOnly)) f.write("[game]\nwelcome_done=true\n");
    }
    GameApp::Options o;
    o.flags = CommandLine::parse(flags);
    o.data_dir = data.path();
    o.real_time = false;
    o.update_public_key = trusted_public_key();
    app = std::make_unique<GameApp>(o);
    app->window()->resize(1280, 720);
    app->show();
    flush();
  }

  void serve(const nlohmann::json& m, bool sign = true) {
    manifest = QByteArray::fromStdString((sign ? signed_manifest(m) : m).dump());
  }

  static void flush() {
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
  }
  // Game time passes (in steps, so each wait and animation sees it).
  static void advance(double ms) {
    for (double done = 0; done < ms; done += 50) {
      Services::time_scale()->advance(std::min(50.0, ms - done));
      flush();
    }
  }
  static bool check_done() {
    return wait_until([] { return Services::updater()->state != "checking"; });
  }
  static QString tag() { return Services::screens()->current_tag(); }
  template <class T>
  static T* screen() { return qobject_cast<T*>(Services::screens()->current()); }

  // A left click in the middle of an item, through the window, as a
  // player's would be.
  void click(QGraphicsItem* item) {
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->isVisible());
    GameWindow* w = app->window();
    const QPointF centre = item->mapToScene(item->boundingRect().center());
    const QPoint at = w->mapFromScene(centre);
    QTest::mouseMove(w->viewport(), at);
    QTest::mouseClick(w->viewport(), Qt::LeftButton, {}, at);
    flush();
  }
  void key(Qt::Key k) {
    QTest::keyClick(app->window(), k);
    flush();
  }
  QImage shot(const QString& file) {
    QImage img = app->window()->render_image();
    const QString dir = QUORNE_BINARY_DIR "/tests/screens";
    QDir().mkpath(dir);
    EXPECT_TRUE(img.save(dir + "/" + file)) << file.toStdString();
    return img;
  }

  QTemporaryDir data;
  QHttpServer server;
  quint16 port = 0;
  QByteArray manifest;
  bool unreachable = false;
  bool first_run = false;  // true: no settings file, so the welcome opens
  int requests = 0;
  std::unique_ptr<GameApp> app;
};

}  // namespace quorne::test
