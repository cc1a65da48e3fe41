#pragma once
#include <memory>
#include <optional>
#include <string>

#include <QByteArray>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QTimer>

#include <nlohmann/json.hpp>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <qcoro/qcorotask.h>

#include "services/update_manifest.h"

namespace quorne::test {

// Files of tests/data/updater. Its keys are made for the tests only: the
// "signing" pair stands for the update key, the "other" pair for a key
// nobody trusts.
inline QByteArray updater_key(const char* name) {
  QFile file(QStringLiteral(QUORNE_SOURCE_DIR "/tests/data/updater/") + name);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
inline QByteArray trusted_public_key() { return updater_key("test_only_signing_public_key.pem"); }
inline QByteArray trusted_private_key() { return updater_key("test_only_signing_private_key.pem"); }
inline QByteArray other_private_key() { return updater_key("test_only_other_private_key.pem"); }

// Base64 of the RSA PKCS #1 v1.5 SHA-256 signature of text; "" on failure.
inline std::string sign_text(const std::string& text, const QByteArray& private_pem) {
  std::unique_ptr<BIO, decltype(&BIO_free)> bio(
      BIO_new_mem_buf(private_pem.constData(), int(private_pem.size())), BIO_free);
  std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(
      PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr), EVP_PKEY_free);
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
  size_t len = 0;
  if (!key || EVP_DigestSignInit(ctx.get(), nullptr, EVP_sha256(), nullptr, key.get()) != 1 ||
      EVP_DigestSign(ctx.get(), nullptr, &len,
                     reinterpret_cast<const unsigned char*>(text.data()), text.size()) != 1) {
    return "";
  }
  QByteArray sig(qsizetype(len), '\0');
  if (EVP_DigestSign(ctx.get(), reinterpret_cast<unsigned char*>(sig.data()), &len,
                     reinterpret_cast<const unsigned char*>(text.data()), text.size()) != 1) {
    return "";
  }
  sig.truncate(qsizetype(len));
  return sig.toBase64().toStdString();
}

// The manifest with a "signature" over its own signed text.
inline nlohmann::json signed_manifest(nlohmann::json m,
                                      const QByteArray& private_pem = trusted_private_key()) {
  m["signature"] = sign_text(UpdateManifest::signed_text(m), private_pem);
  return m;
}

// A typical manifest of a newer version, before signing.
inline nlohmann::json sample_manifest(const std::string& version = "1.4.2") {
  return {{"version", version},
          {"file", "builds/quorne-" + version + ".rcc"},
          {"sha256", "AB12CD34EF56AB12CD34EF56AB12CD34EF56AB12CD34EF56AB12CD34EF56AB12"},
          {"size", 3145728},
          {"notes", "[b]Nouveau[/b] : deux cartes."}};
}

// Runs a task to its end inside an event loop, under a watchdog: nothing
// when the task did not end within `watchdog_ms`. The result lives in
// shared state, so a task that ends after the watchdog writes nowhere stale.
template <class T>
std::optional<T> run_task(QCoro::Task<T> task, int watchdog_ms = 15000) {
  struct State {
    std::optional<T> out;
    QEventLoop* loop = nullptr;
  };
  auto state = std::make_shared<State>();
  QEventLoop loop;
  QTimer watchdog;
  watchdog.setSingleShot(true);
  QObject::connect(&watchdog, &QTimer::timeout, &loop, &QEventLoop::quit);
  auto chained = task.then([state](T value) {
    state->out = std::move(value);
    if (state->loop) state->loop->quit();
  });
  if (!state->out) {
    state->loop = &loop;
    watchdog.start(watchdog_ms);
    loop.exec();
    state->loop = nullptr;
  }
  return state->out;
}

// Runs the event loop until `done` holds or `ms` have passed; whether it held.
template <class Pred>
bool wait_until(Pred done, int ms = 5000) {
  QDeadlineTimer deadline(ms);
  while (!done() && !deadline.hasExpired()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return done();
}

}  // namespace quorne::test
