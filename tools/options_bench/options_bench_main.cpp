// quorne-options-bench [--runs=N]
//
// The real game offscreen on the main menu (no display needed). Each run:
//   open     PauseMenu::open, the fade-in's 0.15 s of game time, one full
//            1280x720 frame of the window; then close;
//   language choose_language to the other language while the overlay is
//            shown: the menu rebuilt in it, the two event-loop turns, the
//            overlay built anew, one full frame.
// Prints the median, the 90th percentile and the worst of each, in ms. Run
// it from a Release build for figures worth quoting.
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "app/game/game_app.h"
#include "app/game/game_window.h"
#include "app/game/navigator.h"
#include "core/loc.h"
#include "services/pause_menu.h"
#include "services/services.h"
#include "services/settings.h"
#include "services/time_scale.h"

using namespace quorne;

namespace {

int flag(int argc, char** argv, const char* name, int fallback) {
  const std::string prefix = std::string("--") + name + "=";
  for (int i = 1; i < argc; ++i)
    if (std::strncmp(argv[i], prefix.c_str(), prefix.size()) == 0) return std::atoi(argv[i] + prefix.size());
  return fallback;
}

void settle() {
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCoreApplication::processEvents();
}

void report(const char* name, std::vector<double> ms) {
  std::sort(ms.begin(), ms.end());
  const auto at = [&](double q) { return ms[std::min(ms.size() - 1, size_t(q * double(ms.size())))]; };
  std::printf("%-9s runs=%zu median=%.2f ms p90=%.2f ms max=%.2f ms\n", name, ms.size(), at(0.5), at(0.9),
              ms.back());
}

}  // namespace

int main(int argc, char** argv) {
  QTemporaryDir runtime, data;
  qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication qt(argc, argv);
  const int runs = std::max(1, flag(argc, argv, "runs", 30));

  GameApp::Options o;
  o.data_dir = data.path();
  o.real_time = false;
  auto app = std::make_unique<GameApp>(o);
  app->window()->resize(1280, 720);
  app->show();
  Navigator::open_menu();
  settle();
  app->window()->render_image();  // first paint of the menu, outside the figures

  PauseMenu* pause = Services::pause_menu();
  std::vector<double> open_ms, language_ms;
  QElapsedTimer t;
  for (int i = 0; i < runs; ++i) {
    t.start();
    pause->open();
    Services::time_scale()->advance(PauseMenu::FADE_SECONDS * 1000 + 16);
    settle();
    app->window()->render_image();
    open_ms.push_back(t.nsecsElapsed() / 1e6);
    pause->close();
    settle();
  }
  pause->open();
  settle();
  for (int i = 0; i < runs; ++i) {
    bool rebuilt = false;
    auto c = QObject::connect(pause, &PauseMenu::rebuilt, [&] { rebuilt = true; });
    t.start();
    pause->choose_language(Services::settings()->language == "fr" ? "en" : "fr");
    while (!rebuilt) settle();
    app->window()->render_image();
    language_ms.push_back(t.nsecsElapsed() / 1e6);
    QObject::disconnect(c);
    settle();
  }
  report("open", open_ms);
  report("language", language_ms);
  app.reset();
  return 0;
}
