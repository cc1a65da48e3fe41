/*
 * Turns the body of an update manifest into JSON and judges it by its content alone: field types,
 * package fields per platform, signature and version order. Nothing is kept between calls, so the
 * caller hands the result of one step to the next. for_platform has to run before verify wherever
 * a platform has its own package, because signed_text reads the top-level fields and would
 * otherwise rebuild the text of the general one. type_error reports the first problem it meets as
 * a text, and an empty text means there is none.
 */
#include "services/update_manifest.h"

#include <algorithm>
#include <memory>

#include <QByteArray>
#include <QtGlobal>

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

#include "core/json_number.h"
#include "core/json_read.h"

namespace quorne {

namespace {

using Json = nlohmann::json;

// The fields that a "platforms" entry replaces, and that the signature covers
// together with "version".
constexpr const char* PLATFORM_FIELDS[] = {"file", "sha256", "size", "signature"};

std::string manifest_text_field(const Json& j, const char* key) {
  return JsonRead::text(j, key);
}

// "" when `key` is absent or a text, otherwise what is wrong with it.
std::string check_text(const Json& j, const char* key, std::string_view where) {
  auto it = j.find(key);
  if (it == j.end() || it->is_string()) return "";
  return std::string(where) + "\"" + key + "\" n'est pas un texte";
}

// A byte count: a whole number (an integral real counts, since JSON writers
// turn numbers into reals), never negative.
std::string check_size(const Json& j, std::string_view where) {
  auto it = j.find("size");
  if (it == j.end()) return "";
  // No value comes back for anything that is not exactly an int64, and -1 converts but fails the
  // range test. signed_text uses the same conversion, so a size accepted here is the number that
  // enters the signed text.
  std::optional<int64_t> n = JsonNumber::exact_int64(*it);
  if (n && *n >= 0) return "";
  return std::string(where) + "\"size\" n'est pas un nombre d'octets";
}

// Checks each entry of an object of per-platform objects with `check`.
template <class Check>
std::string check_table(const Json& manifest, const char* key, Check check) {
  auto it = manifest.find(key);
  if (it == manifest.end()) return "";
  if (!it->is_object()) return std::string("\"") + key + "\" n'est pas un objet";
  for (const auto& [platform, entry] : it->items()) {
    // The platform name comes from the server and ends up in a log line:
    // quoted and escaped, so it cannot start a line of its own.
    std::string name = Json(platform).dump(-1, ' ', false, Json::error_handler_t::replace);
    std::string where = std::string(key) + "[" + name + "] : ";
    if (!entry.is_object()) return where + "n'est pas un objet";
    if (std::string e = check(entry, where); !e.empty()) return e;
  }
  return "";
}

std::string check_package_fields(const Json& j, std::string_view where) {
  for (const char* key : {"file", "sha256", "signature"}) {
    if (std::string e = check_text(j, key, where); !e.empty()) return e;
  }
  return check_size(j, where);
}

std::string lower(std::string s) {
  // Only ASCII letters change ('A' is 65, and 65 + 32 gives 'a'), whatever the locale, so the
  // signed text comes out the same on each system.
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return char(c >= 'A' && c <= 'Z' ? c + 32 : c); });
  return s;
}

// The whole-number value of one version part, as digits without leading
// zeros, so that parts of any length compare without overflow.
std::string_view part_digits(std::string_view part) {
  size_t end = 0;
  while (end < part.size() && part[end] >= '0' && part[end] <= '9') ++end;
  std::string_view digits = part.substr(0, end);
  // "007b" gives "007" and then "7". Both "0" and "" end up empty, which is what makes a missing
  // part equal to zero.
  size_t first = digits.find_first_not_of('0');
  return first == std::string_view::npos ? std::string_view() : digits.substr(first);
}

int compare_parts(std::string_view a, std::string_view b) {
  std::string_view da = part_digits(a), db = part_digits(b);
  // Without leading zeros the longer number is the larger one: "10" beats "9" by length alone. At
  // equal length the character order is the numeric order.
  if (da.size() != db.size()) return da.size() < db.size() ? -1 : 1;
  int c = da.compare(db);
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

// Splits off the text up to the next "." (the whole text when there is none).
std::string_view next_part(std::string_view& rest, bool& more) {
  size_t dot = rest.find('.');
  std::string_view part = rest.substr(0, dot);
  more = dot != std::string_view::npos;
  rest = more ? rest.substr(dot + 1) : std::string_view();
  return part;
}

struct KeyFree {
  void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct CtxFree {
  void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};
struct BioFree {
  void operator()(BIO* b) const { BIO_free(b); }
};

std::unique_ptr<EVP_PKEY, KeyFree> load_rsa_key(std::string_view pem) {
  // The BIO reads straight from pem without copying it, so pem has to outlive it. The length is
  // passed because a string_view need not end in a zero.
  std::unique_ptr<BIO, BioFree> bio(BIO_new_mem_buf(pem.data(), int(pem.size())));
  if (!bio) return nullptr;
  std::unique_ptr<EVP_PKEY, KeyFree> key(PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr));
  if (!key || EVP_PKEY_base_id(key.get()) != EVP_PKEY_RSA) return nullptr;
  return key;
}

bool verify_rsa_sha256(EVP_PKEY* key, const QByteArray& signature, const std::string& text) {
  std::unique_ptr<EVP_MD_CTX, CtxFree> ctx(EVP_MD_CTX_new());
  EVP_PKEY_CTX* pctx = nullptr;  // owned by ctx
  if (!ctx || EVP_DigestVerifyInit(ctx.get(), &pctx, EVP_sha256(), nullptr, key) != 1) return false;
  if (EVP_PKEY_CTX_set_rsa_padding(pctx, RSA_PKCS1_PADDING) != 1) return false;
  // OpenSSL returns 1 for a match, 0 for a mismatch and possibly a negative number for other
  // failures, so the result is compared with 1 and not merely tested for being nonzero.
  return EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char*>(signature.constData()),
                          size_t(signature.size()),
                          reinterpret_cast<const unsigned char*>(text.data()), text.size()) == 1;
}

}  // namespace

std::optional<Json> UpdateManifest::parse(std::string_view body) {
  // With exceptions off, bad JSON yields a discarded value, which is no object either, so the one
  // test below covers both cases.
  Json j = Json::parse(body.begin(), body.end(), nullptr, /*allow_exceptions=*/false);
  if (!j.is_object()) return std::nullopt;
  return j;
}

std::string UpdateManifest::type_error(const Json& m) {
  if (!m.is_object()) return "le manifeste n'est pas un objet";
  auto v = m.find("version");
  if (v == m.end() || !v->is_string()) return "\"version\" manque ou n'est pas un texte";
  if (!is_version(JsonRead::as_text_ref(*v))) return "\"version\" n'est pas une version";
  for (const char* key : {"file", "sha256", "signature", "notes"}) {
    if (std::string e = check_text(m, key, ""); !e.empty()) return e;
  }
  if (std::string e = check_size(m, ""); !e.empty()) return e;
  if (std::string e = check_table(m, "platforms", check_package_fields); !e.empty()) return e;
  return check_table(m, "downloads", [](const Json& entry, std::string_view where) {
    if (std::string e = check_text(entry, "file", where); !e.empty()) return e;
    return check_size(entry, where);
  });
}

Json UpdateManifest::for_platform(const Json& manifest, std::string_view platform) {
  auto platforms = manifest.find("platforms");
  if (platforms == manifest.end() || !platforms->is_object()) return manifest;
  auto entry = platforms->find(std::string(platform));
  if (entry == platforms->end() || !entry->is_object()) return manifest;
  // Example: the top level has file "a" and signature "s", the entry only file "b". The copy gets
  // "b" and loses "s", so verify refuses it rather than pairing one package with the signature of
  // another.
  Json out = manifest;
  for (const char* key : PLATFORM_FIELDS) {
    auto it = entry->find(key);
    if (it != entry->end()) {
      out[key] = *it;
    } else {
      out.erase(key);
    }
  }
  return out;
}

std::string UpdateManifest::signed_text(const Json& m) {
  int64_t size = 0;
  if (auto it = m.find("size"); it != m.end()) size = JsonNumber::exact_int64(*it).value_or(0);
  std::string out(SIGNED_PREFIX);
  // Version 1.4.2, file a.rcc, sha256 AB and size 10 give QUORNE_UPDATE1|1.4.2|a.rcc|ab|10. The
  // signer must build these same bytes; a change of order or separator invalidates existing
  // signatures.
  for (const std::string& part :
       {manifest_text_field(m, "version"), manifest_text_field(m, "file"), lower(manifest_text_field(m, "sha256")),
        std::to_string(size)}) {
    out += '|';
    out += part;
  }
  return out;
}

bool UpdateManifest::verify(const Json& m, std::string_view public_key_pem) {
  auto sig = m.find("signature");
  // A flag instead of early returns, so that each outcome passes the clearing of the error queue
  // below.
  bool ok = false;
  if (sig != m.end() && sig->is_string()) {
    QByteArray encoded = QByteArray::fromStdString(JsonRead::as_text(*sig));
    auto decoded = QByteArray::fromBase64Encoding(encoded, QByteArray::AbortOnBase64DecodingErrors);
    auto key = load_rsa_key(public_key_pem);
    ok = decoded && !decoded.decoded.isEmpty() && key &&
         verify_rsa_sha256(key.get(), decoded.decoded, signed_text(m));
  }
  // A refused signature leaves reasons on OpenSSL's per-thread error queue;
  // clear them so that they are not reported later by an unrelated caller.
  ERR_clear_error();
  return ok;
}

int UpdateManifest::compare(std::string_view a, std::string_view b) {
  // An empty text has no parts at all. The loop runs until both sides are used up, and the shorter
  // one supplies empty parts: "1.2" against "1.2.0" compares "" with "0" last and gives 0.
  bool more_a = !a.empty(), more_b = !b.empty();
  while (more_a || more_b) {
    std::string_view pa = more_a ? next_part(a, more_a) : std::string_view();
    std::string_view pb = more_b ? next_part(b, more_b) : std::string_view();
    if (int c = compare_parts(pa, pb); c != 0) return c;
  }
  return 0;
}

bool UpdateManifest::is_version(std::string_view v) {
  if (v.empty() || v.front() == '.' || v.back() == '.') return false;
  for (size_t i = 0; i < v.size(); ++i) {
    char c = v[i];
    // v[i - 1] stays in range because a leading dot was refused above. "1..2" fails on its second
    // dot.
    if (c == '.' ? v[i - 1] == '.' : (c < '0' || c > '9')) return false;
  }
  return true;
}

// Qt defines Q_OS_LINUX on Android as well, so Android has to be tested first or its builds would
// report "linux".
std::string UpdateManifest::platform_key() {
#if defined(Q_OS_ANDROID)
  return "android";
#elif defined(Q_OS_IOS)
  return "ios";
#elif defined(Q_OS_MACOS)
  return "macos";
#elif defined(Q_OS_LINUX)
  return "linux";
#else
  return "windows";
#endif
}

bool UpdateManifest::needs_app_download(std::string_view platform) {
  return platform == "android" || platform == "ios";
}

std::string UpdateManifest::last_component(std::string_view path) {
  // A path that ends in a separator gives an empty text.
  size_t slash = path.find_last_of("/\\");
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string UpdateManifest::version_of(const Json& m) {
  return m.is_object() ? manifest_text_field(m, "version") : std::string();
}

}  // namespace quorne
