#pragma once
#include <map>
#include <vector>

#include <QGraphicsObject>
#include <QObject>
#include <QPointer>

#include "ui/layers.h"

namespace quorne {

// The layers above the current screen and the stack of modal overlays.
//
// layer(z) gives the container item of a drawing layer (made on first use,
// a child of the root canvas so that the zoom applies to it). Modal
// overlays opened with open() join the stack; the pause key closes the
// topmost one still shown (close_top). Closing an overlay calls its
// invokable "close_overlay()" when it has one (it then discards itself, e.g.
// after a fade), otherwise hides and deletes it.
class OverlayStack : public QObject {
  Q_OBJECT
 public:
  explicit OverlayStack(QGraphicsItem* canvas, QObject* parent = nullptr);
  ~OverlayStack() override;

  QGraphicsObject* layer(int z);

  // Takes ownership; the overlay is shown on its layer above those opened
  // before it.
  void open(QGraphicsObject* overlay, int z = Layers::MODAL);
  bool close_top();
  void close(QGraphicsObject* overlay);
  // Modal overlays still shown.
  int count() const;
  QGraphicsObject* top() const;

 signals:
  void opened(QGraphicsObject* overlay);
  void closed(QGraphicsObject* overlay);

 private:
  void _prune();

  QGraphicsItem* _canvas;
  std::map<int, QGraphicsObject*> _layers;
  std::vector<QPointer<QGraphicsObject>> _stack;
};

}  // namespace quorne
