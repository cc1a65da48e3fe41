#pragma once
#include <map>
#include <vector>

#include <QGraphicsObject>
#include <QObject>
#include <QPointer>

#include "ui/layers.h"

namespace quorne {

// The layers above the current screen and the group of modal overlays.
//
// layer(z) gives the container item of a drawing layer (made on first use,
// a child of the root canvas so that the zoom applies to it). Modal
// overlays join the group either by open() (placed on a layer) or by
// join() (they stay where their owner put them, e.g. inside the screen).
// They are ordered with those of the process-wide services first, then
// those of the current screen in their opening order; close_top closes the
// last one still shown and not already going. Closing an overlay calls its
// invokable "close_overlay()" when it has one (it then discards itself,
// e.g. after a fade), otherwise hides and deletes it. A change of screen
// discards the screen's overlays.
class OverlayStack : public QObject {
  Q_OBJECT
 public:
  explicit OverlayStack(QGraphicsItem* canvas, QObject* parent = nullptr);
  ~OverlayStack() override;

  QGraphicsObject* layer(int z);

  // Whose overlay it is: the current screen's go with it.
  enum class Owner { Screen, Service };

  // Takes ownership; the overlay is shown on its layer above those opened
  // before it.
  void open(QGraphicsObject* overlay, int z = Layers::MODAL, Owner owner = Owner::Screen);
  // The one call for a panel that draws itself where it is: it joins the
  // group (Escape closes it, the screen's keys wait) without moving.
  void join(QGraphicsObject* overlay, Owner owner = Owner::Screen);
  bool close_top();
  void close(QGraphicsObject* overlay);
  // Modal overlays still shown.
  int count() const;
  // The one close_top would close.
  QGraphicsObject* top() const;
  // Closes every overlay of the screen (the screen is being replaced).
  void discard_screen_overlays();

 signals:
  void opened(QGraphicsObject* overlay);
  void closed(QGraphicsObject* overlay);

 private:
  struct Entry {
    QPointer<QGraphicsObject> item;
    Owner owner;
    bool placed;  // on one of our layers (open), not joined
  };
  void _prune();
  static bool _live(const Entry& e);

  QGraphicsItem* _canvas;
  std::map<int, QGraphicsObject*> _layers;
  std::vector<Entry> _stack;  // in opening order
};

}  // namespace quorne
