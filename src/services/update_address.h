#pragma once
#include <string_view>

#include <QString>
#include <QUrl>

#include <nlohmann/json.hpp>

namespace quorne {

// The addresses of the update server. The official lobby server (whatever
// the port) has its updates on the official web host over TLS; any other
// lobby server serves them itself over plain HTTP on its lobby port plus
// one.
class UpdateAddress {
 public:
  // The base address for a lobby server; invalid when the server address is
  // not a host name or IP address (the request then cannot be sent).
  static QUrl base(const QString& server_address, int server_port,
                   const QString& official_server, const QString& official_web);

  // The base, a slash and the path ("version.json", "files/NAME",
  // "download/NAME", or "" for the front page).
  static QUrl url(const QUrl& base, const QString& path);

  // Where the browser goes for a full application download: "download/"
  // and the last path component of the platform's "downloads" file when
  // there is one and the address it gives is https; otherwise the front
  // page. The "downloads" table is not covered by the manifest's signature,
  // so it only ever chooses a file on a server whose identity TLS checks.
  static QUrl app_download(const QUrl& base, const nlohmann::json& latest,
                           std::string_view platform);
};

}  // namespace quorne
