#pragma once
#include <QString>

namespace quorne {

// The developer flag "--startup-trace" (or "--startup-trace=quit"): prints
// a timestamped line at the boot screen's first frame, when its own wait
// ends and when the main menu is first drawn ready for input, so that the
// cold start can be timed from outside. With "=quit" the game quits after
// the last one. Timestamps are Unix milliseconds, comparable with the
// launch time a script records.
class StartupTrace {
 public:
  static constexpr const char* FLAG = "--startup-trace";

  static bool enabled();
  static bool quit_when_interactive();
  // Prints "[Startup] <moment> <unix ms>" once per moment.
  static void mark(const char* moment);
  // The menu is interactive: the last line, then the quit when asked.
  static void menu_interactive();

 private:
  static QString _flag_value();
};

}  // namespace quorne
