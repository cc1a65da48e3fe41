// quorne-battle-match-frames [--matches=N] [--seed=S] [--worst=K] [--no-side=1]
//                            [--fx-layer=FRAMES] [--fx-dragon=FRAMES] [--fx-sheet=PNG]
//
// Plays N autoplay matches on the real battle screen, offscreen, at the
// normal animation speed on a hand-driven clock: each frame moves the game
// clock by 16 ms, lets the event loop run what became due (the queue, the
// presentation, the animations), then renders the whole window into an
// image. It prints the median, 90th and 99th percentiles and the worst
// render times over every frame, and the K worst frames with the event
// being presented then. --no-side=1 hides the log and chat column, to tell
// its share of the cost. Run it from a Release build for figures worth
// quoting.
//
// The --fx-* options measure the 3D effects layer instead (see
// fx_frames.h) and play no match: the layer alone, the full-board frame
// while "dragon_fire" plays, and the contact sheet of every effect.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QTemporaryDir>

#include "app/game/game_app.h"
#include "app/game/game_window.h"
#include "app/game/screen.h"
#include "app/game/screen_manager.h"
#include "core/event.h"
#include "fx_frames.h"
#include "screens/battle/battle_controller.h"
#include "screens/battle/battle_presenter.h"
#include "screens/battle/battle_screen.h"
#include "screens/battle/battle_side_panel.h"
#include "services/services.h"
#include "services/time_scale.h"

using namespace quorne;

namespace {

struct Frame {
  double render_ms = 0;
  double step_ms = 0;
  int match = 0;
  int index = 0;
  std::string what;
};

int flag(int argc, char** argv, const char* name, int fallback) {
  const std::string prefix = std::string("--") + name + "=";
  for (int i = 1; i < argc; ++i)
    if (std::string(argv[i]).rfind(prefix, 0) == 0) return std::stoi(std::string(argv[i]).substr(prefix.size()));
  return fallback;
}

QString text_flag(int argc, char** argv, const char* name) {
  const std::string prefix = std::string("--") + name + "=";
  for (int i = 1; i < argc; ++i)
    if (std::string(argv[i]).rfind(prefix, 0) == 0) return QString::fromLocal8Bit(argv[i] + prefix.size());
  return {};
}

double percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, size_t(p * (v.size() - 1) + 0.5))];
}

std::string presenting(BattleScreen* s) {
  BattlePresenter* p = s->presenter();
  const auto& list = p->current();
  const int i = p->events_done();
  if (i < int(list.size())) return std::string(list[i].t());
  return s->game_over() ? "game over screen" : "idle";
}

}  // namespace

int main(int argc, char** argv) {
  QTemporaryDir runtime, data;
  qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication qt(argc, argv);
  const int matches = flag(argc, argv, "matches", 1);
  const int seed = flag(argc, argv, "seed", 7);
  const int worst = flag(argc, argv, "worst", 5);
  const bool no_side = flag(argc, argv, "no-side", 0) != 0;

  GameApp::Options o;
  o.data_dir = data.path();
  o.real_time = false;
  auto app = std::make_unique<GameApp>(o);
  app->window()->resize(1280, 720);
  app->show();
  QCoreApplication::processEvents();

  const int fx_layer = flag(argc, argv, "fx-layer", 0);
  const int fx_dragon = flag(argc, argv, "fx-dragon", 0);
  const QString fx_sheet = text_flag(argc, argv, "fx-sheet");
  if (fx_layer > 0 || fx_dragon > 0 || !fx_sheet.isEmpty()) {
    if (fx_layer > 0) fx_layer_bench(fx_layer);
    if (fx_dragon > 0) fx_dragon_bench(fx_dragon);
    bool ok = true;
    if (!fx_sheet.isEmpty()) {
      ok = fx_contact_sheet(fx_sheet);
      std::printf("[Fx] contact sheet %s: %s\n", qPrintable(fx_sheet), ok ? "written" : "NOT written");
    }
    app.reset();
    return ok ? 0 : 1;
  }

  std::vector<Frame> frames;
  for (int m = 0; m < matches; ++m) {
    BattleConfig config;
    config.autoplay = 1;
    config.level = (seed + m) % 4;
    config.seed = seed + m;
    config.first = (seed + m) % 2;
    auto* screen = new BattleScreen(config);
    Services::screens()->change(screen);
    if (no_side) screen->side_panel()->hide();
    QElapsedTimer t;
    for (int i = 0; i < 200000 && !screen->game_over(); ++i) {
      Frame f;
      f.match = m;
      f.index = i;
      t.start();
      Services::time_scale()->advance(TimeScale::FRAME_MS);
      QCoreApplication::processEvents();
      // processEvents() outside a running loop leaves deferred deletes
      // pending: deliver them as the game's event loop would, or the
      // replaced screen of the previous match stays in the scene.
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      f.step_ms = t.nsecsElapsed() / 1e6;
      f.what = presenting(screen);
      t.start();
      QImage shot = app->window()->render_image();
      f.render_ms = t.nsecsElapsed() / 1e6;
      frames.push_back(f);
    }
    std::printf("[Frames] match %d (seed %d, level %d): %d frames, %s\n", m, seed + m, config.level,
                int(std::count_if(frames.begin(), frames.end(), [m](const Frame& f) { return f.match == m; })),
                screen->game_over() ? "finished" : "NOT finished");
  }
  std::vector<double> render, step;
  for (const Frame& f : frames) {
    render.push_back(f.render_ms);
    step.push_back(f.step_ms);
  }
  std::printf("[Frames] %zu frames: render median %.2f ms, p90 %.2f, p99 %.2f, worst %.2f\n", frames.size(),
              percentile(render, 0.5), percentile(render, 0.9), percentile(render, 0.99), percentile(render, 1.0));
  std::printf("[Frames] step (clock, queue, presentation) median %.2f ms, p99 %.2f, worst %.2f\n",
              percentile(step, 0.5), percentile(step, 0.99), percentile(step, 1.0));
  std::vector<Frame> sorted = frames;
  std::sort(sorted.begin(), sorted.end(),
            [](const Frame& a, const Frame& b) { return a.render_ms + a.step_ms > b.render_ms + b.step_ms; });
  for (int i = 0; i < worst && i < int(sorted.size()); ++i)
    std::printf("[Frames] worst %d: match %d frame %d, render %.2f ms + step %.2f ms, presenting %s\n", i + 1,
                sorted[i].match, sorted[i].index, sorted[i].render_ms, sorted[i].step_ms, sorted[i].what.c_str());
  // The screen goes first, then the clock runs until every wait resumed.
  Services::screens()->change(new Screen("after"));
  for (int i = 0; i < 400 && Services::time_scale()->waiting() > 0; ++i) {
    Services::time_scale()->advance(100);
    QCoreApplication::processEvents();
  }
  app.reset();
  return 0;
}
