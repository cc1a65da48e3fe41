#pragma once
#include <QGraphicsObject>
#include <QString>

namespace quorne {

class ReplayFeed;
class ThemeButton;

// The replay's bar at the top of the board: the title ("● EN DIRECT" in red
// for a live match, "▶ REPLAY" in light blue for a stored one, with both
// names cut to TITLE_W), and three buttons: pause / play, the speed
// (1 -> 2 -> 4 -> 1) and leave. It shows the runner's state and sends the
// presses to it; leaving is the screen's business (quit_pressed).
class ReplayBar : public QGraphicsObject {
  Q_OBJECT
 public:
  static constexpr QRectF PANEL{250, 4, 760, 46};
  static constexpr double TITLE_W = 340;
  static inline const QColor LIVE_RED{0xff, 0x4a, 0x4a};
  static inline const QColor REPLAY_BLUE{0x8c, 0xc8, 0xff};

  ReplayBar(ReplayFeed* feed, const QString& name0, const QString& name1, QGraphicsItem* parent = nullptr);

  // The whole title and the part of it shown.
  const QString& title() const { return _title; }
  const QString& shown_title() const { return _shown; }
  QColor title_colour() const;
  ThemeButton* pause_button() const { return _pause; }
  ThemeButton* speed_button() const { return _speed; }
  ThemeButton* quit_button() const { return _quit; }

  QRectF boundingRect() const override { return PANEL; }
  void paint(QPainter* p, const QStyleOptionGraphicsItem*, QWidget*) override;

 signals:
  void quit_pressed();

 private:
  void _show_state();

  ReplayFeed* _feed;
  bool _live;
  QString _title;
  QString _shown;
  ThemeButton* _pause = nullptr;
  ThemeButton* _speed = nullptr;
  ThemeButton* _quit = nullptr;
};

}  // namespace quorne
