// quorne-artgen: draws every picture of the game into an assets folder.
//
//   quorne-artgen --icons FILE [--assets DIR] [--data DIR] [--sheet FILE]
//                 [--compare OLD_ASSETS FILE] [--only GROUP]
//
// FILE after --icons is icons.json of the npm package @iconify-json/game-icons
// (scripts/gen-art fetches it). GROUP is one of art, avatars, bg, ui,
// cosmetics, or none (default: all). --sheet also writes a contact sheet of
// all card art, portraits and avatars; --compare writes one of the pictures
// of another assets folder beside those of this one.
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cstdio>

#include "art_kit.h"
#include "background_painter.h"
#include "card_art_painter.h"
#include "contact_sheet.h"
#include "cosmetic_painter.h"
#include "icon_set.h"
#include "ui_painter.h"

using namespace quorne;

namespace {

bool save(const QImage& img, const QString& path) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  if (!ArtKit::quantize(img).save(path, "PNG", 9)) {
    std::printf("[artgen] cannot write %s\n", qPrintable(path));
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  QString assets = "assets", data = "data", sheet, only, icons_file, compare_old, compare_sheet;
  const QStringList args = app.arguments();
  for (int i = 1; i + 1 < args.size(); ++i) {
    if (args[i] == "--assets") assets = args[++i];
    else if (args[i] == "--data") data = args[++i];
    else if (args[i] == "--sheet") sheet = args[++i];
    else if (args[i] == "--only") only = args[++i];
    else if (args[i] == "--icons") icons_file = args[++i];
    else if (args[i] == "--compare" && i + 2 < args.size()) compare_old = args[++i], compare_sheet = args[++i];
  }
  auto want = [&](const char* group) { return only.isEmpty() || only == group; };
  // Every emblem of every group is a Game Icons silhouette.
  IconSet icons;
  if (!icons.load(icons_file)) {
    std::printf("[artgen] give --icons with icons.json of @iconify-json/game-icons (scripts/gen-art fetches it)\n");
    return 1;
  }
  if (const QStringList missing = CardArtPainter::missing_icons(icons); !missing.isEmpty()) {
    std::printf("[artgen] the icon set lacks: %s\n", qPrintable(missing.join(", ")));
    return 1;
  }
  ArtKit::use_icons(&icons);
  bool ok = true;
  int written = 0;
  // Card art and portraits: 128 pixels of pixel art, enlarged twice, so the
  // 144x112 window of a card at 1.2x on a 1920x1080 screen is still sharp.
  if (want("art")) {
    for (const auto& recipe : CardArtPainter::cards())
      ok &= save(CardArtPainter::paint(recipe, icons, 128, 2), assets + "/art/" + recipe.id + ".png"), ++written;
    for (const auto& recipe : CardArtPainter::heroes())
      ok &= save(CardArtPainter::paint(recipe, icons, 128, 2), assets + "/art/" + recipe.id + ".png"), ++written;
  }
  if (want("avatars"))
    for (const auto& recipe : CardArtPainter::avatars())
      ok &= save(CardArtPainter::paint(recipe, icons, 96, 2), assets + "/avatars/" + recipe.id + ".png"), ++written;
  if (want("bg"))
    for (const auto& [name, img] : BackgroundPainter::all())
      ok &= save(img, assets + "/bg/" + name + ".png"), ++written;
  if (want("ui"))
    for (const auto& [name, img] : UiPainter::all(icons))
      ok &= save(img, assets + "/ui/" + name + ".png"), ++written;
  if (want("cosmetics"))
    for (const auto& [name, img] : CosmeticPainter::all(data + "/cosmetics.json"))
      ok &= save(img, assets + "/cosmetics/" + name + ".png"), ++written;
  if (!sheet.isEmpty()) {
    ok &= save(ContactSheet::render(icons), sheet);
    ok &= save(ContactSheet::render_theme(assets), QString(sheet).replace(".png", "_theme.png"));
    ok &= save(ContactSheet::render_battle(assets), QString(sheet).replace(".png", "_battle.png"));
  }
  if (!compare_sheet.isEmpty()) ok &= save(ContactSheet::render_compare(compare_old, assets), compare_sheet);
  if (!icons.missing().isEmpty()) {
    std::printf("[artgen] the icon set lacks: %s\n", qPrintable(icons.missing().join(", ")));
    ok = false;
  }
  std::printf("[artgen] %d pictures written to %s\n", written, qPrintable(assets));
  return ok ? 0 : 1;
}
