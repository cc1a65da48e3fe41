#pragma once
#include <QString>

namespace quorne::lobby {

// The written rules for player names. A name is trimmed first; then it must
// hold 3 to 16 characters (code points), each printable: no control
// characters, no format characters (which hold the bidirectional overrides
// and isolates and the zero-width spaces and joiners), no separators but the
// plain space, no private-use or unassigned code points. Names are unique
// ignoring case: two names clash when their keys are equal.
class NameRules {
 public:
  static constexpr int MIN_LENGTH = 3;
  static constexpr int MAX_LENGTH = 16;

  enum class Verdict { Ok, TooShort, TooLong, Forbidden };

  static Verdict check(const QString& trimmed_name);
  // Compatibility-normalised and case-folded: "ZOÉ", "zoé" and "ｚｏé" share a key.
  static QString key(const QString& trimmed_name);
};

}  // namespace quorne::lobby
