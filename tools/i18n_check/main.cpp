// quorne-i18n-check [--no-catalogue] [--missing] ROOT
// Checks that every French text of the project tree at ROOT has a complete
// English translation in data/i18n/en.json, and that en.json holds nothing
// else. Prints one line per problem; exits 1 when there is any.
// With --missing it prints instead, as a JSON object with empty values, the
// keys that en.json lacks, ready to be translated and merged.
#include <nlohmann/json.hpp>

#include <fstream>
#include <iostream>
#include <sstream>
#include <string_view>

#include "i18n_check.h"

namespace {

int print_missing(const std::filesystem::path& root, bool with_catalogue) {
  std::ifstream in(root / "data" / "i18n" / "en.json", std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  nlohmann::json en = nlohmann::json::parse(text.str(), nullptr, false);
  if (!en.is_object()) en = nlohmann::json::object();
  nlohmann::json missing = nlohmann::json::object();
  for (const auto& [key, where] : quorne::I18nCheck::tree_keys(root, with_catalogue)) {
    if (!en.contains(key)) missing[key] = "";
  }
  std::cout << missing.dump(2) << "\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  bool with_catalogue = true;
  bool missing = false;
  std::string_view root;
  bool bad = false;
  for (int i = 1; i < argc; ++i) {
    std::string_view a = argv[i];
    if (a == "--no-catalogue") {
      with_catalogue = false;
    } else if (a == "--missing") {
      missing = true;
    } else if (root.empty() && !a.starts_with("--")) {
      root = a;
    } else {
      bad = true;
    }
  }
  if (root.empty() || bad) {
    std::cerr << "usage: quorne-i18n-check [--no-catalogue] [--missing] ROOT\n";
    return 2;
  }
  if (missing) return print_missing(std::filesystem::path(root), with_catalogue);
  const auto problems = quorne::I18nCheck::run(std::filesystem::path(root), with_catalogue);
  for (const auto& p : problems) std::cout << "[i18n] " << p << "\n";
  std::cout << "[i18n] " << problems.size() << " problem(s)\n";
  return problems.empty() ? 0 : 1;
}
