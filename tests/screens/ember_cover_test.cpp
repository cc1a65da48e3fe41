// The menu's embers under the first run's welcome, in the real game: the
// spots the panel's box hides are not repainted, and what the window holds
// after these partial repaints is what a whole repaint draws (a spot left
// out wrongly would leave an ember's old pixels behind).
#include <QPaintEvent>
#include <QScreen>

#include "screen_fixture.h"
#include "screens/main_menu.h"
#include "ui/overlay_stack.h"
#include "ui/welcome_panel.h"

namespace quorne::test {
namespace {

// The part of the viewport's paint events inside `watched`, and outside.
class PaintedArea : public QObject {
 public:
  PaintedArea(QWidget* target, QRect watched) : _target(target), _watched(watched) {
    target->installEventFilter(this);
  }
  ~PaintedArea() override { _target->removeEventFilter(this); }
  bool eventFilter(QObject* object, QEvent* event) override {
    if (object == _target && event->type() == QEvent::Paint) {
      for (const QRect& r : static_cast<QPaintEvent*>(event)->region()) {
        const QRect in = r.intersected(_watched);
        inside += double(in.width()) * in.height();
        outside += double(r.width()) * r.height() - double(in.width()) * in.height();
      }
    }
    return false;
  }
  double inside = 0, outside = 0;

 private:
  QWidget* _target;
  QRect _watched;
};

// Pixels whose channels differ by more than a rounding between two images.
int differing(const QImage& a, const QImage& b) {
  const QImage x = a.convertToFormat(QImage::Format_RGB32), y = b.convertToFormat(QImage::Format_RGB32);
  if (x.size() != y.size()) return -1;
  int n = 0;
  for (int row = 0; row < x.height(); ++row) {
    const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
    const auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
    for (int col = 0; col < x.width(); ++col)
      if (std::abs(qRed(p[col]) - qRed(q[col])) > 2 || std::abs(qGreen(p[col]) - qGreen(q[col])) > 2 ||
          std::abs(qBlue(p[col]) - qBlue(q[col])) > 2)
        ++n;
  }
  return n;
}

class EmberCover : public GameFixture {};

TEST_F(EmberCover, TheWelcomeHidesTheEmbersUnderItsBoxAndTheWindowStaysExact) {
  first_run = true;
  launch();
  ASSERT_TRUE(check_done());
  advance(1000);
  ASSERT_NE(screen<MainMenu>(), nullptr);
  auto* welcome = qobject_cast<WelcomePanel*>(Services::overlays()->top());
  ASSERT_NE(welcome, nullptr);
  GameWindow* window = app->window();
  // The box below the menu's floating title, which moves under it, less
  // the margin of two pixels the view adds around every update.
  QRectF box = welcome->mapRectToScene(welcome->panel_rect()).adjusted(4, 4, -4, -4);
  box.setTop(220);
  const QRect watched = window->mapFromScene(box).boundingRect();
  PaintedArea painted(window->viewport(), watched);
  advance(3000);  // the embers rise through the whole screen meanwhile
  EXPECT_GT(painted.outside, 0.0);  // those beside the box still move
  EXPECT_EQ(painted.inside, 0.0);
  // The window's own pixels, built up from those partial repaints, against
  // the same moment drawn whole.
  flush();
  const QImage held = window->screen()->grabWindow(window->winId()).toImage();
  const QImage whole = window->grab().toImage();
  EXPECT_EQ(differing(held, whole), 0);
  // And once the welcome goes, the embers are repainted there again.
  welcome->close();
  flush();
  PaintedArea after(window->viewport(), watched);
  advance(1000);
  EXPECT_GT(after.inside, 0.0);
}

// In a window larger than the base size the panel's cached drawing is
// larger too (1920x1080: 8 MiB); it must stay cached while the embers rise
// under its dimming, or it is drawn anew at every ember frame.
TEST_F(EmberCover, InALargeWindowTheWelcomeKeepsItsDrawingWhileTheEmbersRise) {
  first_run = true;
  launch();
  ASSERT_TRUE(check_done());
  GameWindow* window = app->window();
  window->resize(1920, 1080);
  advance(1000);
  ASSERT_NE(screen<MainMenu>(), nullptr);
  auto* welcome = qobject_cast<WelcomePanel*>(Services::overlays()->top());
  ASSERT_NE(welcome, nullptr);
  ASSERT_DOUBLE_EQ(window->view_scale(), 1.5);
  const int before = welcome->drawings();
  EXPECT_GE(before, 1);
  PaintedArea painted(window->viewport(), window->viewport()->rect());
  advance(3000);
  EXPECT_GT(painted.inside, 0.0) << "the embers were repainted";
  EXPECT_EQ(welcome->drawings(), before);
}

}  // namespace
}  // namespace quorne::test
