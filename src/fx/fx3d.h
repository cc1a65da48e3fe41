#pragma once
#include <vector>

#include <QColor>
#include <QGraphicsObject>
#include <QPixmap>
#include <QPointF>
#include <QString>
#include <QVector3D>
#ifndef Q_MOC_RUN  // moc cannot parse the C++20 library headers
#include <qcoro/qcorotask.h>
#endif

namespace quorne {

// The layer of 3D effects drawn over a screen (projectiles, bursts, rings,
// card draws, fireworks). Positions are in the 1280 x 720 reference space.
//
// For now every operation draws nothing and completes at once, so callers
// already await them where the effect has a length: once the renderer
// exists the same calls animate and their awaits take the effect's time.
// The layer takes no mouse input and is never drawn.
class Fx3D : public QGraphicsObject {
  Q_OBJECT
 public:
  explicit Fx3D(QGraphicsItem* parent = nullptr);

  // The reference point (x, y) at depth z in the effects' own world:
  // 100 pixels per unit, y up, the screen centre at the origin.
  static QVector3D to3d(QPointF p, double depth = 0.0);

  QCoro::Task<> impact(QPointF at, QColor colour = QColor::fromRgbF(1.0, 0.9, 0.6));
  QCoro::Task<> explosion(QPointF at, std::vector<QColor> colours, double scale = 1.0);
  QCoro::Task<> summon(QPointF at);
  QCoro::Task<> death(QPointF at);
  QCoro::Task<> shield_pop(QPointF at);
  QCoro::Task<> draw_cards(QPointF from, QPointF to, int count = 1, QPixmap back = QPixmap());
  QCoro::Task<> play_card_fx(QString fx, QPointF source, std::vector<QPointF> targets);
  QCoro::Task<> fireworks(int count = 6);

  // Effects started so far (tests check that callers reach the layer).
  int started() const { return _started; }

  QRectF boundingRect() const override { return {}; }
  void paint(QPainter*, const QStyleOptionGraphicsItem*, QWidget*) override {}

 private:
  int _started = 0;
};

}  // namespace quorne
