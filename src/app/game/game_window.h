#pragma once
#include <QGraphicsView>

#include "services/settings.h"

class QGraphicsScene;
class QGraphicsRectItem;

namespace quorne {

class ScreenManager;
class OverlayStack;

// The one window: a view showing the 1280 x 720 scene scaled to the window
// with its aspect kept (letterboxed in the outside colour). The root canvas
// item carries the screens and every layer above them; its transform is the
// zoom of the settings. Key presses that no item consumed go to the pause
// key and the global keys.
class GameWindow : public QGraphicsView, public DisplayControl {
  Q_OBJECT
 public:
  // Longest window side the game opens. The window is painted through an
  // image of 4 bytes per pixel: at 30000 x 30000 Qt cannot make it and
  // painting crashes ("Paint device returned engine == 0"); 16384 is also
  // the largest texture side of common graphics drivers, and X11's limit is
  // 32767.
  static constexpr int MAX_SIDE = 16384;
  // Room in Qt's pixmap cache for device-pixel drawings: a few whole windows
  // at 2560x1440.
  static constexpr int PIXMAP_CACHE_KIB = 96 * 1024;
  // True when a window of that size can be painted.
  static bool paintable(const QSize& size);

  explicit GameWindow(QWidget* parent = nullptr);
  ~GameWindow() override;

  QGraphicsScene* game_scene() const { return _scene; }
  QGraphicsItem* canvas() const;
  ScreenManager* screens() const { return _screens; }
  OverlayStack* overlays() const { return _overlays; }
  // The window as shown, letterbox included.
  QImage render_image();
  double view_scale() const;

  // DisplayControl
  bool has_display() const override;
  bool is_fullscreen() const override { return isFullScreen(); }
  bool is_plain_window() const override;
  void set_fullscreen(bool on) override;
  void set_vsync(bool on) override;
  void set_canvas_transform(double f, QPointF offset) override;
  void set_outside_colour(const QString& hex) override;
  QRect usable_area() const override;
  void set_window_geometry(const QRect& r) override;
  void after_frame(std::function<void()> f) override;

 protected:
  bool event(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void drawBackground(QPainter* painter, const QRectF& rect) override;

 private:
  void _fit();
  void _send_to_scene(QKeyEvent* event);

  QGraphicsScene* _scene;
  QGraphicsRectItem* _canvas;
  ScreenManager* _screens;
  OverlayStack* _overlays;
  QColor _outside;
  bool _vsync = true;
};

}  // namespace quorne
