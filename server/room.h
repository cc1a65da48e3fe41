#pragma once
#include <QPointer>
#include <QString>
#include <cstdint>
#include <vector>

#include <nlohmann/json.hpp>

#include "server/client.h"

namespace quorne::lobby {

// One relayed call as the server passed it on: who sent it (0 the host, 1
// the guest), its name and arguments, and when (ms since the room opened).
struct RelayEntry {
  int seat = 0;
  std::string kind;
  nlohmann::json args;
  int64_t ms = 0;
};

// A room of two players: the host (its creator, player 0) and at most one
// guest. The log keeps every relayed call in order; results are later
// verified from it, never from what a player reports.
struct Room {
  QString id;
  QString name;
  QPointer<Client> host;
  QPointer<Client> guest;
  QString version;  // the host's game version; a guest must have the same
  bool started = false;  // the host has sent "_start"
  std::vector<RelayEntry> log;
  bool log_full = false;
  QString ticket;  // the last "pvp" ticket given to the host for this room

  QString state() const { return guest ? (started ? "in_game" : "full") : "waiting"; }
};

}  // namespace quorne::lobby
