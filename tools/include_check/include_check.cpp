#include "include_check.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

namespace quorne {

namespace {

const std::set<std::string> LAYERS = {"core", "protocol", "services", "ui", "fx", "screens", "app"};

// Qt modules that draw: a layer without widgets may not reach them.
const std::set<std::string> DRAWING = {"QtGui",        "QtWidgets",           "QtSvg",
                                       "QtSvgWidgets", "QtMultimedia",        "QtMultimediaWidgets",
                                       "QtOpenGL",     "QtOpenGLWidgets",     "QtPrintSupport",
                                       "QtQuick",      "QtQml",               "QtUiTools"};

const std::map<std::string, std::set<std::string>> FORBIDDEN_LAYERS = {
    {"core", {"protocol", "services", "ui", "fx", "screens", "app"}},
    {"protocol", {"services", "ui", "fx", "screens", "app"}},
    {"services", {"screens", "app"}},
    {"ui", {"screens", "app"}},
    {"fx", {"screens", "app"}},
    {"server", {"services", "ui", "fx", "screens", "app"}},
};

bool is_source(const std::filesystem::path& p) {
  const std::string ext = p.extension().string();
  return ext == ".h" || ext == ".hpp" || ext == ".cpp" || ext == ".cc";
}

std::string first_part(const std::string& path) {
  const size_t slash = path.find('/');
  return slash == std::string::npos ? "" : path.substr(0, slash);
}

}  // namespace

std::vector<IncludeCheck::Include> IncludeCheck::includes(std::string_view src) {
  std::vector<Include> out;
  int line = 1;
  bool block = false;
  size_t i = 0;
  while (i < src.size()) {
    const size_t end = std::min(src.find('\n', i), src.size());
    std::string_view text = src.substr(i, end - i);
    // Strip comments, keeping what stands outside them.
    std::string code;
    for (size_t k = 0; k < text.size(); ++k) {
      if (block) {
        if (text.substr(k, 2) == "*/") block = false, ++k;
        continue;
      }
      if (text.substr(k, 2) == "/*") {
        block = true;
        ++k;
        continue;
      }
      if (text.substr(k, 2) == "//") break;
      code += text[k];
    }
    size_t p = code.find_first_not_of(" \t");
    if (p != std::string::npos && code[p] == '#') {
      p = code.find_first_not_of(" \t", p + 1);
      if (p != std::string::npos && code.compare(p, 7, "include") == 0) {
        p = code.find_first_not_of(" \t", p + 7);
        if (p != std::string::npos && (code[p] == '"' || code[p] == '<')) {
          const char close = code[p] == '"' ? '"' : '>';
          const size_t q = code.find(close, p + 1);
          if (q != std::string::npos) out.push_back({code.substr(p + 1, q - p - 1), close == '>', line});
        }
      }
    }
    i = end + 1;
    ++line;
  }
  return out;
}

IncludeCheck::IncludeCheck(std::filesystem::path qt_root) : _qt_root(std::move(qt_root)) {
  std::error_code ec;
  if (_qt_root.empty() || !std::filesystem::is_directory(_qt_root, ec)) return;
  for (const auto& entry : std::filesystem::directory_iterator(_qt_root, ec))
    if (entry.is_directory(ec)) _modules.push_back(entry.path().filename().string());
  std::sort(_modules.begin(), _modules.end());
}

std::string IncludeCheck::layer_of(const std::filesystem::path& relative) {
  auto it = relative.begin();
  if (it == relative.end()) return "";
  const std::string top = it->string();
  if (top == "server") return "server";
  if (top != "src" || ++it == relative.end()) return "";
  const std::string folder = it->string();
  return LAYERS.count(folder) ? folder : "";
}

std::string IncludeCheck::qt_module(const std::string& header) const {
  const std::string part = first_part(header);
  if (part == "qcoro") return "QCoro";
  if (part.rfind("Qt", 0) == 0) return part;
  if (!part.empty()) return "";
  auto cached = _module_of.find(header);
  if (cached != _module_of.end()) return cached->second;
  std::string module;
  if (_modules.empty()) {
    const bool qt_name = header.size() > 1 && header[0] == 'Q' && (std::isupper(static_cast<unsigned char>(header[1])) || header[1] == 't');
    if (qt_name) module = "QtGui";
  } else {
    std::error_code ec;
    for (const std::string& m : _modules)
      if (std::filesystem::is_regular_file(_qt_root / m / header, ec)) {
        module = m;
        // A name in a drawing module and in another is read as drawing.
        if (DRAWING.count(m)) break;
      }
  }
  _module_of[header] = module;
  return module;
}

std::string IncludeCheck::refusal(const std::string& layer, const Include& inc) const {
  if (!inc.angled) {
    const std::string target = first_part(inc.path);
    auto rule = FORBIDDEN_LAYERS.find(layer);
    if (rule != FORBIDDEN_LAYERS.end() && rule->second.count(target)) return layer + " -> " + target;
    return "";
  }
  const std::string module = qt_module(inc.path);
  if (module.empty()) return "";
  if (layer == "core") return "core -> Qt (" + module + ")";
  if ((layer == "protocol" || layer == "server") && DRAWING.count(module)) return layer + " -> " + module;
  return "";
}

std::vector<std::string> IncludeCheck::run(const std::filesystem::path& root) const {
  std::vector<std::filesystem::path> files;
  std::error_code ec;
  for (const char* top : {"src", "server"}) {
    if (!std::filesystem::is_directory(root / top, ec)) continue;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root / top, ec))
      if (entry.is_regular_file(ec) && is_source(entry.path())) files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  std::vector<std::string> problems;
  for (const auto& file : files) {
    const std::filesystem::path relative = std::filesystem::relative(file, root, ec);
    const std::string layer = layer_of(relative);
    if (layer.empty()) continue;
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    for (const Include& inc : includes(text.str())) {
      const std::string why = refusal(layer, inc);
      if (!why.empty())
        problems.push_back(relative.generic_string() + ":" + std::to_string(inc.line) + ": " + why + " (" +
                           (inc.angled ? "<" + inc.path + ">" : "\"" + inc.path + "\"") + ")");
    }
  }
  return problems;
}

}  // namespace quorne
