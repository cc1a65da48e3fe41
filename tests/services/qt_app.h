#pragma once
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

namespace quorne::test {

// The one application object of a Qt-side test program, created on first
// use (offscreen, set by CTest's environment) with a private runtime folder
// so that Qt's log stays quiet.
inline QApplication& qt_app() {
  static QTemporaryDir runtime;
  if (!QCoreApplication::instance()) {
    qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "quorne-tests";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
  }
  return *qobject_cast<QApplication*>(QCoreApplication::instance());
}

}  // namespace quorne::test
