/*
 * Checks the game's theme by reading back what its builders produce: fonts, colours and sizes from
 * the widgets, and single pixels from boxes, text and the slider handle painted into images. The
 * theme, the asset root and the sound output are reached through static calls and so shared by all
 * tests. The fixture therefore points the root at the source tree and empties the texture cache
 * before each test, and undoes both afterwards. Tests that need other assets switch the root
 * themselves.
 */
#include "services/ui_theme.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QGraphicsScene>
#include <QGraphicsSceneHoverEvent>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "qt_app.h"
#include "services/asset_path.h"
#include "services/audio.h"
#include "ui/outlined_label.h"
#include "ui/theme_button.h"

using namespace quorne;

namespace {

// Paints one box over an opaque black image and returns it for pixel checks. The box fills the
// whole image, so at the default size its corners are the pixels (0, 0) and (59, 39).
QImage paint_box_image(const BoxStyle& style, bool dim = false, QSize size = QSize(60, 40)) {
  QImage img(size, QImage::Format_ARGB32);
  img.fill(Qt::black);
  QPainter p(&img);
  UITheme::paint_box(&p, QRectF(QPointF(0, 0), size), style, dim);
  return img;
}

class ThemeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::qt_app();
    AssetPath::set_root(QUORNE_SOURCE_DIR);
    // Textures already loaded stay cached, so the cache is emptied after each change of root;
    // otherwise a box could still be drawn with art from the previous one.
    UITheme::clear_textures();
  }
  void TearDown() override {
    AssetPath::set_root(QString());
    UITheme::clear_textures();
  }
};

}  // namespace

TEST_F(ThemeTest, NamedColoursAreTheTabledOnes) {
  EXPECT_EQ(UITheme::GOLD.name(), "#f2c14e");
  EXPECT_EQ(UITheme::LIGHT_TEXT.name(), "#f5e9d0");
  EXPECT_EQ(UITheme::DARK.name(), "#1a1220");
  EXPECT_EQ(UITheme::RED.name(), "#d9434b");
  EXPECT_EQ(UITheme::GREEN.name(), "#5fd068");
}

// The builders return plain pointers to objects without an owner, which is why each goes straight
// into a unique_ptr.
TEST_F(ThemeTest, BuildersSetSizeColourAndOutline) {
  std::unique_ptr<OutlinedLabel> plain(UITheme::label("Bonjour"));
  EXPECT_EQ(plain->text_font().pixelSize(), 18);
  EXPECT_EQ(plain->color(), UITheme::LIGHT_TEXT);
  EXPECT_EQ(plain->outline(), 4);
  EXPECT_EQ(plain->outline_color(), UITheme::DARK);

  std::unique_ptr<OutlinedLabel> num(UITheme::num_label("12"));
  EXPECT_EQ(num->text_font().pixelSize(), 16);
  EXPECT_EQ(num->color(), QColor(Qt::white));
  EXPECT_EQ(num->outline(), 6);
  EXPECT_EQ(num->alignment(), Qt::AlignCenter);
  // Numbers use a separate font family drawn without smoothing, unlike the plain label above.
  EXPECT_TRUE(num->text_font().styleStrategy() & QFont::NoAntialias);
  EXPECT_NE(num->text_font().family(), plain->text_font().family());

  std::unique_ptr<OutlinedLabel> title(UITheme::title_label("QUORNE", 72));
  EXPECT_EQ(title->text_font().pixelSize(), 72);
  EXPECT_EQ(title->text_font().weight(), QFont::Bold);
  EXPECT_EQ(title->color(), UITheme::GOLD);
  EXPECT_EQ(title->outline(), 10);
  EXPECT_EQ(title->outline_color(), QColor(0x2a, 0x0f, 0x08));
  EXPECT_TRUE(title->alignment() & Qt::AlignHCenter);
  EXPECT_TRUE(UITheme::game_fonts_loaded());

  std::unique_ptr<ThemeButton> button(UITheme::button("Jouer"));
  // The sizes are lower bounds, so a longer caption or another font may make the button larger.
  EXPECT_GE(button->size().width(), 260);
  EXPECT_GE(button->size().height(), 46);
  EXPECT_EQ(button->cursor().shape(), UITheme::hand_cursor().shape());
}

TEST_F(ThemeTest, FlatStyleDefaults) {
  const BoxStyle s = UITheme::flat_style(QColor(1, 2, 3));
  EXPECT_EQ(s.bg, QColor(1, 2, 3));
  EXPECT_EQ(s.border, UITheme::GOLD);
  EXPECT_EQ(s.border_width, 2);
  EXPECT_EQ(s.radius, 0);
  EXPECT_EQ(s.content, QMargins(6, 6, 6, 6));
  EXPECT_TRUE(s.texture.isEmpty());
  EXPECT_EQ(UITheme::panel_style().content, QMargins(14, 14, 14, 14));
  EXPECT_EQ(UITheme::button_style(UITheme::ButtonState::normal).content, QMargins(16, 10, 16, 10));
}

// An empty folder as asset root means no texture can be found, so each style has to fall back to
// its fill colour inside a two-pixel gold border.
TEST_F(ThemeTest, MissingTexturesDrawAFlatGoldBorderedBox) {
  QTemporaryDir empty;
  AssetPath::set_root(empty.path());
  UITheme::clear_textures();
  struct Case {
    const char* name;
    BoxStyle style;
    QColor fill;
  };
  const std::vector<Case> cases = {
      {"panel", UITheme::panel_style(), QColor::fromRgbF(0.16, 0.14, 0.18)},
      {"button", UITheme::button_style(UITheme::ButtonState::normal), QColor::fromRgbF(0.35, 0.22, 0.12)},
      {"hover", UITheme::button_style(UITheme::ButtonState::hover), QColor::fromRgbF(0.5, 0.32, 0.16)},
      {"pressed", UITheme::button_style(UITheme::ButtonState::pressed), QColor::fromRgbF(0.25, 0.15, 0.08)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(UITheme::has_texture(c.style));
    const QImage img = paint_box_image(c.style);
    EXPECT_EQ(img.pixel(0, 0), QColor(UITheme::GOLD).rgb());
    EXPECT_EQ(img.pixel(1, 20), QColor(UITheme::GOLD).rgb());  // two pixels wide
    // Pixels 0 and 1 of the row belong to the border, so 2 is the first one showing the fill.
    EXPECT_EQ(img.pixel(2, 20), QColor(c.fill).rgb());
    EXPECT_EQ(img.pixel(30, 20), QColor(c.fill).rgb());
    EXPECT_EQ(img.pixel(59, 39), QColor(UITheme::GOLD).rgb());
  }
  // Disabled: the normal box at half brightness.
  const QImage dim = paint_box_image(UITheme::button_style(UITheme::ButtonState::disabled), true);
  const QColor fill = QColor::fromRgbF(0.35, 0.22, 0.12);
  // Halved with whole-number division, for example red 0.35 is 89 and becomes 44.
  EXPECT_EQ(dim.pixel(30, 20), QColor(fill.red() / 2, fill.green() / 2, fill.blue() / 2).rgb());
  // The style sheet of the real widgets falls back the same way.
  const QString sheet = UITheme::style_sheet(empty.path());
  EXPECT_FALSE(sheet.contains("border-image"));
  EXPECT_TRUE(sheet.contains("border: 2px solid #f2c14e"));
}

// A nine-slice stretches the middle of the texture and keeps its corners at their own size, so
// pixels near a corner must match the file exactly.
TEST_F(ThemeTest, PresentTexturesAreDrawnAsNineSlices) {
  const BoxStyle panel = UITheme::panel_style();
  ASSERT_TRUE(UITheme::has_texture(panel)) << "the shipped interface art has a panel";
  const QImage img = paint_box_image(panel, false, QSize(200, 120));
  const QImage texture(QString(QUORNE_SOURCE_DIR) + "/assets/ui/panel.png");
  // The corners are the texture's own, unscaled.
  EXPECT_EQ(img.pixel(3, 3), QColor(texture.pixelColor(3, 3)).rgb());
  // In the 200 x 120 image, (196, 116) lies four pixels from the right and bottom edges, so it is
  // compared with the texture pixel at the same distance from its own corner.
  EXPECT_EQ(img.pixel(196, 116), QColor(texture.pixelColor(texture.width() - 4, texture.height() - 4)).rgb());
  EXPECT_TRUE(UITheme::style_sheet(QDir::tempPath()).contains("border-image"));
}

// The samples sit on both sides of each edge: a dark frame two pixels wide, a light band in rows 2
// to 4 and gold from row 5 to row 17. Column 10 and row 18 are frame again.
TEST_F(ThemeTest, SliderHandleImage) {
  const QImage h = UITheme::slider_handle_image();
  ASSERT_EQ(h.size(), QSize(12, 20));
  EXPECT_EQ(h.pixel(0, 0), QColor(UITheme::DARK).rgb());
  EXPECT_EQ(h.pixel(11, 19), QColor(UITheme::DARK).rgb());
  EXPECT_EQ(h.pixel(2, 2), QColor(0xfff0b0).rgb());
  EXPECT_EQ(h.pixel(9, 4), QColor(0xfff0b0).rgb());
  EXPECT_EQ(h.pixel(2, 5), QColor(UITheme::GOLD).rgb());
  EXPECT_EQ(h.pixel(9, 17), QColor(UITheme::GOLD).rgb());
  EXPECT_EQ(h.pixel(10, 10), QColor(UITheme::DARK).rgb());
  EXPECT_EQ(h.pixel(5, 18), QColor(UITheme::DARK).rgb());
}

TEST_F(ThemeTest, TextOutlineSurroundsTheGlyphs) {
  QImage img(80, 60, QImage::Format_ARGB32);
  img.fill(Qt::black);
  QPainter p(&img);
  UITheme::paint_text(&p, QRectF(0, 0, 80, 60), "I", UITheme::font(40), Qt::white, 4, Qt::red,
                      Qt::AlignCenter);
  p.end();
  // Along the middle row: black, then the red outline, then the white glyph.
  int first_red = -1, first_white = -1;
  for (int x = 0; x < 80; ++x) {
    const QColor c = img.pixelColor(x, 30);
    // The colour limits are loose so that smoothed edge pixels do not matter. Red needs a low
    // green value, because white is also strong in red.
    if (first_red < 0 && c.red() > 200 && c.green() < 60) first_red = x;
    if (first_white < 0 && c.red() > 200 && c.green() > 200) first_white = x;
  }
  ASSERT_GE(first_red, 0);
  ASSERT_GE(first_white, 0);
  // The outline is 4 wide, so the glyph should begin about four pixels after the red; one pixel
  // either way is left for smoothing.
  EXPECT_NEAR(first_white - first_red, 4, 1);
}

// Sends hover, press and release through a real scene and follows the text colour, the sounds and
// the clicked signal.
TEST_F(ThemeTest, ButtonsFollowTheirStateAndClick) {
  QTemporaryDir sounds;
  QDir().mkpath(sounds.filePath("assets/audio/sfx"));
  QFile f(sounds.filePath("assets/audio/sfx/click.mp3"));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // One byte is enough, as the test only watches the signal that a sound was started, not what is
  // heard.
  f.write("x");
  f.close();
  AssetPath::set_root(sounds.path());
  Audio audio;
  UITheme::set_audio(&audio);
  QSignalSpy sounds_played(&audio, &Audio::sfx_started);

  QGraphicsScene scene;
  ThemeButton* b = UITheme::button("Jouer", 200);
  // The scene takes ownership of the button, so it is not deleted here.
  scene.addItem(b);
  QSignalSpy clicked(b, &ThemeButton::clicked);
  EXPECT_EQ(b->text_color(), UITheme::LIGHT_TEXT);

  QGraphicsSceneHoverEvent enter(QEvent::GraphicsSceneHoverEnter);
  scene.sendEvent(b, &enter);
  EXPECT_EQ(b->text_color(), UITheme::GOLD);
  ASSERT_EQ(sounds_played.count(), 1);
  EXPECT_EQ(sounds_played.at(0).at(1).toString(), "click");
  // The third argument varies around 1.0 from one play to the next, by up to 0.15 on hover and
  // 0.05 on press; the tiny extra allows for rounding.
  EXPECT_NEAR(sounds_played.at(0).at(2).toDouble(), 1.0, 0.15 + 1e-9);

  QGraphicsSceneMouseEvent press(QEvent::GraphicsSceneMousePress);
  press.setButton(Qt::LeftButton);
  press.setPos(QPointF(10, 10));
  scene.sendEvent(b, &press);
  EXPECT_EQ(b->text_color(), QColor(0xff, 0xe9, 0xa8));
  EXPECT_EQ(sounds_played.count(), 2);
  EXPECT_NEAR(sounds_played.at(1).at(2).toDouble(), 1.0, 0.05 + 1e-9);
  QGraphicsSceneMouseEvent release(QEvent::GraphicsSceneMouseRelease);
  release.setButton(Qt::LeftButton);
  release.setPos(QPointF(10, 10));
  scene.sendEvent(b, &release);
  EXPECT_EQ(clicked.count(), 1);

  // A press let go outside the button is no click.
  scene.sendEvent(b, &press);
  // The same press event is sent again, but this release lies left of the button, so the count
  // must stay at 1.
  release.setPos(QPointF(-30, 10));
  scene.sendEvent(b, &release);
  EXPECT_EQ(clicked.count(), 1);

  b->setEnabled(false);
  EXPECT_EQ(b->text_color(), QColor::fromRgbF(0.6, 0.55, 0.5));
  // The theme holds a pointer to the local Audio object, so it must be cleared before that object
  // is destroyed at the end of the test.
  UITheme::set_audio(nullptr);
}
