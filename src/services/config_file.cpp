/*
 * Reads and writes a settings file of [section] headers and key=literal lines, where a literal is
 * a JSON-like value on one line. load() fetches the bytes and hands them to parse(), which splits
 * them into lines and gives what follows the first "=" to decode(); a line that fails is noted and
 * passed over, so the rest still loads. In the other direction save() writes text(), which runs
 * each value through encode(). Between the two, _sections holds sections and keys in the order
 * they were first set; comments and headers without keys are not stored, so a rewrite loses them.
 */
#include "services/config_file.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include <QSaveFile>
#include <QStringDecoder>

#include "core/utf8.h"
#include "services/bounded_file.h"

namespace quorne {

using nlohmann::json;

namespace {

// ---- writing -------------------------------------------------------------

// Decodes one UTF-8 sequence at s[i]; invalid bytes come out as U+FFFD so
// that whatever a caller stored, the written file stays valid UTF-8.
char32_t next_code_point(std::string_view s, size_t& i) {
  auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char b0 = byte(i);
  // The top bits of the first byte give the length; 0 marks a stray continuation byte or an
  // impossible lead. A failure here or in the loop moves i by one byte, so a good character right
  // after the damage is still decoded.
  int len = b0 < 0x80 ? 1 : (b0 >> 5) == 0x6 ? 2 : (b0 >> 4) == 0xE ? 3 : (b0 >> 3) == 0x1E ? 4 : 0;
  if (len == 0 || i + len > s.size()) {
    ++i;
    return 0xFFFD;
  }
  char32_t cp = len == 1 ? b0 : len == 2 ? (b0 & 0x1F) : len == 3 ? (b0 & 0x0F) : (b0 & 0x07);
  for (int k = 1; k < len; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) {
      ++i;
      return 0xFFFD;
    }
    cp = (cp << 6) | (byte(i + k) & 0x3F);
  }
  // Smallest value each length may carry, indexed by length. C0 80 decodes to 0, below 0x80, and
  // is refused as an overlong form; i still moves past the whole sequence, so it costs one U+FFFD.
  static constexpr char32_t MIN[] = {0, 0, 0x80, 0x800, 0x10000};
  i += len;
  if (cp < MIN[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0xFFFD;
  return cp;
}

void append_u16(std::string& out, unsigned v) {
  char buf[8];
  std::snprintf(buf, sizeof(buf), "\\u%04x", v & 0xFFFF);
  out += buf;
}

void encode_text(std::string& out, std::string_view s) {
  out += '"';
  for (size_t i = 0; i < s.size();) {
    char32_t cp = next_code_point(s, i);
    switch (cp) {
      case '"': out += "\\\""; continue;
      case '\\': out += "\\\\"; continue;
      case '\n': out += "\\n"; continue;
      case '\r': out += "\\r"; continue;
      case '\t': out += "\\t"; continue;
      default: break;
    }
    bool plain = cp >= 0x20 && cp < 0x7F && cp != '[' && cp != ']' && cp != '{' && cp != '}' &&
                 cp != '=';
    if (plain) {
      out += static_cast<char>(cp);
    } else if (cp < 0x10000) {
      append_u16(out, static_cast<unsigned>(cp));
    } else {
      char32_t v = cp - 0x10000;
      append_u16(out, 0xD800 + static_cast<unsigned>(v >> 10));
      append_u16(out, 0xDC00 + static_cast<unsigned>(v & 0x3FF));
    }
  }
  out += '"';
}

void encode_real(std::string& out, double d) {
  if (!std::isfinite(d)) {  // no literal for these: read back as "no value"
    out += "null";
    return;
  }
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof(buf), d);
  std::string_view s(buf, static_cast<size_t>(res.ptr - buf));
  out += s;
  // 3.0 comes out of to_chars as "3", which Reader would take for an integer; the suffix keeps it
  // a real. "1e+22" already has its mark.
  if (s.find_first_of(".eE") == std::string_view::npos) out += ".0";
}

void encode_into(std::string& out, const json& v) {
  switch (v.type()) {
    case json::value_t::string: encode_text(out, v.get_ref<const std::string&>()); break;
    case json::value_t::boolean: out += v.get<bool>() ? "true" : "false"; break;
    case json::value_t::number_integer: out += std::to_string(v.get<int64_t>()); break;
    case json::value_t::number_unsigned: out += std::to_string(v.get<uint64_t>()); break;
    case json::value_t::number_float: encode_real(out, v.get<double>()); break;
    case json::value_t::array: {
      out += '[';
      bool first = true;
      for (const auto& e : v) {
        if (!first) out += ", ";
        first = false;
        encode_into(out, e);
      }
      out += ']';
      break;
    }
    case json::value_t::object: {
      out += '{';
      bool first = true;
      for (const auto& [k, e] : v.items()) {
        if (!first) out += ", ";
        first = false;
        encode_text(out, k);
        out += ": ";
        encode_into(out, e);
      }
      out += '}';
      break;
    }
    default: out += "null"; break;
  }
}

// ---- reading -------------------------------------------------------------

class Reader {
 public:
  // Recursive descent over a view, so the text must outlive the Reader. Each step returns nullopt
  // on failure and its caller passes it on; _i is not rewound, so a Reader serves for one call of
  // whole().
  explicit Reader(std::string_view s) : _s(s) {}

  std::optional<json> whole() {
    auto v = value(0);
    skip_blanks();
    // Anything left after the value refuses the whole: word() does not look at what follows it, so
    // "truex" is caught here.
    if (!v || _i != _s.size()) return std::nullopt;
    return v;
  }

 private:
  void skip_blanks() {
    while (_i < _s.size() && (_s[_i] == ' ' || _s[_i] == '\t')) ++_i;
  }
  bool eat(char c) {
    skip_blanks();
    if (_i < _s.size() && _s[_i] == c) {
      ++_i;
      return true;
    }
    return false;
  }
  bool word(std::string_view w) {
    if (_s.substr(_i, w.size()) != w) return false;
    _i += w.size();
    return true;
  }

  std::optional<json> value(int depth) {
    // The limit bounds the recursion through array() and dictionary(), so deeply nested input
    // fails instead of using up the stack.
    if (depth > ConfigFile::MAX_DEPTH) return std::nullopt;
    skip_blanks();
    if (_i >= _s.size()) return std::nullopt;
    char c = _s[_i];
    if (c == '"') {
      auto t = text();
      if (!t) return std::nullopt;
      return json(std::move(*t));
    }
    if (c == '[') return array(depth);
    if (c == '{') return dictionary(depth);
    if (word("true")) return json(true);
    if (word("false")) return json(false);
    if (word("null")) return json(nullptr);
    return number();
  }

  std::optional<json> array(int depth) {
    ++_i;
    json out = json::array();
    if (eat(']')) return out;
    do {
      auto v = value(depth + 1);
      // After a comma a value must follow: in "[1,]" the "]" reaches number(), which finds nothing
      // to read and refuses.
      if (!v) return std::nullopt;
      out.push_back(std::move(*v));
    } while (eat(','));
    if (!eat(']')) return std::nullopt;
    return out;
  }

  std::optional<json> dictionary(int depth) {
    ++_i;
    json out = json::object();
    if (eat('}')) return out;
    do {
      skip_blanks();
      if (_i >= _s.size() || _s[_i] != '"') return std::nullopt;
      auto k = text();
      if (!k || !eat(':')) return std::nullopt;
      auto v = value(depth + 1);
      if (!v) return std::nullopt;
      // A repeated key keeps its last value.
      out[*k] = std::move(*v);
    } while (eat(','));
    if (!eat('}')) return std::nullopt;
    return out;
  }

  std::optional<unsigned> hex4() {
    if (_i + 4 > _s.size()) return std::nullopt;
    unsigned v = 0;
    for (int k = 0; k < 4; ++k) {
      char c = _s[_i++];
      v <<= 4;
      if (c >= '0' && c <= '9') v |= static_cast<unsigned>(c - '0');
      else if (c >= 'a' && c <= 'f') v |= static_cast<unsigned>(c - 'a' + 10);
      else if (c >= 'A' && c <= 'F') v |= static_cast<unsigned>(c - 'A' + 10);
      else return std::nullopt;
    }
    return v;
  }

  // A quoted text; a lone surrogate escape is refused rather than turned
  // into invalid UTF-8.
  std::optional<std::string> text() {
    ++_i;
    std::string out;
    while (_i < _s.size()) {
      char c = _s[_i++];
      if (c == '"') return out;
      if (c != '\\') {
        out += c;
        continue;
      }
      if (_i >= _s.size()) return std::nullopt;
      char e = _s[_i++];
      switch (e) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case '/': out += '/'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': {
          auto hi = hex4();
          if (!hi) return std::nullopt;
          char32_t cp = *hi;
          if (cp >= 0xDC00 && cp <= 0xDFFF) return std::nullopt;
          if (cp >= 0xD800 && cp <= 0xDBFF) {
            if (!word("\\u")) return std::nullopt;
            auto lo = hex4();
            if (!lo || *lo < 0xDC00 || *lo > 0xDFFF) return std::nullopt;
            // D83D and DE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (*lo - 0xDC00);
          }
          Utf8::append(out, cp);
          break;
        }
        default: return std::nullopt;
      }
    }
    return std::nullopt;  // unterminated
  }

  std::optional<json> number() {
    size_t start = _i;
    if (_i < _s.size() && (_s[_i] == '-' || _s[_i] == '+')) ++_i;
    bool real = false;
    // This loop collects characters loosely and from_chars judges them: "1.2.3" is taken whole,
    // from_chars stops after "1.2", and res.ptr != end refuses it. Reading _s[_i - 1] is in range,
    // since a sign at the very start was consumed above.
    while (_i < _s.size()) {
      char c = _s[_i];
      if (c >= '0' && c <= '9') {
        ++_i;
      } else if (c == '.' || c == 'e' || c == 'E' ||
                 ((c == '-' || c == '+') && (_s[_i - 1] == 'e' || _s[_i - 1] == 'E'))) {
        real = true;
        ++_i;
      } else {
        break;
      }
    }
    std::string_view lit = _s.substr(start, _i - start);
    // from_chars does not accept a leading "+".
    if (!lit.empty() && lit[0] == '+') lit.remove_prefix(1);
    if (lit.empty()) return std::nullopt;
    const char* end = lit.data() + lit.size();
    if (!real) {
      int64_t n = 0;
      auto res = std::from_chars(lit.data(), end, n);
      if (res.ec != std::errc() || res.ptr != end) return std::nullopt;
      return json(n);
    }
    double d = 0;
    auto res = std::from_chars(lit.data(), end, d);
    if (res.ec != std::errc() || res.ptr != end || !std::isfinite(d)) return std::nullopt;
    return json(d);
  }

  std::string_view _s;
  size_t _i = 0;
};

// A '\r' is cut at the end so that files with CRLF line ends parse alike.
std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// The allowed characters exclude blanks, "=" and brackets, so headers and keys need no quoting.
bool valid_name(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '_' || c == '-' || c == '.';
    if (!ok) return false;
  }
  return true;
}

bool valid_utf8(std::string_view text) {
  // Stateless makes a sequence cut off at the end an error instead of input awaiting more.
  // decode() returns a lazy object whose conversion to QString does the decoding, so hasError()
  // has to be asked after it.
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString ignored = decoder.decode(QByteArrayView(text.data(), static_cast<qsizetype>(text.size())));
  return !decoder.hasError();
}

}  // namespace

std::string ConfigFile::encode(const json& value) {
  std::string out;
  encode_into(out, value);
  return out;
}

std::optional<json> ConfigFile::decode(std::string_view literal) { return Reader(literal).whole(); }

void ConfigFile::_skip(std::string name) {
  ++_skipped;
  _skipped_names.push_back(std::move(name));
}

ConfigFile::Status ConfigFile::parse(std::string_view text) {
  _sections.clear();
  _skipped = 0;
  _skipped_names.clear();
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  int parsed = 0;
  int number = 0;
  std::string section;
  size_t pos = 0;
  // The <= lets a last line without '\n' through; after a final '\n' it yields one more empty
  // line, which is skipped. pos then passes the size and the loop ends.
  while (pos <= text.size()) {
    size_t nl = text.find('\n', pos);
    if (nl == std::string_view::npos) nl = text.size();
    std::string_view line = trim(text.substr(pos, nl - pos));
    pos = nl + 1;
    ++number;
    if (line.empty() || line[0] == ';' || line[0] == '#') continue;
    const std::string where = "ligne " + std::to_string(number);
    if (line.front() == '[') {
      std::string_view name = line.back() == ']' ? trim(line.substr(1, line.size() - 2)) : "";
      if (!valid_name(name)) {
        _skip(where);
        section.clear();  // keys under a broken header belong nowhere
        continue;
      }
      section = std::string(name);
      ++parsed;
      continue;
    }
    size_t eq = line.find('=');
    // Without "=" the key is empty and valid_name() refuses it, so eq + 1 below is used with a
    // real position.
    std::string_view key = eq == std::string_view::npos ? "" : trim(line.substr(0, eq));
    const bool named = valid_name(key) && !section.empty();
    std::optional<json> v;
    // A byte that is not UTF-8 (a name saved in Latin-1 by another editor)
    // costs the line that holds it, like any other bad value.
    if (named && valid_utf8(line)) v = decode(line.substr(eq + 1));
    if (!v) {
      // A bad value is named like "audio.volume", a line without a usable key or section like
      // "ligne 12".
      _skip(named ? section + "." + std::string(key) : where);
      continue;
    }
    // A repeated key takes the later value, and a section header that comes twice adds to the same
    // section.
    set_value(section, key, std::move(*v));
    ++parsed;
  }
  if (_skipped == 0) return Status::ok;
  // Good headers count as parsed, so a file with one good header and nothing but bad values is
  // damaged, not unreadable; an empty file is ok.
  return parsed == 0 ? Status::unreadable : Status::damaged;
}

ConfigFile::Status ConfigFile::load(const QString& path) {
  // Cleared before the read, so after a failed one no values of an earlier file remain.
  _sections.clear();
  _skipped = 0;
  _skipped_names.clear();
  BoundedFile::Read file = BoundedFile::read(path, MAX_FILE_BYTES);
  switch (file.status) {
    case BoundedFile::Status::missing: return Status::missing;
    case BoundedFile::Status::not_regular: return Status::not_regular;
    case BoundedFile::Status::too_large: return Status::too_large;
    case BoundedFile::Status::unreadable: return Status::unreadable;
    case BoundedFile::Status::ok: break;
  }
  return parse(std::string_view(file.bytes.constData(), static_cast<size_t>(file.bytes.size())));
}

ConfigFile::Section* ConfigFile::find_section(std::string_view name) {
  for (auto& s : _sections)
    if (s.name == name) return &s;
  return nullptr;
}

const ConfigFile::Section* ConfigFile::find_section(std::string_view name) const {
  for (const auto& s : _sections)
    if (s.name == name) return &s;
  return nullptr;
}

bool ConfigFile::has(std::string_view section, std::string_view key) const {
  // A stored null counts as present: value() then returns an optional holding null, not an empty
  // one.
  return value(section, key).has_value();
}

std::optional<json> ConfigFile::value(std::string_view section, std::string_view key) const {
  const Section* s = find_section(section);
  if (!s) return std::nullopt;
  for (const auto& [k, v] : s->entries)
    if (k == key) return v;
  return std::nullopt;
}

// Names are stored unchecked and text() writes them as they are, so a name that valid_name()
// refuses would not be read back. Replacing a value in place keeps the key's position in the file.
void ConfigFile::set_value(std::string_view section, std::string_view key, json value) {
  Section* s = find_section(section);
  if (!s) {
    _sections.push_back(Section{std::string(section), {}});
    s = &_sections.back();
  }
  for (auto& [k, v] : s->entries) {
    if (k == key) {
      v = std::move(value);
      return;
    }
  }
  s->entries.emplace_back(std::string(key), std::move(value));
}

std::string ConfigFile::text() const {
  std::string out;
  for (const auto& s : _sections) {
    if (!out.empty()) out += '\n';
    out += '[' + s.name + "]\n\n";
    for (const auto& [k, v] : s.entries) out += k + '=' + encode(v) + '\n';
  }
  return out;
}

bool ConfigFile::save(const QString& path) const {
  if (!BoundedFile::writable_target(path)) return false;
  // QSaveFile writes a temporary file beside the target and renames it on
  // commit, so a crash mid-write leaves the previous file whole.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  // QSaveFile copies the permissions of an existing file; the file holds
  // the account token, so it is owner-only whatever it was before.
  file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  std::string body = text();
  // Until commit() the target keeps its content, so each early return leaves the old file in
  // place. A short write, as on a full disk, counts as a failure.
  if (file.write(body.data(), static_cast<qint64>(body.size())) != static_cast<qint64>(body.size())) {
    file.cancelWriting();
    return false;
  }
  if (!file.flush()) return false;
  return file.commit();
}

}  // namespace quorne
