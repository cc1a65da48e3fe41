#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <QString>
#include <nlohmann/json.hpp>

namespace quorne {

// The settings file's store: INI-style sections of "key=value" lines whose
// values are typed literals: "text" (escaped), true/false, null, integers,
// reals (always written with a '.' or an exponent), [arrays] and
// {"key": dictionaries}, nested freely.
//
// Reading goes line by line: a line that does not parse is skipped and
// counted, so one damaged value never costs the rest of the file (the account
// token above all). The writer escapes every character of a text that could
// confuse a line-based reader (quotes, backslashes, control characters,
// brackets, braces, '=' and everything outside printable ASCII), so each
// value stays on its one line; the reader accepts everything it writes.
class ConfigFile {
 public:
  enum class Status {
    missing,      // no file: nothing read
    ok,           // every line parsed
    damaged,      // some lines were skipped, the others were read
    unreadable,   // content of which no line parses, or that cannot be read
    not_regular,  // a directory, FIFO or device: never read, never written
    too_large,    // larger than MAX_FILE_BYTES: not read
  };

  // Nesting deeper than this is refused, so hostile input cannot exhaust
  // the stack.
  static constexpr int MAX_DEPTH = 64;
  // Largest file read. The game's own file is a few kilobytes (the
  // cosmetics cache holds only what the catalogue knows).
  static constexpr qint64 MAX_FILE_BYTES = 1 << 20;

  Status load(const QString& path);
  // Each line is read on its own: a line that is not UTF-8 or does not
  // parse is skipped, and costs only the value it holds.
  Status parse(std::string_view text);
  // Number of lines skipped by the last load or parse.
  int skipped_lines() const { return _skipped; }
  // What the skipped lines held, for the log: "section.key" when the line
  // names a key that can be read, else "ligne N" (from 1).
  const std::vector<std::string>& skipped_names() const { return _skipped_names; }

  bool has(std::string_view section, std::string_view key) const;
  std::optional<nlohmann::json> value(std::string_view section, std::string_view key) const;
  // Replaces the value in place, or appends the key (and the section) in
  // the order of the calls, which is the order of the written file.
  void set_value(std::string_view section, std::string_view key, nlohmann::json value);
  void clear() { _sections.clear(); }

  std::string text() const;
  // Atomic: a temporary file in the same folder is written, flushed and
  // renamed over the target, readable and writable by the owner only. A
  // symbolic link is written through to the regular file it ends at; a
  // target that is not a regular file (a device, a FIFO, a link to nothing)
  // is never written over, and save returns false.
  bool save(const QString& path) const;

  static std::string encode(const nlohmann::json& value);
  static std::optional<nlohmann::json> decode(std::string_view literal);

 private:
  struct Section {
    std::string name;
    std::vector<std::pair<std::string, nlohmann::json>> entries;
  };
  Section* find_section(std::string_view name);
  const Section* find_section(std::string_view name) const;

  void _skip(std::string name);

  std::vector<Section> _sections;
  int _skipped = 0;
  std::vector<std::string> _skipped_names;
};

}  // namespace quorne
