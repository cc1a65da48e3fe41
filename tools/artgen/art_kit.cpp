/*
 * Draws and finishes small pictures in a pixel-art manner. Icon silhouettes become shaded,
 * outlined sprites; glow, grain, vignette and side light change a picture's tones; posterize() and
 * quantize() reduce its colours, and enlarge() scales it with hard edges. The filters from grain()
 * to posterize() rewrite the image they are given, while quantize() and enlarge() return a new
 * one. Randomness comes from real(), whose state moves on with each call, so the order of calls
 * affects the picture.
 */
#include "art_kit.h"

#include <QPainter>
#include <QRadialGradient>
#include <algorithm>
#include <unordered_map>
#include <vector>
#include <cmath>

#include "icon_set.h"

namespace quorne {

namespace {
// Borrowed, not owned: the set given to use_icons() must outlive the calls to icon(). While it is
// null, icon() returns a null image.
const IconSet* g_icons = nullptr;
}

void ArtKit::use_icons(const IconSet* icons) { g_icons = icons; }

QImage ArtKit::icon(const QString& name, QSizeF box, QColor body, QColor light) {
  if (!g_icons) return QImage();
  return icon_sprite(g_icons->silhouette(name, 512), box, body, light);
}

uint64_t ArtKit::hash(const QString& text) {
  // 64-bit FNV-1a over the UTF-8 bytes, so a text gives the same value in every run. The cast to
  // unsigned char keeps bytes above 127 from being sign-extended into the upper bits.
  uint64_t h = 1469598103934665603ULL;
  for (char c : text.toUtf8()) {
    h ^= static_cast<unsigned char>(c);
    h *= 1099511628211ULL;
  }
  return h;
}

double ArtKit::real() {
  // splitmix64: small, fast and good enough for grain and scatter.
  _state += 0x9E3779B97F4A7C15ULL;
  uint64_t z = _state;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  z ^= z >> 31;
  // Keeps the top 53 bits and divides by 2^53, which a double holds exactly: the result is at
  // least 0 and below 1.
  return static_cast<double>(z >> 11) / 9007199254740992.0;
}

QColor ArtKit::mix(QColor a, QColor b, double t) {
  // Beyond 0 and 1 the result stays at `a` or `b`, so no channel leaves its range. Alpha is mixed
  // like the colours.
  t = std::clamp(t, 0.0, 1.0);
  return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * t, a.greenF() + (b.greenF() - a.greenF()) * t,
                          a.blueF() + (b.blueF() - a.blueF()) * t, a.alphaF() + (b.alphaF() - a.alphaF()) * t);
}

namespace {

// Marks the pixels of the sprite's box reachable from its border without
// crossing a solid pixel: the outside; any other empty pixel is a hole.
std::vector<char> outside_of(const std::vector<char>& solid, int w, int h) {
  std::vector<char> out(size_t(w) * h, 0);
  std::vector<int> todo;
  auto push = [&](int x, int y) {
    if (x < 0 || y < 0 || x >= w || y >= h) return;
    const size_t i = size_t(y) * w + x;
    if (solid[i] || out[i]) return;
    // Marked when pushed, not when popped, so a pixel enters the list at most once.
    out[i] = 1;
    todo.push_back(int(i));
  };
  for (int x = 0; x < w; ++x) push(x, 0), push(x, h - 1);
  for (int y = 0; y < h; ++y) push(0, y), push(w - 1, y);
  while (!todo.empty()) {
    const int i = todo.back();
    todo.pop_back();
    const int x = i % w, y = i / w;
    // Only the four direct neighbours are followed, so the outside does not leak into a hole
    // through a diagonal gap between solid pixels.
    push(x - 1, y), push(x + 1, y), push(x, y - 1), push(x, y + 1);
  }
  return out;
}

}  // namespace

QImage ArtKit::icon_sprite(const QImage& silhouette, QSizeF box, QColor body, QColor light, QColor outline) {
  if (silhouette.isNull()) return QImage();
  // Two pixels less than the box, given back by the margin below: a 512 x 256 silhouette in a 64 x
  // 64 box is scaled to 62 x 31 and gives a 64 x 33 sprite.
  const QSize fit = silhouette.size().scaled(box.toSize() - QSize(2, 2), Qt::KeepAspectRatio);
  const QImage small = silhouette.scaled(fit, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                           .convertToFormat(QImage::Format_ARGB32);
  // One pixel of margin on every side for the outline.
  const int w = small.width() + 2, h = small.height() + 2;
  // Half-transparent edges from the smooth scaling are cut at alpha 128 into solid or empty.
  // Everything is shifted by one pixel, so the border stays empty and the outside runs all around
  // the shape.
  std::vector<char> solid(size_t(w) * h, 0);
  for (int y = 0; y < small.height(); ++y)
    for (int x = 0; x < small.width(); ++x) solid[size_t(y + 1) * w + x + 1] = qAlpha(small.pixel(x, y)) >= 128;
  const std::vector<char> outside = outside_of(solid, w, h);
  auto is_solid = [&](int x, int y) { return x >= 0 && y >= 0 && x < w && y < h && solid[size_t(y) * w + x]; };
  auto is_outside = [&](int x, int y) { return x < 0 || y < 0 || x >= w || y >= h || outside[size_t(y) * w + x]; };
  // The ramp: deep shade, shade, body, lit; the rim takes the scene's light.
  const QColor deep = mix(mix(body, outline, 0.55), QColor(0x30, 0x18, 0x50), 0.2);
  const QColor ramp[4] = {mix(body, deep, 0.6), mix(body, deep, 0.28), body, mix(body, QColor(0xff, 0xf8, 0xe8), 0.3)};
  const QColor rim = mix(mix(body, light, 0.55), QColor(0xff, 0xff, 0xff), 0.25);
  QImage out(w, h, QImage::Format_ARGB32);
  out.fill(Qt::transparent);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      if (!is_solid(x, y)) {
        const bool touches = is_solid(x - 1, y) || is_solid(x + 1, y) || is_solid(x, y - 1) || is_solid(x, y + 1);
        // Outside, only pixels directly beside a solid one get the outline and the rest stay
        // transparent; a hole is filled with the deep shade throughout.
        if (is_outside(x, y) ? touches : true) out.setPixelColor(x, y, is_outside(x, y) ? outline : deep);
        continue;
      }
      // Light from the top left: open space up and left of a pixel lights
      // it, open space down and right shades it; the top is a little brighter.
      double t = 0.62 - 0.3 * (double(y) / h - 0.5) - 0.12 * (double(x) / w - 0.5);
      // Nearer pixels weigh more: 0.2, 0.1 and 0.067 at distances 1 to 3. Open space can add up to
      // 0.37 in all and take away up to 0.48.
      for (int k = 1; k <= 3; ++k) {
        const double weight = 0.2 / k;
        if (!is_solid(x - k, y - k)) t += weight;
        if (!is_solid(x + k, y + k)) t -= weight * 1.3;
      }
      // Each quarter of t is one step of the ramp: the middle of a broad solid area has t = 0.62,
      // so 2.48 is cut to 2, the plain body colour. The clamp catches a t below 0 or from 1
      // upwards.
      QColor c = ramp[std::clamp(int(t * 4.0), 0, 3)];
      // The rim needs the outside at the upper left and also above or to the left. Holes do not
      // count as outside, so their edges get no rim.
      if (is_outside(x - 1, y - 1) && (is_outside(x - 1, y) || is_outside(x, y - 1))) c = rim;
      out.setPixelColor(x, y, c);
    }
  return out;
}

void ArtKit::draw_centered(QPainter& p, const QImage& img, QPointF centre) {
  // Whole coordinates keep the sprite's pixels on the grid of an unscaled painter: an image 5 wide
  // centred on 10 starts at 8, not 7.5.
  p.drawImage(QPointF(std::round(centre.x() - img.width() / 2.0), std::round(centre.y() - img.height() / 2.0)),
              img);
}

void ArtKit::glow(QPainter& p, QPointF centre, double radius, QColor colour, int alpha) {
  QRadialGradient g(centre, radius);
  QColor c0 = colour, c1 = colour, c2 = colour;
  // Alpha 90 falls to 30 at 45 % of the radius and to 0 at the edge. The pen and brush set below
  // stay on the painter, so callers must set their own afterwards.
  c0.setAlpha(alpha);
  c1.setAlpha(alpha / 3);
  c2.setAlpha(0);
  g.setColorAt(0, c0);
  g.setColorAt(0.45, c1);
  g.setColorAt(1, c2);
  p.setPen(Qt::NoPen);
  p.setBrush(g);
  p.drawEllipse(centre, radius, radius);
}

void ArtKit::grain(QImage& img, double strength) {
  for (int y = 0; y < img.height(); ++y) {
    // Rows are read as QRgb, so the image must hold 32 bits per pixel; the same goes for the three
    // filters below.
    auto* row = reinterpret_cast<QRgb*>(img.scanLine(y));
    for (int x = 0; x < img.width(); ++x) {
      // One factor for all three channels changes brightness rather than hue: strength 0.1 gives
      // 0.9 to 1.1. Each pixel uses up one random number, even at strength 0.
      double k = 1.0 + (real() - 0.5) * 2.0 * strength;
      QRgb c = row[x];
      auto ch = [&](int v) { return std::clamp(static_cast<int>(std::lround(v * k)), 0, 255); };
      row[x] = qRgba(ch(qRed(c)), ch(qGreen(c)), ch(qBlue(c)), qAlpha(c));
    }
  }
}

void ArtKit::vignette(QImage& img, double strength) {
  const double cx = img.width() / 2.0, cy = img.height() / 2.0;
  for (int y = 0; y < img.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(img.scanLine(y));
    for (int x = 0; x < img.width(); ++x) {
      double dx = (x - cx) / cx, dy = (y - cy) / cy;
      // Dividing by the root of 2 puts the corners at 1. With strength 0.5 the centre keeps its
      // full brightness and the corners drop to half.
      double d = std::sqrt(dx * dx + dy * dy) / 1.41421356;
      double k = 1.0 - strength * std::pow(std::clamp(d, 0.0, 1.0), 2.2);
      QRgb c = row[x];
      row[x] = qRgba(int(qRed(c) * k), int(qGreen(c) * k), int(qBlue(c) * k), qAlpha(c));
    }
  }
}

void ArtKit::side_light(QImage& img, double strength) {
  const double w = img.width(), h = img.height();
  for (int y = 0; y < img.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(img.scanLine(y));
    for (int x = 0; x < img.width(); ++x) {
      double t = (x / w + y / h) / 2.0;  // 0 at the top left, 1 at the bottom right
      // Strength 0.2 multiplies by 1.1 at the top left, by 1 along the middle diagonal and by
      // nearly 0.9 at the bottom right.
      double k = 1.0 + strength * (0.5 - t);
      QRgb c = row[x];
      auto ch = [&](int v) { return std::clamp(static_cast<int>(v * k), 0, 255); };
      row[x] = qRgba(ch(qRed(c)), ch(qGreen(c)), ch(qBlue(c)), qAlpha(c));
    }
  }
}

void ArtKit::posterize(QImage& img, int levels) {
  // Needs at least 2 levels. With 4 the step is 85, so channels become 0, 85, 170 or 255: 100 goes
  // to 85 and 130 to 170.
  const double step = 255.0 / (levels - 1);
  for (int y = 0; y < img.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(img.scanLine(y));
    for (int x = 0; x < img.width(); ++x) {
      QRgb c = row[x];
      auto q = [&](int v) { return static_cast<int>(std::lround(std::round(v / step) * step)); };
      row[x] = qRgba(q(qRed(c)), q(qGreen(c)), q(qBlue(c)), qAlpha(c));
    }
  }
}

namespace {

struct Box {
  std::vector<std::pair<QRgb, int>> colours;  // colour and pixel count
  // The range of one channel over the box's colours, whatever their pixel counts. The shift picks
  // it: 24 alpha, 16 red, 8 green, 0 blue.
  int spread(int shift) const {
    int lo = 255, hi = 0;
    for (auto& [c, n] : colours) {
      int v = (c >> shift) & 0xff;
      lo = std::min(lo, v);
      hi = std::max(hi, v);
    }
    return hi - lo;
  }
};

}  // namespace

// Median cut: the distinct colours are split into boxes, each box's mean becomes a palette entry,
// and each pixel gets the index of its nearest entry. Indices are stored in 8 bits, so `colours`
// must not exceed 256.
QImage ArtKit::quantize(const QImage& source, int colours) {
  QImage img = source.convertToFormat(QImage::Format_ARGB32);
  std::unordered_map<QRgb, int> counts;
  for (int y = 0; y < img.height(); ++y) {
    auto* row = reinterpret_cast<const QRgb*>(img.constScanLine(y));
    // All fully transparent pixels share the key 0, so colours hidden under them take no palette
    // entries. The lookup at the end must use the same key.
    for (int x = 0; x < img.width(); ++x) ++counts[qAlpha(row[x]) ? row[x] : 0u];
  }
  std::vector<Box> boxes(1);
  for (auto& kv : counts) boxes[0].colours.push_back(kv);
  std::sort(boxes[0].colours.begin(), boxes[0].colours.end());  // a fixed order: same input, same file
  // Split the box with the widest channel until there are enough boxes.
  while (int(boxes.size()) < colours) {
    int best = -1, best_spread = 0, best_shift = 0;
    for (int i = 0; i < int(boxes.size()); ++i) {
      if (boxes[i].colours.size() < 2) continue;
      for (int shift : {24, 16, 8, 0}) {
        int s = boxes[i].spread(shift);
        // The strict comparison leaves ties with the earlier box and channel, which keeps the
        // choice repeatable.
        if (s > best_spread) best = i, best_spread = s, best_shift = shift;
      }
    }
    // Each box is down to one colour: a picture with 5 colours gets 5 entries even when 16 are
    // asked for.
    if (best < 0) break;
    auto& cs = boxes[best].colours;
    std::stable_sort(cs.begin(), cs.end(), [&](auto& a, auto& b) {
      return ((a.first >> best_shift) & 0xff) < ((b.first >> best_shift) & 0xff);
    });
    // Cut at the weighted median.
    long total = 0, run = 0;
    for (auto& kv : cs) total += kv.second;
    size_t cut = 1;
    // Stops before the last colour, so both halves keep at least one. Counts 5, 1, 1, 1 cut after
    // the first, as 5 is already half of 8.
    for (size_t i = 0; i + 1 < cs.size(); ++i) {
      run += cs[i].second;
      cut = i + 1;
      if (run * 2 >= total) break;
    }
    Box other;
    other.colours.assign(cs.begin() + cut, cs.end());
    cs.resize(cut);
    // `cs` refers into `boxes` and may dangle once this grows the vector, so it comes last.
    boxes.push_back(std::move(other));
  }
  QVector<QRgb> palette;
  for (auto& b : boxes) {
    double a = 0, r = 0, g = 0, bl = 0, n = 0;
    for (auto& [c, k] : b.colours) a += qAlpha(c) * k, r += qRed(c) * k, g += qGreen(c) * k, bl += qBlue(c) * k, n += k;
    palette.push_back(qRgba(int(std::lround(r / n)), int(std::lround(g / n)), int(std::lround(bl / n)),
                            int(std::lround(a / n))));
  }
  std::unordered_map<QRgb, uint8_t> nearest;
  // Each distinct colour is matched once and the pixels only look it up. The nearest entry may
  // belong to another box than the colour's own. Alpha differences count double.
  for (auto& kv : counts) {
    QRgb c = kv.first;
    int best = 0;
    long best_d = -1;
    for (int i = 0; i < palette.size(); ++i) {
      QRgb p = palette[i];
      long d = long(qRed(c) - qRed(p)) * (qRed(c) - qRed(p)) + long(qGreen(c) - qGreen(p)) * (qGreen(c) - qGreen(p)) +
               long(qBlue(c) - qBlue(p)) * (qBlue(c) - qBlue(p)) + 2L * (qAlpha(c) - qAlpha(p)) * (qAlpha(c) - qAlpha(p));
      if (best_d < 0 || d < best_d) best = i, best_d = d;
    }
    nearest[c] = uint8_t(best);
  }
  QImage out(img.size(), QImage::Format_Indexed8);
  out.setColorTable(palette);
  for (int y = 0; y < img.height(); ++y) {
    auto* row = reinterpret_cast<const QRgb*>(img.constScanLine(y));
    uchar* dst = out.scanLine(y);
    for (int x = 0; x < img.width(); ++x) dst[x] = nearest[qAlpha(row[x]) ? row[x] : 0u];
  }
  return out;
}

QImage ArtKit::enlarge(const QImage& img, int factor) {
  // The fast transformation copies the nearest pixel, so no blended colours appear between the
  // blocks.
  return img.scaled(img.size() * factor, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

}  // namespace quorne
