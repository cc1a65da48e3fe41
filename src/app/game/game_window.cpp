#include "app/game/game_window.h"

#include <algorithm>

#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGuiApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QPixmapCache>
#include <QScreen>
#include <QTimer>

#include "app/game/held_key_watch.h"
#include "app/game/screen_manager.h"
#include "services/pause_menu.h"
#include "services/services.h"
#include "services/time_scale.h"
#include "ui/overlay_stack.h"

namespace quorne {

GameWindow::GameWindow(QWidget* parent)
    : QGraphicsView(parent), _scene(new QGraphicsScene(this)), _outside(QColor("#0d0a10")) {
  _scene->setSceneRect(0, 0, Settings::BASE_WIDTH, Settings::BASE_HEIGHT);
  _scene->setItemIndexMethod(QGraphicsScene::NoIndex);  // everything moves
  _canvas = new QGraphicsRectItem(QRectF(0, 0, Settings::BASE_WIDTH, Settings::BASE_HEIGHT));
  _canvas->setPen(Qt::NoPen);
  _canvas->setBrush(Qt::NoBrush);
  _canvas->setFlag(QGraphicsItem::ItemHasNoContents);
  _scene->addItem(_canvas);
  _screens = new ScreenManager(_canvas, this);
  _overlays = new OverlayStack(_canvas, this);
  new HeldKeyWatch(this);
  // The panels opened over a screen go with it.
  connect(_screens, &ScreenManager::screen_changed, _overlays, &OverlayStack::discard_screen_overlays);
  setScene(_scene);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setFrameShape(QFrame::NoFrame);
  setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
  // Only what changed is repainted: a whole view at frame rate for one
  // breathing crystal cost half a core at 1280x720 and a whole one at
  // 1920x1080. Items must keep their drawing inside their boundingRect.
  setViewportUpdateMode(QGraphicsView::MinimalViewportUpdate);
  // Items that keep their drawing in window pixels (DeviceCoordinateCache:
  // the menu's interface, a panel's dimming and box) keep it in Qt's pixmap
  // cache. Its default 10 MiB holds one whole-window panel at 1280x720 but
  // not at 1920x1080, where the first run's welcome was evicted and drawn
  // anew at every ember frame (a quarter of a core on an idle menu).
  QPixmapCache::setCacheLimit(std::max(QPixmapCache::cacheLimit(), PIXMAP_CACHE_KIB));
  setAlignment(Qt::AlignCenter);
  setWindowTitle("Quorne");
  setMinimumSize(320, 180);
  resize(Settings::BASE_WIDTH, Settings::BASE_HEIGHT);
}

GameWindow::~GameWindow() {
  // Screens and layers before the scene, while the services still exist.
  delete _screens;
  _screens = nullptr;
}

QGraphicsItem* GameWindow::canvas() const { return _canvas; }

void GameWindow::_fit() {
  // fitInView keeps a margin of a few pixels; the canvas must fill the
  // window exactly along its limiting side.
  QSize view = viewport()->size();
  double s = std::min(view.width() / double(Settings::BASE_WIDTH),
                      view.height() / double(Settings::BASE_HEIGHT));
  if (!(s > 0)) return;
  setTransform(QTransform::fromScale(s, s));
  centerOn(_scene->sceneRect().center());
}

double GameWindow::view_scale() const { return transform().m11(); }

void GameWindow::resizeEvent(QResizeEvent* event) {
  QGraphicsView::resizeEvent(event);
  _fit();
}

bool GameWindow::paintable(const QSize& size) {
  return size.isValid() && size.width() <= MAX_SIDE && size.height() <= MAX_SIDE;
}

QImage GameWindow::render_image() {
  _fit();
  return grab().toImage();
}

void GameWindow::drawBackground(QPainter* painter, const QRectF& rect) {
  // Outside the canvas: the letterbox colour; inside: the screens draw.
  painter->fillRect(rect, _outside);
}

void GameWindow::_send_to_scene(QKeyEvent* event) {
  // To the scene's focus item; what it leaves unaccepted comes back here.
  event->ignore();
  if (scene()) QCoreApplication::sendEvent(scene(), event);
}

bool GameWindow::event(QEvent* event) {
  if (event->type() == QEvent::KeyPress && Services::started()) {
    auto* key = static_cast<QKeyEvent*>(event);
    // A key being captured on the options' key tab is taken before any
    // widget (Tab and Escape included).
    if (Services::pause_menu()->take_key(*key)) {
      key->accept();
      return true;
    }
    // The system's back request (phones) is an Escape press and release.
    if (key->key() == Qt::Key_Back) {
      QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
      QKeyEvent release(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
      keyPressEvent(&press);
      keyReleaseEvent(&release);
      key->accept();
      return true;
    }
  }
  return QGraphicsView::event(event);
}

void GameWindow::keyPressEvent(QKeyEvent* event) {
  _send_to_scene(event);
  if (event->isAccepted() || !Services::started()) return;
  Settings* settings = Services::settings();
  PauseMenu* pause = Services::pause_menu();
  if (!event->isAutoRepeat() && settings->key_bindings().matches("pause", *event)) {
    pause->on_pause_key();
    event->accept();
    return;
  }
  if (settings->handle_global_key(*event, true)) {
    event->accept();
    return;
  }
  // The screen's own keys, only for what neither a widget nor a modal
  // overlay (the options included) took.
  if (pause->is_open() || (_overlays && _overlays->count() > 0)) return;
  Screen* screen = _screens ? _screens->current() : nullptr;
  if (screen && screen->on_unused_key(event)) event->accept();
}

void GameWindow::keyReleaseEvent(QKeyEvent* event) {
  _send_to_scene(event);
  if (event->isAccepted() || !Services::started()) return;
  if (Services::settings()->handle_global_key(*event, false)) event->accept();
}

void GameWindow::focusOutEvent(QFocusEvent* event) {
  QGraphicsView::focusOutEvent(event);
  // A release that happens in another window never reaches us: the
  // speed-up key must not stay held.
  if (Services::started()) Services::time_scale()->set_speed_up_held(false);
}

bool GameWindow::has_display() const {
  QString p = QGuiApplication::platformName();
  return p != "offscreen" && p != "minimal";
}

bool GameWindow::is_plain_window() const { return !(isMaximized() || isMinimized() || isFullScreen()); }

void GameWindow::set_fullscreen(bool on) {
  if (on) showFullScreen();
  else showNormal();
}

void GameWindow::set_vsync(bool on) {
  // The view paints through the raster engine, which has no swap interval;
  // the choice is kept for a GL viewport.
  _vsync = on;
}

void GameWindow::set_canvas_transform(double f, QPointF offset) {
  _canvas->setScale(f);
  _canvas->setPos(offset);
}

void GameWindow::set_outside_colour(const QString& hex) {
  _outside = QColor("#" + hex);
  viewport()->update();
}

QRect GameWindow::usable_area() const {
  QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
  return s ? s->availableGeometry() : QRect(0, 0, Settings::BASE_WIDTH, Settings::BASE_HEIGHT);
}

void GameWindow::set_window_geometry(const QRect& r) { setGeometry(r); }

void GameWindow::after_frame(std::function<void()> f) { QTimer::singleShot(0, this, std::move(f)); }

}  // namespace quorne
