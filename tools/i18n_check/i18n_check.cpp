/*
 * Collects the French texts that serve as translation keys and compares them with the file of each
 * other language. run takes the keys from tree_keys, which lexes the C++ under src and server,
 * reads two JSON files and can add the card catalogue; compare then turns each mismatch into a
 * line of text. Sources go through two stages: the wrappers must be known for the whole tree
 * before source_keys looks for literals, or calls through a helper from another file are missed.
 * Nothing is kept between calls, and a key keeps the first place it was seen.
 */
#include "i18n_check.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "core/card_db.h"
#include "core/loc.h"
#include "core/utf8.h"

namespace quorne {

namespace {

namespace fs = std::filesystem;

// ---- A small C++ lexer: enough to find lookups and their string literals. ----

struct Token {
  // Other is a character literal or a number. Its text is a fixed mark, not the value, since it
  // only has to separate the tokens around it.
  enum Kind { Ident, Punct, String, Other } kind;
  std::string text;  // identifiers and punctuation as written; strings decoded
  int line;
};

// The cast matters: a UTF-8 byte can be a negative char, which isxdigit must not be given.
bool is_hex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

// Decodes the escape that starts at s[i] == '\\'; advances i past it.
void decode_escape(std::string_view s, std::size_t& i, std::string& out) {
  ++i;
  if (i >= s.size()) return;
  char c = s[i++];
  switch (c) {
    case 'n': out += '\n'; return;
    case 't': out += '\t'; return;
    case 'r': out += '\r'; return;
    case 'a': out += '\a'; return;
    case 'b': out += '\b'; return;
    case 'f': out += '\f'; return;
    case 'v': out += '\v'; return;
    case 'x': {
      // Takes every hex digit that follows, as C++ does, and keeps the low byte: \x41 gives 4 * 16
      // + 1 = 65, the letter A.
      unsigned long v = 0;
      while (i < s.size() && is_hex(s[i])) v = v * 16 + std::stoul(std::string(1, s[i++]), nullptr, 16);
      out += static_cast<char>(v & 0xFF);
      return;
    }
    case 'u':
    case 'U': {
      std::size_t n = c == 'u' ? 4 : 8;
      unsigned long v = 0;
      for (std::size_t k = 0; k < n && i < s.size() && is_hex(s[i]); ++k) {
        v = v * 16 + std::stoul(std::string(1, s[i++]), nullptr, 16);
      }
      Utf8::append(out, static_cast<char32_t>(v));
      return;
    }
    default:
      // An octal escape has up to three digits, the first of them already in c: \101 goes 1, 8,
      // 65.
      if (c >= '0' && c <= '7') {
        unsigned v = static_cast<unsigned>(c - '0');
        for (int k = 0; k < 2 && i < s.size() && s[i] >= '0' && s[i] <= '7'; ++k) {
          v = v * 8 + static_cast<unsigned>(s[i++] - '0');
        }
        out += static_cast<char>(v & 0xFF);
        return;
      }
      out += c;  // \" \' \\ \?
  }
}

bool ident_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Splits source text into tokens and drops blanks and comments. It never reports a failure: an
// unclosed block comment or raw string takes the rest of the text. The order of the branches
// counts, since comments have to be seen before punctuation, and numbers before identifiers, as
// ident_char accepts digits too.
std::vector<Token> lex(std::string_view s) {
  std::vector<Token> out;
  int line = 1;
  std::size_t i = 0;
  auto count_lines = [&](std::size_t from, std::size_t to) {
    line += static_cast<int>(std::count(s.begin() + static_cast<long>(from),
                                        s.begin() + static_cast<long>(to), '\n'));
  };
  while (i < s.size()) {
    char c = s[i];
    if (c == '\n') {
      ++line;
      ++i;
    } else if (std::isspace(static_cast<unsigned char>(c))) {
      ++i;
    } else if (s.substr(i, 2) == "//") {
      while (i < s.size() && s[i] != '\n') ++i;
    } else if (s.substr(i, 2) == "/*") {
      // Searching from i + 2 keeps the opening star from being taken as the start of the closing
      // mark.
      std::size_t end = s.find("*/", i + 2);
      end = end == std::string_view::npos ? s.size() : end + 2;
      count_lines(i, end);
      i = end;
    } else if (c == '"') {
      int start_line = line;
      std::string text;
      ++i;
      // Stops at a line break as well, so a stray quote cannot swallow the rest of the file; the
      // break is left for the main loop to count.
      while (i < s.size() && s[i] != '"' && s[i] != '\n') {
        if (s[i] == '\\') {
          decode_escape(s, i, text);
        } else {
          text += s[i++];
        }
      }
      if (i < s.size() && s[i] == '"') ++i;
      out.push_back({Token::String, std::move(text), start_line});
    } else if (c == '\'') {
      // Skipped as a unit so that a double quote inside it does not open a string. A backslash
      // skips two characters, which carries the loop past an escaped quote.
      ++i;
      while (i < s.size() && s[i] != '\'' && s[i] != '\n') i += s[i] == '\\' ? 2 : 1;
      if (i < s.size()) ++i;
      out.push_back({Token::Other, "'", line});
    } else if (std::isdigit(static_cast<unsigned char>(c))) {
      // Numbers, digit separators included (1'000).
      while (i < s.size() && (ident_char(s[i]) || s[i] == '.' || s[i] == '\'')) ++i;
      out.push_back({Token::Other, "0", line});
    } else if (ident_char(c)) {
      std::size_t b = i;
      while (i < s.size() && ident_char(s[i])) ++i;
      std::string id(s.substr(b, i - b));
      bool raw = i < s.size() && s[i] == '"' &&
                 (id == "R" || id == "u8R" || id == "uR" || id == "UR" || id == "LR");
      if (!raw) {
        out.push_back({Token::Ident, std::move(id), line});
        continue;
      }
      // Raw string: R"delim( ... )delim"
      std::size_t open = s.find('(', i + 1);
      if (open == std::string_view::npos) break;
      // i is at the quote and open at the parenthesis, so the delimiter lies between them:
      // R"x(a)x" has open - i - 1 = 1 and closes at )x".
      std::string close = ")" + std::string(s.substr(i + 1, open - i - 1)) + "\"";
      std::size_t end = s.find(close, open + 1);
      if (end == std::string_view::npos) end = s.size();
      int start_line = line;
      count_lines(i, std::min(s.size(), end + close.size()));
      out.push_back({Token::String, std::string(s.substr(open + 1, end - open - 1)), start_line});
      i = std::min(s.size(), end + close.size());
    } else if (s.substr(i, 2) == "::") {
      out.push_back({Token::Punct, "::", line});
      i += 2;
    } else {
      out.push_back({Token::Punct, std::string(1, c), line});
      ++i;
    }
  }
  return out;
}

void add_key(I18nCheck::Keys& keys, std::string text, std::string where) {
  if (text.empty()) return;
  keys.emplace(std::move(text), std::move(where));
}

std::optional<std::string> read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Broken text gives a discarded value instead of an exception; it is neither an object nor an
// array, so the callers' type checks catch it.
nlohmann::json parse(std::string_view text) {
  return nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
}

std::string json_quoted(std::string_view s) {
  // JSON quoting shows line breaks and quotes the way en.json holds them.
  return nlohmann::json(std::string(s)).dump(-1, ' ', false,
                                              nlohmann::json::error_handler_t::replace);
}

std::string join(const std::vector<std::string>& v) {
  std::string out;
  for (const auto& s : v) out += (out.empty() ? "" : " ") + s;
  return out.empty() ? "none" : out;
}

// Gives the runs of blanks at both ends: " a" has one space in front and nothing behind. In a text
// of blanks alone the whole counts as leading. The views point into s, which must outlive them.
std::pair<std::string_view, std::string_view> edges(std::string_view s) {
  constexpr std::string_view blanks = " \t\n";
  std::size_t b = s.find_first_not_of(blanks);
  if (b == std::string_view::npos) return {s, ""};
  std::size_t e = s.find_last_not_of(blanks);
  return {s.substr(0, b), s.substr(e + 1)};
}

// A call of a lookup starting at tokens[i]: where its arguments start (just
// after the '(') and which of them are translation keys. A qualified lookup
// of LOOKUPS (`Loc::t(`) takes its key first; an unqualified call of one of
// the project's own wrappers (`tr(`, not `obj.tr(`) at the positions the
// wrapper hands to a lookup.
struct Call {
  std::size_t args = 0;
  std::set<int> key_args;
};

// Arguments start at i + 4 for Loc::t( and at i + 2 for tr(. In quorne::Loc::t( nothing matches at
// quorne, whose fourth token is ::, and the match comes at Loc.
std::optional<Call> lookup_at(const std::vector<Token>& tokens, std::size_t i,
                              const I18nCheck::Wrappers& wrappers) {
  if (tokens[i].kind != Token::Ident) return std::nullopt;
  if (i + 3 < tokens.size() && tokens[i + 1].text == "::" && tokens[i + 2].kind == Token::Ident &&
      tokens[i + 3].text == "(") {
    const std::string name = tokens[i].text + "::" + tokens[i + 2].text;
    if (std::any_of(std::begin(I18nCheck::LOOKUPS), std::end(I18nCheck::LOOKUPS),
                    [&](std::string_view l) { return l == name; })) {
      return Call{i + 4, {0}};
    }
  }
  if (i + 1 < tokens.size() && tokens[i + 1].text == "(") {
    auto w = wrappers.find(tokens[i].text);
    const std::string before = i > 0 ? tokens[i - 1].text : "";
    if (w != wrappers.end() && before != "." && before != "->" && before != "::") {
      return Call{i + 2, w->second};
    }
  }
  return std::nullopt;
}

bool opens(const std::string& t) { return t == "(" || t == "{" || t == "["; }
bool closes(const std::string& t) { return t == ")" || t == "}" || t == "]"; }

// The token ranges [begin, end) of a call's top-level arguments, from the
// token after '(' to the matching ')'.
std::vector<std::pair<std::size_t, std::size_t>> argument_ranges(const std::vector<Token>& tokens,
                                                                 std::size_t start) {
  // For t(a, g(b, c)) this gives two ranges, a and g(b, c), because the inner comma is met at
  // depth 1. An empty list t() gives none.
  std::vector<std::pair<std::size_t, std::size_t>> out;
  int depth = 0;
  std::size_t begin = start;
  for (std::size_t j = start; j < tokens.size(); ++j) {
    const std::string& t = tokens[j].text;
    if (t == ";" && tokens[j].kind == Token::Punct) break;
    if (opens(t)) ++depth;
    if (closes(t)) {
      if (depth == 0) {
        if (j > begin) out.emplace_back(begin, j);
        break;
      }
      --depth;
    }
    if (t == "," && depth == 0) {
      out.emplace_back(begin, j);
      begin = j + 1;
    }
  }
  return out;
}

// Walks back from close, which is counted first and brings depth to 1. Returns tokens.size() when
// there is no match, so callers have to test the result.
std::size_t matching_open(const std::vector<Token>& tokens, std::size_t close, const char* open_text,
                          const char* close_text) {
  int depth = 0;
  for (std::size_t k = close + 1; k-- > 0;) {
    if (tokens[k].text == close_text) ++depth;
    if (tokens[k].text == open_text && --depth == 0) return k;
  }
  return tokens.size();
}

// The position of `param` among the parameters between tokens[lpar] '(' and
// tokens[close] ')' (each parameter's name is its last identifier before any
// default value), or -1.
int parameter_index(const std::vector<Token>& tokens, std::size_t lpar, std::size_t close,
                    const std::string& param) {
  int index = 0;
  int depth = 0;
  bool in_default = false;
  std::string name;
  for (std::size_t q = lpar + 1; q <= close; ++q) {
    const std::string& tx = tokens[q].text;
    // The closing parenthesis ends the last parameter as a comma ends the others. In (const Text&
    // s, int n = MAX) the name s has index 0 and n index 1; MAX is passed over because in_default
    // is set.
    const bool end = q == close || (depth == 0 && tx == ",");
    if (end) {
      if (name == param) return index;
      ++index;
      name.clear();
      in_default = false;
      continue;
    }
    // Angle brackets count here, so the comma in map<int, int> does not split a parameter.
    if (opens(tx) || tx == "<") ++depth;
    if (closes(tx) || tx == ">") --depth;
    if (depth == 0 && tx == "=") in_default = true;
    if (!in_default && tokens[q].kind == Token::Ident) name = tx;
  }
  return -1;
}

// The function or lambda whose body holds tokens[at] and one of whose
// parameters is called `param`: its name and the parameter's position.
// Looks outwards through a few enclosing blocks, so that
// `if (...) { return Loc::t(x); }` inside a wrapper still counts.
std::optional<std::pair<std::string, int>> wrapper_around(const std::vector<Token>& tokens,
                                                          std::size_t at,
                                                          const std::string& param) {
  std::size_t k = at;
  for (int level = 0; level < 4; ++level) {
    // The '{' that opens the block holding position k.
    int depth = 0;
    std::size_t open = tokens.size();
    // Going back, a closed block raises depth at its } and lowers it at its {, so the first { met
    // at depth 0 opens the enclosing block.
    while (k-- > 0) {
      if (tokens[k].text == "}") ++depth;
      if (tokens[k].text == "{" && depth-- == 0) {
        open = k;
        break;
      }
    }
    if (open == tokens.size() || open == 0) return std::nullopt;
    // Skip what may stand between ')' and '{': const, noexcept, a return type.
    std::size_t close = open;
    // Passes over words and the signs of a return type, as in ) const -> T* {, where the arrow
    // comes as two tokens. For else { the walk stops at something other than a parenthesis and the
    // search moves one block out.
    while (close-- > 0 && tokens[close].text != ")") {
      const Token& t = tokens[close];
      if (t.kind != Token::Ident && t.text != "::" && t.text != "-" && t.text != ">" &&
          t.text != "<" && t.text != "*" && t.text != "&") {
        break;
      }
    }
    // If the walk runs off the front, close wraps to the largest size_t, and close < open rejects
    // that.
    if (close < open && tokens[close].text == ")") {
      const std::size_t lpar = matching_open(tokens, close, "(", ")");
      const int index = lpar < close && lpar > 0 ? parameter_index(tokens, lpar, close, param) : -1;
      if (index >= 0) {
        const Token& before = tokens[lpar - 1];
        // A block such as if (text) { ... } has the shape of a function too. Its keyword rules it
        // out, and the next round looks at the block around it.
        if (before.kind == Token::Ident && before.text != "if" && before.text != "for" &&
            before.text != "while" && before.text != "switch" && before.text != "catch") {
          return std::make_pair(before.text, index);
        }
        if (before.text == "]") {  // auto name = [captures](params) { ... }
          const std::size_t lb = matching_open(tokens, lpar - 1, "[", "]");
          if (lb >= 2 && lb < tokens.size() && tokens[lb - 1].text == "=" &&
              tokens[lb - 2].kind == Token::Ident) {
            return std::make_pair(tokens[lb - 2].text, index);
          }
        }
      }
    }
    k = open;
  }
  return std::nullopt;
}

// Every run of adjacent literals in tokens[begin, end) is one key, unless it
// is the argument of a nested call (`Loc::t(field("title"))` looks up a
// run-time value). Grouping parentheses and both branches of `?:` still give
// keys.
void add_argument_keys(const std::vector<Token>& tokens, std::size_t begin, std::size_t end,
                       std::string_view file, I18nCheck::Keys& keys) {
  std::vector<bool> nested_call;  // one entry per bracket open inside the argument
  std::string current;
  int current_line = 0;
  bool in_run = false;
  // Closes the current run as one key. The literals "ab" "cd" become abcd, placed at the line of
  // the first; in ok ? "Oui" : "Non" the colon ends the first run, so both branches become keys.
  auto flush = [&] {
    if (in_run) add_key(keys, current, std::string(file) + ":" + std::to_string(current_line));
    current.clear();
    in_run = false;
  };
  for (std::size_t j = begin; j < end; ++j) {
    const Token& tk = tokens[j];
    if (tk.kind == Token::String) {
      // One nested call anywhere above is enough: grouping parentheses inside its arguments do not
      // bring the literals back.
      if (std::find(nested_call.begin(), nested_call.end(), true) != nested_call.end()) continue;
      if (!in_run) current_line = tk.line;
      current += tk.text;
      in_run = true;
      continue;
    }
    // String prefixes (u8, L) sit between a run's literals harmlessly.
    if (tk.kind != Token::Ident) flush();
    if (opens(tk.text)) {
      const Token& before = tokens[j - 1];
      // A parenthesis after an identifier, as in f(, or after a closing >, ) or ] is taken as a
      // call; after an operator it only groups. Braces and square brackets count as nested.
      const bool grouping = tk.text == "(" && before.kind != Token::Ident && before.text != ">" &&
                            before.text != ")" && before.text != "]";
      nested_call.push_back(!grouping);
    }
    if (closes(tk.text) && !nested_call.empty()) nested_call.pop_back();
  }
  flush();
}

}  // namespace

// Finds the functions in source that hand one of their parameters straight to a lookup or to a
// known wrapper. If b calls a and stands before it, the first pass finds a and the second b. Each
// further pass needs a new pair of name and position, so the loop ends.
I18nCheck::Wrappers I18nCheck::wrappers(std::string_view source, const Wrappers& known) {
  Wrappers found = known;
  const std::vector<Token> tokens = lex(source);
  // A wrapper of a wrapper counts too: repeat until nothing new turns up.
  for (bool grew = true; grew;) {
    grew = false;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
      auto call = lookup_at(tokens, i, found);
      if (!call) continue;
      const auto ranges = argument_ranges(tokens, call->args);
      for (int a : call->key_args) {
        if (a >= int(ranges.size())) continue;
        const auto [b, e] = ranges[std::size_t(a)];
        // Only a parameter handed on as it is: `Loc::t(french)`.
        if (e != b + 1 || tokens[b].kind != Token::Ident) continue;
        auto w = wrapper_around(tokens, i, tokens[b].text);
        // Call holds its own copy of the positions, so adding to found does not disturb the loop
        // over key_args. w is empty when the identifier is not a parameter of an enclosing
        // function.
        if (w && found[w->first].insert(w->second).second) grew = true;
      }
    }
  }
  // Only what this source adds.
  Wrappers added;
  for (const auto& [name, args] : found) {
    auto k = known.find(name);
    for (int a : args) {
      if (k == known.end() || !k->second.count(a)) added[name].insert(a);
    }
  }
  return added;
}

I18nCheck::Keys I18nCheck::source_keys(std::string_view source, std::string_view file,
                                       const Wrappers& wrappers) {
  Keys keys;
  const std::vector<Token> tokens = lex(source);
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    auto call = lookup_at(tokens, i, wrappers);
    if (!call) continue;
    const auto ranges = argument_ranges(tokens, call->args);
    for (int a : call->key_args) {
      if (a < int(ranges.size())) {
        add_argument_keys(tokens, ranges[std::size_t(a)].first, ranges[std::size_t(a)].second,
                          file, keys);
      }
    }
  }
  return keys;
}

I18nCheck::Keys I18nCheck::source_tree_keys(const fs::path& root, const fs::path& dir) {
  Keys keys;
  std::error_code ec;
  std::vector<fs::path> files;
  // With an error_code a missing directory gives no files instead of an exception, and an error on
  // the way ends the walk with what was found so far.
  for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const fs::path& p = it->path();
    const std::string ext = p.extension().string();
    if (it->is_regular_file() && (ext == ".cpp" || ext == ".h" || ext == ".hpp" || ext == ".cc")) {
      files.push_back(p);
    }
  }
  std::sort(files.begin(), files.end());  // the first place of a key must not depend on the disk
  std::vector<std::pair<fs::path, std::string>> texts;
  for (const fs::path& p : files) {
    if (auto text = read_file(p)) texts.emplace_back(p, std::move(*text));
  }
  // Wrappers may be declared in one file and called from another.
  Wrappers names;
  // wrappers settles one file at a time; this outer loop settles the tree, for a helper in one
  // file that calls a helper in another. It ends when a whole pass adds no position.
  for (bool grew = true; grew;) {
    grew = false;
    for (const auto& [p, text] : texts) {
      for (const auto& [name, args] : wrappers(text, names)) {
        for (int a : args) grew |= names[name].insert(a).second;
      }
    }
  }
  for (const auto& [p, text] : texts) {
    for (auto& [k, where] : source_keys(text, fs::relative(p, root).generic_string(), names)) {
      keys.emplace(k, where);
    }
  }
  return keys;
}

I18nCheck::Keys I18nCheck::catalogue_keys() {
  Keys keys;
  for (const Card& c : CardDB::catalogue()) {
    const std::string id(c.id);
    add_key(keys, c.name, "card " + id + ": name");
    add_key(keys, c.text, "card " + id + ": text");
    add_key(keys, c.flavor.empty() ? std::string(card_flavor(c.id)) : c.flavor,
            "card " + id + ": flavour");
  }
  for (const KeywordInfo& k : KEYWORDS) {
    add_key(keys, std::string(k.name), "keyword " + std::string(k.key) + ": name");
    add_key(keys, std::string(k.explanation), "keyword " + std::string(k.key) + ": explanation");
  }
  for (std::size_t i = 0; i < HEROES.size(); ++i) {
    add_key(keys, std::string(HEROES[i].title), "hero " + std::to_string(i) + ": title");
  }
  for (const AvatarName& a : AVATAR_NAMES) {
    add_key(keys, std::string(a.name), "avatar " + std::to_string(a.avatar) + ": name");
  }
  return keys;
}

I18nCheck::Keys I18nCheck::cosmetics_keys(std::string_view json_text) {
  Keys keys;
  const nlohmann::json doc = parse(json_text);
  if (!doc.is_object()) return keys;
  for (const char* list : {"titles", "avatars", "borders", "card_backs", "boards"}) {
    auto it = doc.find(list);
    if (it == doc.end() || !it->is_array()) continue;
    for (const auto& item : *it) {
      if (!item.is_object() || !item.contains("name") || !item["name"].is_string()) continue;
      const std::string id = item.contains("id") ? item["id"].dump() : "?";
      add_key(keys, item["name"].get<std::string>(),
              "data/cosmetics.json: " + std::string(list) + " " + id + " name");
    }
  }
  auto add_values = [&](const nlohmann::json& obj, const std::string& where) {
    if (!obj.is_object()) return;
    for (const auto& [k, v] : obj.items()) {
      if (v.is_string()) add_key(keys, v.get<std::string>(), where + " " + k);
    }
  };
  // contains comes first because operator[] on a const json must not be given a key that is
  // absent.
  if (doc.contains("stats")) add_values(doc["stats"], "data/cosmetics.json: stats");
  if (doc.contains("seasons") && doc["seasons"].is_object() && doc["seasons"].contains("names")) {
    add_values(doc["seasons"]["names"], "data/cosmetics.json: season name");
  }
  return keys;
}

// Expects a list of versions whose sections are pairs of a heading and a list of lines. Parts of
// another shape are skipped one by one: a section with a heading alone still gives that heading.
I18nCheck::Keys I18nCheck::patchnotes_keys(std::string_view json_text) {
  Keys keys;
  const nlohmann::json doc = parse(json_text);
  if (!doc.is_array()) return keys;
  for (const auto& entry : doc) {
    if (!entry.is_object()) continue;
    const std::string where =
        "data/patchnotes.json: version " +
        (entry.contains("version") && entry["version"].is_string()
             ? entry["version"].get<std::string>()
             : std::string("?"));
    if (entry.contains("title") && entry["title"].is_string()) {
      add_key(keys, entry["title"].get<std::string>(), where + " title");
    }
    if (!entry.contains("sections") || !entry["sections"].is_array()) continue;
    for (const auto& section : entry["sections"]) {
      if (!section.is_array() || section.empty()) continue;
      if (section[0].is_string()) add_key(keys, section[0].get<std::string>(), where + " section");
      if (section.size() < 2 || !section[1].is_array()) continue;
      for (const auto& line : section[1]) {
        if (line.is_string()) add_key(keys, line.get<std::string>(), where + " line");
      }
    }
  }
  return keys;
}

// Lists the tags in order, arguments included: "[b]Or[/b] [3]" gives [b] and [/b], since a name
// takes only small letters and underscores.
std::vector<std::string> I18nCheck::markup(std::string_view text) {
  static const std::regex tag(R"(\[/?[a-z_]+(=[^\[\]]*)?\])");
  std::vector<std::string> out;
  const std::string s(text);
  for (auto it = std::sregex_iterator(s.begin(), s.end(), tag); it != std::sregex_iterator(); ++it) {
    out.push_back(it->str());
  }
  return out;
}

// Checks three things in turn: entries written twice, keys without a matching translation, and
// entries no key uses. A key without usable text is reported once and skips the checks on its
// value.
std::vector<std::string> I18nCheck::compare(const Keys& keys, std::string_view en_json,
                                            std::string_view en_name) {
  std::vector<std::string> problems;
  const std::string file(en_name);
  // Keys seen at the top level, to catch an entry written twice (JSON keeps
  // only the last, silently losing the other translation).
  std::map<std::string, int> seen;
  // Depth 1 is the level of the outer object's keys. Returning true keeps every value, so the
  // callback only counts.
  nlohmann::json::parser_callback_t count_keys = [&seen](int depth, nlohmann::json::parse_event_t ev,
                                                         nlohmann::json& parsed) {
    if (ev == nlohmann::json::parse_event_t::key && depth == 1 && parsed.is_string()) {
      ++seen[parsed.get<std::string>()];
    }
    return true;
  };
  const nlohmann::json en = nlohmann::json::parse(en_json, count_keys, /*allow_exceptions=*/false);
  if (!en.is_object()) return {file + ": not a JSON object"};
  for (const auto& [k, n] : seen) {
    if (n > 1) problems.push_back(file + ": entry written " + std::to_string(n) + " times: " + json_quoted(k));
  }
  for (const auto& [key, where] : keys) {
    auto it = en.find(key);
    if (it == en.end()) {
      problems.push_back(file + ": missing " + json_quoted(key) + " (" + where + ")");
      continue;
    }
    if (!it->is_string() || it->get<std::string>().empty()) {
      problems.push_back(file + ": no English text for " + json_quoted(key) + " (" + where + ")");
      continue;
    }
    const std::string value = it->get<std::string>();
    const auto kc = Loc::conversions(key);
    const auto vc = Loc::conversions(value);
    if (kc != vc) {
      problems.push_back(file + ": conversions " + join(vc) + " instead of " + join(kc) + " in " +
                         json_quoted(value));
    }
    // Number, order and arguments of the tags must agree. For a key "[b]Or[/b]" and a value "Gold"
    // the line says markup none instead of [b] [/b].
    const auto km = markup(key);
    const auto vm = markup(value);
    if (km != vm) {
      problems.push_back(file + ": markup " + join(vm) + " instead of " + join(km) + " in " +
                         json_quoted(value));
    }
    if (edges(key) != edges(value)) {
      problems.push_back(file + ": leading or trailing blanks differ from the key's in " +
                         json_quoted(value));
    }
  }
  for (const auto& [key, value] : en.items()) {
    if (!keys.count(key)) problems.push_back(file + ": unused entry " + json_quoted(key));
  }
  return problems;
}

// Merging keeps an existing entry, so a key found in src keeps that place over later ones. A data
// file that cannot be read adds no keys.
I18nCheck::Keys I18nCheck::tree_keys(const fs::path& root, bool with_catalogue) {
  Keys keys = source_tree_keys(root, root / "src");
  auto merge = [&keys](const Keys& more) {
    for (const auto& [k, w] : more) keys.emplace(k, w);
  };
  // The lobby server's texts reach the players as French keys too.
  merge(source_tree_keys(root, root / "server"));
  if (auto text = read_file(root / "data" / "cosmetics.json")) merge(cosmetics_keys(*text));
  if (auto text = read_file(root / "data" / "patchnotes.json")) merge(patchnotes_keys(*text));
  if (with_catalogue) merge(catalogue_keys());
  return keys;
}

// With with_catalogue off, entries that only the catalogue uses come out as unused.
std::vector<std::string> I18nCheck::run(const fs::path& root, bool with_catalogue) {
  const Keys keys = tree_keys(root, with_catalogue);
  std::vector<std::string> problems;
  for (std::string_view lang : Loc::LANGS) {
    // The keys are the French texts themselves, so that language needs no file.
    if (lang == "fr") continue;
    const std::string rel = Loc::translation_path(lang);
    auto text = read_file(root / rel);
    if (!text) {
      problems.push_back(rel + ": missing file");
      continue;
    }
    auto found = compare(keys, *text, rel);
    problems.insert(problems.end(), found.begin(), found.end());
  }
  return problems;
}

}  // namespace quorne
