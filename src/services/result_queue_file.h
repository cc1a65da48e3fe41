#pragma once
#include <QString>
#include <nlohmann/json.hpp>

namespace quorne {

// The file that keeps the unanswered reports of matches against the
// computer across runs: a JSON array of {"server": "address:port",
// "message": the "report_ai" message}. A ticketed result is the player's
// gold and pass progress; losing it when the game quits offline, or when
// it crashes before the server answered, would lose what they earned.
//
// Written whole through QSaveFile (a kill during the write leaves the old
// file or the new one, never a mix), readable by its owner only (the
// reports hold the player's match records), and read back as outside data:
// a bounded regular file, every entry checked, the faulty ones left out.
class ResultQueueFile {
 public:
  // More than this many entries: the oldest are left out (a day of play
  // is far fewer; a bound keeps a damaged or hostile file cheap).
  static constexpr int MAX_ENTRIES = 200;
  static constexpr qint64 MAX_BYTES = 32 * 1024 * 1024;

  // The entries of the file at `path`; an empty array when it is missing
  // or unreadable.
  static nlohmann::json load(const QString& path);
  // Writes `entries` (as load returns them); false when the file could not
  // be written (the entries stay in memory for this run).
  static bool save(const QString& path, const nlohmann::json& entries);
  // Whether an entry is one the game would have written: a server key and
  // a "report_ai" message with a ticket.
  static bool valid_entry(const nlohmann::json& entry);
};

}  // namespace quorne
