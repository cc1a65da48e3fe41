#pragma once
#include <cstddef>
#include <string>
#include <string_view>

#include "protocol/wire.h"

namespace quorne::protocol {

// Cuts a byte stream into lines ended by a line feed. Bytes after the last
// line feed wait for the rest of their line. A line longer than the cap is
// reported once as oversized and its bytes are dropped up to its line feed,
// so the buffer never holds more than the cap plus one appended chunk.
class LineReader {
 public:
  enum class Status { Line, Oversized, NeedMore };

  explicit LineReader(std::size_t max_line = MAX_LINE) : _max(max_line) {}

  void append(std::string_view bytes);
  // The next complete line (without its line feed) into `line`, or
  // Oversized for a line past the cap, or NeedMore when no line is complete.
  Status next(std::string& line);
  // Bytes held for lines not yet complete.
  std::size_t buffered() const { return _buf.size() - _start; }
  // True while the rest of an oversized line is being dropped.
  bool skipping() const { return _skipping; }

 private:
  void compact();

  std::size_t _max;
  std::string _buf;
  std::size_t _start = 0;  // first byte of the current line
  std::size_t _scan = 0;   // bytes before this hold no line feed of the current line
  bool _skipping = false;
};

}  // namespace quorne::protocol
