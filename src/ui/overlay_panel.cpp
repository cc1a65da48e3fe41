#include "ui/overlay_panel.h"

#include <QGraphicsSceneMouseEvent>
#include <QGraphicsSceneWheelEvent>
#include <QPainter>

#include "ui/overlay_stack.h"
#include "core/loc.h"
#include "services/services.h"
#include "services/settings.h"
#include "services/ui_theme.h"
#include "ui/outlined_label.h"
#include "ui/theme_button.h"

namespace quorne {

OverlayPanel::OverlayPanel(const QString& title, int title_size, const QSizeF& panel_size,
                           QGraphicsItem* parent)
    : QGraphicsObject(parent) {
  setAcceptedMouseButtons(Qt::AllButtons);
  // The dimming and the box stay as they are while what is under them moves
  // (the menu's embers show through the dimming): a repaint there copies
  // their last drawing instead of tiling the box's texture again.
  setCacheMode(QGraphicsItem::DeviceCoordinateCache);
  const double w = Settings::BASE_WIDTH, h = Settings::BASE_HEIGHT;
  _panel = QRectF((w - panel_size.width()) / 2, (h - panel_size.height()) / 2, panel_size.width(),
                  panel_size.height());
  _title = UITheme::title_label(title, title_size);
  _title->setParentItem(this);
  _title->resize(_title->preferredSize());
  _title->setPos(_panel.center().x() - _title->size().width() / 2, _panel.top() + 14);
  _close = UITheme::button(QString::fromStdString(Loc::t("Fermer")), 200);
  _close->setParentItem(this);
  _close->setPos(_panel.center().x() - _close->size().width() / 2,
                 _panel.bottom() - _close->size().height() - 16);
  connect(_close, &ThemeButton::clicked, this, &OverlayPanel::close);
}

QRectF OverlayPanel::content_rect() const {
  const double top = _title->pos().y() + _title->size().height() + 10;
  const double bottom = _close->pos().y() - 12;
  return QRectF(_panel.left() + 24, top, _panel.width() - 48, bottom - top);
}

void OverlayPanel::open() {
  if (OverlayStack* overlays = Services::started() ? Services::overlays() : nullptr)
    overlays->open(this, Layers::MODAL);
  _close->setFocus();
}

void OverlayPanel::close() {
  if (_closing) return;
  OverlayStack* overlays = Services::started() ? Services::overlays() : nullptr;
  if (overlays && overlays->top() == this) overlays->close(this);
  else close_overlay();
}

void OverlayPanel::close_overlay() {
  if (_closing) return;
  _closing = true;
  hide();
  emit closed();
  deleteLater();
}

QRectF OverlayPanel::boundingRect() const {
  return QRectF(0, 0, Settings::BASE_WIDTH, Settings::BASE_HEIGHT);
}

QPainterPath OverlayPanel::opaqueArea() const {
  // A pixel in from the edge: the box is drawn on the rectangle aligned to
  // whole pixels.
  QPainterPath box;
  box.addRect(_panel.adjusted(1, 1, -1, -1));
  return box;
}

void OverlayPanel::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
  count_drawing();
  painter->fillRect(boundingRect(), QColor::fromRgbF(0, 0, 0, DIM_OPACITY));
  UITheme::paint_box(painter, _panel, UITheme::panel_style());
}

// The dimming takes every click and scroll, so nothing under it reacts.
void OverlayPanel::mousePressEvent(QGraphicsSceneMouseEvent* event) { event->accept(); }
void OverlayPanel::wheelEvent(QGraphicsSceneWheelEvent* event) { event->accept(); }

}  // namespace quorne
