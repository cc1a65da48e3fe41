#include "ui/overlay_stack.h"

#include <algorithm>

#include <QMetaObject>

namespace quorne {

namespace {

// An empty container that only groups the items of one layer.
class OverlayLayerItem : public QGraphicsObject {
 public:
  explicit OverlayLayerItem(QGraphicsItem* parent) : QGraphicsObject(parent) {
    setFlag(ItemHasNoContents);
  }
  QRectF boundingRect() const override { return {}; }
  void paint(QPainter*, const QStyleOptionGraphicsItem*, QWidget*) override {}
};

}  // namespace

OverlayStack::OverlayStack(QGraphicsItem* canvas, QObject* parent) : QObject(parent), _canvas(canvas) {}

OverlayStack::~OverlayStack() = default;  // the layers belong to the canvas

QGraphicsObject* OverlayStack::layer(int z) {
  auto it = _layers.find(z);
  if (it != _layers.end()) return it->second;
  auto* item = new OverlayLayerItem(_canvas);
  item->setZValue(z);
  _layers[z] = item;
  return item;
}

void OverlayStack::open(QGraphicsObject* overlay, int z, Owner owner) {
  if (!overlay) return;
  _prune();
  overlay->setParentItem(layer(z));
  // Later overlays of one layer are drawn above earlier ones.
  overlay->setZValue(static_cast<qreal>(_stack.size()));
  overlay->show();
  _stack.push_back({overlay, owner, true});
  emit opened(overlay);
}

void OverlayStack::join(QGraphicsObject* overlay, Owner owner) {
  if (!overlay) return;
  _prune();
  _stack.push_back({overlay, owner, false});
  emit opened(overlay);
}

bool OverlayStack::close_top() {
  QGraphicsObject* last = top();
  if (!last) return false;
  close(last);
  return true;
}

void OverlayStack::close(QGraphicsObject* overlay) {
  auto it = std::find_if(_stack.begin(), _stack.end(), [&](const Entry& e) { return e.item == overlay; });
  if (it == _stack.end()) return;
  _stack.erase(it);
  emit closed(overlay);
  int index = overlay->metaObject()->indexOfMethod("close_overlay()");
  if (index >= 0) {
    QMetaObject::invokeMethod(overlay, "close_overlay");
    return;
  }
  overlay->hide();
  overlay->deleteLater();
}

int OverlayStack::count() const {
  return static_cast<int>(std::count_if(_stack.begin(), _stack.end(), &OverlayStack::_live));
}

QGraphicsObject* OverlayStack::top() const {
  // The screen's overlays come after the services' in the order.
  for (Owner owner : {Owner::Screen, Owner::Service})
    for (auto it = _stack.rbegin(); it != _stack.rend(); ++it)
      if (it->owner == owner && _live(*it)) return it->item;
  return nullptr;
}

void OverlayStack::discard_screen_overlays() {
  std::vector<QGraphicsObject*> going;
  // Those inside the screen go with it; those on the layers are closed.
  for (const Entry& e : _stack)
    if (e.owner == Owner::Screen && e.placed && e.item) going.push_back(e.item);
  for (QGraphicsObject* item : going) close(item);
  _prune();
}

bool OverlayStack::_live(const Entry& e) {
  // Still there and shown: panels hide as soon as they start going.
  return e.item && e.item->isVisible();
}

void OverlayStack::_prune() {
  // Overlays deleted by their owners, or hidden for good, leave the group.
  _stack.erase(std::remove_if(_stack.begin(), _stack.end(), [](const Entry& e) { return !_live(e); }),
               _stack.end());
}

}  // namespace quorne
