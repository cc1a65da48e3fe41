/*
 * Downloads an update manifest and decides whether the running version is behind it. run() awaits
 * _fetch(), turns transport failures into results itself, and hands a complete body to judge(),
 * which can also be called alone. The request in flight is the state shared by cancel() and
 * _fetch(): a fetch that finds another pointer there on resuming knows it was discarded. The trust
 * record is read and updated only after the signature has verified.
 */
#include "services/update_check.h"

#include <algorithm>
#include <cstdio>

#include "core/loc.h"
#include "services/bounded_get.h"
#include "services/loc_text.h"
#include "services/update_trust_record.h"

namespace quorne {

namespace {

// Flushed on each line so that the text appears at once even when stdout is a buffered pipe or
// file.
void log_line(const std::string& text) {
  std::printf("[Updater] %s\n", text.c_str());
  std::fflush(stdout);
}

UpdateCheck::Result failure(const char* state, std::string_view french) {
  return {state, loc_text(french), nlohmann::json()};
}

constexpr std::string_view CANNOT_SEND = Loc::key("Requête impossible.");
constexpr std::string_view UNREACHABLE = Loc::key("Serveur de mise à jour injoignable.");
constexpr std::string_view INVALID = Loc::key("Réponse du serveur invalide.");
// Shown for a bad signature and for a rollback alike; only the log tells the two apart.
constexpr std::string_view REFUSED = Loc::key("Mise à jour refusée : signature invalide.");

}  // namespace

UpdateCheck::UpdateCheck(Options options, QObject* parent)
    : QObject(parent), _options(std::move(options)) {}

UpdateCheck::~UpdateCheck() { cancel(); }

void UpdateCheck::cancel() {
  if (BoundedGet* request = _request) {
    // Cleared before the abort, so that _fetch() sees the mismatch however soon the abort resumes
    // it.
    _request = nullptr;
    request->abort();
  }
}

QCoro::Task<UpdateCheck::Result> UpdateCheck::run(QUrl url, QString running_version,
                                                   UpdateTrustRecord* trust) {
  // Lives in the coroutine frame, so the pointer given to _fetch() stays valid across the
  // suspension.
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
  auto* request = new BoundedGet(_options.max_bytes, _options.timeout_ms, this);
  _request = request;
  // Any status but 200 is a failure, a redirect included: the manifest is
  // read from the address the check was given and nowhere else.
  BoundedGet::Outcome outcome = co_await request->get(std::move(url));
  const bool discarded = _request != request;  // a newer request took over
  // After a takeover the pointer belongs to the newer request and must be left alone.
  if (!discarded) _request = nullptr;
  const int status = request->status();
  *body = request->body();
  request->deleteLater();

  using Outcome = BoundedGet::Outcome;
  if (outcome == Outcome::cannot_send) co_return Fetch::sent_none;
  // Even a complete 200 response is dropped here once its request was discarded.
  if (discarded) co_return Fetch::unreachable;
  switch (outcome) {
    case Outcome::timed_out:
      log_line(Loc::fill("pas de manifeste en %d ms", {_options.timeout_ms}));
      co_return Fetch::unreachable;
    case Outcome::headers_too_large:
      log_line(Loc::fill("en-têtes de plus de %d octets : réponse ignorée",
                         {int(BoundedGet::MAX_HEADER_BYTES)}));
      co_return Fetch::unreachable;
    case Outcome::too_large: co_return Fetch::too_large;
    // A 404 that arrives whole therefore ends as "offline", not "error".
    case Outcome::ok: co_return status == 200 ? Fetch::ok : Fetch::unreachable;
    case Outcome::cannot_send:
    case Outcome::unreachable: break;
  }
  co_return Fetch::unreachable;
}

UpdateCheck::Result UpdateCheck::judge(const QByteArray& body, const QString& running_version,
                                       UpdateTrustRecord* trust) const {
  std::optional<nlohmann::json> parsed =
      UpdateManifest::parse(std::string_view(body.constData(), size_t(body.size())));
  // contains() is false for JSON that is not an object, so an array or a bare number stops here
  // too.
  if (!parsed || !parsed->contains("version")) return failure("error", INVALID);
  if (std::string why = UpdateManifest::type_error(*parsed); !why.empty()) {
    log_line("manifeste mal formé (" + why + ") : ignoré");
    return failure("error", INVALID);
  }
  // The signature is checked on this platform form, the same object that is returned, so the step
  // has to come before verify().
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
  // A failed write is only logged: the check still succeeds, but this version may not count in
  // later rollback tests.
  if (trust && !trust->record(version)) {
    log_line("impossible d'enregistrer la version vérifiée dans " + trust->path().toStdString());
  }
  // Running 1.2.0 against a manifest for 1.3.0 compares below zero and gives "outdated"; an equal
  // or newer running version gives "up_to_date".
  bool newer = UpdateManifest::compare(running_version.toStdString(), version.toStdString()) < 0;
  return {newer ? "outdated" : "up_to_date", "", std::move(manifest)};
}

}  // namespace quorne
