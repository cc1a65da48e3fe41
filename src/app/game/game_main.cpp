// The game's entry, called by the launcher through dlopen.
#include <cstdlib>

#include <QApplication>

#include "app/game/game_app.h"
#include "services/command_line.h"
#include "services/data_package.h"

extern "C" __attribute__((visibility("default"))) int quorne_game_main(int argc, char** argv) {
  quorne::CommandLine flags = quorne::CommandLine::parse(argc, argv);
  // "--headless", or no display at all: Qt's offscreen platform, unless the
  // caller chose a platform itself.
  bool no_display = !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY");
  if ((flags.headless || no_display) && !std::getenv("QT_QPA_PLATFORM"))
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  QApplication::setApplicationName("Quorne");
  int code = 0;
  {
    quorne::GameApp::Options options;
    options.flags = flags;
    quorne::GameApp game(options);
    game.show();
    code = QApplication::exec();
  }
  quorne::DataPackage::unregister_package();
  return code;
}
