// quorne-gallery [--out=FILE] [--flat]: renders the theme sheet to a PNG.
// --flat hides the interface textures (fonts stay) to show the fallbacks.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <optional>
#include <string>
#include <QGraphicsScene>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

#include "core/cosmetics.h"
#include "gallery_sheet.h"
#include "services/asset_path.h"
#include "services/ui_theme.h"

namespace {

std::optional<std::string> read_file(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
  return f.readAll().toStdString();
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QString out = "gallery.png";
  bool flat = false;
  QString reveal;  // "kind:id": render the unlock reveal instead of the sheet
  int at_ms = 2000;
  for (const QString& arg : app.arguments().mid(1)) {
    if (arg.startsWith("--out=")) out = arg.mid(6);
    else if (arg == "--flat") flat = true;
    else if (arg.startsWith("--reveal=")) reveal = arg.mid(9);
    else if (arg.startsWith("--at=")) at_ms = arg.mid(5).toInt();
  }
  const QString source = QStringLiteral(QUORNE_SOURCE_DIR);
  QTemporaryDir bare;
  if (flat) {
    // Only the fonts: every textured box must fall back to its flat look.
    QDir().mkpath(bare.filePath("assets/fonts"));
    for (const QString& f : QDir(source + "/assets/fonts").entryList({"*.ttf"}))
      QFile::copy(source + "/assets/fonts/" + f, bare.filePath("assets/fonts/" + f));
    quorne::AssetPath::set_root(bare.path());
  } else {
    quorne::AssetPath::set_root(source);
  }
  quorne::Cosmetics::set_file_reader(
      [source](const std::string& path) { return read_file(source + "/" + QString::fromStdString(path)); });
  quorne::UITheme theme;
  QGraphicsScene scene;
  if (reveal.isEmpty()) {
    quorne::GallerySheet::build(scene);
  } else {
    quorne::GallerySheet::build_reveal(scene, reveal.section(':', 0, 0), reveal.section(':', 1));
    // Let the sequence run to the moment asked for.
    QEventLoop loop;
    QTimer::singleShot(at_ms, &loop, &QEventLoop::quit);
    loop.exec();
  }
  const QImage img = quorne::GallerySheet::render(scene);
  if (!img.save(out)) {
    std::fprintf(stderr, "[Gallery] impossible d'écrire %s\n", qPrintable(out));
    return 1;
  }
  std::printf("[Gallery] %s\n", qPrintable(QFileInfo(out).absoluteFilePath()));
  return 0;
}
