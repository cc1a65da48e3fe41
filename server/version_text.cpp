/*
 * Compares two versions part by part and stops at the first difference: "1.2" against "1.2.1" ends
 * with 0 against 1, giving -1.
 */
#include "server/version_text.h"

#include <QStringList>

namespace quorne::lobby {

int VersionText::compare(const QString& a, const QString& b) {
  const QStringList pa = a.split('.');
  const QStringList pb = b.split('.');
  const qsizetype n = std::max(pa.size(), pb.size());
  for (qsizetype i = 0; i < n; ++i) {
    const qlonglong x = i < pa.size() ? pa[i].toLongLong() : 0;
    const qlonglong y = i < pb.size() ? pb[i].toLongLong() : 0;
    if (x != y) return x < y ? -1 : 1;
  }
  return 0;
}

}  // namespace quorne::lobby
