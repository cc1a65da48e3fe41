#include "core/loc.h"

#include <nlohmann/json.hpp>

#include <cinttypes>
#include <cstdio>
#include <iostream>
#include <map>
#include <mutex>
#include <set>
#include <shared_mutex>

#include "core/json_read.h"

namespace quorne {

namespace {

using Translations = std::map<std::string, std::string, std::less<>>;

// Process-wide state. Lookups happen on the main thread in the game, but the
// verifier and tests may look texts up from elsewhere, so reads share a lock.
struct LocState {
  std::shared_mutex mutex;
  std::map<std::string, Translations, std::less<>> catalogues;  // language -> French -> text
  std::string current = "fr";
  bool loaded = false;
  Loc::FileReader reader;
  std::set<std::string, std::less<>> warned;  // patterns whose translation did not fit
};

LocState& state() {
  static LocState s;
  return s;
}

bool is_lang(std::string_view lang) {
  for (std::string_view l : Loc::LANGS) {
    if (l == lang) return true;
  }
  return false;
}

// A value of the translation file as text: strings as they are, numbers and
// booleans as JSON writes them; null, arrays and objects count as empty.
std::string value_text(const nlohmann::json& v) {
  if (v.is_string()) return JsonRead::as_text(v);
  if (v.is_number() || v.is_boolean()) return v.dump();
  return {};
}

// One parsed conversion of a pattern.
struct Conversion {
  std::size_t begin = 0;  // position of '%'
  std::size_t end = 0;    // one past the conversion character
  std::string flags;
  std::string width;
  std::string precision;  // digits after '.', or "" when absent
  bool has_precision = false;
  char kind = 0;  // 'd', 'i', 'u', 'x', 'X', 'f', 'F', 'e', 'E', 'g', 'G', 's' or '%'
};

bool is_int_kind(char c) { return c == 'd' || c == 'i' || c == 'u' || c == 'x' || c == 'X'; }
bool is_real_kind(char c) {
  return c == 'f' || c == 'F' || c == 'e' || c == 'E' || c == 'g' || c == 'G';
}

// Widths and precisions beyond this are not honoured (the pattern may come
// from a data file; a huge width must not allocate gigabytes).
constexpr std::size_t MAX_FIELD_DIGITS = 2;

// Parses the conversion starting at text[pos] == '%'. A '%' that does not
// start a well-formed conversion gives nothing and stays plain text.
std::optional<Conversion> parse_conversion(std::string_view text, std::size_t pos) {
  Conversion c;
  c.begin = pos;
  std::size_t i = pos + 1;
  if (i < text.size() && text[i] == '%') {
    c.kind = '%';
    c.end = i + 1;
    return c;
  }
  // No space flag: French writes "50 % de", which must stay plain text.
  while (i < text.size() && std::string_view("-+0#").find(text[i]) != std::string_view::npos) {
    c.flags += text[i++];
  }
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') c.width += text[i++];
  if (i < text.size() && text[i] == '.') {
    c.has_precision = true;
    ++i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') c.precision += text[i++];
  }
  if (i >= text.size()) return std::nullopt;
  char k = text[i];
  if (!is_int_kind(k) && !is_real_kind(k) && k != 's') return std::nullopt;
  if (c.width.size() > MAX_FIELD_DIGITS || c.precision.size() > MAX_FIELD_DIGITS) {
    return std::nullopt;
  }
  c.kind = k;
  c.end = i + 1;
  return c;
}

std::vector<Conversion> parse_all(std::string_view text) {
  std::vector<Conversion> out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') continue;
    if (auto c = parse_conversion(text, i)) {
      out.push_back(*c);
      i = c->end - 1;
    }
  }
  return out;
}

bool fits(const Conversion& c, const FormatArg& arg) {
  const auto& v = arg.value();
  if (is_int_kind(c.kind)) return std::holds_alternative<std::int64_t>(v);
  if (is_real_kind(c.kind)) return !std::holds_alternative<std::string>(v);
  return true;  // %s shows any value
}

// Runs snprintf with a conversion format that we rebuilt ourselves from parsed,
// bounded parts and with an argument of the matching C type.
template <typename T>
std::string print(const std::string& format, T value) {
  char buf[128];
  int n = std::snprintf(buf, sizeof buf, format.c_str(), value);
  if (n < 0) return {};
  if (static_cast<std::size_t>(n) < sizeof buf) return std::string(buf, static_cast<std::size_t>(n));
  std::string big(static_cast<std::size_t>(n) + 1, '\0');
  std::snprintf(big.data(), big.size(), format.c_str(), value);
  big.resize(static_cast<std::size_t>(n));
  return big;
}

// The flags that the C library defines for a conversion; the others would be
// undefined behaviour there and are dropped.
std::string allowed_flags(const Conversion& c) {
  std::string_view ok = c.kind == 's'                    ? "-"
                        : (c.kind == 'x' || c.kind == 'X') ? "-+0#"
                        : is_int_kind(c.kind)              ? "-+0"
                                                           : "-+0#";
  std::string out;
  for (char f : c.flags) {
    if (ok.find(f) != std::string_view::npos) out += f;
  }
  return out;
}

std::string render(const Conversion& c, const FormatArg& arg) {
  std::string format = "%" + allowed_flags(c) + c.width + (c.has_precision ? "." + c.precision : "");
  const auto& v = arg.value();
  if (is_int_kind(c.kind)) {
    // "%lld" and friends: the argument is always a 64-bit integer.
    return print(format + "ll" + c.kind, static_cast<long long>(std::get<std::int64_t>(v)));
  }
  if (is_real_kind(c.kind)) {
    double d = std::holds_alternative<double>(v) ? std::get<double>(v)
                                                 : static_cast<double>(std::get<std::int64_t>(v));
    return print(format + c.kind, d);
  }
  std::string s;
  if (std::holds_alternative<std::string>(v)) {
    s = std::get<std::string>(v);
  } else if (std::holds_alternative<std::int64_t>(v)) {
    s = std::to_string(std::get<std::int64_t>(v));
  } else {
    s = print("%g", std::get<double>(v));
  }
  return print(format + "s", s.c_str());
}

// True when every conversion of `pattern` takes one argument of `args`, in
// order and of a fitting kind, and no argument is left over.
bool pattern_fits(std::string_view pattern, std::initializer_list<FormatArg> args) {
  std::size_t n = 0;
  for (const Conversion& c : parse_all(pattern)) {
    if (c.kind == '%') continue;
    if (n >= args.size() || !fits(c, *(args.begin() + n))) return false;
    ++n;
  }
  return n == args.size();
}

}  // namespace

std::string Loc::t(std::string_view french) {
  LocState& s = state();
  std::shared_lock lock(s.mutex);
  if (s.current == "fr") return std::string(french);
  auto cat = s.catalogues.find(s.current);
  if (cat == s.catalogues.end()) return std::string(french);
  auto it = cat->second.find(french);
  if (it == cat->second.end()) return std::string(french);
  return it->second;
}

std::string Loc::fill(std::string_view pattern, std::initializer_list<FormatArg> args) {
  std::string out;
  std::size_t pos = 0;
  std::size_t next_arg = 0;
  for (const Conversion& c : parse_all(pattern)) {
    out.append(pattern.substr(pos, c.begin - pos));
    pos = c.end;
    if (c.kind == '%') {
      out += '%';
      continue;
    }
    if (next_arg < args.size() && fits(c, *(args.begin() + next_arg))) {
      out += render(c, *(args.begin() + next_arg));
    } else {
      out.append(pattern.substr(c.begin, c.end - c.begin));
    }
    ++next_arg;
  }
  out.append(pattern.substr(pos));
  return out;
}

std::string Loc::tf(std::string_view french, std::initializer_list<FormatArg> args) {
  std::string translated = t(french);
  if (translated != french && !pattern_fits(translated, args)) {
    // Said once per text: a label redrawn every frame must not flood the log.
    LocState& s = state();
    std::unique_lock lock(s.mutex);
    if (s.warned.emplace(french).second) {
      std::cout << "[Loc] translation of \"" << french
                << "\" does not fit its arguments; the French text is used\n";
    }
    lock.unlock();
    return fill(french, args);
  }
  return fill(translated, args);
}

std::vector<std::string> Loc::conversions(std::string_view text) {
  std::vector<std::string> out;
  for (const Conversion& c : parse_all(text)) {
    out.emplace_back(text.substr(c.begin, c.end - c.begin));
  }
  return out;
}

std::string Loc::language() {
  LocState& s = state();
  std::shared_lock lock(s.mutex);
  return s.current;
}

std::string Loc::lang_name(std::string_view code) {
  for (const auto& [c, name] : LANG_NAMES) {
    if (c == code) return std::string(name);
  }
  return std::string(code);
}

std::string Loc::translation_path(std::string_view lang) {
  return "data/i18n/" + std::string(lang) + ".json";
}

void Loc::set_file_reader(FileReader read) {
  LocState& s = state();
  std::unique_lock lock(s.mutex);
  s.reader = std::move(read);
}

void Loc::load_translations() {
  FileReader read;
  {
    LocState& s = state();
    std::shared_lock lock(s.mutex);
    read = s.reader;
  }
  load_translations(read);
}

void Loc::load_translations(const FileReader& read) {
  if (!read) {
    // Nothing can be read yet: stay French, and let a later call with the
    // game's reader do the one real load.
    std::cout << "[Loc] no file reader installed; translations not loaded yet\n";
    return;
  }
  LocState& s = state();
  {
    std::unique_lock lock(s.mutex);
    if (s.loaded) return;
    s.loaded = true;
  }
  // Files are read and parsed outside the lock: the reader is the caller's.
  std::map<std::string, Translations, std::less<>> built;
  for (std::string_view lang : LANGS) {
    if (lang == "fr") continue;
    const std::string path = translation_path(lang);
    std::optional<std::string> text = read(path);
    if (!text) {
      std::cout << "[Loc] " << path << " not found; " << lang << " stays French\n";
      continue;
    }
    nlohmann::json doc = nlohmann::json::parse(*text, nullptr, /*allow_exceptions=*/false);
    if (!doc.is_object()) {
      std::cout << "[Loc] " << path << " is not a JSON object; " << lang << " stays French\n";
      continue;
    }
    Translations cat;
    for (const auto& [french, value] : doc.items()) {
      std::string v = value_text(value);
      if (!v.empty()) cat.emplace(french, std::move(v));
    }
    std::cout << "[Loc] " << path << ": " << cat.size() << " translations\n";
    built.emplace(std::string(lang), std::move(cat));
  }
  std::unique_lock lock(s.mutex);
  s.catalogues = std::move(built);
}

void Loc::set_language(std::string_view lang) {
  load_translations();
  LocState& s = state();
  std::unique_lock lock(s.mutex);
  s.current = is_lang(lang) ? std::string(lang) : "fr";
}

void Loc::reset() {
  LocState& s = state();
  std::unique_lock lock(s.mutex);
  s.catalogues.clear();
  s.current = "fr";
  s.loaded = false;
  s.reader = nullptr;
  s.warned.clear();
}

}  // namespace quorne
