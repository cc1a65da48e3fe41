/*
 * Turns the ids of the cosmetics catalogue into named card back and board pictures. The ids are
 * first filtered from the parsed JSON, then each one is looked up in a constant style table, and
 * its colours and icon names are handed to UiPainter or BackgroundPainter, which do the drawing.
 * An id without a table entry takes its hue from a hash of its name instead. The icons travel as
 * plain names, and main() registers the icon set with ArtKit before it asks for these pictures.
 */
#include "cosmetic_painter.h"

#include <QColor>
#include <QFile>
#include <QHash>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "art_kit.h"
#include "background_painter.h"
#include "ui_painter.h"

namespace quorne {

namespace {

struct BackStyle {
  QColor base, trim;
  const char* icon;  // the medallion's icon
};

struct BoardStyle {
  const char* scene;
  QColor accent, mat, trim;
  const char* props;  // icons beside the mat, separated by a space
};

QColor hsv(double h, double s, double v) { return QColor::fromHsvF(h, s, v); }

// Keyed by the bare catalogue id, without the "back_" that all() puts in front. The table is built
// on the first call and only read afterwards.
const QHash<QString, BackStyle>& back_styles() {
  static const QHash<QString, BackStyle> styles = {
      {"royal", {QColor(0x6a, 0x10, 0x1e), QColor(0xf2, 0xc1, 0x4e), "crown"}},
      {"grimoire", {QColor(0x4a, 0x2a, 0x16), QColor(0xd8, 0xb0, 0x70), "spell-book"}},
      {"runes", {QColor(0x1e, 0x3a, 0x3e), QColor(0x7d, 0xff, 0xf0), "crystal-ball"}},
      {"ombre", {QColor(0x14, 0x0c, 0x22), QColor(0x9a, 0x7a, 0xd0), "evil-moon"}},
      {"celeste", {QColor(0x1a, 0x2a, 0x6a), QColor(0xcf, 0xe6, 0xff), "star-swirl"}},
      {"dragon", {QColor(0x1a, 0x4a, 0x22), QColor(0xff, 0xb0, 0x30), "dragon-head"}},
      {"challenger", {QColor(0x3a, 0x1a, 0x6a), QColor(0xe8, 0xd0, 0xff), "trophy"}},
      {"pionnier", {QColor(0x1a, 0x3a, 0x5a), QColor(0x9f, 0xe8, 0xff), "star-medal"}},
      {"eveil", {QColor(0x8a, 0x5a, 0x10), QColor(0xff, 0xf8, 0xd0), "sunrise"}},
      {"aurore", {QColor(0x14, 0x3a, 0x4a), QColor(0xff, 0xb0, 0xe0), "star-formation"}},
      {"braises", {QColor(0x4a, 0x12, 0x06), QColor(0xff, 0x8a, 0x2a), "fire"}},
      {"crepuscule", {QColor(0x3a, 0x1a, 0x4a), QColor(0xff, 0xb0, 0x60), "sunset"}},
      {"glace", {QColor(0x2a, 0x5a, 0x8a), QColor(0xe0, 0xf8, 0xff), "snowflake-1"}},
  };
  return styles;
}

// Separate from the backs, since one id can stand in both tables with different looks, as "aurore"
// does. The scene strings are spelled as in ScenePainter::from_name().
const QHash<QString, BoardStyle>& board_styles() {
  static const QHash<QString, BoardStyle> styles = {
      {"taverne", {"tavern", QColor(0xff, 0xc0, 0x60), QColor(0x3a, 0x20, 0x10), QColor(0xd8, 0xa0, 0x50), "beer-stein barrel"}},
      {"foret", {"forest", QColor(0xa8, 0xf0, 0x80), QColor(0x1e, 0x30, 0x1a), QColor(0xa8, 0xd0, 0x70), "mushroom barn-owl"}},
      {"bibliotheque", {"library", QColor(0x9a, 0x6a, 0xff), QColor(0x2a, 0x1a, 0x30), QColor(0xc5, 0x8b, 0xff), "candle-light scroll-unfurled"}},
      {"citadelle", {"castle", QColor(0xf2, 0xc1, 0x4e), QColor(0x22, 0x2a, 0x4a), QColor(0xf2, 0xc1, 0x4e), "flying-flag checked-shield"}},
      {"crypte", {"crypt", QColor(0x8a, 0xff, 0x9a), QColor(0x1a, 0x14, 0x22), QColor(0x8a, 0x9a, 0x8a), "candle-flame coffin"}},
      {"volcan", {"forge", QColor(0xff, 0x7a, 0x2a), QColor(0x2a, 0x0e, 0x08), QColor(0xff, 0x8a, 0x2a), "volcano fire"}},
      {"arene", {"arena", QColor(0xff, 0xe0, 0x90), QColor(0x4a, 0x30, 0x1a), QColor(0xff, 0xd2, 0x4a), "trophy crossed-swords"}},
      {"eveil", {"temple", QColor(0xff, 0xf0, 0xa0), QColor(0x4a, 0x3a, 0x1e), QColor(0xff, 0xf8, 0xd0), "daisy peace-dove"}},
      {"aurore", {"night", QColor(0xff, 0xb0, 0xe0), QColor(0x14, 0x22, 0x34), QColor(0x7a, 0xd0, 0xff), "deer snowflake-1"}},
      {"braises", {"forge", QColor(0xff, 0x5a, 0x1a), QColor(0x22, 0x10, 0x0a), QColor(0xff, 0x8a, 0x2a), "fire anvil"}},
      {"crepuscule", {"castle", QColor(0xff, 0xb0, 0x60), QColor(0x2a, 0x16, 0x36), QColor(0xff, 0xb0, 0x60), "flying-flag bow-arrow"}},
      {"glacier", {"snow", QColor(0x9a, 0xe0, 0xff), QColor(0x1a, 0x34, 0x50), QColor(0xe0, 0xf8, 0xff), "snowflake-2 penguin"}},
  };
  return styles;
}

// Keeps catalogue order and repeated ids. A missing key must be caught before doc[key], because
// operator[] on a const json object requires the key to exist.
std::vector<QString> ids(const nlohmann::json& doc, const char* key) {
  std::vector<QString> out;
  if (!doc.contains(key) || !doc[key].is_array()) return out;
  for (const auto& item : doc[key]) {
    if (!item.is_object() || !item.contains("id")) continue;
    const auto& id = item["id"];
    // get<std::string>() would throw on a number, so other types use their JSON text: 12 becomes
    // "12" and passes the check below, 1.5 fails on its dot.
    QString text = id.is_string() ? QString::fromStdString(id.get<std::string>()) : QString::fromStdString(id.dump());
    // Ids become file names: keep only the characters an id may hold.
    bool safe = !text.isEmpty();
    // The ASCII limit is for letters such as "é", which count as lower case too. "Royal" fails on
    // its capital, "a/b" on the slash.
    for (QChar c : text) safe &= (c.isLower() && c.unicode() < 128) || c.isDigit() || c == '_';
    if (safe && text != "default") out.push_back(text);
    else if (!safe) std::printf("[artgen] skipping cosmetic id %s\n", qPrintable(text));
  }
  return out;
}

}  // namespace

QImage CosmeticPainter::back(const QString& id) {
  auto it = back_styles().find(id);
  if (it != back_styles().end()) return UiPainter::card_back(id, it->base, it->trim, QString::fromUtf8(it->icon));
  // The remainder is a whole degree, scaled to the 0 to 1 range fromHsvF expects: 90 gives 0.25.
  // Base and trim share this hue, one dark and one pale.
  double h = (ArtKit::hash(id) % 360) / 360.0;
  return UiPainter::card_back(id, hsv(h, 0.6, 0.35), hsv(h, 0.3, 0.95), "");
}

QImage CosmeticPainter::board(const QString& id) {
  // lighter(190) multiplies the HSV value by 1.9, so the mat of "crypte", whose strongest channel
  // is 34, comes out near 64.
  auto it = board_styles().find(id);
  // The mats are given dark; lift them so they survive the game's darkening.
  if (it != board_styles().end())
    return BackgroundPainter::board(id, it->scene, it->accent, it->mat.lighter(190), it->trim,
                                    QString::fromUtf8(it->props).split(' ', Qt::SkipEmptyParts));
  double h = (ArtKit::hash(id) % 360) / 360.0;
  return BackgroundPainter::board(id, "night", hsv(h, 0.5, 1.0), hsv(h, 0.5, 0.2), hsv(h, 0.3, 0.95));
}

std::vector<std::pair<QString, QImage>> CosmeticPainter::all(const QString& catalogue_path) {
  std::vector<std::pair<QString, QImage>> out;
  QFile file(catalogue_path);
  if (!file.open(QIODevice::ReadOnly)) {
    std::printf("[artgen] no cosmetics catalogue at %s\n", qPrintable(catalogue_path));
    return out;
  }
  // With exceptions switched off, broken JSON yields a discarded value, which is not an object and
  // so ends in the message below.
  nlohmann::json doc = nlohmann::json::parse(file.readAll().toStdString(), nullptr, false);
  if (!doc.is_object()) {
    std::printf("[artgen] cosmetics catalogue is not a JSON object\n");
    return out;
  }
  // The prefixes keep the file names apart when both lists hold the same id: "eveil" gives
  // back_eveil and board_eveil.
  for (const QString& id : ids(doc, "card_backs")) out.emplace_back("back_" + id, back(id));
  for (const QString& id : ids(doc, "boards")) out.emplace_back("board_" + id, board(id));
  return out;
}

}  // namespace quorne
