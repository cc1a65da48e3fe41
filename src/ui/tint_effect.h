#pragma once
#include <QGraphicsEffect>

class QVariantAnimation;

namespace quorne {

// Multiplies the colours of an item and its children by a tint that may go
// above 1 (an over-bright flash: a minion's or an enchant's pulse). The
// tint is blended in by `amount`, 0 leaving the item untouched (and the
// effect then costs nothing: the item draws itself directly).
class TintEffect : public QGraphicsEffect {
  Q_OBJECT
 public:
  explicit TintEffect(double r = 1.0, double g = 1.0, double b = 1.0, QObject* parent = nullptr);

  void set_tint(double r, double g, double b);
  double red() const { return _r; }
  double green() const { return _g; }
  double blue() const { return _b; }
  // 0 (no tint) .. 1 (the full tint).
  void set_amount(double amount);
  double amount() const { return _amount; }
  // An endless pulse of the amount, 0 -> 1 -> 0 over 0.6 s each way,
  // owned by the effect; the caller starts and stops it.
  QVariantAnimation* make_pulse();
  // The multipliers applied now: 1 + (tint - 1) x amount.
  double factor(int channel) const;

 protected:
  void draw(QPainter* painter) override;

 private:
  double _r, _g, _b;
  double _amount = 0.0;
};

}  // namespace quorne
