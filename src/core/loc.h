#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace quorne {

// One value for a conversion of a text pattern: an integer, a real or a text.
class FormatArg {
 public:
  FormatArg(int v) : _v(static_cast<std::int64_t>(v)) {}
  FormatArg(long v) : _v(static_cast<std::int64_t>(v)) {}
  FormatArg(long long v) : _v(static_cast<std::int64_t>(v)) {}
  FormatArg(unsigned v) : _v(static_cast<std::int64_t>(v)) {}
  FormatArg(double v) : _v(v) {}
  FormatArg(const char* v) : _v(std::string(v ? v : "")) {}
  FormatArg(std::string_view v) : _v(std::string(v)) {}
  FormatArg(const std::string& v) : _v(v) {}
  FormatArg(std::string&& v) : _v(std::move(v)) {}

  const std::variant<std::int64_t, double, std::string>& value() const { return _v; }

 private:
  std::variant<std::int64_t, double, std::string> _v;
};

// Translation lookup keyed by the French text. French is built in; other
// languages come from translation files (data/i18n/CODE.json) whose text the
// caller hands over, since the core reads no files. Until translations are
// loaded and a language chosen, every text comes back unchanged (French).
//
// All members are static: the current language is process-wide.
class Loc {
 public:
  // Languages in the order of the language selector.
  static constexpr std::array<std::string_view, 2> LANGS{"fr", "en"};
  // Shown as they are in every language (the selector is never translated).
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 2> LANG_NAMES{
      {{"fr", "Français"}, {"en", "English"}}};

  // Returns the text of a data file (for example "data/i18n/en.json"), or
  // nothing when the file does not exist or cannot be read.
  using FileReader = std::function<std::optional<std::string>(const std::string& path)>;

  // The translation of `french` in the current language; `french` itself when
  // the language is French or has no non-empty entry for it.
  static std::string t(std::string_view french);

  // Marks a French literal as a translation key without translating it, for
  // tables of texts that are looked up later with a run-time value
  // (`Loc::t(NAMES[i])`). The project's translation check reads these.
  static constexpr const char* key(const char* french) { return french; }

  // Fills a pattern's conversions (%d %i %s %f with the flags -+0#, width and
  // precision, and %%) from `args`. Never trusts the pattern: a conversion
  // whose argument is missing or of the wrong kind is written out as is.
  static std::string fill(std::string_view pattern, std::initializer_list<FormatArg> args);
  // Translates the pattern, then fills it. A translation whose conversions do
  // not fit the arguments is ignored and the French pattern used instead.
  static std::string tf(std::string_view french, std::initializer_list<FormatArg> args);
  // The printf-style conversions of a text, in order ("%d", "%.1f", "%%").
  static std::vector<std::string> conversions(std::string_view text);

  // The operating system's language is not consulted.
  static std::string system_language() { return "fr"; }
  // The current language code ("fr" until another one is chosen).
  static std::string language();
  // The name shown for a language code in the selector; the code itself
  // when it is not one of `LANGS`.
  static std::string lang_name(std::string_view code);

  // The reader that the parameterless `load_translations` and `set_language`
  // use; the game installs one that reads the data package.
  static void set_file_reader(FileReader read);
  // Reads the translation files once per run (later calls do nothing). A
  // missing file, one that is not a JSON object, and empty values leave
  // their texts in French. Without a reader nothing is read and nothing
  // marked, so a language chosen before the reader is installed still gets
  // its texts on the next call.
  static void load_translations();
  static void load_translations(const FileReader& read);
  // Loads the translations if not done yet, then makes `lang` current when it
  // is one of `LANGS`, French otherwise. French is always the fallback.
  static void set_language(std::string_view lang);

  // Forgets every loaded translation and the reader and goes back to French,
  // so that the next load reads the files again (tests use it).
  static void reset();

  // The path of a language's translation file in the data directory.
  static std::string translation_path(std::string_view lang);
};

}  // namespace quorne
