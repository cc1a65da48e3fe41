#pragma once
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace quorne {

// The project's translation check. It gathers every French text that the
// program can show — literals handed to the translation lookup in the
// sources, the card catalogue's texts and the translatable texts of the data
// files — and compares them with an English translation file: a text without
// English, an English entry that nothing uses, and an entry whose printf
// conversions, bracket markup or edge blanks differ from its key's are
// problems.
class I18nCheck {
 public:
  // Lookups whose first argument is a translation key.
  static constexpr std::string_view LOOKUPS[] = {"Loc::t", "Loc::tf", "Loc::key"};

  // French text -> where it was found (the first place; "file:line" or a
  // description of the catalogue entry or data file).
  using Keys = std::map<std::string, std::string>;

  // The project's own lookup wrappers: name -> positions of the arguments
  // that it hands, as they are, to a lookup or to another wrapper.
  using Wrappers = std::map<std::string, std::set<int>>;

  // The wrappers that a source text defines besides `known`: functions or
  // lambdas that pass one of their parameters straight to a lookup, such as
  // `QString tr(const char* f) { return ...Loc::t(f)...; }` (argument 0) or
  // `auto hint = [](QRectF r, const char* tip) { ... tr(tip) ... }` (argument 1).
  static Wrappers wrappers(std::string_view source, const Wrappers& known = {});
  // Literal keys of one source text: every string literal (adjacent literals
  // joined, escapes decoded) inside the key argument of a lookup (the first)
  // or of a call of one of `wrappers`, except literals passed to a nested call.
  static Keys source_keys(std::string_view source, std::string_view file,
                          const Wrappers& wrappers = {});
  // The same for every .h/.cpp file under `dir`.
  static Keys source_tree_keys(const std::filesystem::path& root, const std::filesystem::path& dir);
  // Card names, rules texts and flavour texts, keyword names and
  // explanations, hero titles and avatar names of the compiled catalogue.
  static Keys catalogue_keys();
  // Item names, statistic labels and season names of a cosmetics file, and
  // titles, section names and lines of a patch notes file ("" = no file).
  static Keys cosmetics_keys(std::string_view json_text);
  static Keys patchnotes_keys(std::string_view json_text);

  // The bracket markup tags of a text, in order ("[b]", "[color=#9fd8ff]").
  static std::vector<std::string> markup(std::string_view text);

  // Every problem of a translation file's text against the keys, one line each.
  static std::vector<std::string> compare(const Keys& keys, std::string_view en_json,
                                          std::string_view en_name);

  // Every key of a project tree (sources, data files, and the catalogue when
  // `with_catalogue`).
  static Keys tree_keys(const std::filesystem::path& root, bool with_catalogue);

  // Runs the whole check on a project tree: sources under src/ and server/, the data
  // files under data/ and, when `with_catalogue`, the compiled catalogue.
  static std::vector<std::string> run(const std::filesystem::path& root, bool with_catalogue);
};

}  // namespace quorne
