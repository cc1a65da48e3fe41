/*
 * Makes two RSA key pairs, signs one certificate with its own key and a second with that same key,
 * and writes both certificates and the second key as PEM. The CA has to be built first: the server
 * certificate takes its issuer name from it and is signed with its key. The CA's private key is
 * never written, so the files cannot be used to sign anything more.
 */
#pragma once
// A throwaway certificate authority for the TLS tests, made with OpenSSL's
// API: a CA certificate and a server certificate it signs for "localhost"
// and 127.0.0.1, written as PEM files.
#include <QString>
#include <memory>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <string>

namespace quorne::test {

class TestAuthority {
 public:
  // Writes ca.pem, server.pem and server.key into `dir`; false on failure.
  // expired: the server certificate's validity ended an hour ago.
  static bool make(const QString& dir, bool expired = false) {
    EVP_PKEY* ca_key = EVP_RSA_gen(2048);
    EVP_PKEY* srv_key = EVP_RSA_gen(2048);
    if (!ca_key || !srv_key) return false;
    X509* ca = certificate(ca_key, ca_key, nullptr, "Quorne Test CA", true);
    X509* srv = certificate(srv_key, ca_key, ca, "localhost", false, expired);
    // Stops at the first failure, so false can leave a folder with some of the three files in it.
    const bool ok = ca && srv && write_cert(dir + "/ca.pem", ca) && write_cert(dir + "/server.pem", srv) &&
                    write_key(dir + "/server.key", srv_key);
    X509_free(ca);
    X509_free(srv);
    EVP_PKEY_free(ca_key);
    EVP_PKEY_free(srv_key);
    return ok;
  }

 private:
  static void name_entry(X509_NAME* n, const char* cn) {
    X509_NAME_add_entry_by_txt(n, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(cn), -1, -1, 0);
  }

  static bool extension(X509* cert, X509* issuer, int nid, const char* value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer ? issuer : cert, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    if (!ext) return false;
    // X509_add_ext stores a copy; ext still belongs to this function and has to be freed.
    X509_add_ext(cert, ext, -1);
    X509_EXTENSION_free(ext);
    return true;
  }

  static X509* certificate(EVP_PKEY* key, EVP_PKEY* signer, X509* issuer, const char* cn, bool is_ca,
                           bool expired = false) {
    X509* c = X509_new();
    // The field counts from zero: 2 means X.509 v3, the version that allows extensions.
    X509_set_version(c, 2);
    // Kept across calls, so certificates made in one process get different serial numbers.
    static long serial = 1;
    ASN1_INTEGER_set(X509_get_serialNumber(c), serial++);
    X509_gmtime_adj(X509_getm_notBefore(c), expired ? -48 * 3600 : -3600);
    X509_gmtime_adj(X509_getm_notAfter(c), expired ? -3600 : 24 * 3600);
    X509_set_pubkey(c, key);
    name_entry(X509_get_subject_name(c), cn);
    // Copies the name as it is now, so the subject must be set before. Without an issuer the
    // certificate names itself.
    X509_set_issuer_name(c, issuer ? X509_get_subject_name(issuer) : X509_get_subject_name(c));
    bool ok = is_ca ? extension(c, issuer, NID_basic_constraints, "critical,CA:TRUE") &&
                          extension(c, issuer, NID_key_usage, "critical,keyCertSign,cRLSign")
                    : extension(c, issuer, NID_basic_constraints, "CA:FALSE") &&
                          extension(c, issuer, NID_subject_alt_name, "DNS:localhost,IP:127.0.0.1") &&
                          extension(c, issuer, NID_ext_key_usage, "serverAuth");
    // Signing comes last because the signature covers every field and extension set above.
    if (!ok || X509_sign(c, signer, EVP_sha256()) == 0) {
      X509_free(c);
      return nullptr;
    }
    return c;
  }

  static bool write_cert(const QString& path, X509* c) {
    FILE* f = fopen(path.toLocal8Bit().constData(), "w");
    if (!f) return false;
    const bool ok = PEM_write_X509(f, c) == 1;
    fclose(f);
    return ok;
  }

  static bool write_key(const QString& path, EVP_PKEY* k) {
    FILE* f = fopen(path.toLocal8Bit().constData(), "w");
    if (!f) return false;
    // No cipher and no passphrase: the key is stored unencrypted and loads without a prompt.
    const bool ok = PEM_write_PrivateKey(f, k, nullptr, nullptr, 0, nullptr, nullptr) == 1;
    fclose(f);
    return ok;
  }
};

}  // namespace quorne::test
