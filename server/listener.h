#pragma once
#include <QTcpServer>
#include <functional>

namespace quorne::lobby {

// A listening socket that hands each accepted connection on as its bare
// descriptor, so that the connection's socket is made on the network thread
// that will serve it (a socket made on one thread and moved to another
// sometimes lost the data that had already arrived).
class Listener : public QTcpServer {
  Q_OBJECT
 public:
  explicit Listener(std::function<void(qintptr)> on_connection, QObject* parent = nullptr)
      : QTcpServer(parent), _on_connection(std::move(on_connection)) {}

 protected:
  void incomingConnection(qintptr descriptor) override { _on_connection(descriptor); }

 private:
  std::function<void(qintptr)> _on_connection;
};

}  // namespace quorne::lobby
