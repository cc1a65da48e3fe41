/*
 * Maps asset names to relative paths and lists the files the game's fixed tables call for. One
 * small function per category holds the folder and the naming; the name lists are static and built
 * on first use. pictures(), sounds() and fonts() run those names, the card and hero tables and the
 * avatar numbers through the path functions, and all() joins the three. cosmetic_pictures() stands
 * apart: it depends on a catalogue given at run time, so all() leaves its files out.
 */
#include "services/asset_table.h"

#include <algorithm>

#include "core/card_db.h"
#include "core/json_read.h"
#include "services/qt_text.h"

namespace quorne {

QString AssetTable::card_art(const QString& card_id) { return "assets/art/" + card_id + ".png"; }
QString AssetTable::portrait(const QString& portrait) { return "assets/art/" + portrait + ".png"; }
// A number out of range is drawn to the nearest end: 0 gives avatar_1.png, and one above
// AVATAR_COUNT gives the last.
QString AssetTable::avatar(int n) {
  return "assets/avatars/avatar_" + QString::number(std::clamp(n, 1, AVATAR_COUNT)) + ".png";
}
QString AssetTable::background(const QString& name) { return "assets/bg/" + name + ".png"; }
QString AssetTable::ui(const QString& name) { return "assets/ui/" + name + ".png"; }
QString AssetTable::music(const QString& track) { return "assets/audio/music/" + track + ".mp3"; }
QString AssetTable::sfx(const QString& name) { return "assets/audio/sfx/" + name + ".mp3"; }
// Takes the file name with its extension, unlike the other path functions, which add it.
QString AssetTable::font(const QString& file) { return "assets/fonts/" + file; }

const QStringList& AssetTable::music_tracks() {
  static const QStringList list = {"menu", "battle", "victory", "defeat"};
  return list;
}

const QStringList& AssetTable::sound_effects() {
  static const QStringList list = {"click", "end_turn", "card_draw", "card_play", "attack", "hero_hit",
                                   "death", "shield",   "summon",    "fire",      "lightning", "frost",
                                   "heal",  "buff",     "coins",     "fanfare"};
  return list;
}

const QStringList& AssetTable::ui_pieces() {
  // The first eleven are the ones the screens name; the icons and gems are
  // extra pieces the widgets may draw instead of their flat shapes, and
  // app_icon is the window's and the desktop entry's icon.
  static const QStringList list = {"panel",        "button",      "button_hover", "button_pressed",
                                   "cursor",       "cursor_hand", "card_frame_minion", "card_frame_spell",
                                   "card_back",    "hero_frame",  "icon_shield",  "icon_attack",
                                   "icon_health",  "gem_cost",    "gem_energy",   "app_icon"};
  return list;
}

const QStringList& AssetTable::backgrounds() {
  static const QStringList list = {"menu", "board", "gallery"};
  return list;
}

const QStringList& AssetTable::font_files() {
  static const QStringList list = {"VelmoorPixel.ttf", "VelmoorPixel-Bold.ttf", "PressStart2P.ttf"};
  return list;
}

// A new card, hero or name joins the list through its own table. The order is cards, portraits,
// avatars, backgrounds, pieces.
QStringList AssetTable::pictures() {
  QStringList out;
  for (std::string_view id : COLLECTION_ORDER) out << card_art(QtText::from(id));
  for (const auto& hero : HEROES) out << portrait(QtText::from(hero.portrait));
  for (int n = 1; n <= AVATAR_COUNT; ++n) out << avatar(n);
  for (const QString& name : backgrounds()) out << background(name);
  for (const QString& name : ui_pieces()) out << ui(name);
  return out;
}

QStringList AssetTable::sounds() {
  QStringList out;
  for (const QString& track : music_tracks()) out << music(track);
  for (const QString& name : sound_effects()) out << sfx(name);
  return out;
}

QStringList AssetTable::fonts() {
  QStringList out;
  for (const QString& file : font_files()) out << font(file);
  return out;
}

QStringList AssetTable::cosmetic_pictures(const nlohmann::json& catalogue) {
  // The same naming as the cosmetics catalogue's textures: "default" is the
  // standard picture, any other id its own file.
  QStringList out;
  if (!catalogue.is_object()) return out;
  const std::pair<const char*, const char*> kinds[2] = {{"card_backs", "assets/cosmetics/back_"},
                                                        {"boards", "assets/cosmetics/board_"}};
  for (const auto& [key, prefix] : kinds) {
    auto it = catalogue.find(key);
    // A missing kind, or one that is no array, is passed over and the other is still read.
    if (it == catalogue.end() || !it->is_array()) continue;
    for (const auto& item : *it) {
      if (!item.is_object() || !item.contains("id")) continue;
      const auto& id = item["id"];
      // An id that is no string is written as JSON text: the number 3 under card_backs gives
      // assets/cosmetics/back_3.png.
      const QString text = QString::fromStdString(id.is_string() ? JsonRead::as_text(id) : id.dump());
      if (text.isEmpty() || text == "default") continue;
      const QString path = prefix + text + ".png";
      // Keeps the first mention only, so an id listed twice gives one path; catalogue order is
      // kept.
      if (!out.contains(path)) out << path;
    }
  }
  return out;
}

QStringList AssetTable::all() { return pictures() + sounds() + fonts(); }

}  // namespace quorne
