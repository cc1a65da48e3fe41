#pragma once
#include <QGraphicsObject>
#include <QString>

namespace quorne {

class BattleController;
class ThemeButton;

// The end of a watched match: a 60 % dim that takes every click, the title
// ("FIN DE LA PARTIE" live, "FIN DU REPLAY" otherwise), who won in how many
// turns (or a draw, or why it stopped without a winner) and the buttons:
// "Revoir" for a stored replay, always "Menu principal". It fades in over
// FADE_IN. No music, no reward, no count: a replay is not a match played.
class ReplayEnd : public QGraphicsObject {
  Q_OBJECT
 public:
  static constexpr double FADE_IN = 0.4;
  static constexpr int TITLE_PT = 64;

  // winner: 0 or 1, 2 for a draw, -1 for none (the actions ran out, or the
  // broadcaster left).
  ReplayEnd(BattleController* controller, int winner, QGraphicsItem* parent = nullptr);

  const QString& title() const { return _title; }
  const QString& line() const { return _line; }
  ThemeButton* again_button() const { return _again; }
  ThemeButton* menu_button() const { return _menu; }

  QRectF boundingRect() const override { return {0, 0, 1280, 720}; }
  void paint(QPainter* p, const QStyleOptionGraphicsItem*, QWidget*) override;

 signals:
  void again_pressed();
  void menu_pressed();

 protected:
  void mousePressEvent(QGraphicsSceneMouseEvent* event) override;

 private:
  QString _title;
  QString _line;
  ThemeButton* _again = nullptr;
  ThemeButton* _menu = nullptr;
};

}  // namespace quorne
