#pragma once
#include <QRect>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

namespace quorne {

// The one table of every asset file the game names, as paths relative to
// the data package's root ("assets/art/ecuyer.png"), grouped by kind. The
// game builds its paths from these functions; the asset tests load every
// entry, so a picture, sound or font that a screen asks for cannot be
// missing from the package unnoticed.
class AssetTable {
 public:
  static constexpr int AVATAR_COUNT = 15;

  // One file per name.
  static QString card_art(const QString& card_id);       // assets/art/ID.png
  static QString portrait(const QString& portrait);      // assets/art/NAME.png
  static QString avatar(int n);                          // n clamped to 1..15
  static QString background(const QString& name);        // assets/bg/NAME.png
  static QString ui(const QString& name);                // assets/ui/NAME.png
  static QString music(const QString& track);            // assets/audio/music/NAME.mp3
  static QString sfx(const QString& name);               // assets/audio/sfx/NAME.mp3
  static QString font(const QString& file);              // assets/fonts/FILE

  // The names the game uses.
  static const QStringList& music_tracks();    // menu, battle, victory, defeat
  static const QStringList& sound_effects();   // every effect of the theme's sound table
  static const QStringList& ui_pieces();       // panel, buttons, cursors, frames, icons...
  static const QStringList& backgrounds();     // menu, board, gallery
  static const QStringList& font_files();      // VelmoorPixel(-Bold).ttf, PressStart2P.ttf

  // Every picture: card art of the whole catalogue, hero portraits,
  // avatars, backgrounds and interface pieces.
  static QStringList pictures();
  static QStringList sounds();
  static QStringList fonts();
  // The card backs and boards of a cosmetics catalogue (every item but the
  // defaults, whose pictures are ui/card_back.png and bg/board.png).
  static QStringList cosmetic_pictures(const nlohmann::json& catalogue);
  // pictures(), sounds() and fonts() together.
  static QStringList all();

  // Where the art shows through the card frame pictures, in the 160x224
  // coordinates of a card (the frame files are drawn at twice that size).
  static QRect card_frame_art_window() { return QRect(8, 28, 144, 112); }
  // The name plate at the top of the frames, in the same coordinates.
  static QRect card_frame_name_plate() { return QRect(10, 7, 140, 19); }
};

}  // namespace quorne
