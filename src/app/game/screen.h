#pragma once
#include <QGraphicsObject>
#include <QString>

class QKeyEvent;

namespace quorne {

// One full screen of the game (boot, main menu, battle, ...): an item laid
// out in the 1280 x 720 reference space that builds its children in code.
// The screen manager shows one at a time and deletes the one it replaces.
class Screen : public QGraphicsObject {
  Q_OBJECT
 public:
  explicit Screen(QString tag, QGraphicsItem* parent = nullptr);

  // "boot", "main_menu", "battle", ...: lets global services tell which
  // screen is current.
  const QString& tag() const { return _tag; }

  // The options overlay's "Abandonner"; only the battle screen concedes.
  virtual void concede() {}
  // True while a match is being played on this screen (the battle screen
  // says so); reward reveals and update offers wait for its end.
  virtual bool is_game_running() const { return false; }
  // An Escape press that nothing else used (no widget, no modal overlay):
  // true when the screen used it itself; otherwise the options open.
  virtual bool on_escape() { return false; }
  // A key press that no widget and no modal overlay consumed (Escape
  // aside): the screen's own keys. True when consumed.
  virtual bool on_unused_key(QKeyEvent*) { return false; }

  // Set by the screen manager when another screen takes this one's place.
  // The replaced screen lives on until the event loop deletes it, and a
  // wait of its own may end before that (in the same frame): a screen's
  // timed steps check this before they move the game on.
  bool replaced() const { return _replaced; }
  void mark_replaced() { _replaced = true; }

  QRectF boundingRect() const override;
  void paint(QPainter*, const QStyleOptionGraphicsItem*, QWidget*) override {}

 private:
  QString _tag;
  bool _replaced = false;
};

}  // namespace quorne
