#pragma once
#include <QString>

namespace quorne::lobby {

// Settings of the server, with their defaults. A configuration file
// (--config=FILE) is a JSON object whose keys are the field names; a key
// that is absent keeps its default, one of the wrong type or out of range
// is an error at start (an operator's typo must not silently become a
// default). Command-line flags override the file.
struct LobbyConfig {
  QString address = "0.0.0.0";  // listening address of every port
  int port = 7778;               // the lobby; HTTP on port + 1, TLS on port + 2
  QString data_dir;              // database and update files; created when missing
  QString tls_cert;              // PEM files; TLS is served only when both are set
  QString tls_key;
  QString min_version;           // older game versions get "outdated"; "" = any

  // Abuse limits, per connection unless told otherwise.
  double relay_burst = 400;      // "relay" messages
  double relay_rate = 200;       // per second
  double chat_burst = 8;         // chat-like messages (direct messages, suggestions, relayed chat)
  double chat_rate = 1;
  double other_burst = 100;      // every other message
  double other_rate = 20;
  int max_per_address = 16;      // open connections from one address
  int hello_timeout_s = 10;      // a connection must greet within this
  int output_limit_kb = 4096;    // unsent output past which a client is dropped
  int relay_log_limit = 50000;   // relayed calls kept per room

  int io_threads = 4;            // network threads that read, parse and write the connections (one per core, 2 to 16)
  // Results.
  QString verifier;               // the launcher run as "quorne --verifier --job=FILE"
  int verifier_timeout_s = 60;    // a child running longer is killed (and run once more)
  int verifier_memory_mb = 2048;  // address-space limit of a child; 0 = none
  int verifier_children = 2;      // verifications at once
  int ticket_ttl_s = 6 * 3600;    // a ticket is good this long
  int gold_match = 10;            // gold for a verified match...
  int gold_win = 25;              // ...or for a verified win
  int gold_first_win = 50;        // added to the first win of the day
  int min_match_s = 45;           // a shorter match pays no gold
  int pvp_daily_pair_cap = 10;    // relayed matches a day between two players that pay gold
  // Season pass experience of a verified match (none when its gold is withheld),
  // scaled against the computer by its level.
  int xp_win = 100;
  int xp_loss = 50;               // a loss or a draw
  int xp_per_turn = 3;            // added per turn of the match
  int xp_concede = 10;            // instead, for the player who conceded or left
  int pass_po_past_end = 25;      // gold for each level's worth of experience past the pass's last level

  // Live broadcasts.
  int live_max_actions = 4000;    // actions one broadcast may carry (the verifier's cap on a match)
  int live_max_spectators = 50;   // spectators of one broadcast

  int stats_interval_s = 10;     // the stats line
  int shutdown_grace_ms = 500;   // time for "server_restart" to leave before closing

  LobbyConfig();
  // Reads `path` over the defaults; false with `error` (French) when the
  // file cannot be read or holds a wrong value.
  bool load_file(const QString& path, QString& error);
  // The default data folder: "quorne-lobby" in the user's data folder.
  static QString default_data_dir();
};

}  // namespace quorne::lobby
