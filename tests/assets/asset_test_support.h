#pragma once
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QResource>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>

// Shared by the asset tests: one GUI application on the offscreen platform,
// and the built data package registered once so that every path reads as
// ":/assets/...", the way the game reads it.
namespace quorne::asset_test {

inline QGuiApplication& app() {
  static int argc = 1;
  static char name[] = "quorne_assets_tests";
  static char* argv[] = {name, nullptr};
  if (!QCoreApplication::instance()) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // A private runtime folder keeps Qt and GStreamer from warning about it.
    static QTemporaryDir runtime;
    QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    new QGuiApplication(argc, argv);
  }
  return *qobject_cast<QGuiApplication*>(QCoreApplication::instance());
}

inline QString package_path() { return QStringLiteral(QUORNE_BINARY_DIR "/src/app/quorne.rcc"); }

// Registers the built package once; false when it is missing or unreadable.
inline bool package() {
  app();
  static const bool ok = QResource::registerResource(package_path());
  return ok;
}

// The file name of a package path ("assets/x.png" -> ":/assets/x.png").
inline QString in_package(const QString& relative) { return ":/" + relative; }

inline QString source_path(const QString& relative) { return QStringLiteral(QUORNE_SOURCE_DIR "/") + relative; }

}  // namespace quorne::asset_test
