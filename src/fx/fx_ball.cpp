/*
 * Moves a glowing ball along its flight and paints it as layers of light. advance() refreshes the
 * projection, with the time taken from _age; _project() stores screen position, scale, depth and
 * bounds, and paint() draws from those without projecting again. A depth of -1 marks a ball the
 * camera cannot show.
 */
#include "fx/fx_ball.h"

#include <QPainter>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>

#include "fx/fx_camera.h"
#include "fx/glow_sprites.h"

namespace quorne {

namespace {

constexpr double SHELL = 1.6;
constexpr double PULSE = 0.15;
constexpr double PULSE_HZ = 6.0;
constexpr double SPIN_TURNS_PER_S = 1.5;
constexpr double LIGHT_RANGE = 3.0;

// Easing in: slow off the hand, fast onto the target.
double ease_in(double t) { return 1.0 - std::cos(std::clamp(t, 0.0, 1.0) * M_PI / 2); }

}  // namespace

// Projects at once, so that bounds() and distance() are set before the first advance(); the floor
// on the duration keeps the division in position() away from zero.
FxBall::FxBall(const CurvedFlight& flight, double radius, QColor colour, double duration)
    : _flight(flight), _radius(radius), _colour(colour), _duration(std::max(1e-3, duration)) {
  _project();
}

// Halfway through the time the ball has covered 1 - cos(45 degrees), about 0.29, of its flight.
QVector3D FxBall::position() const { return _flight.at(ease_in(_age / _duration)); }

bool FxBall::advance(double) {
  _project();
  return !arrived();
}

void FxBall::_project() {
  const auto q = FxCamera::project(position());
  _distance = q ? q->distance : -1;
  if (!q) return;
  _at = q->at;
  _scale = q->scale;
  // The larger of the light's reach and the shell at its widest: a radius of 0.2 gives a shell of
  // 0.2 * 1.6 * 1.15 = 0.368 units, so the light's 1.5 decides.
  const double reach = std::max(LIGHT_RANGE / 2, _radius * SHELL * (1 + PULSE)) * _scale;
  _bounds = QRectF(_at.x() - reach, _at.y() - reach, 2 * reach, 2 * reach);
}

void FxBall::paint(QPainter& p, GlowSprites& sprites) const {
  if (_distance < 0) return;
  const double r = _radius * _scale;
  p.save();
  p.setCompositionMode(QPainter::CompositionMode_Plus);
  // The carried light on what lies under it, then the sphere's bloom.
  const QImage& light = sprites.glow(with_alpha(_colour, 0.45), LIGHT_RANGE / 2 * _scale);
  p.drawImage(QPoint(int(_at.x() - light.width() / 2.0), int(_at.y() - light.height() / 2.0)), light);
  const QImage& bloom = sprites.glow(with_alpha(towards_white(_colour, 0.3), 0.9), r * 2.4);
  p.drawImage(QPoint(int(_at.x() - bloom.width() / 2.0), int(_at.y() - bloom.height() / 2.0)), bloom);
  p.setCompositionMode(QPainter::CompositionMode_SourceOver);
  // The shell: translucent, pulsing, with a highlight that turns with it.
  const double pulse = 1.0 + PULSE * std::sin(2 * M_PI * PULSE_HZ * _age);
  const double shell = r * SHELL * pulse;
  p.setPen(QPen(with_alpha(towards_white(_colour, 0.4), 0.55), std::max(1.0, r * 0.12)));
  p.setBrush(with_alpha(_colour, 0.22));
  p.drawEllipse(_at, shell, shell);
  const double spin = 360.0 * SPIN_TURNS_PER_S * _age;
  p.setPen(QPen(with_alpha(QColor(255, 255, 255), 0.6), std::max(1.0, r * 0.16), Qt::SolidLine, Qt::RoundCap));
  p.setBrush(Qt::NoBrush);
  // Qt counts arc angles in sixteenths of a degree: after 0.5 s the spin is 270 degrees, passed as
  // 4320, and the arc spans 60 degrees.
  p.drawArc(QRectF(_at.x() - shell * 0.8, _at.y() - shell * 0.8, shell * 1.6, shell * 1.6), int(spin * 16),
            60 * 16);
  // The sphere, emissive: white-hot inside, its colour at the rim.
  QRadialGradient core(_at, r);
  core.setColorAt(0.0, QColor(255, 255, 255));
  core.setColorAt(0.45, towards_white(_colour, 0.6));
  core.setColorAt(1.0, _colour);
  p.setPen(Qt::NoPen);
  p.setBrush(core);
  p.drawEllipse(_at, r, r);
  p.restore();
}

}  // namespace quorne
