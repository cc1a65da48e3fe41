#pragma once
#include <QString>
#include <cstdint>

namespace quorne::load {

struct LoadOptions {
  int port = 0;              // a running server, or 0 with `spawn`
  QString spawn;             // quorne-lobby to start on free ports for the run
  qint64 server_pid = 0;     // for the memory figures of a server started by hand
  int clients = 50;          // even: one room per pair
  int seconds = 5;
  double rate = 20;          // relays per second per client
  int payload = 32;          // bytes of padding per relay
  int threads = 1;
};

// One run: starts the server when asked, connects the clients from
// addresses spread over 127.0.0.0/8 (one per address, so the per-address
// limit never bites), pairs them in rooms, relays for the given time, then
// prints the figures. Bounded: every phase has a deadline.
class LoadRun {
 public:
  static constexpr int MAX_CLIENTS = 20000;
  static constexpr int MAX_SECONDS = 600;

  // The exit code: 0 when every client was paired, nothing was lost or
  // reordered and relays flowed.
  static int run(const LoadOptions& options);
};

}  // namespace quorne::load
