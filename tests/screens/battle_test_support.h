#pragma once
// The game offscreen with a hand-driven clock, for the battle screen's tests.
#include <functional>
#include <memory>

#include <QApplication>
#include <QCoreApplication>
#include <QTemporaryDir>

#include "app/game/game_app.h"
#include "app/game/screen.h"
#include "app/game/screen_manager.h"
#include "services/services.h"
#include "services/time_scale.h"

namespace quorne::test {

inline QApplication& battle_app() {
  static QTemporaryDir runtime;
  if (!QCoreApplication::instance()) {
    qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "quorne-battle-tests";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
  }
  return *qobject_cast<QApplication*>(QCoreApplication::instance());
}

// The whole game (services, window, clock) in a fresh data folder; the
// game clock only moves when the test advances it.
class BattleGame {
 public:
  BattleGame() {
    battle_app();
    GameApp::Options o;
    o.data_dir = _data.path();
    o.real_time = false;
    _app = std::make_unique<GameApp>(o);
    _app->show();
    QCoreApplication::processEvents();
  }
  // The screen goes first; then the clock runs on until every wait of its
  // coroutines has come due, so that each one resumes, sees its screen gone
  // and ends (a wait still pending when the clock goes would never resume).
  ~BattleGame() {
    Services::screens()->change(new Screen("after"));
    flush();
    for (int i = 0; i < 200 && Services::time_scale()->waiting() > 0; ++i) step(100);
    flush();
    _app.reset();
  }
  GameApp* app() const { return _app.get(); }

  static void flush() {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  // Moves the game clock by real_ms (times the time scale) and lets the
  // event loop run what became due.
  // Replaced screens are deleted as the event loop would delete them.
  static void step(double real_ms = 50) {
    Services::time_scale()->advance(real_ms);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  // Steps until done() or until max_steps have passed; true when done.
  static bool run_until(const std::function<bool()>& done, int max_steps, double real_ms = 50) {
    for (int i = 0; i < max_steps; ++i) {
      if (done()) return true;
      step(real_ms);
    }
    return done();
  }

 private:
  QTemporaryDir _data;
  std::unique_ptr<GameApp> _app;
};

}  // namespace quorne::test
