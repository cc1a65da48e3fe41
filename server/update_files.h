#pragma once
#include <QAbstractHttpServer>
#include <QString>

namespace quorne::lobby {

// The update manifest and packages over plain HTTP, from one folder:
// "/version.json", "/files/NAME", "/download/NAME" and "/" (the folder's
// "index.html"). Files are streamed from disk (the responder reads the open
// file piece by piece), so a 200 MB package does not sit in memory. Only
// GET and HEAD of plain file names are served; every other path is 404.
class UpdateFiles : public QAbstractHttpServer {
  Q_OBJECT
 public:
  explicit UpdateFiles(const QString& folder, QObject* parent = nullptr);

  // The file a request path names inside the folder, or "" when none may be
  // served (traversal, hidden files, sub-folders, unknown prefixes).
  QString file_for(const QString& path) const;

 protected:
  bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
  void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

 private:
  QString _folder;
};

}  // namespace quorne::lobby
