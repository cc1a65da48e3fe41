#pragma once
#include <QGraphicsObject>
#include <QString>

namespace quorne {

class BattleController;
class ThemeButton;

// The end of the match in its simplest form: a dim that takes the mouse,
// the result title and the line under it, and "Rejouer" in a match against
// the computer (a new battle at the same level). The full game-over column
// (Inferno score, rewards, rematch, music) replaces it later.
class BattleGameOver : public QGraphicsObject {
  Q_OBJECT
 public:
  BattleGameOver(BattleController* controller, int winner, QGraphicsItem* parent = nullptr);

  const QString& title() const { return _title; }
  const QString& line() const { return _line; }
  ThemeButton* replay_button() const { return _replay; }

  QRectF boundingRect() const override { return {0, 0, 1280, 720}; }
  void paint(QPainter* p, const QStyleOptionGraphicsItem*, QWidget*) override;

 signals:
  void replay_pressed();

 protected:
  void mousePressEvent(QGraphicsSceneMouseEvent* event) override;

 private:
  QString _title;
  QString _line;
  QColor _colour;
  ThemeButton* _replay = nullptr;
};

}  // namespace quorne
