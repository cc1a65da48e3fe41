#include "services/data_package.h"

#include <dlfcn.h>

#include <cstdio>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QResource>

#include "core/cosmetics.h"
#include "core/loc.h"

namespace quorne {

namespace {
bool g_registered = false;
QString g_file;  // the registered bundle, for unregister_package
}

QString DataPackage::library_dir() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&DataPackage::library_dir), &info) && info.dli_fname)
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
  return QDir::currentPath();
}

bool DataPackage::register_package(const QString& path) {
  QString file = path.isEmpty() ? QDir(library_dir()).filePath(FILE_NAME) : path;
  // Installed in any case: without the package every data file reads as
  // missing, and the texts stay French.
  Loc::set_file_reader(&DataPackage::read);
  Cosmetics::set_file_reader(&DataPackage::read);
  if (!g_registered) {
    g_registered = QResource::registerResource(file);
    if (g_registered) g_file = file;
    if (!g_registered) {
      std::printf("[Data] paquet de données introuvable : %s\n", file.toUtf8().constData());
      std::fflush(stdout);
      return false;
    }
  }
  return true;
}

bool DataPackage::registered() { return g_registered; }

void DataPackage::unregister_package() {
  if (!g_registered) return;
  // Qt keeps a registered bundle until it is unregistered; at exit nothing
  // else frees it, and LeakSanitizer reports it.
  QResource::unregisterResource(g_file);
  g_registered = false;
  g_file.clear();
}

std::optional<std::string> DataPackage::read(const std::string& path) {
  QFile f(":/" + QString::fromStdString(path));
  if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
  QByteArray bytes = f.readAll();
  return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

}  // namespace quorne
