#pragma once
#include <cstdint>

#include <QSize>
#include <QString>
#include <QStringList>

namespace quorne {

// The game's command-line flags. They are recognised both after a lone "--"
// and without it; anything else (Qt's own options, unknown flags) is left
// alone. Of a repeated flag the last one counts. A value flag is matched by
// its prefix and its value is the text after the first "=" up to a second
// "=" if any ("--name=x=y" gives "x"); "--job=" keeps everything after its
// first "=", since a path may hold one. Numbers are read leniently: text
// that is not a number reads as 0.
class CommandLine {
 public:
  static CommandLine parse(const QStringList& args);
  static CommandLine parse(int argc, char** argv);
  // The leading integer of text ("12abc" gives 12), 0 when there is none;
  // clamped to the range of int.
  static int lenient_int(const QString& text);

  // Only the flags that were given are set; the *_given markers let the
  // settings service apply a value flag only when it was present.
  bool profile_given = false;
  QString profile;
  bool name_given = false;
  QString name;
  bool server_given = false;
  QString server;
  bool port_given = false;
  int port = 0;
  bool lang_given = false;
  QString lang;
  bool no_tls = false;
  bool verifier = false;
  QString job;
  bool autoplay = false;
  bool auto_accept = false;
  bool auto_create = false;
  bool auto_join_list = false;
  QString auto_host;
  int auto_ai = -1;
  bool auto_rematch = false;
  bool quit_after_game = false;
  int watch_replay = 0;
  QString spectate;
  bool fake_version_given = false;
  QString fake_version;
  bool auto_update = false;
  bool from_update = false;
  // The match that "--auto-ai=" opens: its seed and first seat (-1: drawn
  // as usual), so that automated runs can replay the same match.
  int64_t seed = -1;
  int first = -1;

  // Runtime options: "--headless" runs on the offscreen platform;
  // "--resolution WxH" (or "--resolution=WxH") fixes the window size, and
  // then the zoom step never resizes the window.
  bool headless = false;
  // Hidden: "--no-fx" turns the drawing of the 3D effects off (tests, slow
  // machines); every wait of the effects stays the same.
  bool no_fx = false;
  // "--clock-rate=N": with "--headless" only, the game clock runs N times
  // faster than real time (1 to MAX_CLOCK_RATE; anything else reads as 1).
  static constexpr double MAX_CLOCK_RATE = 1000.0;
  double clock_rate = 1.0;
  bool resolution_given = false;
  QSize resolution;

  // Everything after a lone "--", as given (passed on by a relaunch).
  QStringList user_args;
  // Everything before it, without the program name.
  QStringList runtime_args;
};

}  // namespace quorne
