// quorne-lobby: the lobby server. Runs until SIGINT or SIGTERM, then tells
// every client that the server restarts and stops cleanly.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QSocketNotifier>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

#include "server/database.h"
#include "server/lobby_config.h"
#include "server/lobby_server.h"
#include "server/server_log.h"

namespace {

int g_signal_pipe[2] = {-1, -1};

void on_signal(int) {
  const char b = 1;
  [[maybe_unused]] ssize_t n = ::write(g_signal_pipe[1], &b, 1);
}

// Signals arrive on a socket pair that the event loop watches, so the
// shutdown runs as ordinary code on the main thread.
bool watch_signals(QObject* parent, const std::function<void()>& on_stop) {
  if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signal_pipe) != 0) return false;
  auto* notifier = new QSocketNotifier(g_signal_pipe[0], QSocketNotifier::Read, parent);
  QObject::connect(notifier, &QSocketNotifier::activated, parent, [on_stop] {
    char b;
    [[maybe_unused]] ssize_t n = ::read(g_signal_pipe[0], &b, 1);
    on_stop();
  });
  struct sigaction sa = {};
  sa.sa_handler = on_signal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  sigaction(SIGINT, &sa, nullptr);
  sigaction(SIGTERM, &sa, nullptr);
  std::signal(SIGPIPE, SIG_IGN);
  return true;
}

int fail(const QString& message) {
  quorne::lobby::ServerLog::line("Lobby", message);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  // Qt's GLib event dispatcher removes a socket notifier from a list at
  // every write (each write arms and disarms the socket's write notifier):
  // with 2,000 connections that search took most of the time (measured with
  // perf under the load tool). The plain Unix dispatcher keeps them hashed.
  qputenv("QT_NO_GLIB", "1");
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName("quorne-lobby");
  QCoreApplication::setApplicationVersion(QUORNE_VERSION);

  QCommandLineParser parser;
  parser.setApplicationDescription(
      "Serveur de salon de Quorne : comptes, salons, relais des parties et fichiers de mise à jour.");
  parser.addHelpOption();
  parser.addVersionOption();
  const QCommandLineOption port_opt("port", "Port TCP du salon (HTTP sur PORT+1, TLS sur PORT+2). Défaut : 7778.",
                                    "PORT");
  const QCommandLineOption dir_opt("data-dir",
                                   "Dossier des données (base, mises à jour), créé s'il manque. Défaut : " +
                                       quorne::lobby::LobbyConfig::default_data_dir() + ".",
                                   "DIR");
  const QCommandLineOption config_opt("config", "Fichier de réglages (objet JSON).", "FILE");
  const QCommandLineOption address_opt("address", "Adresse d'écoute. Défaut : 0.0.0.0.", "ADDR");
  const QCommandLineOption verifier_opt(
      "verifier", "Lanceur du jeu qui vérifie les parties (quorne --verifier). Défaut : " +
                      quorne::lobby::LobbyConfig().verifier + ".",
      "PATH");
  parser.addOptions({port_opt, dir_opt, config_opt, address_opt, verifier_opt});
  parser.process(app);

  quorne::lobby::LobbyConfig config;
  QString error;
  if (parser.isSet(config_opt) && !config.load_file(parser.value(config_opt), error)) return fail(error);
  if (parser.isSet(port_opt)) {
    bool ok = false;
    const int port = parser.value(port_opt).toInt(&ok);
    if (!ok || port < 1 || port > 65533) return fail("Port invalide : " + parser.value(port_opt));
    config.port = port;
  }
  if (parser.isSet(address_opt)) config.address = parser.value(address_opt);
  if (parser.isSet(verifier_opt)) config.verifier = parser.value(verifier_opt);
  if (parser.isSet(dir_opt)) config.data_dir = parser.value(dir_opt);
  if (config.data_dir.isEmpty()) config.data_dir = quorne::lobby::LobbyConfig::default_data_dir();
  config.data_dir = QDir(config.data_dir).absolutePath();
  if (!QDir().mkpath(config.data_dir) || !QDir().mkpath(config.data_dir + "/updates")) {
    return fail("Dossier de données impossible à créer : " + config.data_dir);
  }

  quorne::lobby::Database db;
  if (!db.open(config.data_dir + "/lobby.sqlite", error)) return fail(error);
  quorne::lobby::LobbyServer server(config, db);
  if (!server.start(error)) return fail(error);
  quorne::lobby::ServerLog::line("Lobby", "données dans " + config.data_dir);

  QObject::connect(&server, &quorne::lobby::LobbyServer::stopped, &app, [&] {
    server.write_stats();
    quorne::lobby::ServerLog::line("Lobby", "arrêté");
    app.quit();
  });
  if (!watch_signals(&app, [&server] { server.shutdown(); })) return fail("Signaux non surveillés.");
  return app.exec();
}
