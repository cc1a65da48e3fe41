#pragma once
#include <QColor>
#include <QCursor>
#include <QFont>
#include <QImage>
#include <QMargins>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <memory>

class QPainter;
class QRectF;
class QTemporaryDir;
class QWidget;

namespace quorne {

class Audio;
class OutlinedLabel;
class ThemeButton;

// A box drawn behind panels, buttons, rows and tiles: a nine-slice texture
// (its slice margin unscaled at the edges, the middle tiled to fit) or, when
// there is no texture or its file is missing, a flat box of the fallback
// colour.
struct BoxStyle {
  QColor bg;
  QColor border;
  int border_width = 0;
  int radius = 0;
  QMargins content{6, 6, 6, 6};
  QString texture;  // relative asset path; empty for a flat box
  int slice = 0;
};

// The game's visual theme: named colours, fonts, cursors, the theme of the
// real Qt widgets (a style sheet and palette), box and text painting for our
// own items, and the builders every screen uses. Created once before any
// widget; the builders and painting helpers are class-level so that they
// work from anywhere, and fall back to the system font before it exists.
class UITheme : public QObject {
  Q_OBJECT
 public:
  static inline const QColor GOLD{0xf2, 0xc1, 0x4e};
  static inline const QColor LIGHT_TEXT{0xf5, 0xe9, 0xd0};
  static inline const QColor DARK{0x1a, 0x12, 0x20};
  static inline const QColor RED{0xd9, 0x43, 0x4b};
  static inline const QColor GREEN{0x5f, 0xd0, 0x68};

  static constexpr int DEFAULT_FONT_SIZE = 18;
  static inline const QString FONT_PATH = QStringLiteral("assets/fonts/VelmoorPixel.ttf");
  static inline const QString FONT_BOLD_PATH = QStringLiteral("assets/fonts/VelmoorPixel-Bold.ttf");
  static inline const QString FONT_NUM_PATH = QStringLiteral("assets/fonts/PressStart2P.ttf");
  static inline const QString CURSOR_PATH = QStringLiteral("assets/ui/cursor.png");
  static inline const QString CURSOR_HAND_PATH = QStringLiteral("assets/ui/cursor_hand.png");

  enum class ButtonState { normal, hover, pressed, disabled };

  explicit UITheme(QObject* parent = nullptr);
  ~UITheme() override;

  // Installs the theme on a window: font and arrow cursor (no cursor
  // without a display); the cursor is given back on destruction. Every
  // top-level window shown while the theme exists gets it on its own.
  void install(QWidget* window);

  // Fonts, in pixels.
  static QFont font(int size = DEFAULT_FONT_SIZE);
  static QFont font_bold(int size = DEFAULT_FONT_SIZE);
  static QFont font_num(int size = 16);
  // Whether the game's own font files were found (else the system font).
  static bool game_fonts_loaded();

  static QCursor arrow_cursor();
  static QCursor hand_cursor();

  // Boxes.
  static BoxStyle flat_style(const QColor& bg, const QColor& border = GOLD, int width = 2,
                             int radius = 0);
  static BoxStyle panel_style();
  static BoxStyle button_style(ButtonState state);
  static BoxStyle focus_style();
  static BoxStyle tooltip_style();
  // The flat box a textured style falls back on.
  static BoxStyle fallback_of(const BoxStyle& style);
  // Forgets the interface textures loaded or found missing (the asset root
  // changed: tests, the gallery).
  static void clear_textures();
  // Whether the texture of a style can be drawn (its file exists).
  static bool has_texture(const BoxStyle& style);
  // Paints a box over rect; `dim` draws it at half brightness (disabled).
  static void paint_box(QPainter* p, const QRectF& rect, const BoxStyle& style, bool dim = false);

  // Text with an outline of the given width around the glyphs, laid out in
  // rect with Qt alignment flags (Qt::TextWordWrap wraps). The outline is a
  // distance-field dilation of the rendered glyphs, kept in a cache of the
  // last few hundred texts, so that repainting the same text costs a blit
  // and one glyph fill.
  static void paint_text(QPainter* p, const QRectF& rect, const QString& text, const QFont& font,
                         const QColor& color, int outline, const QColor& outline_color,
                         int flags);

  // The outline of a shape: `coverage` (8-bit, 255 = inside) grown by
  // radius pixels, antialiased over one pixel, in the given colour
  // (premultiplied ARGB of the same size). Linear in the picture's size.
  static QImage grow_outline(const QImage& coverage, double radius, const QColor& color);

  // Builders. The caller owns the returned item.
  static OutlinedLabel* label(const QString& text, int size = DEFAULT_FONT_SIZE,
                              const QColor& color = LIGHT_TEXT, int outline = 4);
  static OutlinedLabel* num_label(const QString& text, int size = 16,
                                  const QColor& color = Qt::white, int outline = 6);
  static OutlinedLabel* title_label(const QString& text, int size = 48);
  static ThemeButton* button(const QString& text, int min_width = 260);
  // A screen's darkened background, made once: `picture` scaled to cover
  // the base size in proportion (larger on one side, to be cropped by the
  // caller) and multiplied by `tint`. Null for a null picture.
  static QPixmap shaded_cover(const QPixmap& picture, const QColor& tint);

  // Interface sounds of the builders (buttons); silent until an audio
  // service is given.
  static void set_audio(Audio* audio);
  // The audio service offers itself when it starts; taken when none is set.
  static void offer_audio(Audio* audio);
  static void play_sound(const QString& name, double pitch_variation, double volume_db);

  // The slider handle: 12 x 20, DARK, an inner 8 x 16 GOLD rectangle at
  // (2, 2) whose top three rows are fff0b0.
  static QImage slider_handle_image();
  // The style sheet of the real widgets; textures that are missing give the
  // flat fallback. `files_dir` holds the generated images it refers to.
  static QString style_sheet(const QString& files_dir);

 private:
  bool eventFilter(QObject* watched, QEvent* event) override;
  static QPixmap _texture(const QString& relative);
  static QPixmap _dimmed_texture(const QString& relative);
  static QString _url(const QString& file);
  void _write_generated_images();

  std::unique_ptr<QTemporaryDir> _files;
  QList<QPointer<QWidget>> _windows;
};

}  // namespace quorne
