#pragma once
#include <cstdint>
#include <limits>
#include <string>

#include <nlohmann/json.hpp>

namespace quorne::protocol {

// Reads the fields of one received message through the core's defensive
// readers, and remembers the first field that was present with the wrong
// type (or a number out of its range), so that a server can answer such a
// message with an error instead of acting on defaults. An absent field is
// not wrong: it takes its default.
class MessageReader {
 public:
  explicit MessageReader(const nlohmann::json& message) : _m(message) {}

  // The message type ("t"), "" when absent or not text.
  std::string type() const;

  std::string text(const char* key, const std::string& fallback = {});
  bool boolean(const char* key, bool fallback = false);
  int64_t int64(const char* key, int64_t fallback = 0,
                int64_t lo = std::numeric_limits<int64_t>::min(),
                int64_t hi = std::numeric_limits<int64_t>::max());
  int integer(const char* key, int fallback = 0, int lo = std::numeric_limits<int>::min(),
              int hi = std::numeric_limits<int>::max());
  // The member as a list or an object, or nullptr (absent or wrong).
  const nlohmann::json* array(const char* key);
  const nlohmann::json* object(const char* key);
  // The member whatever its type, or nullptr when absent.
  const nlohmann::json* any(const char* key) const;

  bool ok() const { return _wrong.empty(); }
  // The first field read with the wrong type, "" when none.
  const std::string& wrong_field() const { return _wrong; }

  const nlohmann::json& message() const { return _m; }

 private:
  void wrong(const char* key);

  const nlohmann::json& _m;
  std::string _wrong;
};

}  // namespace quorne::protocol
