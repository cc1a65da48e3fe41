#include "protocol/wire_json.h"

#include <cmath>
#include <exception>

#include "protocol/wire.h"

namespace quorne::protocol {

namespace {

using nlohmann::json;

// Counts nesting while scanning and stops at the first level past the cap.
class DepthCheck : public nlohmann::json_sax<json> {
 public:
  bool too_deep = false;

  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t) override { return true; }
  bool number_unsigned(number_unsigned_t) override { return true; }
  // 1e400 reads as infinity, which no writer can give back: not a number.
  bool number_float(number_float_t v, const string_t&) override { return std::isfinite(v); }
  bool string(string_t&) override { return true; }
  bool binary(binary_t&) override { return true; }
  bool start_object(std::size_t) override { return enter(); }
  bool key(string_t&) override { return true; }
  bool end_object() override { return --_depth >= 0; }
  bool start_array(std::size_t) override { return enter(); }
  bool end_array() override { return --_depth >= 0; }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
    return false;
  }

 private:
  bool enter() {
    if (++_depth <= MAX_DEPTH) return true;
    too_deep = true;
    return false;
  }
  int _depth = 0;
};

}  // namespace

WireJson::Parsed WireJson::parse(std::string_view line) {
  Parsed out;
  // The library reports a few corners through exceptions; none leaves here.
  try {
    DepthCheck depth;
    if (!json::sax_parse(line, &depth)) {
      out.error = depth.too_deep ? Error::TooDeep : Error::Malformed;
      return out;
    }
    json value = json::parse(line, nullptr, false);
    if (value.is_discarded()) return out;
    if (!value.is_object()) {
      out.error = Error::NotObject;
      return out;
    }
    out.value = std::move(value);
    out.error = Error::None;
  } catch (const std::exception&) {
    out.value = nullptr;
    out.error = Error::Malformed;
  }
  return out;
}

std::string WireJson::encode(const json& message) {
  std::string line = message.dump(-1, ' ', false, json::error_handler_t::replace);
  line += '\n';
  return line;
}

}  // namespace quorne::protocol
