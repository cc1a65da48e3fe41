#pragma once
#include <QGraphicsObject>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <vector>

class QGraphicsTextItem;

namespace quorne {

class OutlinedLabel;

// The column of explanation bubbles beside a card: one bubble per tip of
// the card (a bold gold title over its text, bracket markup allowed),
// 250 px wide, 6 px apart. It ignores the mouse and stays hidden until
// show_card.
//
// Use:
//   tips->show_card("dragon");
//   tips->place_beside(card_rect);  // right of it, or left when it would leave the screen
//   tips->hide_tips();
class KeywordTips : public QGraphicsObject {
  Q_OBJECT
 public:
  static constexpr double WIDTH = 250.0;
  static constexpr double GAP = 6.0;
  static constexpr double MARGIN = 8.0;
  static constexpr double TEXT_WIDTH = 234.0;
  static constexpr double SCREEN_MARGIN = 6.0;
  static constexpr double SIDE_GAP = 10.0;

  explicit KeywordTips(QGraphicsItem* parent = nullptr);

  // Replaces the bubbles with those of a card and shows the column (empty
  // for an unknown card).
  void show_card(const QString& id);
  // Places the column right of rect (10 px away), or left of it when it
  // would pass the screen's right edge - 6; its top is rect's, kept 6 px
  // inside the screen. In the coordinates of the column's parent, which are
  // the screen's reference space in the battle.
  void place_beside(const QRectF& rect, const QSizeF& screen = QSizeF(1280, 720));
  void hide_tips();

  // The position place_beside picks for a column of that height.
  static QPointF position_beside(const QRectF& rect, double height, const QSizeF& screen);

  int bubble_count() const { return int(_bubbles.size()); }
  QStringList titles() const;
  // The bodies as they read (markup removed).
  QStringList bodies() const;
  double column_height() const { return _height; }

  QRectF boundingRect() const override;
  void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

 private:
  struct Bubble {
    QRectF rect;
    OutlinedLabel* title;
    QGraphicsTextItem* body;
    QString plain;
  };
  void _clear();

  std::vector<Bubble> _bubbles;
  double _height = 0.0;
};

}  // namespace quorne
