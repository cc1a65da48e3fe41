#pragma once
#include <QString>

namespace quorne::lobby {

// Game versions as dotted numbers, compared part by part as integers
// ("0.10" is newer than "0.9"; a missing part counts as 0; a part that is not
// a number counts as 0).
class VersionText {
 public:
  // Negative, zero or positive as a is older than, equal to or newer than b.
  static int compare(const QString& a, const QString& b);
};

}  // namespace quorne::lobby
