/*
 * Answers HTTP requests with files from one folder. Each request passes the method check, then
 * file_for turns its path into a file name without touching the disk, and handleRequest checks
 * that the file exists before streaming it.
 */
#include "server/update_files.h"

#include <QFile>
#include <QFileInfo>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QRegularExpression>

namespace quorne::lobby {

namespace {

// A plain file name: no separator, no leading dot, nothing but these.
bool plain_name(const QString& name) {
  // The first character cannot be a dot, which refuses ".." and hidden files; the whole name has
  // at most 200 characters.
  static const QRegularExpression re("^[A-Za-z0-9_][A-Za-z0-9._+-]{0,199}$");
  return re.match(name).hasMatch();
}

QByteArray mime_for(const QString& file) {
  if (file.endsWith(".json")) return "application/json";
  if (file.endsWith(".html")) return "text/html; charset=utf-8";
  return "application/octet-stream";
}

}  // namespace

UpdateFiles::UpdateFiles(const QString& folder, QObject* parent) : QAbstractHttpServer(parent), _folder(folder) {}

QString UpdateFiles::file_for(const QString& path) const {
  if (path == "/" || path.isEmpty()) return _folder + "/index.html";
  if (path == "/version.json") return _folder + "/version.json";
  for (const char* prefix : {"/files/", "/download/"}) {
    if (!path.startsWith(prefix)) continue;
    // "/files/a-1.2.zip" leaves "a-1.2.zip", which passes; "/files/../x" leaves "../x", which the
    // slash and the leading dot both rule out.
    const QString name = path.mid(int(qstrlen(prefix)));
    if (!plain_name(name)) return {};
    return _folder + QString(prefix) + name;
  }
  return {};
}

// Returning true tells the server the request was answered, errors included; false would pass it
// on to missingHandler.
bool UpdateFiles::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) {
  QHttpServerResponder responder = makeResponder(request, socket);
  const auto method = request.method();
  if (method != QHttpServerRequest::Method::Get && method != QHttpServerRequest::Method::Head) {
    responder.write(QHttpServerResponder::StatusCode::MethodNotAllowed);
    return true;
  }
  const QString file = file_for(request.url().path());
  const QFileInfo info(file);
  // The isFile test also turns away a folder with an acceptable name.
  if (file.isEmpty() || !info.isFile()) {
    responder.write(QHttpServerResponder::StatusCode::NotFound);
    return true;
  }
  auto* device = new QFile(file);
  if (!device->open(QIODevice::ReadOnly)) {
    // Ownership has not passed to the responder yet, so the device is freed here.
    delete device;
    responder.write(QHttpServerResponder::StatusCode::NotFound);
    return true;
  }
  // The responder owns the device and streams it.
  responder.write(device, mime_for(file));
  return true;
}

void UpdateFiles::missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) {
  makeResponder(request, socket).write(QHttpServerResponder::StatusCode::NotFound);
}

}  // namespace quorne::lobby
