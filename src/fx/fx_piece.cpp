/*
 * Colour helpers that clamp their parameters into 0..1 before building a QColor, so an animation
 * may pass values that overshoot without making an invalid colour.
 */
#include "fx/fx_piece.h"

#include <algorithm>

namespace quorne {

QColor fx_colour(double r, double g, double b, double a) {
  auto c = [](double v) { return float(std::clamp(v, 0.0, 1.0)); };
  return QColor::fromRgbF(c(r), c(g), c(b), c(a));
}

QColor with_alpha(QColor c, double alpha) {
  c.setAlphaF(float(std::clamp(alpha, 0.0, 1.0)));
  return c;
}

QColor towards_white(QColor c, double k) {
  k = std::clamp(k, 0.0, 1.0);
  return fx_colour(c.redF() + (1 - c.redF()) * k, c.greenF() + (1 - c.greenF()) * k,
                   c.blueF() + (1 - c.blueF()) * k, c.alphaF());
}

}  // namespace quorne
