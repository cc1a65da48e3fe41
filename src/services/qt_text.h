#pragma once
#include <QString>
#include <string_view>

namespace quorne {

// The meeting point of the core's UTF-8 texts (std::string, string_view
// into card tables) and Qt's QString, so that no caller spells out a length
// cast of its own.
class QtText {
 public:
  static QString from(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
  }
};

}  // namespace quorne
