#include "services/update_address.h"

#include "core/json_read.h"
#include "services/update_manifest.h"

namespace quorne {

QUrl UpdateAddress::base(const QString& server_address, int server_port,
                         const QString& official_server, const QString& official_web) {
  if (server_address == official_server) return QUrl(official_web);
  QUrl url;
  url.setScheme("http");
  // StrictMode: an address with blanks, slashes or "@" is refused rather
  // than read as a path or a user name.
  url.setHost(server_address, QUrl::StrictMode);
  if (url.host().isEmpty() || server_port < 0 || server_port >= 65535) return QUrl();
  url.setPort(server_port + 1);
  return url;
}

QUrl UpdateAddress::url(const QUrl& base, const QString& path) {
  if (!base.isValid() || base.isEmpty()) return QUrl();
  QUrl out = base;
  QString dir = base.path();
  if (!dir.endsWith('/')) dir += '/';
  out.setPath(dir + path);
  return out;
}

QUrl UpdateAddress::app_download(const QUrl& base, const nlohmann::json& latest,
                                 std::string_view platform) {
  QUrl front = url(base, "");
  auto downloads = latest.is_object() ? latest.find("downloads") : latest.end();
  if (downloads == latest.end() || !downloads->is_object()) return front;
  auto entry = downloads->find(std::string(platform));
  if (entry == downloads->end() || !entry->is_object()) return front;
  auto file = entry->find("file");
  if (file == entry->end() || !file->is_string()) return front;
  QString name = QString::fromStdString(UpdateManifest::last_component(JsonRead::as_text(*file)));
  if (name.isEmpty() || name == "." || name == "..") return front;
  // The path is set decoded, so "?", "#" and "%" in the name stay part of
  // that one path segment instead of starting a query, a fragment or an
  // escape.
  QUrl out = url(base, "download/" + name);
  if (out.scheme() != "https" || !out.isValid()) return front;
  return out;
}

}  // namespace quorne
