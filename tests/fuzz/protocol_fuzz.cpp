// libFuzzer target over the wire format: the line reader fed in chunks whose
// sizes the input picks, every line parsed, its fields read by the strict
// reader, and every accepted message written back and read again, which must
// give the same value.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "protocol/line_reader.h"
#include "protocol/message_reader.h"
#include "protocol/wire_json.h"

namespace {

using quorne::protocol::LineReader;
using quorne::protocol::MessageReader;
using quorne::protocol::WireJson;

void read_fields(const nlohmann::json& msg) {
  MessageReader r(msg);
  (void)r.type();
  (void)r.text("name");
  (void)r.integer("avatar", 1, 1, 99);
  (void)r.boolean("on");
  (void)r.int64("seed");
  if (const auto* args = r.array("args")) (void)args->size();
  if (const auto* head = r.object("head")) (void)head->size();
}

void check_line(std::string_view line) {
  auto parsed = WireJson::parse(line);
  if (!parsed.ok()) return;
  read_fields(parsed.value);
  const std::string again = WireJson::encode(parsed.value);
  if (again.empty() || again.back() != '\n') std::abort();
  auto back = WireJson::parse(std::string_view(again).substr(0, again.size() - 1));
  if (!back.ok() || back.value != parsed.value) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // The first byte picks the chunk size and a small line cap now and then,
  // so oversized lines and their skipped tails are reached with short inputs.
  const size_t chunk = 1 + data[0] % 17;
  const size_t cap = data[0] & 0x80 ? 64 : quorne::protocol::MAX_LINE;
  std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  LineReader reader(cap);
  std::string line;
  while (!bytes.empty()) {
    const size_t n = bytes.size() < chunk ? bytes.size() : chunk;
    reader.append(bytes.substr(0, n));
    bytes.remove_prefix(n);
    for (;;) {
      auto status = reader.next(line);
      if (status == LineReader::Status::NeedMore) break;
      if (status == LineReader::Status::Line) check_line(line);
      if (reader.buffered() > cap + chunk) std::abort();
    }
  }
  return 0;
}
