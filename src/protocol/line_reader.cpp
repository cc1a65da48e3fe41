#include "protocol/line_reader.h"

namespace quorne::protocol {

void LineReader::append(std::string_view bytes) {
  if (_skipping) {
    const std::size_t lf = bytes.find('\n');
    if (lf == std::string_view::npos) return;
    _skipping = false;
    bytes.remove_prefix(lf + 1);
  }
  compact();
  _buf.append(bytes);
}

LineReader::Status LineReader::next(std::string& line) {
  const std::size_t lf = _buf.find('\n', _scan);
  if (lf != std::string::npos) {
    const std::size_t length = lf - _start;
    const std::size_t begin = _start;
    _start = _scan = lf + 1;
    if (length > _max) return Status::Oversized;
    line.assign(_buf, begin, length);
    return Status::Line;
  }
  if (buffered() > _max) {
    // Drop what is held and the rest of the line as it arrives.
    _buf.clear();
    _start = _scan = 0;
    _skipping = true;
    return Status::Oversized;
  }
  _scan = _buf.size();
  return Status::NeedMore;
}

void LineReader::compact() {
  // Erase consumed lines once they are most of the buffer, so appending
  // stays linear over a long connection.
  if (_start == 0) return;
  if (_start == _buf.size() || _start > _buf.size() / 2) {
    _buf.erase(0, _start);
    _scan -= _start;
    _start = 0;
  }
}

}  // namespace quorne::protocol
