/*
 * Prints time marks to standard output when the startup flag is among the arguments; _flag_value()
 * reads it afresh at each call and the other methods depend on it.
 */
#include "screens/startup_trace.h"

#include <cstdio>
#include <set>
#include <string>

#include <QCoreApplication>
#include <QDateTime>
#include <QTimer>

#include "services/services.h"
#include "services/settings.h"

namespace quorne {

QString StartupTrace::_flag_value() {
  if (!Services::started()) return {};
  const CommandLine& flags = Services::settings()->flags();
  // Not one of the game's own flags: the parser leaves it among the
  // arguments, before or after the lone "--".
  QString found;
  // The last match wins. "=quit" gives "quit", the bare flag "on"; "=" with nothing after it gives
  // an empty value, which counts as off.
  for (const QStringList* list : {&flags.runtime_args, &flags.user_args})
    for (const QString& a : *list)
      if (a == FLAG || a.startsWith(QString(FLAG) + "=")) found = a == FLAG ? "on" : a.section('=', 1);
  return found;
}

bool StartupTrace::enabled() { return !_flag_value().isEmpty(); }

bool StartupTrace::quit_when_interactive() { return _flag_value() == "quit"; }

void StartupTrace::mark(const char* moment) {
  static std::set<std::string> done;
  // The flag is tested first, so a call made before the services start does not use up its moment.
  if (!enabled() || !done.insert(moment).second) return;
  std::printf("[Startup] %s %lld\n", moment,
              static_cast<long long>(QDateTime::currentMSecsSinceEpoch()));
  std::fflush(stdout);
}

void StartupTrace::menu_interactive() {
  if (!enabled()) return;
  mark("menu_interactive");
  if (quit_when_interactive()) QTimer::singleShot(0, qApp, [] { QCoreApplication::quit(); });
}

}  // namespace quorne
