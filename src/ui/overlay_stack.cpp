#include "ui/overlay_stack.h"

#include <algorithm>

#include <QMetaObject>

namespace quorne {

namespace {

// An empty container that only groups the items of one layer.
class LayerItem : public QGraphicsObject {
 public:
  explicit LayerItem(QGraphicsItem* parent) : QGraphicsObject(parent) {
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
  auto* item = new LayerItem(_canvas);
  item->setZValue(z);
  _layers[z] = item;
  return item;
}

void OverlayStack::open(QGraphicsObject* overlay, int z) {
  if (!overlay) return;
  _prune();
  overlay->setParentItem(layer(z));
  // Later overlays of one layer are drawn above earlier ones.
  overlay->setZValue(static_cast<qreal>(_stack.size()));
  overlay->show();
  _stack.emplace_back(overlay);
  emit opened(overlay);
}

bool OverlayStack::close_top() {
  _prune();
  if (_stack.empty()) return false;
  close(_stack.back());
  return true;
}

void OverlayStack::close(QGraphicsObject* overlay) {
  auto it = std::find(_stack.begin(), _stack.end(), overlay);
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
  return static_cast<int>(std::count_if(_stack.begin(), _stack.end(), [](const auto& p) {
    return p && p->isVisible();
  }));
}

QGraphicsObject* OverlayStack::top() const {
  for (auto it = _stack.rbegin(); it != _stack.rend(); ++it)
    if (*it && (*it)->isVisible()) return *it;
  return nullptr;
}

void OverlayStack::_prune() {
  // Overlays deleted by their owners, or hidden for good, leave the stack.
  _stack.erase(std::remove_if(_stack.begin(), _stack.end(),
                              [](const auto& p) { return !p || !p->isVisible(); }),
               _stack.end());
}

}  // namespace quorne
