// quorne-replay-frames [--seed=S] [--tries=N] [--level=L]
//
// Plays N matches between two computer players (level L, seeds S..S+N-1)
// and keeps the longest as a recorded match; then watches it on the real
// battle screen, offscreen, opened the way the lobby opens a stored replay
// (Lobby::start_replay), once at each replay speed 1, 2, 4 and 8. The game
// clock is driven by hand, one 16 ms frame at a time, so the time a player
// would spend watching is the number of frames times 16 ms, whatever this
// machine's speed. At speeds 8 and 1 every frame is also rendered in full,
// and the median, 90th percentile and worst cost of a frame (clock step
// plus render) are printed, so the two can be compared. Run it from a Release build for figures worth quoting.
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
#include "core/ai_player.h"
#include "core/computer_turn.h"
#include "core/match_check.h"
#include "screens/battle/battle_controller.h"
#include "screens/battle/battle_screen.h"
#include "screens/battle/replay_feed.h"
#include "services/lobby.h"
#include "services/services.h"
#include "services/time_scale.h"

using namespace quorne;
using nlohmann::json;

namespace {

int flag(int argc, char** argv, const char* name, int fallback) {
  const std::string prefix = std::string("--") + name + "=";
  for (int i = 1; i < argc; ++i)
    if (std::string(argv[i]).rfind(prefix, 0) == 0) return std::stoi(std::string(argv[i]).substr(prefix.size()));
  return fallback;
}

double percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, size_t(p * (v.size() - 1) + 0.5))];
}

// Two computer players to the end; the replay data of the match.
json play(int64_t seed, int level, int* turns) {
  GameState gs;
  gs.setup(int(seed % 2), seed, Bonus{});
  AIPlayer a(0, level, MatchCheck::ai_seed(seed)), b(1, level, MatchCheck::ai_seed(seed + 1));
  json actions = json::array();
  while (!gs.is_over() && actions.size() < size_t(MAX_ACTIONS)) {
    const int p = gs.current;
    const Action act = (p == 0 ? a : b).next_action(gs);
    auto apply = [&](const Action& x) {
      if (!MatchCheck::apply_action(gs, p, x)) return false;
      actions.push_back(MatchCheck::encode(p, x));
      gs.pop_events();
      return true;
    };
    if (!ComputerTurn::play(act, apply)) break;
  }
  *turns = gs.turn_number;
  return {{"seed", seed},       {"first", int(seed % 2)}, {"me", 0},      {"names", {"Alice", "Bruno"}},
          {"avatars", {1, 2}}, {"bonus", json::object()}, {"actions", actions}};
}

void step() {
  Services::time_scale()->advance(TimeScale::FRAME_MS);
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace

int main(int argc, char** argv) {
  QTemporaryDir runtime, data;
  qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication qt(argc, argv);
  const int seed = flag(argc, argv, "seed", 11);
  const int tries = flag(argc, argv, "tries", 12);
  const int level = std::clamp(flag(argc, argv, "level", 2), 0, 3);

  json longest;
  int longest_turns = 0;
  for (int i = 0; i < tries; ++i) {
    int turns = 0;
    json r = play(seed + i, level, &turns);
    if (!longest.is_object() || r["actions"].size() > longest["actions"].size()) {
      longest = std::move(r);
      longest_turns = turns;
    }
  }
  std::printf("[Replay] match: seed %lld, %d turns, %zu actions\n",
              static_cast<long long>(longest["seed"].get<int64_t>()), longest_turns, longest["actions"].size());

  GameApp::Options o;
  o.data_dir = data.path();
  o.real_time = false;
  auto app = std::make_unique<GameApp>(o);
  app->window()->resize(1280, 720);
  app->show();
  QCoreApplication::processEvents();

  for (int speed : {1, 2, 4, 8}) {
    Services::lobby()->start_replay(longest);
    QCoreApplication::processEvents();
    auto* screen = qobject_cast<BattleScreen*>(Services::screens()->current());
    if (!screen) return 1;
    // The runner starts at speed 1; the speed is set as the bar or a live
    // catch-up would set it.
    int frames = 0;
    while (!screen->replay_bar() && frames < 100000) {
      step();
      ++frames;
    }
    const int opening = frames;
    screen->controller()->replay_feed()->set_speed(speed);
    std::vector<double> cost;
    QElapsedTimer t;
    while (!screen->replay_end() && frames < 2000000) {
      t.start();
      step();
      if (speed == 8 || speed == 1) {
        QImage shot = app->window()->render_image();
        cost.push_back(t.nsecsElapsed() / 1e6);
      }
      ++frames;
    }
    const double watched_s = (frames - opening) * TimeScale::FRAME_MS / 1000.0;
    std::printf("[Replay] speed %d: %s after %.1f s of play (%d frames) + %.1f s of opening; %d turns\n", speed,
                screen->replay_end() ? "ended" : "NOT ended", watched_s, frames - opening,
                opening * TimeScale::FRAME_MS / 1000.0, screen->controller()->gs.turn_number);
    if (!cost.empty()) {
      const auto worst = std::max_element(cost.begin(), cost.end());
      const long over = std::count_if(cost.begin(), cost.end(), [](double ms) { return ms > 1000.0 / 60.0; });
      std::printf("[Replay] speed %d frame (step + render): median %.2f ms, p90 %.2f, worst %.2f (frame %d of %zu); "
                  "%ld frames over 16.7 ms\n",
                  speed, percentile(cost, 0.5), percentile(cost, 0.9), *worst, int(worst - cost.begin()), cost.size(),
                  over);
    }
  }
  Services::screens()->change(new Screen("after"));
  for (int i = 0; i < 400 && Services::time_scale()->waiting() > 0; ++i) {
    Services::time_scale()->advance(100);
    QCoreApplication::processEvents();
  }
  app.reset();
  return 0;
}
