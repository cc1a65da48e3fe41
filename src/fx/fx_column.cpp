/*
 * Shows a column of light whose screen rectangle is projected once, fully open, in the
 * constructor; paint() then narrows it about its centre line by openness(), leaving the height
 * alone.
 */
#include "fx/fx_column.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

#include "fx/fx_camera.h"
#include "fx/glow_sprites.h"

namespace quorne {

FxColumn::FxColumn(QVector3D centre, QColor colour, double radius, double height, double open, double stay,
                   double close)
    : _colour(colour), _open(std::max(1e-3, open)), _stay(stay), _close(std::max(1e-3, close)) {
  if (const auto q = FxCamera::project(centre)) {
    _distance = q->distance;
    const double w = 2 * radius * q->scale, h = height * q->scale;
    _full = QRectF(q->at.x() - w / 2, q->at.y() - h / 2, w, h);
  }
}

// Opens along a quarter sine, so half of _open already gives 0.71, but closes linearly. _open and
// _close are divisors, hence their floor in the constructor.
double FxColumn::openness() const {
  if (_age < _open) return std::sin(_age / _open * M_PI / 2);
  if (_age < _open + _stay) return 1.0;
  return std::clamp(1.0 - (_age - _open - _stay) / _close, 0.0, 1.0);
}

void FxColumn::paint(QPainter& p, GlowSprites& sprites) const {
  const double k = openness();
  if (_distance < 0 || k <= 0) return;
  const double w = _full.width() * k;
  const QRectF r(_full.center().x() - w / 2, _full.top(), w, _full.height());
  p.save();
  p.setCompositionMode(QPainter::CompositionMode_Plus);
  p.setRenderHint(QPainter::SmoothPixmapTransform, true);
  p.setOpacity(0.55 + 0.45 * k);
  p.drawImage(r, sprites.column(_colour));
  p.restore();
}

}  // namespace quorne
