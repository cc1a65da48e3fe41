#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace quorne {

// The update manifest "version.json" and what can be judged from its text
// alone: its shape, its per-platform step, the text its signature covers,
// the signature itself and the version order. A stateless operation set;
// fetching the manifest and remembering what was trusted live elsewhere
// (UpdateCheck, UpdateTrustRecord).
class UpdateManifest {
 public:
  // Shared with the tool that signs manifests: the signed text starts with
  // it, so that a signature made for another purpose never passes as a
  // manifest's. Exactly 14 ASCII characters.
  static constexpr std::string_view SIGNED_PREFIX = "QUORNE_UPDATE1";

  // The manifest is a few hundred bytes; anything far above that is not one.
  static constexpr int64_t MAX_BYTES = 64 * 1024;

  // The body as a JSON object, or nothing when it is not valid JSON or not an
  // object. Never throws.
  static std::optional<nlohmann::json> parse(std::string_view body);

  // Why the manifest's fields do not have the types the format gives them
  // ("" when they all do): "version" must be a text of dotted numbers;
  // "file", "sha256", "signature" and "notes" texts; "size" a whole number
  // of bytes, not negative; "platforms" and "downloads" objects whose entries
  // are objects with the same field types. Missing optional fields are fine.
  static std::string type_error(const nlohmann::json& manifest);

  // A copy of the manifest in which "file", "sha256", "size" and "signature"
  // come from its "platforms" entry for `platform` (removed where that entry
  // lacks them); the manifest as it came when there is no such entry.
  static nlohmann::json for_platform(const nlohmann::json& manifest, std::string_view platform);

  // SIGNED_PREFIX, then "|version|file|sha256 in lower case|size": missing
  // texts count as "", a missing size as 0.
  static std::string signed_text(const nlohmann::json& manifest);

  // True when the manifest holds a "signature" whose strict Base64 decodes to
  // an RSA PKCS #1 v1.5 SHA-256 signature of `signed_text` that verifies
  // against the PEM public key. A key that does not load, or is not RSA,
  // verifies nothing.
  static bool verify(const nlohmann::json& manifest, std::string_view public_key_pem);

  // -1, 0 or 1 when a is older than, equal to or newer than b. Parts are
  // compared as whole numbers, a missing part counts as 0 ("1.2" equals
  // "1.2.0", "1.10" is newer than "1.9"); a part that is not a number reads
  // as its leading digits, 0 when it has none.
  static int compare(std::string_view a, std::string_view b);

  // True when the text is dotted whole numbers ("1", "1.4.2").
  static bool is_version(std::string_view v);

  // The platform key of this build: "linux", "macos", "android", "ios", and
  // "windows" for every other system.
  static std::string platform_key();
  // Android and iOS install a whole new application through the browser.
  static bool needs_app_download(std::string_view platform);

  // The last path component of a server-side path ("a/b/c.rcc" gives
  // "c.rcc"; backslashes count as separators too).
  static std::string last_component(std::string_view path);

  // The "version" text, "" when missing.
  static std::string version_of(const nlohmann::json& manifest);
};

}  // namespace quorne
