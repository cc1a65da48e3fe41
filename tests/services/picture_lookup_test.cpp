/*
 * Checks how the shared picture cache turns avatar numbers, card ids and asset paths into pixmaps,
 * and which of them it keeps. The cache outlives each test, so the fixture empties it before and
 * after; the exact entry counts depend on that. Pixmaps are compared by cacheKey, which copies of
 * one pixmap share, so equal keys mean the same entry and not just similar pictures.
 */
#include "services/picture_cache.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "qt_app.h"
#include "services/asset_path.h"

using namespace quorne;

namespace {

class PictureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AssetPath::set_root(QUORNE_SOURCE_DIR);
    pictures.clear();
  }
  void TearDown() override {
    pictures.clear();
    AssetPath::set_root(QString());
  }
  // The application first: the cache holds pixmaps.
  QApplication& app = test::qt_app();
  PictureCache& pictures = PictureCache::shared();
};

}  // namespace

TEST_F(PictureTest, AvatarNumbersAreClamped) {
  EXPECT_EQ(pictures.avatar(0).cacheKey(), pictures.avatar(1).cacheKey());
  EXPECT_EQ(pictures.avatar(-5).cacheKey(), pictures.avatar(1).cacheKey());
  EXPECT_EQ(pictures.avatar(99).cacheKey(), pictures.avatar(15).cacheKey());
  EXPECT_NE(pictures.avatar(1).cacheKey(), pictures.avatar(15).cacheKey());
  EXPECT_FALSE(pictures.is_placeholder(pictures.avatar(7))) << "the shipped avatars exist";
  // Seven numbers are asked for in part twice, but after clamping only 1, 15 and 7 remain.
  EXPECT_EQ(pictures.cached(), 3);
}

TEST_F(PictureTest, MissingPicturesShareOnePlaceholder) {
  const QPixmap a = pictures.texture("assets/ui/absent_un.png");
  const QPixmap b = pictures.texture("assets/bg/absent_deux.png");
  EXPECT_EQ(a.cacheKey(), b.cacheKey());
  EXPECT_TRUE(pictures.is_placeholder(a));
  // A missing file is remembered under its path, not looked for again.
  EXPECT_EQ(pictures.cached(), 2);
  pictures.texture("assets/ui/absent_un.png");
  EXPECT_EQ(pictures.cached(), 2);

  const QImage img = a.toImage();
  ASSERT_EQ(img.size(), QSize(8, 8));
  EXPECT_EQ(img.pixel(0, 0), QColor::fromRgbF(0.35, 0.2, 0.45).rgb());
  EXPECT_EQ(img.pixel(1, 0), QColor::fromRgbF(0.2, 0.1, 0.3).rgb());
  // The colour follows the parity of x + y: 3 + 5 is even, like the first pixel, and 7 + 6 is odd,
  // like the second.
  EXPECT_EQ(img.pixel(3, 5), QColor::fromRgbF(0.35, 0.2, 0.45).rgb());
  EXPECT_EQ(img.pixel(7, 6), QColor::fromRgbF(0.2, 0.1, 0.3).rgb());
}

TEST_F(PictureTest, OutsideIdsGetThePlaceholderAndAreNeverCached) {
  const std::vector<QString> card_ids = {"inconnu", "../../x", "../art/ecuyer", "", "ecuyer/../x"};
  for (const QString& id : card_ids) {
    SCOPED_TRACE(id.toStdString());
    EXPECT_TRUE(pictures.is_placeholder(pictures.card_art(id)));
  }
  const std::vector<QString> paths = {"../../etc/passwd", "/etc/passwd", "assets/../../x.png",
                                      ":/assets/ui/panel.png", "assets\\ui\\panel.png", ""};
  for (const QString& path : paths) {
    SCOPED_TRACE(path.toStdString());
    EXPECT_TRUE(pictures.is_placeholder(pictures.texture(path)));
  }
  // Unlike a missing file, a refused id or path leaves no entry.
  EXPECT_EQ(pictures.cached(), 0);
}

TEST_F(PictureTest, KnownCardsAndPortraitsLoadTheirArt) {
  const QPixmap art = pictures.card_art("boule_feu");
  EXPECT_FALSE(pictures.is_placeholder(art));
  // The placeholder is 8 pixels wide, so real art must be wider.
  EXPECT_GT(art.width(), 8);
  EXPECT_EQ(pictures.card_art("boule_feu").cacheKey(), art.cacheKey());
  EXPECT_FALSE(pictures.is_placeholder(pictures.card_art("hero_ia")));
  EXPECT_EQ(pictures.cached(), 2);
}
