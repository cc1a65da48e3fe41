// quorne-include-check [--qt-include DIR] ROOT
// Checks the layering of the source tree at ROOT (src/ and server/) on its
// #include lines (the rules are in include_check.h). DIR is the folder of
// the Qt module folders (QtCore/, QtGui/, ...), so that a header is known by
// its module. Prints one line per forbidden include; exits 1 when there is
// any, 2 on a bad command line or a tree without src/.
#include <filesystem>
#include <iostream>
#include <string_view>

#include "include_check.h"

int main(int argc, char** argv) {
  std::string_view root;
  std::string_view qt_root;
  bool bad = false;
  for (int i = 1; i < argc; ++i) {
    std::string_view a = argv[i];
    if (a == "--qt-include" && i + 1 < argc) qt_root = argv[++i];
    else if (root.empty() && !a.starts_with("--")) root = a;
    else bad = true;
  }
  std::error_code ec;
  if (root.empty() || bad || !std::filesystem::is_directory(std::filesystem::path(root) / "src", ec)) {
    std::cerr << "usage: quorne-include-check [--qt-include DIR] ROOT (a tree with src/)\n";
    return 2;
  }
  const quorne::IncludeCheck check{std::filesystem::path(qt_root)};
  const auto problems = check.run(std::filesystem::path(root));
  for (const auto& p : problems) std::cout << "[includes] " << p << "\n";
  std::cout << "[includes] " << problems.size() << " forbidden include(s)\n";
  return problems.empty() ? 0 : 1;
}
