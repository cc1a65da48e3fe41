#include "fx/fx3d.h"

namespace quorne {

Fx3D::Fx3D(QGraphicsItem* parent) : QGraphicsObject(parent) {
  setAcceptedMouseButtons(Qt::NoButton);
  setAcceptHoverEvents(false);
}

QVector3D Fx3D::to3d(QPointF p, double depth) {
  return QVector3D(float((p.x() - 640.0) / 100.0), float(-(p.y() - 360.0) / 100.0), float(depth));
}

// Each operation only counts itself: the renderer is not there yet.
QCoro::Task<> Fx3D::impact(QPointF, QColor) {
  ++_started;
  co_return;
}

QCoro::Task<> Fx3D::explosion(QPointF, std::vector<QColor>, double) {
  ++_started;
  co_return;
}

QCoro::Task<> Fx3D::summon(QPointF) {
  ++_started;
  co_return;
}

QCoro::Task<> Fx3D::death(QPointF) {
  ++_started;
  co_return;
}

QCoro::Task<> Fx3D::shield_pop(QPointF) {
  ++_started;
  co_return;
}

QCoro::Task<> Fx3D::draw_cards(QPointF, QPointF, int, QPixmap) {
  ++_started;
  co_return;
}

QCoro::Task<> Fx3D::play_card_fx(QString, QPointF, std::vector<QPointF>) {
  ++_started;
  co_return;
}

QCoro::Task<> Fx3D::fireworks(int) {
  ++_started;
  co_return;
}

}  // namespace quorne
