/*
 * Dresses the whole application: fonts, cursors, palette, style sheet, textured boxes, outlined
 * text and a few ready-made widgets. Building a UITheme loads the fonts, writes the generated
 * pictures into a temporary folder, and only then builds the style sheet that points at them.
 * After that an event filter on the application dresses windows as they are shown. Custom painting
 * goes through paint_box() and paint_text(), which draw from process-wide caches of textures and
 * rendered texts. A missing image falls back to a flat box, both in painting and in the style
 * sheet.
 */
#include "services/ui_theme.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <qdrawutil.h>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QCache>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QTemporaryDir>
#include <QTextLayout>
#include <QWidget>
#include <cmath>
#include <cstdio>

#include "services/asset_path.h"
#include "services/audio.h"
#include "services/settings.h"
#include "ui/outlined_label.h"
#include "ui/theme_button.h"

namespace quorne {

namespace {

// Result of the one attempt to load the fonts. tried without loaded means that at least one family
// was not found, and the attempt is not repeated.
struct Fonts {
  bool tried = false;
  bool loaded = false;
  QString family;
  QString num_family;
};

Fonts& fonts() {
  static Fonts f;
  return f;
}

// Returns the first family name found in the font file, or an empty string when it could not be
// loaded; make_font() turns an empty name into its fallback family.
QString load_family(const QString& relative) {
  const int id = QFontDatabase::addApplicationFont(AssetPath::resolve(relative));
  if (id < 0) return QString();
  const QStringList families = QFontDatabase::applicationFontFamilies(id);
  return families.isEmpty() ? QString() : families.first();
}

// Loads the game's fonts once; the offscreen platform has only DejaVu, so
// loading them ourselves keeps screenshots the same everywhere.
const Fonts& ensure_fonts() {
  Fonts& f = fonts();
  // Fonts cannot be registered before the GUI application exists. Returning without setting tried
  // lets a later call do the real loading.
  if (f.tried || !QGuiApplication::instance()) return f;
  f.tried = true;
  f.family = load_family(UITheme::FONT_PATH);
  load_family(UITheme::FONT_BOLD_PATH);  // the weight-700 face of the same family
  f.num_family = load_family(UITheme::FONT_NUM_PATH);
  // The bold face does not count here: without it, font_bold() still asks for the weight within
  // the regular family.
  f.loaded = !f.family.isEmpty() && !f.num_family.isEmpty();
  if (!f.loaded) std::printf("[UITheme] polices du jeu introuvables, police du système utilisée\n");
  return f;
}

// Sizes are in pixels, so text does not change with the screen's DPI. Qt rejects a pixel size of
// zero or less, hence the minimum of 1.
QFont make_font(const QString& family, int size, bool antialias) {
  QFont font(family.isEmpty() ? QStringLiteral("DejaVu Sans") : family);
  font.setPixelSize(std::max(1, size));
  font.setHintingPreference(QFont::PreferNoHinting);
  // No shaping: the pixel fonts' ligatures ("liga", "clig") stay off.
  font.setStyleStrategy(QFont::StyleStrategy(
      QFont::PreferNoShaping | (antialias ? QFont::PreferAntialias : QFont::NoAntialias)));
  return font;
}

// Holds plain textures under their relative path and darkened ones under the path plus "#dim".
// Null pictures are entries too.
QHash<QString, QPixmap>& texture_cache() {
  static QHash<QString, QPixmap> cache;
  return cache;
}

// A QPointer, so it reads as null once the Audio object is destroyed, and play_sound() then does
// nothing.
QPointer<Audio>& audio_ref() {
  static QPointer<Audio> audio;
  return audio;
}

QColor theme_rgb(double r, double g, double b, double a = 1.0) { return QColor::fromRgbF(r, g, b, a); }

// Opaque colours become "#rrggbb"; others become rgba() with the alpha as a fraction, so an alpha
// of 0.85 is written "0.85".
QString css(const QColor& c) {
  if (c.alpha() == 255) return c.name(QColor::HexRgb);
  return QStringLiteral("rgba(%1, %2, %3, %4)")
      .arg(c.red())
      .arg(c.green())
      .arg(c.blue())
      .arg(QString::number(c.alphaF(), 'f', 2));
}

// Halves each channel with integer division and keeps the alpha, the same rule as
// _dimmed_texture(), so that flat and textured boxes dim alike: 255 becomes 127.
QColor dim_color(const QColor& c) {
  return QColor(c.red() / 2, c.green() / 2, c.blue() / 2, c.alpha());
}

}  // namespace

// The order matters: style_sheet() checks whether the dimmed button picture exists on disk, so
// _write_generated_images() has to run before it. Without a QApplication only the fonts and
// pictures are dealt with.
UITheme::UITheme(QObject* parent) : QObject(parent), _files(std::make_unique<QTemporaryDir>()) {
  ensure_fonts();
  _write_generated_images();
  if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) {
    // Merged into the whole application, so that widgets created without a
    // themed parent already match.
    app->setStyleSheet(style_sheet(_files->path()));
    app->setFont(font());
    QPalette pal = app->palette();
    pal.setColor(QPalette::WindowText, LIGHT_TEXT);
    pal.setColor(QPalette::Text, LIGHT_TEXT);
    pal.setColor(QPalette::ButtonText, LIGHT_TEXT);
    pal.setColor(QPalette::ToolTipText, LIGHT_TEXT);
    pal.setColor(QPalette::ToolTipBase, theme_rgb(0.1, 0.07, 0.08));
    pal.setColor(QPalette::Window, theme_rgb(0.16, 0.14, 0.18));
    pal.setColor(QPalette::Base, theme_rgb(0.1, 0.08, 0.12));
    pal.setColor(QPalette::Button, theme_rgb(0.35, 0.22, 0.12));
    pal.setColor(QPalette::Highlight, GOLD);
    pal.setColor(QPalette::HighlightedText, DARK);
    app->setPalette(pal);
    // A filter on the application object sees the events of every widget, so top-level windows
    // created later are dressed without calling install() themselves.
    app->installEventFilter(this);
  }
}

// Acts on the Show event of top-level windows, leaving out tooltips and popups, and passes the
// event on in every case. The list check keeps a window that is hidden and shown again from being
// dressed twice.
bool UITheme::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Show) {
    auto* w = qobject_cast<QWidget*>(watched);
    const Qt::WindowType type = w ? w->windowType() : Qt::Widget;
    if (w && w->isWindow() && type != Qt::ToolTip && type != Qt::Popup &&
        !_windows.contains(QPointer<QWidget>(w)))
      install(w);
  }
  return QObject::eventFilter(watched, event);
}

// The list holds QPointers, so windows destroyed earlier read as null and are skipped.
UITheme::~UITheme() {
  for (const QPointer<QWidget>& w : _windows)
    if (w) w->unsetCursor();
}

// Can be called directly or reached through the event filter; a null window or one already in the
// list is left as it is.
void UITheme::install(QWidget* window) {
  if (!window || _windows.contains(QPointer<QWidget>(window))) return;
  window->setFont(font());
  // Cursors only with a display; the offscreen platform has no pointer.
  const QString platform = QGuiApplication::platformName();
  if (platform != "offscreen" && platform != "minimal") window->setCursor(arrow_cursor());
  _windows.append(window);
}

QFont UITheme::font(int size) { return make_font(ensure_fonts().family, size, true); }

// Asks for the bold weight of the regular family, which the separately loaded bold file supplies.
QFont UITheme::font_bold(int size) {
  QFont f = font(size);
  f.setWeight(QFont::Bold);
  return f;
}

// Without antialiasing, unlike font(). render_text() reads this choice back from the font's style
// strategy.
QFont UITheme::font_num(int size) { return make_font(ensure_fonts().num_family, size, false); }

bool UITheme::game_fonts_loaded() { return ensure_fonts().loaded; }

// The hot spot is pixel (1, 1) of the picture, near its top left corner. The system arrow stands
// in when the picture is missing.
QCursor UITheme::arrow_cursor() {
  const QPixmap pm = _texture(CURSOR_PATH);
  return pm.isNull() ? QCursor(Qt::ArrowCursor) : QCursor(pm, 1, 1);
}

QCursor UITheme::hand_cursor() {
  const QPixmap pm = _texture(CURSOR_HAND_PATH);
  return pm.isNull() ? QCursor(Qt::PointingHandCursor) : QCursor(pm, 9, 1);
}

// Loads a picture by its relative path on first use and answers from the cache afterwards. Only
// clear_textures() makes it look at the disk again.
QPixmap UITheme::_texture(const QString& relative) {
  QHash<QString, QPixmap>& cache = texture_cache();
  auto it = cache.constFind(relative);
  if (it != cache.constEnd()) return it.value();
  QPixmap pm;
  // A missing texture is remembered as a null picture and not looked for again.
  if (QGuiApplication::instance() && AssetPath::is_safe(relative))
    pm.load(AssetPath::resolve(relative));
  cache.insert(relative, pm);
  return pm;
}

// Same picture at half brightness, cached beside the original. A missing texture gives an empty
// image: the loops do not run, and a null picture is stored.
QPixmap UITheme::_dimmed_texture(const QString& relative) {
  const QString key = relative + QStringLiteral("#dim");
  QHash<QString, QPixmap>& cache = texture_cache();
  auto it = cache.constFind(key);
  if (it != cache.constEnd()) return it.value();
  // ARGB32 is not premultiplied, so the colour channels can be halved without touching the alpha.
  // It also guarantees one QRgb per pixel for the scan line access below.
  QImage img = _texture(relative).toImage().convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < img.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
    for (int x = 0; x < img.width(); ++x) {
      const QRgb c = line[x];
      line[x] = qRgba(qRed(c) / 2, qGreen(c) / 2, qBlue(c) / 2, qAlpha(c));
    }
  }
  const QPixmap pm = QPixmap::fromImage(img);
  cache.insert(key, pm);
  return pm;
}

BoxStyle UITheme::flat_style(const QColor& bg, const QColor& border, int width, int radius) {
  BoxStyle s;
  s.bg = bg;
  s.border = border;
  s.border_width = width;
  s.radius = radius;
  s.content = QMargins(6, 6, 6, 6);
  return s;
}

// The background colour shows only when the texture is missing, through fallback_of().
BoxStyle UITheme::panel_style() {
  BoxStyle s;
  s.texture = QStringLiteral("assets/ui/panel.png");
  s.slice = 10;
  s.content = QMargins(14, 14, 14, 14);
  s.bg = theme_rgb(0.16, 0.14, 0.18);
  return s;
}

// Each state names a texture and a colour that replaces it if it cannot be loaded. Disabled gets
// the same box as normal; the caller does the dimming, through paint_box()'s dim flag or the
// separate picture used by style_sheet().
BoxStyle UITheme::button_style(ButtonState state) {
  BoxStyle s;
  s.slice = 8;
  s.content = QMargins(16, 10, 16, 10);
  switch (state) {
    case ButtonState::hover:
      s.texture = QStringLiteral("assets/ui/button_hover.png");
      s.bg = theme_rgb(0.5, 0.32, 0.16);
      break;
    case ButtonState::pressed:
      s.texture = QStringLiteral("assets/ui/button_pressed.png");
      s.bg = theme_rgb(0.25, 0.15, 0.08);
      break;
    case ButtonState::normal:
    case ButtonState::disabled:  // the normal box, painted dimmed
      s.texture = QStringLiteral("assets/ui/button.png");
      s.bg = theme_rgb(0.35, 0.22, 0.12);
      break;
  }
  return s;
}

BoxStyle UITheme::focus_style() { return flat_style(Qt::transparent, GOLD, 2); }

BoxStyle UITheme::tooltip_style() { return flat_style(theme_rgb(0.1, 0.07, 0.08, 0.95), GOLD, 2); }

// Keeps the content margins, so a layout does not shift when a texture is missing. The result
// comes from flat_style(), which sets no texture, and that ends the recursion in paint_box().
BoxStyle UITheme::fallback_of(const BoxStyle& style) {
  BoxStyle flat = flat_style(style.bg, GOLD, 2);
  flat.content = style.content;
  return flat;
}

// Also forgets the darkened copies and the remembered failures, so each is looked for again on
// next use.
void UITheme::clear_textures() { texture_cache().clear(); }

bool UITheme::has_texture(const BoxStyle& style) {
  return !style.texture.isEmpty() && !_texture(style.texture).isNull();
}

// Draws a textured box as nine slices: the corners keep their size while the edges and the middle
// are tiled. If the texture is missing, it calls itself once with the flat fallback.
void UITheme::paint_box(QPainter* p, const QRectF& rect, const BoxStyle& style, bool dim) {
  if (!style.texture.isEmpty()) {
    const QPixmap pm = dim ? _dimmed_texture(style.texture) : _texture(style.texture);
    if (!pm.isNull()) {
      const int m = style.slice;
      // The slice width serves as both source and target margin, so corners are copied unscaled.
      // The rect grows outwards to whole pixels: x from 0.4 to 10.4 becomes 0 to 11.
      qDrawBorderPixmap(p, rect.toAlignedRect(), QMargins(m, m, m, m), pm, pm.rect(),
                        QMargins(m, m, m, m), QTileRules(Qt::RepeatTile));
      return;
    }
    paint_box(p, rect, fallback_of(style), dim);
    return;
  }
  p->save();
  // Only rounded corners need smoothing; square boxes keep hard edges.
  p->setRenderHint(QPainter::Antialiasing, style.radius > 0);
  const QColor bg = dim ? dim_color(style.bg) : style.bg;
  const QColor border = dim ? dim_color(style.border) : style.border;
  // A pen is centred on its path, so the path moves in by half the width. With a width of 2 on a
  // box 100 wide, it runs from 1 to 99 and the border covers 0 to 2 and 98 to 100.
  const double w = style.border_width;
  // The border lies inside the rect, as a box's border does.
  const QRectF inner = rect.adjusted(w / 2, w / 2, -w / 2, -w / 2);
  // The miter join keeps the corners of square boxes sharp. A border of no width or full
  // transparency gets no pen at all, as Qt would draw a zero-width pen as a hairline.
  p->setPen(w > 0 && border.alpha() > 0 ? QPen(border, w, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin)
                                        : QPen(Qt::NoPen));
  p->setBrush(bg);
  if (style.radius > 0) p->drawRoundedRect(inner, style.radius, style.radius);
  else p->drawRect(inner);
  p->restore();
}

namespace {

// One laid-out text drawn once: its outline and glyphs in their colours, at
// the painter's scale, and where the picture goes in item units.
struct RenderedText {
  QImage image;
  QRectF rect;
};

// Turns the text into one path of glyph shapes placed in rect according to the alignment and wrap
// flags. Nothing is clipped: text larger than rect runs over its edges.
QPainterPath layout_glyphs(const QRectF& rect, const QString& text, const QFont& font, int flags) {
  QPainterPath glyphs;
  const QFontMetricsF fm(font);
  const bool wrap = flags & Qt::TextWordWrap;
  // Lay the lines out first, then place each one.
  struct Line {
    QString text;
    double width;
  };
  QList<Line> lines;
  for (const QString& paragraph : text.split('\n')) {
    // An empty paragraph stays in the list as a line of no width, so blank lines keep their
    // height.
    if (!wrap || paragraph.isEmpty()) {
      lines.append({paragraph, fm.horizontalAdvance(paragraph)});
      continue;
    }
    QTextLayout layout(paragraph, font);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
      // The minimum keeps the line width positive when rect is narrower than that or empty.
      line.setLineWidth(std::max(1.0, rect.width()));
      // The space at a wrap point would count in the width and push centred or right-aligned lines
      // off their place.
      const QString part = paragraph.mid(line.textStart(), line.textLength()).trimmed();
      lines.append({part, fm.horizontalAdvance(part)});
    }
    layout.endLayout();
  }
  const double line_h = fm.height();
  const double total_h = line_h * lines.size();
  double y = rect.top();
  // Three lines of height 20 in a rect of height 100 start 20 below its top. If the text is taller
  // than the rect, the offset is negative and it overflows equally above and below.
  if (flags & Qt::AlignVCenter) y = rect.top() + (rect.height() - total_h) / 2;
  else if (flags & Qt::AlignBottom) y = rect.bottom() - total_h;
  for (const Line& line : lines) {
    double x = rect.left();
    if (flags & Qt::AlignHCenter) x = rect.left() + (rect.width() - line.width) / 2;
    else if (flags & Qt::AlignRight) x = rect.right() - line.width;
    // addText() places the baseline, hence the added ascent. Rounding puts each line's origin on
    // whole units, which keeps pixel fonts on the pixel grid at scale 1.
    glyphs.addText(QPointF(std::round(x), std::round(y + fm.ascent())), font, line.text);
    y += line_h;
  }
  return glyphs;
}

// One dimension of the exact squared Euclidean distance transform
// (Felzenszwalb and Huttenlocher): f in, d out, n samples.
void distance_1d(const float* f, int n, float* d, int* v, float* z) {
  // Large but finite on purpose: two empty samples subtract to 0, where real infinities would give
  // NaN.
  constexpr float INF = 1e20f;
  // Each sample stands for a parabola, and the lowest ones form an envelope. v[0..k] holds the
  // samples on it, and z[i] to z[i + 1] is the stretch where v[i] is lowest, so z needs n + 1
  // entries.
  int k = 0;
  v[0] = 0;
  z[0] = -INF;
  z[1] = INF;
  for (int q = 1; q < n; ++q) {
    // Where the new parabola crosses the last one kept. With zeros at samples 0 and 3, s = 9 / 6 =
    // 1.5: samples 0 and 1 are nearer to the first, 2 and 3 to the second.
    float s = ((f[q] + float(q) * q) - (f[v[k]] + float(v[k]) * v[k])) / (2.0f * (q - v[k]));
    // A crossing at or before the start of the last stretch means that parabola is nowhere lowest,
    // so it is dropped. k cannot fall below 0: inputs lie between 0 and INF and the divisor is at
    // least 2, so s stays above z[0].
    while (s <= z[k]) {
      --k;
      s = ((f[q] + float(q) * q) - (f[v[k]] + float(v[k]) * v[k])) / (2.0f * (q - v[k]));
    }
    ++k;
    v[k] = q;
    z[k] = s;
    z[k + 1] = INF;
  }
  // Reads the envelope from left to right; k only moves forward, which keeps the whole pass linear
  // in n.
  k = 0;
  for (int q = 0; q < n; ++q) {
    while (z[k + 1] < q) ++k;
    d[q] = (q - v[k]) * float(q - v[k]) + f[v[k]];
  }
}

}  // namespace

// Coverage of the pixels whose centre lies within radius of a shape pixel,
// antialiased over one pixel, from the exact distance transform.
QImage UITheme::grow_outline(const QImage& coverage_in, double radius, const QColor& color) {
  // The passes below read one byte per pixel, so any other format is converted first.
  const QImage coverage = coverage_in.format() == QImage::Format_Grayscale8
                              ? coverage_in
                              : coverage_in.convertToFormat(QImage::Format_Grayscale8);
  const int w = coverage.width(), h = coverage.height();
  constexpr float INF = 1e20f;
  std::vector<float> grid(size_t(w) * h);
  for (int y = 0; y < h; ++y) {
    const uchar* line = coverage.constScanLine(y);
    // Pixels at least half covered count as the shape, at distance 0; the others start out as
    // infinitely far.
    for (int x = 0; x < w; ++x) grid[size_t(y) * w + x] = line[x] >= 128 ? 0.0f : INF;
  }
  // The work buffers serve both columns and rows, so they are sized for the longer side.
  const int n = std::max(w, h);
  std::vector<float> f(n), d(n), z(n + 1);
  std::vector<int> v(n);
  // Columns first, then rows over their results, gives the full squared distance. For a shape
  // pixel 4 down and 3 across, the column pass leaves 16 and the row pass makes it 9 + 16 = 25, a
  // distance of 5.
  for (int x = 0; x < w; ++x) {
    for (int y = 0; y < h; ++y) f[y] = grid[size_t(y) * w + x];
    distance_1d(f.data(), h, d.data(), v.data(), z.data());
    for (int y = 0; y < h; ++y) grid[size_t(y) * w + x] = d[y];
  }
  for (int y = 0; y < h; ++y) {
    float* row = &grid[size_t(y) * w];
    // distance_1d() still reads its input while writing its output, so the row is copied out
    // before being overwritten.
    std::copy(row, row + w, f.begin());
    distance_1d(f.data(), w, row, v.data(), z.data());
  }
  QImage out(w, h, QImage::Format_ARGB32_Premultiplied);
  const QRgb c = color.rgba();
  for (int y = 0; y < h; ++y) {
    auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
    const uchar* glyph = coverage.constScanLine(y);
    for (int x = 0; x < w; ++x) {
      const double dist = std::sqrt(double(grid[size_t(y) * w + x]));
      // With a radius of 2, a pixel at distance 1 is full, one at distance 2 gets 0.5 and one at
      // distance 3 gets nothing.
      double a = std::clamp(radius + 0.5 - dist, 0.0, 1.0);
      // Keeps the glyphs' own soft edge pixels, including those under the threshold of 128, so the
      // outline is never thinner than the text it surrounds.
      a = std::max(a, glyph[x] / 255.0);
      const int alpha = int(std::lround(a * qAlpha(c)));
      line[x] = qPremultiply(qRgba(qRed(c), qGreen(c), qBlue(c), alpha));
    }
  }
  return out;
}

namespace {

// Draws the text into a picture of its own at the given scale. The image stays null when there is
// no glyph to draw, as for a text of spaces, or when a side would exceed 8192 pixels; paint_text()
// then draws nothing.
RenderedText render_text(const QRectF& rect, const QString& text, const QFont& font,
                         const QColor& color, int outline, const QColor& outline_color, int flags,
                         double scale) {
  RenderedText r;
  // Glyphs are filled as paths, where the font's own strategy has no effect, so the choice is
  // handed to the painter's render hint.
  const bool antialias = font.styleStrategy() & QFont::PreferAntialias;
  const QPainterPath glyphs = layout_glyphs(rect, text, font, flags);
  if (glyphs.isEmpty()) return r;
  // Room for the outline plus one unit for antialiased edges: an outline of 10 pads by 11 on each
  // side.
  const int pad = std::max(0, outline) + 1;
  const QRectF area = glyphs.boundingRect().adjusted(-pad, -pad, pad, pad);
  const QSize px(int(std::ceil(area.width() * scale)), int(std::ceil(area.height() * scale)));
  if (px.isEmpty() || px.width() > 8192 || px.height() > 8192) return r;
  // Used for both the outline mask and the final glyphs, so that the two line up exactly. The
  // transform takes the top left corner of area to pixel (0, 0).
  auto draw_glyphs = [&](QPaintDevice* device, const QColor& c) {
    QPainter p(device);
    p.setRenderHint(QPainter::Antialiasing, antialias);
    p.scale(scale, scale);
    p.translate(-area.topLeft());
    p.fillPath(glyphs, c);
  };
  if (outline > 0) {
    QImage coverage(px, QImage::Format_Grayscale8);
    coverage.fill(0);
    draw_glyphs(&coverage, Qt::white);
    // The distance is measured in pixels, so the outline is scaled as well: 4 units at scale 1.5
    // are 6 pixels.
    r.image = UITheme::grow_outline(coverage, outline * scale, outline_color);
  } else {
    r.image = QImage(px, QImage::Format_ARGB32_Premultiplied);
    r.image.fill(Qt::transparent);
  }
  // Comes after the outline, which also fills the inside of the glyphs and would otherwise cover
  // them.
  draw_glyphs(&r.image, color);
  // Worked back from the whole pixel size, so that drawing at the same scale maps picture pixels
  // one to one. A width of 33.3 at scale 1.5 needs 50 pixels, which is 33.33 units.
  r.rect = QRectF(area.topLeft(), QSizeF(px.width() / scale, px.height() / scale));
  return r;
}

// Costs in KiB of picture: about 16 MiB of texts at most.
QCache<QString, RenderedText>& text_cache() {
  static QCache<QString, RenderedText> cache(16 * 1024);
  return cache;
}

}  // namespace

// Looks for a finished picture in the text cache, renders it on a miss, and draws it in the
// painter's own coordinates.
void UITheme::paint_text(QPainter* p, const QRectF& rect, const QString& text, const QFont& font,
                         const QColor& color, int outline, const QColor& outline_color,
                         int flags) {
  if (text.isEmpty()) return;
  // Rendered at the painter's scale, so that a zoomed canvas stays sharp.
  const QTransform t = p->worldTransform();
  // The square root of the determinant is the scale even under rotation: a plain zoom of 1.5 gives
  // sqrt(2.25) = 1.5. The limits keep extreme zooms from producing useless or huge pictures.
  const double scale = std::clamp(std::sqrt(std::abs(t.m11() * t.m22() - t.m12() * t.m21())), 0.25, 8.0);
  // A new parameter that changes what render_text() draws has to join this key, or a picture made
  // with the old value would be shown.
  const QString key = QStringLiteral("%1\x1f%2\x1f%3 %4 %5 %6 %7,%8,%9,%10 ")
                          .arg(text, font.key())
                          .arg(color.rgba())
                          .arg(outline)
                          .arg(outline_color.rgba())
                          .arg(flags)
                          .arg(rect.x(), 0, 'f', 2)
                          .arg(rect.y(), 0, 'f', 2)
                          .arg(rect.width(), 0, 'f', 2)
                          .arg(rect.height(), 0, 'f', 2) +
                      QString::number(scale, 'f', 3);
  QCache<QString, RenderedText>& cache = text_cache();
  RenderedText* r = cache.object(key);
  if (!r) {
    r = new RenderedText(render_text(rect, text, font, color, outline, outline_color, flags, scale));
    // The cache takes ownership and deletes the object at once if its cost exceeds the whole
    // limit, so the pointer is fetched again before use. A picture of 200 by 50 pixels costs 40000
    // / 1024 = 39; empty ones still cost 1.
    cache.insert(key, r, std::max<qsizetype>(1, r->image.sizeInBytes() / 1024));
    r = cache.object(key);
    if (!r) return;
  }
  if (r->image.isNull()) return;
  p->save();
  // The picture is already at the screen's resolution, and smoothing would only blur it.
  p->setRenderHint(QPainter::SmoothPixmapTransform, false);
  p->drawImage(r->rect, r->image);
  p->restore();
}

// Made without a parent, so the caller takes charge of it; the same holds for the other widget
// makers below.
OutlinedLabel* UITheme::label(const QString& text, int size, const QColor& color, int outline) {
  auto* l = new OutlinedLabel(text);
  l->set_font(font(size));
  l->set_color(color);
  l->set_outline(outline, DARK);
  return l;
}

OutlinedLabel* UITheme::num_label(const QString& text, int size, const QColor& color,
                                  int outline) {
  auto* l = new OutlinedLabel(text);
  l->set_font(font_num(size));
  l->set_color(color);
  l->set_outline(outline, DARK);
  l->set_alignment(Qt::AlignCenter);
  return l;
}

// Scales the picture to cover the base canvas, then darkens it by multiplying with tint. The
// aspect ratio is kept and nothing is cropped, so a square picture becomes 1280 by 1280. A null
// picture gives a null result.
QPixmap UITheme::shaded_cover(const QPixmap& picture, const QColor& tint) {
  QImage img = picture.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
  if (img.isNull()) return QPixmap();
  img = img.scaled(Settings::BASE_SIZE(), Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
  QPainter p(&img);
  p.setCompositionMode(QPainter::CompositionMode_Multiply);
  p.fillRect(img.rect(), tint);
  // The painter has to let go of the image before it is converted.
  p.end();
  return QPixmap::fromImage(img);
}

OutlinedLabel* UITheme::title_label(const QString& text, int size) {
  auto* l = new OutlinedLabel(text);
  l->set_font(font_bold(size));
  l->set_color(GOLD);
  l->set_outline(10, QColor(0x2a, 0x0f, 0x08));
  l->set_alignment(Qt::AlignHCenter | Qt::AlignVCenter);
  return l;
}

ThemeButton* UITheme::button(const QString& text, int min_width) {
  auto* b = new ThemeButton(text);
  b->setMinimumSize(min_width, 46);
  b->resize(b->preferredSize());
  return b;
}

// Replaces whatever was set, and null turns sounds off; offer_audio() fills the place only when it
// is empty or its Audio is gone.
void UITheme::set_audio(Audio* audio) { audio_ref() = audio; }

void UITheme::offer_audio(Audio* audio) {
  if (!audio_ref()) audio_ref() = audio;
}

void UITheme::play_sound(const QString& name, double pitch_variation, double volume_db) {
  if (Audio* a = audio_ref()) a->play_sfx(name, pitch_variation, volume_db);
}

// The dark fill leaves a 2 pixel frame around an inner area of 8 by 16, whose top three rows are
// lighter as a highlight. The size has to match the handle's width and height in style_sheet().
QImage UITheme::slider_handle_image() {
  QImage img(12, 20, QImage::Format_ARGB32);
  img.fill(DARK);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 8; ++x) img.setPixelColor(2 + x, 2 + y, y < 3 ? QColor(0xfff0b0) : GOLD);
  return img;
}

QString UITheme::_url(const QString& file) {
  // A double quote in the path would end the quoted string early. replace() changes its string in
  // place, hence the copy.
  return QStringLiteral("url(\"%1\")").arg(QString(file).replace('"', QString()));
}

void UITheme::_write_generated_images() {
  if (!_files->isValid() || !QGuiApplication::instance()) return;
  slider_handle_image().save(_files->filePath("slider_handle.png"));
  // Style sheets take images from files only: the dimmed button for
  // disabled real buttons is written beside the handle.
  const QPixmap dim = _dimmed_texture(button_style(ButtonState::disabled).texture);
  // Not written when the button texture is missing; style_sheet() then finds no file and uses a
  // dimmed flat box.
  if (!dim.isNull()) dim.save(_files->filePath("button_disabled.png"));
}

QString UITheme::style_sheet(const QString& files_dir) {
  auto box = [&](const BoxStyle& s, const QString& file_override = QString()) {
    // A textured box, or its flat fallback, as style sheet declarations.
    if (has_texture(s)) {
      const QString file =
          file_override.isEmpty() ? AssetPath::resolve(s.texture) : file_override;
      // The border takes up the slice width, so only the rest of the content margin becomes
      // padding: a button has 16 - 8 = 8 at the sides and 10 - 8 = 2 above and below.
      const int m = s.slice;
      const QMargins c = s.content;
      return QStringLiteral("border-image: %1 %2 %2 %2 %2 repeat repeat; border-width: %2px; "
                            "padding: %3px %4px %5px %6px;")
          .arg(_url(file))
          .arg(m)
          .arg(std::max(0, c.top() - m))
          .arg(std::max(0, c.right() - m))
          .arg(std::max(0, c.bottom() - m))
          .arg(std::max(0, c.left() - m));
    }
    // Here the border width is subtracted instead, so the text keeps the same inset: a flat button
    // pads 16 - 2 = 14 at the sides.
    const BoxStyle f = s.texture.isEmpty() ? s : fallback_of(s);
    const QMargins c = f.content;
    return QStringLiteral("background-color: %1; border: %2px solid %3; border-radius: %4px; "
                          "padding: %5px %6px %7px %8px;")
        .arg(css(f.bg))
        .arg(f.border_width)
        .arg(css(f.border))
        .arg(f.radius)
        .arg(std::max(0, c.top() - f.border_width))
        .arg(std::max(0, c.right() - f.border_width))
        .arg(std::max(0, c.bottom() - f.border_width))
        .arg(std::max(0, c.left() - f.border_width));
  };
  const QString disabled_file = QDir(files_dir).filePath("button_disabled.png");
  BoxStyle disabled = button_style(ButtonState::disabled);
  QString disabled_box;
  // Both checks are needed: box() uses the file only for a style whose texture loads, and the file
  // may not have been written.
  if (has_texture(disabled) && QFileInfo::exists(disabled_file)) {
    disabled_box = box(disabled, disabled_file);
  } else {
    BoxStyle f = fallback_of(disabled);
    f.bg = dim_color(f.bg);
    f.border = dim_color(f.border);
    disabled_box = box(f);
  }
  const QString brown = "#6b5a3c";
  QString s;
  // Comes first as the base: rules of equal weight are settled by order, so the more specific
  // widgets below override it.
  s += QStringLiteral("QWidget { color: %1; font-family: \"%2\"; font-size: %3px; }\n")
           .arg(css(LIGHT_TEXT), font().family())
           .arg(DEFAULT_FONT_SIZE);
  // Frames opt in by setting the dynamic property quorne_panel to true.
  s += QStringLiteral("QFrame[quorne_panel=\"true\"] { %1 }\n").arg(box(panel_style()));
  s += QStringLiteral("QPushButton { %1 color: %2; font-size: 20px; }\n")
           .arg(box(button_style(ButtonState::normal)), css(LIGHT_TEXT));
  s += QStringLiteral("QPushButton:hover, QPushButton:focus { %1 color: %2; }\n")
           .arg(box(button_style(ButtonState::hover)), css(GOLD));
  // Has to follow the hover and focus rule: a pressed button usually matches both, and the later
  // rule wins. The disabled rule comes last for the same reason.
  s += QStringLiteral("QPushButton:pressed { %1 color: #ffe9a8; }\n")
           .arg(box(button_style(ButtonState::pressed)));
  s += QStringLiteral("QPushButton:disabled { %1 color: %2; }\n")
           .arg(disabled_box, css(theme_rgb(0.6, 0.55, 0.5)));
  s += QStringLiteral("QLabel { color: %1; background: transparent; }\n").arg(css(LIGHT_TEXT));
  s += QStringLiteral("QTabWidget::pane { background-color: %1; border: 2px solid %2; }\n")
           .arg(css(theme_rgb(0.1, 0.08, 0.12, 0.85)), brown);
  s += QStringLiteral("QTabBar::tab { background-color: #2b1d14; border: 2px solid %1; "
                      "color: %2; padding: 6px 12px; }\n")
           .arg(brown, css(LIGHT_TEXT));
  s += QStringLiteral("QTabBar::tab:hover { background-color: #3f2a18; border-color: %1; "
                      "color: %1; }\n")
           .arg(css(GOLD));
  s += QStringLiteral("QTabBar::tab:selected { background-color: #5a3a1e; border-color: %1; "
                      "color: %1; }\n")
           .arg(css(GOLD));
  s += QStringLiteral("QSlider::groove:horizontal { background-color: #2b1d14; border: 2px solid "
                      "%1; height: 8px; margin: 4px 0px; }\n")
           .arg(brown);
  // Repeats the groove's height and margin so that the filled part lies exactly over it.
  s += QStringLiteral("QSlider::sub-page:horizontal { background-color: #c98a2b; border: 2px "
                      "solid %1; height: 8px; margin: 4px 0px; }\n")
           .arg(brown);
  // The negative margin lets the 20 pixel handle stand out above and below the 8 pixel groove.
  s += QStringLiteral("QSlider::handle:horizontal { image: %1; width: 12px; height: 20px; "
                      "margin: -8px 0px; }\n")
           .arg(_url(QDir(files_dir).filePath("slider_handle.png")));
  s += QStringLiteral("QCheckBox { color: %1; } QCheckBox:hover { color: %2; }\n")
           .arg(css(LIGHT_TEXT), css(GOLD));
  s += QStringLiteral("QRadioButton { color: %1; }\n").arg(css(LIGHT_TEXT));
  s += QStringLiteral("QLineEdit { background-color: #140e18; border: 2px solid %1; color: %2; padding: 4px 6px; "
                      "selection-background-color: %3; selection-color: %4; }\n"
                      "QLineEdit:focus { border-color: %3; }\n")
           .arg(brown, css(LIGHT_TEXT), css(GOLD), css(DARK));
  s += QStringLiteral("QComboBox { background-color: #2b1d14; border: 2px solid %1; color: %2; padding: 4px 10px; "
                      "min-width: 220px; }\n"
                      "QComboBox:hover, QComboBox:focus { border-color: %3; }\n"
                      "QComboBox QAbstractItemView { background-color: #1e1418; color: %2; border: 2px solid %3; "
                      "selection-background-color: #5a3a1e; selection-color: %3; }\n")
           .arg(brown, css(LIGHT_TEXT), css(GOLD));
  // The radius is half the outer height, (18 + 2 + 2) / 2 = 11, which rounds the ends into a pill
  // shape.
  s += QStringLiteral("QCheckBox::indicator { width: 34px; height: 18px; border: 2px solid %1; border-radius: 11px; "
                      "background-color: #2b1d14; }\n"
                      "QCheckBox::indicator:checked { background-color: %2; border-color: %2; }\n")
           .arg(brown, css(GOLD));
  s += QStringLiteral("QMenu { background-color: %1; border: 2px solid %2; padding: 4px; }\n"
                      "QMenu::item:selected { color: %2; }\n")
           .arg(css(theme_rgb(0.12, 0.09, 0.1)), css(GOLD));
  // The arrow buttons are given no height, which leaves the whole length of the bar to the handle.
  s += QStringLiteral(
      "QScrollBar:vertical { background-color: #2b1d14; border: none; width: 12px; margin: 0; }\n"
      "QScrollBar::handle:vertical { background-color: #8a6a3a; border: none; min-height: 24px; }\n"
      "QScrollBar::handle:vertical:hover { background-color: #c98a2b; }\n"
      "QScrollBar::handle:vertical:pressed { background-color: #f2c14e; }\n"
      "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; border: none; }\n"
      "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }\n");
  s += QStringLiteral("QToolTip { %1 color: %2; }\n").arg(box(tooltip_style()), css(LIGHT_TEXT));
  return s;
}

}  // namespace quorne
