/*
 * Checks the small drawn widgets: avatar badges, coins, check marks, icon buttons and cosmetic
 * previews. Sizes and clamped proportions are compared as numbers, while borders are compared
 * through the images a badge renders for a given time, with no scene or running animation needed.
 * The fixture loads the real cosmetics catalogue and asset folder first, because borders and
 * pictures are looked up there, and resets both afterwards since they are shared by the whole
 * process.
 */
#include <gtest/gtest.h>

#include <QGraphicsScene>
#include <fstream>
#include <sstream>

#include "../services/qt_app.h"
#include "core/cosmetics.h"
#include "services/asset_path.h"
#include "ui/avatar_badge.h"
#include "ui/check_mark.h"
#include "ui/cosmetic_preview.h"
#include "ui/gold_coin.h"
#include "ui/icon_button.h"

using namespace quorne;

namespace {

class BadgeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::qt_app();
    AssetPath::set_root(QUORNE_SOURCE_DIR);
    std::ifstream in(QUORNE_SOURCE_DIR "/data/cosmetics.json");
    std::stringstream ss;
    ss << in.rdbuf();
    // Asserted, because without a catalogue the border and picture tests would fail for unrelated
    // reasons.
    ASSERT_TRUE(Cosmetics::load_text(ss.str()));
  }
  void TearDown() override {
    Cosmetics::reset();
    AssetPath::set_root(QString());
  }
};

}  // namespace

TEST_F(BadgeTest, FrameThicknessAndPixelSizeFollowTheSide) {
  struct Case {
    double side, thickness;
    int pixel;
  };
  // Thickness is 9% of the side, kept between 3 and 10: 20 gives 1.8, raised to 3; 36 gives 3.24;
  // 200 gives 18, cut to 10. The drawing pixel doubles from a side of 60 on.
  for (const Case& c : std::vector<Case>{{20, 3, 1}, {36, 3.24, 1}, {59, 5.31, 1}, {60, 5.4, 2},
                                         {96, 8.64, 2}, {200, 10, 2}}) {
    EXPECT_NEAR(AvatarBadge::frame_thickness(c.side), c.thickness, 1e-9) << c.side;
    EXPECT_EQ(AvatarBadge::pixel_size(c.side), c.pixel) << c.side;
  }
  AvatarBadge badge;
  badge.setup(3, "or", 200);
  EXPECT_EQ(badge.size(), QSizeF(200, 200));
  EXPECT_EQ(badge.frame_image(0).size(), QSize(100, 100));  // pixels of 2
  badge.setup(3, "or", 20);
  // A side of 20 uses pixels of 1, so the image is as large as the badge.
  EXPECT_EQ(badge.frame_image(0).size(), QSize(20, 20));
}

TEST_F(BadgeTest, OnlyTheChampionBorderWearsACrown) {
  AvatarBadge badge;
  badge.setup(2, "champion", 84);
  EXPECT_TRUE(badge.has_crown());
  EXPECT_LT(badge.boundingRect().top(), 0.0);  // the crown stands above
  badge.set_border("or");
  EXPECT_FALSE(badge.has_crown());
  // Without the crown the bounds must shrink back to the badge itself.
  EXPECT_EQ(badge.boundingRect().top(), 0.0);
  badge.set_border("");
  EXPECT_EQ(badge.border(), "none");
  badge.set_border("diamant");  // unknown: drawn as "none"
  EXPECT_EQ(badge.frame_image(0), (AvatarBadge().setup(2, "none", 84))->frame_image(0));

  const QRectF small = AvatarBadge::crown_rect(20), big = AvatarBadge::crown_rect(200);
  EXPECT_DOUBLE_EQ(small.width(), 14.0);  // 20 x 0.42 clamped up
  EXPECT_DOUBLE_EQ(big.width(), 44.0);    // clamped down
  EXPECT_DOUBLE_EQ(big.height(), 0.62 * 44.0);
  // For a width of 44 the height is 27.28 and the top lies 19.64 above the badge, so the crown
  // overlaps its upper edge by 7.64.
  EXPECT_DOUBLE_EQ(big.top(), -0.72 * big.height());
  EXPECT_DOUBLE_EQ(big.center().x(), 100.0);
}

TEST_F(BadgeTest, StillBordersStayStillAndMovingOnesShimmer) {
  AvatarBadge badge;
  badge.setup(1, "bronze", 84);  // speed 0
  // The argument is a time; at speed 0 two moments must give identical pixels.
  EXPECT_EQ(badge.frame_image(0.0), badge.frame_image(1.7));
  badge.set_border("flammes");  // speed 1.8
  EXPECT_NE(badge.frame_image(0.0), badge.frame_image(0.4));
  // The ring is drawn in the border's colours and leaves the middle clear.
  const QImage frame = badge.frame_image(0.0);
  EXPECT_EQ(qAlpha(frame.pixel(frame.width() / 2, frame.height() / 2)), 0);
  EXPECT_GT(qAlpha(frame.pixel(frame.width() / 2, 1)), 0);
}

TEST_F(BadgeTest, PictureComesFromTextureOrCatalogueOrNone) {
  AvatarBadge badge;
  badge.setup(0, "or", 64);
  EXPECT_FALSE(badge.has_picture());  // a bare ring
  badge.setup(5, "or", 64);
  EXPECT_TRUE(badge.has_picture());
  // Avatar 0 has no picture of its own, so the one found below can only come from this pixmap.
  QPixmap own(4, 4);
  own.fill(Qt::red);
  badge.setup(0, "none", 64, own);
  EXPECT_TRUE(badge.has_picture());
}

TEST_F(BadgeTest, DrawnWidgetsHaveTheirSizesAndOnlyTheIconButtonTakesTheMouse) {
  GoldCoin coin;
  EXPECT_EQ(coin.size(), QSizeF(30, 30));
  // The argument is not the side: 20 gives a coin 42 across.
  GoldCoin big(20);
  EXPECT_EQ(big.size(), QSizeF(42, 42));
  CheckMark mark;
  EXPECT_EQ(mark.size(), QSizeF(26, 26));
  IconButton icon("logout", "Déconnexion");
  EXPECT_EQ(icon.size(), QSizeF(56, 56));
  EXPECT_EQ(icon.focusPolicy(), Qt::NoFocus);
  EXPECT_EQ(icon.toolTip(), "Déconnexion");
  AvatarBadge badge;
  EXPECT_EQ(coin.acceptedMouseButtons(), Qt::NoButton);
  EXPECT_EQ(mark.acceptedMouseButtons(), Qt::NoButton);
  EXPECT_EQ(badge.acceptedMouseButtons(), Qt::NoButton);
  EXPECT_NE(icon.acceptedMouseButtons(), Qt::NoButton);
}

TEST_F(BadgeTest, PreviewsHaveTheSizeOfTheirKind) {
  struct Case {
    const char* kind;
    // JSON, because avatars are identified by number and the other kinds by text.
    nlohmann::json id;
    bool big;
    QSizeF size;
  };
  const std::vector<Case> cases = {
      {"border", "or", false, {84, 84}},     {"border", "or", true, {96, 96}},
      {"avatar", 12, false, {84, 84}},       {"card_back", "royal", false, {80, 112}},
      {"board", "crypte", false, {180, 90}}, {"board", "crypte", true, {200, 110}},
      {"title", "duelliste", false, {150, 40}}, {"chapeau", "x", false, {0, 0}},
  };
  for (const Case& c : cases) {
    // The caller owns the returned widget. An unknown kind such as "chapeau" still yields a
    // widget, of size 0 by 0, not null.
    std::unique_ptr<QGraphicsWidget> w(CosmeticPreview::preview(c.kind, c.id, c.big));
    EXPECT_EQ(w->size(), c.size) << c.kind << (c.big ? " big" : "");
  }
}
