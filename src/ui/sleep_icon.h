#pragma once
#include <QGraphicsObject>
#include <array>
#include <vector>

class QVariantAnimation;

namespace quorne {

// The "Zzz" over a minion that cannot attack yet: three pixel-art letters Z
// of 4, 5 and 6 cells of 2 px, each bobbing on its own phase. 44 x 34; it
// ignores the mouse. Its clock runs only while it is visible, in scaled
// time (it follows the game's animation speed).
class SleepIcon : public QGraphicsObject {
  Q_OBJECT
 public:
  static constexpr int WIDTH = 44, HEIGHT = 34;
  static constexpr int CELL = 2;
  struct Letter {
    int cells;
    int x, y;
    double phase;
  };
  static constexpr std::array<Letter, 3> LETTERS{{{4, 2, 20, 0.0}, {5, 14, 10, 0.7}, {6, 28, 0, 1.4}}};

  explicit SleepIcon(QGraphicsItem* parent = nullptr);

  // Seconds the icon has been visible; set_time shows a given moment
  // (screenshots, tests).
  double time() const;
  void set_time(double seconds);
  // Each letter's vertical offset at time t: round(sin(2.2 t - phase) x 1.5).
  static std::array<int, 3> bob(double t);
  // The cells (in cells, not pixels) of a Z of n cells: its top row, its
  // bottom row and the diagonal (n - 1 - y, y) between them.
  static std::vector<QPoint> z_cells(int n);

  QRectF boundingRect() const override;
  void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

 protected:
  QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;

 private:
  void _run(bool on);

  QVariantAnimation* _clock;
  double _offset = 0.0;  // seconds shown before the current loop began
  std::array<int, 3> _shown{};
};

}  // namespace quorne
