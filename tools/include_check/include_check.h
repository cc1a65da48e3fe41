#pragma once
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace quorne {

// The layering of the source tree, checked on its #include lines. Each
// folder of src/ is a layer (core, protocol, services, ui, fx, screens,
// app) and server/ is one more; a file may not include:
//   core      any Qt or QCoro header, nor any other layer (the rules
//             engine, the computer and the verifier stay plain C++)
//   protocol  Qt Gui or Widgets (nor the modules built on them), nor
//             services, ui, fx, screens or app (the server links it)
//   services  screens or app (services raise signals that the app wires;
//             they may build ui widgets)
//   ui, fx    screens or app
//   server    Qt Gui or Widgets, nor services, ui, fx, screens or app
// screens and app may include everything below them.
class IncludeCheck {
 public:
  struct Include {
    std::string path;  // as written between the quotes or brackets
    bool angled = false;
    int line = 0;
  };

  // The #include lines of one source text, in order (block and line
  // comments skipped).
  static std::vector<Include> includes(std::string_view source);

  // qt_root: the folder holding QtCore/, QtGui/, ... (empty: every header
  // whose name starts with "Q" and a capital, or "Qt", counts as Qt Gui,
  // the strictest reading).
  explicit IncludeCheck(std::filesystem::path qt_root = {});

  // "core", "protocol", ..., "server" for a path relative to the tree's
  // root; "" outside the checked folders.
  static std::string layer_of(const std::filesystem::path& relative);
  // The Qt module of an angled include ("QtCore", "QtGui", "QCoro", ...),
  // "" when it is no Qt header.
  std::string qt_module(const std::string& header) const;
  // Why layer may not include inc, or "" when it may.
  std::string refusal(const std::string& layer, const Include& inc) const;

  // Every forbidden include under root/src and root/server, one
  // "file:line: why" each, in file order.
  std::vector<std::string> run(const std::filesystem::path& root) const;

 private:
  std::filesystem::path _qt_root;
  std::vector<std::string> _modules;  // folder names under _qt_root
  mutable std::map<std::string, std::string> _module_of;
};

}  // namespace quorne
