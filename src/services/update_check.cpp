#include "services/update_check.h"

#include <algorithm>
#include <cstdio>

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <qcoro/qcoronetworkreply.h>

#include "core/loc.h"
#include "services/update_trust_record.h"

namespace quorne {

namespace {

void log_line(const std::string& text) {
  std::printf("[Updater] %s\n", text.c_str());
  std::fflush(stdout);
}

QString tr_text(std::string_view french) { return QString::fromStdString(Loc::t(french)); }

UpdateCheck::Result failure(const char* state, std::string_view french) {
  return {state, tr_text(french), nlohmann::json()};
}

constexpr std::string_view CANNOT_SEND = Loc::key("Requête impossible.");
constexpr std::string_view UNREACHABLE = Loc::key("Serveur de mise à jour injoignable.");
constexpr std::string_view INVALID = Loc::key("Réponse du serveur invalide.");
constexpr std::string_view REFUSED = Loc::key("Mise à jour refusée : signature invalide.");

}  // namespace

UpdateCheck::UpdateCheck(Options options, QNetworkAccessManager* network, QObject* parent)
    : QObject(parent),
      _options(std::move(options)),
      _network(network ? network : new QNetworkAccessManager(this)) {}

UpdateCheck::~UpdateCheck() { cancel(); }

void UpdateCheck::cancel() {
  if (_reply) {
    QNetworkReply* reply = _reply;
    _reply = nullptr;
    reply->abort();
  }
}

QCoro::Task<UpdateCheck::Result> UpdateCheck::run(QUrl url, QString running_version,
                                                   UpdateTrustRecord* trust) {
  QByteArray body;
  switch (co_await _fetch(std::move(url), &body)) {
    case Fetch::sent_none:
      co_return failure("offline", CANNOT_SEND);
    case Fetch::unreachable:
      co_return failure("offline", UNREACHABLE);
    case Fetch::too_large:
      log_line(Loc::fill("manifeste de plus de %d octets : ignoré", {int(_options.max_bytes)}));
      co_return failure("error", INVALID);
    case Fetch::ok:
      break;
  }
  co_return judge(body, running_version, trust);
}

QCoro::Task<UpdateCheck::Fetch> UpdateCheck::_fetch(QUrl url, QByteArray* body) {
  cancel();
  if (!url.isValid() || (url.scheme() != "http" && url.scheme() != "https")) {
    co_return Fetch::sent_none;
  }
  QNetworkRequest request(url);
  // Any status but 200 is a failure, a redirect included: the manifest is
  // read from the address the check was given and nowhere else.
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                       QNetworkRequest::ManualRedirectPolicy);
  request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                       QNetworkRequest::AlwaysNetwork);
  QNetworkReply* reply = _network->get(request);
  if (!reply) co_return Fetch::sent_none;
  _reply = reply;

  bool too_large = false;
  bool timed_out = false;
  const qint64 cap = _options.max_bytes;
  // Stops reading as soon as the answer cannot be a manifest: a status that
  // is not 200, an announced length above the cap, or more bytes than it.
  auto give_up = [reply, &too_large](bool size) {
    too_large = too_large || size;
    reply->abort();
  };
  QMetaObject::Connection on_head =
      connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, cap, give_up] {
        int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (status != 200) return give_up(false);
        bool known = false;
        qint64 length = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
        if (known && length > cap) give_up(true);
      });
  QMetaObject::Connection on_data =
      connect(reply, &QNetworkReply::readyRead, reply, [reply, body, cap, give_up] {
        *body += reply->read(std::max<qint64>(0, cap + 1 - body->size()));
        if (body->size() > cap) give_up(true);
      });
  QTimer deadline;
  deadline.setSingleShot(true);
  connect(&deadline, &QTimer::timeout, reply, [reply, &timed_out] {
    timed_out = true;
    reply->abort();
  });
  deadline.start(_options.timeout_ms);

  co_await reply;

  deadline.stop();
  disconnect(on_head);
  disconnect(on_data);
  bool discarded = _reply != reply;  // a newer request took over
  if (!discarded) _reply = nullptr;
  int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  bool failed = reply->error() != QNetworkReply::NoError;
  if (!too_large && !failed && status == 200) {
    *body += reply->read(std::max<qint64>(0, cap + 1 - body->size()));
    too_large = body->size() > cap;
  }
  reply->deleteLater();

  if (timed_out) log_line(Loc::fill("pas de manifeste en %d ms", {_options.timeout_ms}));
  if (too_large && !timed_out && !discarded) co_return Fetch::too_large;
  if (discarded || timed_out || failed || status != 200) co_return Fetch::unreachable;
  co_return Fetch::ok;
}

UpdateCheck::Result UpdateCheck::judge(const QByteArray& body, const QString& running_version,
                                       UpdateTrustRecord* trust) const {
  std::optional<nlohmann::json> parsed =
      UpdateManifest::parse(std::string_view(body.constData(), size_t(body.size())));
  if (!parsed || !parsed->contains("version")) return failure("error", INVALID);
  if (std::string why = UpdateManifest::type_error(*parsed); !why.empty()) {
    log_line("manifeste mal formé (" + why + ") : ignoré");
    return failure("error", INVALID);
  }
  nlohmann::json manifest = UpdateManifest::for_platform(*parsed, _options.platform);
  std::string pem = _options.public_key_pem.toStdString();
  if (!UpdateManifest::verify(manifest, pem)) {
    log_line("signature du manifeste invalide : mise à jour ignorée");
    return failure("error", REFUSED);
  }
  // A genuine but old manifest replayed by the server (or by someone in
  // between) must not walk players back: it is refused like a forged one.
  QString version = QString::fromStdString(UpdateManifest::version_of(manifest));
  if (trust && trust->is_rollback(version)) {
    log_line(Loc::fill("manifeste de la version %s, plus ancienne que la version %s déjà vérifiée : "
                       "mise à jour ignorée",
                       {version.toStdString(), trust->highest().toStdString()}));
    return failure("error", REFUSED);
  }
  if (trust && !trust->record(version)) {
    log_line("impossible d'enregistrer la version vérifiée dans " + trust->path().toStdString());
  }
  bool newer = UpdateManifest::compare(running_version.toStdString(), version.toStdString()) < 0;
  return {newer ? "outdated" : "up_to_date", "", std::move(manifest)};
}

}  // namespace quorne
