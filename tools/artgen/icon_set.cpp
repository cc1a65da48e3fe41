/*
 * Loads icon bodies from an Iconify JSON file and rasterises them on demand into white silhouettes
 * trimmed to their visible pixels. load() must succeed first, as silhouette() finds its SVG bodies
 * and grid size in what it stored. Names that are not found are collected, and main() turns that
 * list into a failed run.
 */
#include "icon_set.h"

#include <QFile>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>
#include <nlohmann/json.hpp>

namespace quorne {

bool IconSet::load(const QString& json_path) {
  QFile f(json_path);
  if (!f.open(QIODevice::ReadOnly)) {
    std::printf("[artgen] cannot read the icon set %s\n", qPrintable(json_path));
    return false;
  }
  const auto doc = nlohmann::json::parse(f.readAll().toStdString(), nullptr, false);
  if (!doc.is_object() || !doc.contains("icons") || !doc["icons"].is_object()) {
    std::printf("[artgen] %s is not an Iconify icon set\n", qPrintable(json_path));
    return false;
  }
  // Without an integer width the grid keeps its default of 512.
  if (doc.contains("width") && doc["width"].is_number_integer()) _grid = doc["width"].get<int>();
  for (auto it = doc["icons"].begin(); it != doc["icons"].end(); ++it)
    if (it.value().is_object() && it.value().contains("body") && it.value()["body"].is_string())
      _bodies.insert(QString::fromStdString(it.key()), QString::fromStdString(it.value()["body"].get<std::string>()));
  return !_bodies.isEmpty();
}

QImage IconSet::silhouette(const QString& name, int side) const {
  const auto it = _bodies.find(name);
  if (it == _bodies.end()) {
    // Noted once per name, however often it is asked for.
    if (!_missing.contains(name)) _missing << name;
    return QImage();
  }
  // The bodies fill with "currentColor", which the SVG's color sets.
  const QString svg = QString("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 %1 %1\" color=\"#ffffff\">%2</svg>")
                          .arg(_grid)
                          .arg(*it);
  QSvgRenderer renderer(svg.toUtf8());
  if (!renderer.isValid()) return QImage();
  QImage img(side, side, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing, true);
  renderer.render(&p);
  p.end();
  // Starts null, and uniting a null rectangle with a pixel gives that pixel, so this grows into
  // the bounding box. It stays empty if nothing was drawn, which returns a null image without
  // noting the name as missing.
  QRect ink;
  for (int y = 0; y < img.height(); ++y) {
    auto* row = reinterpret_cast<const QRgb*>(img.constScanLine(y));
    for (int x = 0; x < img.width(); ++x)
      if (qAlpha(row[x]) > 0) ink |= QRect(x, y, 1, 1);
  }
  return ink.isEmpty() ? QImage() : img.copy(ink);
}

}  // namespace quorne
