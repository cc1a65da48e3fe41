#pragma once
#include <QHash>
#include <QImage>
#include <QString>
#include <QStringList>

namespace quorne {

// The Game Icons silhouettes (npm package @iconify-json/game-icons, CC BY
// 3.0): one SVG path per icon on a 512 x 512 grid, read from the package's
// icons.json. The art generator colours, lights and outlines them itself.
class IconSet {
 public:
  // Reads the package's icons.json; false (and a message) when it cannot.
  bool load(const QString& json_path);
  bool has(const QString& name) const { return _bodies.contains(name); }
  int count() const { return int(_bodies.size()); }

  // The icon drawn opaque white on transparency at side x side pixels,
  // cropped to its ink; a null image for an unknown name, which is noted.
  QImage silhouette(const QString& name, int side) const;
  // The unknown names asked for so far (a renamed or mistyped icon).
  QStringList missing() const { return _missing; }

 private:
  QHash<QString, QString> _bodies;  // icon name -> SVG body (path elements)
  int _grid = 512;
  mutable QStringList _missing;
};

}  // namespace quorne
