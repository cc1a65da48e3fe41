// The game's entry, called by the launcher through dlopen.
#include <QCoreApplication>
#include <cstdio>

extern "C" __attribute__((visibility("default"))) int quorne_game_main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  std::printf("[Game] la fenêtre du jeu arrive bientôt\n");
  return 0;
}
