// quorne: the launcher. It links only the core so that verifier runs start in
// about a millisecond; the game itself lives in libquorne_game.so beside the
// executable and is loaded only when the game is played.
#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "app/launcher/verifier_main.h"

namespace {

std::string executable_dir() {
  char buf[4096];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof(buf) - 1);
  if (n <= 0) return ".";
  buf[n] = '\0';
  std::string path(buf);
  auto slash = path.rfind('/');
  return slash == std::string::npos ? "." : path.substr(0, slash);
}

int run_game(int argc, char** argv) {
  std::string lib = executable_dir() + "/libquorne_game.so";
  void* handle = dlopen(lib.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    std::fprintf(stderr, "[Launcher] impossible de charger le jeu : %s\n", dlerror());
    return 1;
  }
  using Entry = int (*)(int, char**);
  auto entry = reinterpret_cast<Entry>(dlsym(handle, "quorne_game_main"));
  if (!entry) {
    std::fprintf(stderr, "[Launcher] point d'entrée du jeu introuvable\n");
    return 1;
  }
  return entry(argc, argv);
}

}  // namespace

int main(int argc, char** argv) {
  if (quorne::wants_verifier(argc, argv)) return quorne::verifier_main(argc, argv);
  return run_game(argc, argv);
}

