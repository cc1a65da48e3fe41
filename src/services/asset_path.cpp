/*
 * Finds the asset root once, caches it in a function-local static and prefixes relative paths with
 * it.
 */
#include "services/asset_path.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace quorne {

namespace {

QString& stored_root() {
  static QString root;
  return root;
}

QString with_slash(QString dir) {
  // resolve() joins by plain concatenation, so a root must end with a slash.
  if (!dir.endsWith('/')) dir += '/';
  return dir;
}

QString find_root() {
  if (QFileInfo(":/assets").isDir() || QFileInfo(":/data").isDir()) return ":/";
  const QString env = qEnvironmentVariable("QUORNE_DATA_DIR");
  if (!env.isEmpty()) return with_slash(env);
  QDir dir(QCoreApplication::instance() ? QCoreApplication::applicationDirPath()
                                        : QDir::currentPath());
  // Looks in the starting folder and up to five parents, stopping early at the file system's top;
  // the working folder is the last resort.
  for (int up = 0; up < 6; ++up) {
    if (dir.exists("assets") && dir.exists("data")) return with_slash(dir.absolutePath());
    if (!dir.cdUp()) break;
  }
  return with_slash(QDir::currentPath());
}

}  // namespace

QString AssetPath::root() {
  QString& r = stored_root();
  if (r.isEmpty()) r = find_root();
  return r;
}

void AssetPath::set_root(const QString& root) {
  // An empty root clears the stored one, and the next root() searches again.
  stored_root() = root.isEmpty() ? QString() : with_slash(root);
}

QString AssetPath::resolve(const QString& relative) { return root() + relative; }

bool AssetPath::is_safe(const QString& relative) {
  if (relative.isEmpty() || relative.startsWith('/') || relative.startsWith(':') ||
      relative.contains('\\') || relative.contains(':'))
    return false;
  // Splitting also turns "a//b" and a trailing slash into an empty part, which is refused.
  for (const QString& part : relative.split('/'))
    if (part.isEmpty() || part == "." || part == "..") return false;
  return true;
}

}  // namespace quorne
