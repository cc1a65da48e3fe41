#pragma once
#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <nlohmann/json.hpp>
#include <qcoro/qcorotask.h>

#include "services/update_manifest.h"

namespace quorne {

class BoundedGet;
class UpdateTrustRecord;

// One update check: fetches "version.json" and judges it. The request is
// capped in size and in total time, and the cap and the deadline close the
// connection itself (BoundedGet); the manifest is used only when its
// fields have the right types, its signature verifies against the update
// key and it is not older than a manifest that verified before.
class UpdateCheck : public QObject {
  Q_OBJECT
 public:
  // The update key, which signs every manifest (PEM SubjectPublicKeyInfo,
  // RSA 3072). Only the public half exists in the program.
  static constexpr const char* UPDATE_PUBLIC_KEY =
      "-----BEGIN PUBLIC KEY-----\n"
      "MIIBojANBgkqhkiG9w0BAQEFAAOCAY8AMIIBigKCAYEAqj1so2VekCdKiHFzYRDD\n"
      "ZCa/fcyhWnWS6Dw2RK6TykkNz8PBUCJRGwANXbtS+aPe9RDbkqYW4TqaupawrMIT\n"
      "JCl9XJvQs4f1ovWn8COlfKFXlDcMg8Wv2K0Ulfa2lZxGbPIm+awq/YvVy/iTWlKz\n"
      "nTJf/CU4XeCl40kIUJMpWTKdjZ49HIMZxa1vM1FycCjOyb6J1YMA4oXrjFUblxaK\n"
      "lDIIzD/3UHV2XNFz38yeI0al3AckMm4Hi5PaFEf+3l1+VAO/SeoMxyvuHYXDoaSe\n"
      "Wf0CWr2vqlwC07A2UlfKDGh2cATsdAZ0qF0jVy1zLXXsXap7tGivHMByDia/DjVP\n"
      "xfmjOXF9SqoetYu9HKDBUJ5rTsJS0Zt35aUDvO/by+I5spvvvGld9d3x3wCAxLwv\n"
      "n0m5vnupBnw5OQWhd5H9pcsK0bQEJU+NmNl3qvWoNxVgjteiBVChj5aUfy2ZnZ1y\n"
      "zZF6X3o6oFDxxaB2MkMJnDO5PqfEHQlQQwMr/cKXW8fjAgMBAAE=\n"
      "-----END PUBLIC KEY-----";
  // The manifest request's whole time, not only its idle time: a server
  // that trickles bytes is cut off as well.
  static constexpr int CHECK_TIMEOUT_MS = 5000;

  struct Options {
    QByteArray public_key_pem = UPDATE_PUBLIC_KEY;
    int timeout_ms = CHECK_TIMEOUT_MS;
    qint64 max_bytes = UpdateManifest::MAX_BYTES;
    std::string platform = UpdateManifest::platform_key();
  };

  // How a check ended. `manifest` is the accepted manifest after the
  // platform step, null whenever it was refused.
  struct Result {
    QString state;    // "offline", "error", "up_to_date" or "outdated"
    QString message;  // the French message of a failure, "" otherwise
    nlohmann::json manifest;
  };

  explicit UpdateCheck(Options options, QObject* parent = nullptr);
  ~UpdateCheck() override;

  const Options& options() const { return _options; }

  // Fetches the manifest at `url` and judges it against the running version
  // and the trust record. A request still in flight is discarded first.
  QCoro::Task<Result> run(QUrl url, QString running_version, UpdateTrustRecord* trust);
  // Discards the request in flight (its run ends "offline").
  void cancel();

  // The judgement of a fetched body (steps after the transport).
  Result judge(const QByteArray& body, const QString& running_version,
               UpdateTrustRecord* trust) const;

 private:
  enum class Fetch { sent_none, unreachable, too_large, ok };
  QCoro::Task<Fetch> _fetch(QUrl url, QByteArray* body);

  Options _options;
  QPointer<BoundedGet> _request;
};

}  // namespace quorne
