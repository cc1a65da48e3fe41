// quorne-lobby-load: load on a lobby server from many loopback clients.
#include <QCommandLineParser>
#include <QCoreApplication>

#include "load_run.h"

int main(int argc, char** argv) {
  // Qt's GLib event dispatcher removes a socket notifier from a list at
  // every write (each write arms and disarms the socket's write notifier):
  // with 2,000 connections that search took most of the time (measured with
  // perf under the load tool). The plain Unix dispatcher keeps them hashed.
  qputenv("QT_NO_GLIB", "1");
  QCoreApplication app(argc, argv);
  QCommandLineParser parser;
  parser.setApplicationDescription(
      "Charge d'un serveur de salon : des paires de clients sur 127.0.0.0/8 se relaient des appels ; "
      "débit, latence aller simple et mémoire du serveur par client.");
  parser.addHelpOption();
  const QCommandLineOption port("port", "Port d'un serveur déjà lancé sur 127.0.0.1.", "P");
  const QCommandLineOption spawn("spawn", "Lance ce quorne-lobby sur des ports libres pour la durée de l'essai.",
                                 "PATH");
  const QCommandLineOption pid("server-pid", "Processus du serveur lancé à la main (mémoire).", "PID");
  const QCommandLineOption clients("clients", "Nombre de clients, pair (au plus 20000).", "N", "50");
  const QCommandLineOption seconds("seconds", "Durée du relais (au plus 600).", "S", "5");
  const QCommandLineOption rate("rate", "Relais par seconde et par client.", "R", "20");
  const QCommandLineOption payload("payload", "Octets de remplissage par relais.", "B", "32");
  const QCommandLineOption threads("threads", "Fils des clients.", "T", "1");
  parser.addOptions({port, spawn, pid, clients, seconds, rate, payload, threads});
  parser.process(app);

  quorne::load::LoadOptions o;
  o.port = parser.value(port).toInt();
  o.spawn = parser.value(spawn);
  o.server_pid = parser.value(pid).toLongLong();
  o.clients = parser.value(clients).toInt();
  o.seconds = parser.value(seconds).toInt();
  o.rate = parser.value(rate).toDouble();
  o.payload = std::clamp(parser.value(payload).toInt(), 0, 65536);
  o.threads = parser.value(threads).toInt();
  return quorne::load::LoadRun::run(o);
}
