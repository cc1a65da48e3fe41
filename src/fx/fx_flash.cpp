/*
 * Paints a stationary glow that dims with age. Place and size are projected once in the
 * constructor, from the point moved one unit towards the viewer, and paint() turns the remaining
 * energy into opacity.
 */
#include "fx/fx_flash.h"

#include <QPainter>
#include <algorithm>

#include "fx/fx_camera.h"
#include "fx/glow_sprites.h"

namespace quorne {

FxFlash::FxFlash(QVector3D at, QColor colour, double energy, double duration)
    : _at(at + QVector3D(0, 0, 1)), _colour(colour), _energy(energy), _duration(std::max(1e-3, duration)) {
  if (const auto q = FxCamera::project(_at)) {
    _distance = q->distance;
    _radius = RANGE / 2 * q->scale;
    _bounds = QRectF(q->at.x() - _radius, q->at.y() - _radius, 2 * _radius, 2 * _radius);
  }
}

// Falls linearly. As paint() divides by 8 and clamps, a start of 12 stays at full opacity for the
// first third of the duration.
double FxFlash::energy() const { return _energy * std::clamp(1.0 - _age / _duration, 0.0, 1.0); }

void FxFlash::paint(QPainter& p, GlowSprites& sprites) const {
  if (_distance < 0) return;
  // Energy 8 lights the widgets to about full brightness at the centre.
  const double k = std::clamp(energy() / 8.0, 0.0, 1.0);
  if (k <= 0.0) return;
  const QImage& glow = sprites.glow(with_alpha(_colour, 0.85), _radius);
  const QPointF c = _bounds.center();
  p.save();
  p.setCompositionMode(QPainter::CompositionMode_Plus);
  p.setOpacity(k);
  // Whole pixels: an unscaled blit, not a resampled one.
  p.drawImage(QPoint(int(c.x() - glow.width() / 2.0), int(c.y() - glow.height() / 2.0)), glow);
  p.restore();
}

}  // namespace quorne
