// Every asset the game names is in the built data package and loads: the
// pictures as images of a usable size, the sounds as non-empty files, the
// fonts as fonts; and the pieces whose shape the widgets rely on (cursors'
// hot spots, the card frames' art window, the hero frame's opening) have it.
#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QImage>
#include <QSet>

#include "asset_test_support.h"
#include "core/card_db.h"
#include "services/asset_table.h"

using namespace quorne;
using namespace quorne::asset_test;

namespace {

QImage load(const QString& relative) { return QImage(in_package(relative)); }

nlohmann::json catalogue() {
  QFile f(in_package("data/cosmetics.json"));
  if (!f.open(QIODevice::ReadOnly)) return {};
  return nlohmann::json::parse(f.readAll().toStdString(), nullptr, false);
}

}  // namespace

TEST(AssetTable, NamesEveryCardPortraitAvatarAndThemePiece) {
  const QStringList pictures = AssetTable::pictures();
  // 60 cards, 2 heroes, 15 avatars, 3 backgrounds, 16 interface pieces.
  EXPECT_EQ(pictures.size(), 60 + 2 + 15 + 3 + 16);
  EXPECT_EQ(QSet<QString>(pictures.begin(), pictures.end()).size(), pictures.size()) << "a path listed twice";
  for (const char* named : {"assets/art/dragon.png", "assets/art/hero_ia.png", "assets/avatars/avatar_15.png",
                            "assets/ui/card_frame_spell.png", "assets/ui/icon_shield.png", "assets/bg/gallery.png"})
    EXPECT_TRUE(pictures.contains(named)) << named;
  EXPECT_EQ(AssetTable::avatar(0), "assets/avatars/avatar_1.png");
  EXPECT_EQ(AssetTable::avatar(99), "assets/avatars/avatar_15.png");
  EXPECT_EQ(AssetTable::sounds().size(), 4 + 16);
}

TEST(AssetPackage, EveryNamedPictureLoadsAtAUsableSize) {
  ASSERT_TRUE(package()) << "data package missing: " << package_path().toStdString();
  for (const QString& path : AssetTable::pictures()) {
    QImage img = load(path);
    ASSERT_FALSE(img.isNull()) << path.toStdString() << " missing or unreadable";
    // Card art and portraits are shown up to 173 px wide (1.2 x 144) on
    // the 1280x720 canvas: at 1920x1080 that wants at least 256 pixels.
    QSize least(16, 16);
    if (path.startsWith("assets/art/")) least = QSize(256, 256);
    else if (path.startsWith("assets/avatars/")) least = QSize(150, 150);
    else if (path.startsWith("assets/bg/")) least = QSize(1920, 1080);
    else if (path.contains("card_frame") || path.endsWith("card_back.png")) least = QSize(320, 448);
    EXPECT_GE(img.width(), least.width()) << path.toStdString();
    EXPECT_GE(img.height(), least.height()) << path.toStdString();
  }
}

TEST(AssetPackage, EveryCardBackAndBoardOfTheCosmeticsCatalogueLoads) {
  ASSERT_TRUE(package());
  const nlohmann::json doc = catalogue();
  ASSERT_TRUE(doc.is_object()) << "data/cosmetics.json missing from the package";
  const QStringList paths = AssetTable::cosmetic_pictures(doc);
  // Every item but the two defaults has its own picture.
  EXPECT_EQ(paths.size(), int(doc["card_backs"].size() + doc["boards"].size()) - 2);
  for (const QString& path : paths) {
    QImage img = load(path);
    ASSERT_FALSE(img.isNull()) << path.toStdString();
    if (path.contains("/back_")) EXPECT_EQ(img.size(), QSize(320, 448)) << path.toStdString();
    else EXPECT_EQ(img.size(), QSize(1920, 1080)) << path.toStdString();
  }
}

TEST(AssetPackage, EverySoundIsANonEmptyMp3) {
  ASSERT_TRUE(package());
  for (const QString& path : AssetTable::sounds()) {
    QFile f(in_package(path));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    const QByteArray head = f.read(3);
    // An ID3 tag or an MPEG frame sync.
    const bool mp3 = head == "ID3" || (head.size() == 3 && uchar(head[0]) == 0xff && (uchar(head[1]) & 0xe0) == 0xe0);
    EXPECT_TRUE(mp3) << path.toStdString() << " is not an MP3 file";
    EXPECT_GT(f.size(), 1000) << path.toStdString();
  }
}

TEST(AssetPackage, FontsLoadWithTheirFamilies) {
  ASSERT_TRUE(package());
  struct Case {
    const char* file;
    const char* family;
  };
  const Case cases[] = {{"VelmoorPixel.ttf", "Velmoor Pixel"},
                        {"VelmoorPixel-Bold.ttf", "Velmoor Pixel"},
                        {"PressStart2P.ttf", "Press Start 2P"}};
  for (const Case& c : cases) {
    int id = QFontDatabase::addApplicationFont(in_package(AssetTable::font(c.file)));
    ASSERT_GE(id, 0) << c.file;
    EXPECT_EQ(QFontDatabase::applicationFontFamilies(id).value(0), c.family) << c.file;
  }
  // The bold file really is the bold weight of the family.
  EXPECT_TRUE(QFontDatabase::styles("Velmoor Pixel").contains("Bold"));
}

TEST(AssetShapes, CursorHotSpotsLieOnTheDrawnTip) {
  ASSERT_TRUE(package());
  // The theme sets the arrow's hot spot at (1, 1) and the hand's at (9, 1):
  // a transparent pixel there would click beside the visible tip.
  const QImage arrow = load(AssetTable::ui("cursor")), hand = load(AssetTable::ui("cursor_hand"));
  EXPECT_EQ(arrow.size(), QSize(32, 32));
  EXPECT_EQ(hand.size(), QSize(32, 32));
  EXPECT_GT(qAlpha(arrow.pixel(1, 1)), 200);
  EXPECT_GT(qAlpha(hand.pixel(9, 1)), 200);
  // Nothing above or left of the tips.
  for (int x = 0; x < 32; ++x) EXPECT_EQ(qAlpha(arrow.pixel(x, 0)), 0) << x;
  for (int x = 0; x < 32; ++x) EXPECT_EQ(qAlpha(hand.pixel(x, 0)), 0) << x;
}

TEST(AssetShapes, CardFramesShowTheArtThroughTheirWindowOnly) {
  ASSERT_TRUE(package());
  const QRect window = AssetTable::card_frame_art_window();
  for (const char* name : {"card_frame_minion", "card_frame_spell"}) {
    const QImage frame = load(AssetTable::ui(name));
    ASSERT_EQ(frame.size(), QSize(320, 448)) << name;
    const int k = frame.width() / 160;
    // Inside the window (a pixel in from its edge) the frame is clear...
    const QRect inner(window.topLeft() * k + QPoint(3, 3), window.size() * k - QSize(6, 6));
    for (QPoint p : {inner.topLeft(), inner.bottomRight(), inner.center(), inner.topRight(), inner.bottomLeft()})
      EXPECT_EQ(qAlpha(frame.pixel(p)), 0) << name << " at " << p.x() << "," << p.y();
    // ...and around it (name plate, text field, rim) it is opaque.
    for (QPoint p : {QPoint(80, 16) * k, QPoint(80, 180) * k, QPoint(4, 112) * k, QPoint(156, 112) * k})
      EXPECT_GT(qAlpha(frame.pixel(p)), 200) << name << " at " << p.x() << "," << p.y();
    // Rounded corners: the very corner pixel is clear.
    EXPECT_EQ(qAlpha(frame.pixel(0, 0)), 0) << name;
  }
}

TEST(AssetShapes, HeroFrameIsARingAroundThePortrait) {
  ASSERT_TRUE(package());
  const QImage ring = load(AssetTable::ui("hero_frame"));
  ASSERT_FALSE(ring.isNull());
  const QPoint c(ring.width() / 2, ring.height() / 2);
  EXPECT_EQ(qAlpha(ring.pixel(c)), 0) << "the portrait must show through";
  EXPECT_GT(qAlpha(ring.pixel(c.x(), 4)), 200) << "the ring's top edge";
}

TEST(AssetShapes, CardArtIsOpaqueAndEveryCardHasItsOwnPicture) {
  ASSERT_TRUE(package());
  QHash<QByteArray, QString> seen;
  for (std::string_view id : COLLECTION_ORDER) {
    const QString path = AssetTable::card_art(QString::fromUtf8(id.data(), int(id.size())));
    const QImage img = load(path).convertToFormat(QImage::Format_ARGB32);
    ASSERT_FALSE(img.isNull()) << path.toStdString();
    // The card widgets crop the art to cover their window: a transparent
    // hole would show the flat frame behind it.
    for (QPoint p : {QPoint(0, 0), QPoint(img.width() - 1, img.height() - 1), QPoint(img.width() / 2, img.height() / 2)})
      EXPECT_EQ(qAlpha(img.pixel(p)), 255) << path.toStdString();
    const QByteArray bytes(reinterpret_cast<const char*>(img.constBits()), int(img.sizeInBytes()));
    EXPECT_FALSE(seen.contains(bytes)) << path.toStdString() << " is the same picture as " << seen.value(bytes).toStdString();
    seen.insert(bytes, path);
  }
}
