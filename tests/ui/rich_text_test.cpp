/*
 * Checks RichText by what it paints: the text is drawn through a QGraphicsScene onto a small white
 * image, and the pixels near each theme colour are counted, first with the outline and then
 * without it.
 */
#include "ui/rich_text.h"

#include <gtest/gtest.h>

#include <QGraphicsScene>
#include <QPainter>

#include "../services/qt_app.h"
#include "services/asset_path.h"
#include "services/ui_theme.h"

using namespace quorne;

namespace {

// Counts the pixels of an image close to a colour.
int count_near(const QImage& img, const QColor& c) {
  int n = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      const QColor p = img.pixelColor(x, y);
      // The comparison adds 0 or 1. The three channel differences are summed, so a pixel off by 4,
      // 4 and 3 counts (11) and one off by 4, 4 and 4 does not (12).
      n += std::abs(p.red() - c.red()) + std::abs(p.green() - c.green()) +
               std::abs(p.blue() - c.blue()) <
           12;
    }
  return n;
}

QImage render(RichText& text) {
  QGraphicsScene scene;
  scene.addItem(&text);
  text.setPos(10, 10);
  QImage img(300, 80, QImage::Format_ARGB32);
  img.fill(Qt::white);
  QPainter p(&img);
  scene.render(&p, QRectF(0, 0, 300, 80), QRectF(0, 0, 300, 80));
  p.end();
  // A scene deletes the items it still holds when it is destroyed; the text belongs to the caller,
  // so it has to leave first.
  scene.removeItem(&text);
  return img;
}

}  // namespace

TEST(RichText, DrawsMarkupInTheThemeWithAnOutline) {
  test::qt_app();
  AssetPath::set_root(QUORNE_SOURCE_DIR);
  RichText text("[b]Gras[/b] et [color=#d9434b]rouge[/color]", 280);
  EXPECT_EQ(text.font().pixelSize(), 17);
  EXPECT_EQ(text.defaultTextColor(), UITheme::LIGHT_TEXT);
  EXPECT_TRUE(text.textInteractionFlags() & Qt::LinksAccessibleByMouse);
  EXPECT_EQ(text.toPlainText(), "Gras et rouge");
  EXPECT_EQ(text.boundingRect().left(), -3.0);

  const QImage with_outline = render(text);
  EXPECT_GT(count_near(with_outline, UITheme::DARK), 100);
  EXPECT_GT(count_near(with_outline, UITheme::RED), 10);
  EXPECT_GT(count_near(with_outline, UITheme::LIGHT_TEXT), 10);

  text.set_outline(0, UITheme::DARK);
  EXPECT_EQ(count_near(render(text), UITheme::DARK), 0);
  AssetPath::set_root(QString());
}
