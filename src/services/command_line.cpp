/*
 * Turns the argument list into a CommandLine. parse() goes through the arguments once, files each
 * under the list before or after the first lone "--", and tries it against two tables: whole-word
 * switches that set a bool, and prefixes whose function reads the value out of the argument.
 * "--resolution" is handled apart, since its value may be the next argument. A bad value raises no
 * error: it ends up as 0, a default or an invalid size.
 */
#include "services/command_line.h"

#include <algorithm>
#include <climits>

namespace quorne {

namespace {

// The text after the first "=" up to a second "=", if any.
QString flag_value(const QString& arg) {
  int eq = arg.indexOf('=');
  QString rest = arg.mid(eq + 1);
  int second = rest.indexOf('=');
  return second < 0 ? rest : rest.left(second);
}

// Exactly one "x", in either case, is needed: "1280X720" gives 1280 by 720, while "1280", "1280x"
// and "0x720" give a default QSize, which is invalid.
QSize parse_size(const QString& text) {
  QStringList parts = text.toLower().split('x');
  if (parts.size() != 2) return {};
  bool ok_w = false, ok_h = false;
  int w = parts[0].toInt(&ok_w), h = parts[1].toInt(&ok_h);
  if (!ok_w || !ok_h || w <= 0 || h <= 0) return {};
  return QSize(w, h);
}

struct ValueFlag {
  const char* prefix;
  void (*apply)(CommandLine&, const QString& arg);
};

// The prefixes include the "=", so a bare "--name" matches nothing here.
const ValueFlag VALUE_FLAGS[] = {
    {"--profile=", [](CommandLine& c, const QString& a) { c.profile_given = true; c.profile = flag_value(a); }},
    {"--name=", [](CommandLine& c, const QString& a) { c.name_given = true; c.name = flag_value(a); }},
    {"--server=", [](CommandLine& c, const QString& a) { c.server_given = true; c.server = flag_value(a); }},
    {"--port=", [](CommandLine& c, const QString& a) { c.port_given = true; c.port = CommandLine::lenient_int(flag_value(a)); }},
    {"--lang=", [](CommandLine& c, const QString& a) { c.lang_given = true; c.lang = flag_value(a); }},
    {"--job=", [](CommandLine& c, const QString& a) { c.job = a.mid(a.indexOf('=') + 1); }},
    {"--auto-host=", [](CommandLine& c, const QString& a) { c.auto_host = flag_value(a); }},
    {"--auto-ai=", [](CommandLine& c, const QString& a) { c.auto_ai = CommandLine::lenient_int(flag_value(a)); }},
    {"--seed=", [](CommandLine& c, const QString& a) { c.seed = std::max(-1, CommandLine::lenient_int(flag_value(a))); }},
    {"--first=", [](CommandLine& c, const QString& a) {
       const int f = CommandLine::lenient_int(flag_value(a));
       c.first = f == 0 || f == 1 ? f : -1;
     }},
    {"--clock-rate=", [](CommandLine& c, const QString& a) {
       bool ok = false;
       const double rate = flag_value(a).toDouble(&ok);
       // A rate out of range is not clamped: 5000 gives 1.0, not 1000. NaN fails the comparisons
       // and gives 1.0 as well.
       c.clock_rate = ok && rate >= 1.0 && rate <= CommandLine::MAX_CLOCK_RATE ? rate : 1.0;
     }},
    {"--watch-replay=", [](CommandLine& c, const QString& a) { c.watch_replay = CommandLine::lenient_int(flag_value(a)); }},
    {"--spectate=", [](CommandLine& c, const QString& a) { c.spectate = flag_value(a); }},
    {"--fake-version=", [](CommandLine& c, const QString& a) { c.fake_version_given = true; c.fake_version = flag_value(a); }},
};

struct BoolFlag {
  const char* name;
  bool CommandLine::*field;
};

// The whole argument must match, so "--headless=1" sets nothing.
const BoolFlag BOOL_FLAGS[] = {
    {"--no-tls", &CommandLine::no_tls},
    {"--verifier", &CommandLine::verifier},
    {"--autoplay", &CommandLine::autoplay},
    {"--auto-accept", &CommandLine::auto_accept},
    {"--auto-create", &CommandLine::auto_create},
    {"--auto-join-list", &CommandLine::auto_join_list},
    {"--auto-rematch", &CommandLine::auto_rematch},
    {"--quit-after-game", &CommandLine::quit_after_game},
    {"--auto-update", &CommandLine::auto_update},
    {"--from-update", &CommandLine::from_update},
    {"--headless", &CommandLine::headless},
    {"--no-fx", &CommandLine::no_fx},
};

}  // namespace

int CommandLine::lenient_int(const QString& text) {
  QString t = text.trimmed();
  int i = 0;
  bool negative = false;
  if (i < t.size() && (t[i] == '-' || t[i] == '+')) negative = t[i++] == '-';
  long long v = 0;
  for (; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i) {
    v = v * 10 + (t[i].unicode() - '0');
    // Holding v at INT_MAX + 1 keeps a long run of digits from overflowing long long, and leaves
    // the one extra step that INT_MIN needs: "-2147483648" comes out exact, while the positive
    // 2147483648 is cut to INT_MAX below.
    if (v > static_cast<long long>(INT_MAX) + 1) v = static_cast<long long>(INT_MAX) + 1;
  }
  if (negative) v = -v;
  if (v > INT_MAX) v = INT_MAX;
  if (v < INT_MIN) v = INT_MIN;
  return static_cast<int>(v);
}

CommandLine CommandLine::parse(int argc, char** argv) {
  QStringList args;
  for (int i = 1; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
  return parse(args);
}

CommandLine CommandLine::parse(const QStringList& args) {
  CommandLine c;
  bool after_separator = false;
  for (int i = 0; i < args.size(); ++i) {
    const QString& arg = args[i];
    // The first "--" goes into neither list; a later one is kept in user_args as an ordinary
    // argument.
    if (arg == "--" && !after_separator) {
      after_separator = true;
      continue;
    }
    (after_separator ? c.user_args : c.runtime_args) << arg;
    for (const auto& f : BOOL_FLAGS)
      if (arg == QLatin1String(f.name)) c.*(f.field) = true;
    for (const auto& f : VALUE_FLAGS)
      if (arg.startsWith(QLatin1String(f.prefix))) f.apply(c, arg);
    if (arg == "--resolution" || arg.startsWith("--resolution=")) {
      c.resolution_given = true;
      // In the two-argument form value() gives an empty text past the end, so the size is invalid
      // though resolution_given is set. The size argument is not consumed: the next pass files it
      // too, so both stay in the list.
      QString value = arg.contains('=') ? arg.mid(arg.indexOf('=') + 1) : args.value(i + 1);
      c.resolution = parse_size(value);
    }
  }
  return c;
}

}  // namespace quorne
