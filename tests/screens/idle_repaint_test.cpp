// What a still screen costs: with nothing moving, the window repaints at
// most small regions (a pulse, a breathing crystal, the match clock), never
// the whole view at frame rate. Counted in paint events of the game's view
// over 2 s of game time, not timed.
#include <gtest/gtest.h>

#include <QPaintEvent>

#include "battle_input_support.h"
#include "screens/main_menu.h"

namespace quorne {
namespace {

using test::BattleDriver;
using test::BattleGame;

// Counts the viewport's paint events and the area they cover.
class PaintCounter : public QObject {
 public:
  explicit PaintCounter(QWidget* target) : _target(target) { target->installEventFilter(this); }
  ~PaintCounter() override { _target->removeEventFilter(this); }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == _target && event->type() == QEvent::Paint) {
      const QRegion region = static_cast<QPaintEvent*>(event)->region();
      double area = 0;
      for (const QRect& r : region) area += double(r.width()) * r.height();
      ++paints;
      total += area;
      largest = std::max(largest, area);
    }
    return false;
  }
  int paints = 0;
  double total = 0, largest = 0;

 private:
  QWidget* _target;
};

struct Figures {
  int paints;
  double largest_share;  // of the viewport, for the largest paint
  double frames_share;   // all paints together, in viewports
};

// Lets the screen come to rest, then counts 2 s of game time in frames.
Figures still_screen(BattleGame& game) {
  GameWindow* window = game.app()->window();
  for (int i = 0; i < 30; ++i) BattleGame::step(16);
  PaintCounter counter(window->viewport());
  for (int i = 0; i < 125; ++i) BattleGame::step(16);
  const QSize size = window->viewport()->size();
  const double view = double(size.width()) * size.height();
  return {counter.paints, counter.largest / view, counter.total / view};
}

// The window's width; the height keeps 16:9.
class IdleRepaint : public ::testing::TestWithParam<int> {
 protected:
  QSize size() const { return QSize(GetParam(), GetParam() * 9 / 16); }
};

TEST_P(IdleRepaint, TheMulliganBoxRepaintsOnlySmallRegions) {
  BattleGame game;
  game.app()->window()->resize(size());
  BattleDriver d{game};
  d.open(1, 0, 7);
  ASSERT_TRUE(d.run_until([&] { return d.c->can_decide_hand(); }));
  // The greeting's notice stays 6 s and fades: let it go first.
  for (int i = 0; i < 160; ++i) BattleGame::step(50);
  ASSERT_TRUE(d.c->can_decide_hand());
  d.move(QPointF(640, 120));  // the pointer over nothing
  const Figures f = still_screen(game);
  std::printf("[IdleRepaint] mulligan %d: %d paints, largest %.4f view, together %.3f views\n", GetParam(),
              f.paints, f.largest_share, f.frames_share);
  EXPECT_LT(f.largest_share, 0.05) << f.paints << " paints";
  // The breathing crystal changes about 14 times a second: together well
  // under half a view in 2 s (at frame rate it was 0.76, the full view 125).
  EXPECT_LT(f.frames_share, 0.5) << f.paints << " paints";
}

TEST_P(IdleRepaint, TheMainMenuRepaintsOnlySmallRegions) {
  BattleGame game;
  game.app()->window()->resize(size());
  Services::screens()->change(new MainMenu());
  for (int i = 0; i < 40; ++i) BattleGame::step(50);
  const Figures f = still_screen(game);
  std::printf("[IdleRepaint] menu %d: %d paints, largest %.4f view, together %.3f views\n", GetParam(), f.paints,
              f.largest_share, f.frames_share);
  // The embers rise behind the interface at 16 frames a second: each frame
  // repaints every ember's spot (about 2.5 % of the view for the 90 of
  // them), once with the floating title's row, which alone stays under
  // half a view over the 2 s.
  EXPECT_LT(f.largest_share, 0.08) << f.paints << " paints";
  EXPECT_LT(f.frames_share, 0.5 + 1.2) << f.paints << " paints";
}

INSTANTIATE_TEST_SUITE_P(Sizes, IdleRepaint, ::testing::Values(1280, 1920));

}  // namespace
}  // namespace quorne
