#include "services/updater.h"

#include <QStringList>

#include "services/command_line.h"
#include "services/services.h"
#include "services/settings.h"

#ifndef QUORNE_VERSION
#define QUORNE_VERSION "0.0.0"
#endif

namespace quorne {

Updater::Updater(QObject* parent) : QObject(parent) {}

QString Updater::current_version() const {
  if (Services::started()) {
    const CommandLine& f = Services::settings()->flags();
    if (f.fake_version_given) return f.fake_version;
  }
  QString v = QStringLiteral(QUORNE_VERSION);
  return v.isEmpty() ? QStringLiteral("0.0.0") : v;
}

int Updater::compare(const QString& a, const QString& b) {
  QStringList pa = a.split('.'), pb = b.split('.');
  for (qsizetype i = 0; i < std::max(pa.size(), pb.size()); ++i) {
    long long x = i < pa.size() ? CommandLine::lenient_int(pa[i]) : 0;
    long long y = i < pb.size() ? CommandLine::lenient_int(pb[i]) : 0;
    if (x != y) return x < y ? -1 : 1;
  }
  return 0;
}

}  // namespace quorne
