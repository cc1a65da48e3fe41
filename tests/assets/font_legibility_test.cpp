// The characters a reader confuses in card texts ("Inflige 5 dégâts",
// "Deck 80", "Bénédiction") are drawn with different shapes in every font
// the game ships, at the sizes its screens use. Each pair is rendered the way
// the theme renders text, and the two bitmaps must differ in a good share of
// the pixels either of them covers.
#include <gtest/gtest.h>

#include <QDir>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cstdio>

#include "asset_test_support.h"
#include "services/ui_theme.h"

using namespace quorne;
using namespace quorne::asset_test;

namespace {

// Inked pixels (alpha at least one half) of a character drawn at a fixed pen
// position, so that two characters compare on the same origin.
QImage ink(const QFont& font, QChar c) {
  const int side = font.pixelSize() * 3;
  QImage img(side, side, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setFont(font);
  p.setPen(Qt::white);
  p.drawText(QPointF(font.pixelSize() / 2.0, font.pixelSize() * 2.0), QString(c));
  return img;
}

// Share of the pixels inked by either bitmap that only one of them inks.
double difference(const QImage& a, const QImage& b) {
  int either = 0, one = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const bool in_a = qAlpha(a.pixel(x, y)) >= 128, in_b = qAlpha(b.pixel(x, y)) >= 128;
      either += in_a || in_b;
      one += in_a != in_b;
    }
  return either ? double(one) / either : 0.0;
}

struct GameFont {
  const char* name;
  QFont (*make)(int);
};

// Every face the game draws with, built by the theme as the screens build it.
const GameFont FACES[] = {
    {"text (VelmoorPixel)", [](int s) { return UITheme::font(s); }},
    {"bold text (VelmoorPixel-Bold)", [](int s) { return UITheme::font_bold(s); }},
    {"numbers (PressStart2P)", [](int s) { return UITheme::font_num(s); }},
};

// C and c closed all but one row read as O and o ("Ori de guerre").
const char* const PAIRS[] = {"5S", "8B", "BG", "2Z", "0O", "CO", "co"};
const int SIZES[] = {13, 16, 20, 28};
constexpr double MIN_DIFFERENCE = 0.15;

}  // namespace

TEST(FontLegibility, TheCheckCoversEveryShippedFont) {
  // A font added to the game must be added to FACES above.
  ASSERT_TRUE(package());
  const QStringList shipped = QDir(in_package("assets/fonts")).entryList({"*.ttf"}, QDir::Files);
  EXPECT_EQ(shipped, QStringList({"PressStart2P.ttf", "VelmoorPixel-Bold.ttf", "VelmoorPixel.ttf"}))
      << "shipped fonts changed: " << shipped.join(", ").toStdString();
  ASSERT_TRUE(UITheme::game_fonts_loaded());
  EXPECT_NE(UITheme::font(16).family(), UITheme::font_num(16).family());
}

TEST(FontLegibility, MeasureTellsAlikeFromDifferent) {
  // The measure itself: a character against itself is 0, against a blank 1,
  // and two plainly different letters are far apart.
  ASSERT_TRUE(package());
  const QFont f = UITheme::font(20);
  EXPECT_EQ(difference(ink(f, 'A'), ink(f, 'A')), 0.0);
  EXPECT_EQ(difference(ink(f, 'A'), ink(f, ' ')), 1.0);
  EXPECT_GT(difference(ink(f, 'I'), ink(f, 'W')), 0.5);
}

TEST(FontLegibility, ConfusablePairsDifferAtEverySize) {
  ASSERT_TRUE(package());
  ASSERT_TRUE(UITheme::game_fonts_loaded());
  for (const GameFont& face : FACES) {
    double smallest = 1.0;
    for (int size : SIZES)
      for (const char* pair : PAIRS) {
        const QFont f = face.make(size);
        const double d = difference(ink(f, QChar(pair[0])), ink(f, QChar(pair[1])));
        smallest = std::min(smallest, d);
        EXPECT_GE(d, MIN_DIFFERENCE) << face.name << " at " << size << " px draws " << pair[0] << " and "
                                     << pair[1] << " alike: " << int(d * 100) << " % of their pixels differ";
      }
    std::printf("[font] %s: the closest pair differs in %d %% of its pixels\n", face.name, int(smallest * 100));
  }
}

TEST(FontLegibility, CircumflexOverTheNarrowIShows) {
  // "î" drawn without its hat reads as "i" ("Maîtrise", "chaîne").
  ASSERT_TRUE(package());
  for (const GameFont& face : {FACES[0], FACES[1]})
    for (int size : SIZES) {
      const QFont f = face.make(size);
      EXPECT_GE(difference(ink(f, QChar(0xEE)), ink(f, 'i')), MIN_DIFFERENCE) << face.name << " at " << size << " px";
      EXPECT_GE(difference(ink(f, QChar(0xEA)), ink(f, 'e')), 0.12) << face.name << " ê at " << size << " px";
    }
}
