#pragma once
#include <array>
#include <cstdint>

#include <QString>
#include <nlohmann/json.hpp>

#include "core/match_check.h"
#include "screens/battle/battle_config.h"

namespace quorne {

// The four ways a battle runs, read once from Net's mode text ("ai",
// "host", "client", "replay"; anything else is "ai").
enum class BattleMode { Ai, Host, Guest, Replay };

// What a battle reads from the services when its controller is built, once:
// the mode, the seats, the computer's level, the names, looks and portraits
// of both seats and the replay data. Nothing of it changes for the rest of
// the match, whatever Net, Settings or the lobby say later.
struct BattleSnapshot {
  BattleMode mode = BattleMode::Ai;
  int me = 0;
  int opp = 1;
  // The computer's level (0..4): the computer, the ticket, the bonus, the
  // report and the replay data all use this one value.
  int level = 1;
  bool autoplay = false;
  // A replay of a match being played now.
  bool live = false;
  // A networked match through the lobby's relay (its result is reported).
  bool relay = false;
  // A networked match with a known opponent (the host knows its guest).
  bool peer_known = false;
  // The host's seed and first seat of a networked match.
  int64_t match_seed = 0;
  int match_first = 0;
  // The replay data in "replay" (an object; empty otherwise).
  nlohmann::json replay = nlohmann::json::object();
  // As the seats show them; a replay's "IA <level>" stays untranslated
  // here (BattleController::display_name translates it).
  std::array<QString, 2> names;
  std::array<nlohmann::json, 2> looks = {nlohmann::json::object(), nlohmann::json::object()};
  // Avatar numbers; 0 for none (the catalogue hero's portrait).
  std::array<int, 2> portraits = {0, 0};

  // Bounds on a replay's outside data: the longest name kept (a computer's
  // "IA <level>" fits) and the most actions played, twice the longest match
  // against the computer the verifier accepts.
  static constexpr int MAX_REPLAY_NAME_CHARS = 32;
  static constexpr int MAX_REPLAY_ACTIONS = 2 * MAX_ACTIONS;

  static BattleMode mode_of(const QString& text);
  // From Net, Settings and Lobby as they are now.
  static BattleSnapshot read(const BattleConfig& config);

  bool networked() const { return mode == BattleMode::Host || mode == BattleMode::Guest; }
};

}  // namespace quorne
