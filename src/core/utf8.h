#pragma once
#include <string>

namespace quorne {

// UTF-8 encoding of single code points, for code that decodes escapes
// (\uXXXX) or builds texts one character at a time.
class Utf8 {
 public:
  // Appends the one- to four-byte form of cp to out. The caller keeps cp a
  // Unicode scalar value (at most 0x10FFFF, no surrogate): this encodes, it
  // does not check.
  static void append(std::string& out, char32_t cp);
};

}  // namespace quorne
