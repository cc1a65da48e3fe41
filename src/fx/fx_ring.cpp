#include "fx/fx_ring.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <vector>

#include "fx/fx_camera.h"
#include "fx/glow_sprites.h"

namespace quorne {

namespace {


// Fast then slow: 1 - 2^(-10 t), normalised to reach 1 at t = 1.
double ease_out_expo(double t) {
  t = std::clamp(t, 0.0, 1.0);
  return (1.0 - std::pow(2.0, -10.0 * t)) / (1.0 - std::pow(2.0, -10.0));
}

}  // namespace

double FxRing::size() const {
  const double k = ease_out_expo(_age / std::max(1e-3, _look.duration));
  return _look.from + (_look.to - _look.from) * k;
}

double FxRing::opacity() const { return std::clamp(1.0 - _age / std::max(1e-3, _look.duration), 0.0, 1.0); }

bool FxRing::advance(double) {
  _project();
  return _age < _look.duration + LINGER;
}

void FxRing::_project() {
  const double t = std::clamp(_age / std::max(1e-3, _look.duration), 0.0, 1.0);
  const double s = size();
  const double r = (0.5 - _look.thickness / 2) * s;
  const QVector3D c = _look.centre + QVector3D(0, float(_look.rise * t), 0);
  _bounds = QRectF();
  const auto mid = FxCamera::project(c);
  _distance = mid && opacity() > 0 ? mid->distance : -1;
  if (_distance < 0) return;
  // The torus's centre line seen from the camera: an ellipse as wide as
  // the ring and as tall as its tilt shows of it.
  _centre = mid->at;
  _rx = r * mid->scale;
  _ry = _rx * std::abs(std::sin(_look.tilt * M_PI / 180.0));
  _pen = std::max(1.0, _look.thickness * s * mid->scale);
  _turn = _look.turns * 360.0 * t;
  const double m = _pen / 2 + _glow_width();
  _bounds = QRectF(_centre.x() - _rx - m, _centre.y() - _ry - m, 2 * (_rx + m), 2 * (_ry + m));
}

double FxRing::_glow_width() const { return std::min(_pen * 1.5, 36.0) + 2.0; }

void FxRing::paint(QPainter& p, GlowSprites& sprites) const {
  if (_distance < 0 || _rx < 0.5) return;
  const double op = opacity() * std::clamp(_look.energy / 4.0, 0.2, 1.0);
  // The pre-rendered ring, stretched onto this one's ellipse and added to
  // what lies under it: one resampled blit instead of a wide antialiased
  // outline, which costs several times more.
  const double thickness = _look.thickness / (0.5 - _look.thickness / 2);
  const QImage& ring = sprites.ring(_look.colour, thickness);
  const double k = _rx / GlowSprites::RING_RADIUS;
  const double squash = std::max(0.02, _ry / _rx);
  const double half = GlowSprites::RING_SIZE / 2.0 * k;
  p.save();
  p.setCompositionMode(QPainter::CompositionMode_Plus);
  p.setRenderHint(QPainter::SmoothPixmapTransform, true);
  p.setOpacity(op);
  p.drawImage(QRectF(_centre.x() - half, _centre.y() - half * squash, 2 * half, 2 * half * squash), ring);
  if (_look.turns != 0.0) {
    // A brighter stretch of the tube shows the turning.
    p.setPen(QPen(with_alpha(QColor(255, 255, 255), 0.55 * op), _pen, Qt::SolidLine, Qt::FlatCap));
    p.drawArc(QRectF(_centre.x() - _rx, _centre.y() - _ry, 2 * _rx, 2 * _ry), int(-_turn * 16), 40 * 16);
  }
  p.restore();
}

}  // namespace quorne
