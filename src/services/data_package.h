#pragma once
#include <optional>
#include <string>

#include <QString>

namespace quorne {

// The game's data package: data/ and assets/ in one Qt resource bundle
// (quorne.rcc, built beside the game library, replaced by updates).
// Registered, its files read as ":/data/..." and ":/assets/...".
class DataPackage {
 public:
  static constexpr const char* FILE_NAME = "quorne.rcc";

  // The folder of libquorne_game.so (the launcher's folder in the game).
  static QString library_dir();
  // Registers the bundle at path (default: beside the library) and hands
  // the core's readers (translations, cosmetics) a reader of it.
  static bool register_package(const QString& path = {});
  static bool registered();
  // Releases the bundle; the game's entry calls it once everything that
  // reads it is gone.
  static void unregister_package();
  // The text of a file of the package by its relative path
  // ("data/i18n/en.json"), or nothing.
  static std::optional<std::string> read(const std::string& path);
};

}  // namespace quorne
