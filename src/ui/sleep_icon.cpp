#include "ui/sleep_icon.h"

#include <QPainter>
#include <QVariantAnimation>
#include <cmath>

namespace quorne {

namespace {

// sin(2.2 t) repeats every 2 pi / 2.2 seconds, so the clock loops over one
// period and the bob is exact at any time.
constexpr double PERIOD_S = 2.0 * M_PI / 2.2;

const QColor OUTLINE(0x14, 0x1a, 0x33);
const QColor FILL(0xcf, 0xe6, 0xff);
const QColor BOTTOM(0x7f, 0xa8, 0xe0);

}  // namespace

SleepIcon::SleepIcon(QGraphicsItem* parent) : QGraphicsObject(parent) {
  setAcceptedMouseButtons(Qt::NoButton);
  setAcceptHoverEvents(false);
  _clock = new QVariantAnimation(this);
  _clock->setStartValue(0.0);
  _clock->setEndValue(PERIOD_S);
  _clock->setDuration(int(std::lround(PERIOD_S * 1000.0)));
  _clock->setLoopCount(-1);
  connect(_clock, &QVariantAnimation::valueChanged, this, [this] {
    const std::array<int, 3> now = bob(time());
    if (now != _shown) {
      _shown = now;
      update();
    }
  });
  _shown = bob(0.0);
}

double SleepIcon::time() const {
  return _offset + _clock->currentTime() / 1000.0;
}

void SleepIcon::set_time(double seconds) {
  const bool was = _clock->state() == QAbstractAnimation::Running;
  _clock->stop();
  _offset = seconds;
  _clock->setCurrentTime(0);
  _shown = bob(time());
  update();
  if (was) _clock->start();
}

std::array<int, 3> SleepIcon::bob(double t) {
  std::array<int, 3> out{};
  for (size_t i = 0; i < LETTERS.size(); ++i)
    out[i] = int(std::lround(std::sin(2.2 * t - LETTERS[i].phase) * 1.5));
  return out;
}

std::vector<QPoint> SleepIcon::z_cells(int n) {
  std::vector<QPoint> cells;
  for (int x = 0; x < n; ++x) cells.emplace_back(x, 0);
  for (int y = 1; y <= n - 2; ++y) cells.emplace_back(n - 1 - y, y);
  for (int x = 0; x < n; ++x) cells.emplace_back(x, n - 1);
  return cells;
}

void SleepIcon::_run(bool on) {
  if (on && _clock->state() != QAbstractAnimation::Running) {
    // Resume from the moment reached: hidden time does not count.
    _offset = time();
    _clock->start();
  } else if (!on && _clock->state() == QAbstractAnimation::Running) {
    _offset = time();
    _clock->stop();
    _clock->setCurrentTime(0);
  }
}

QVariant SleepIcon::itemChange(GraphicsItemChange change, const QVariant& value) {
  if (change == ItemVisibleHasChanged || change == ItemSceneHasChanged)
    _run(isVisible() && scene() != nullptr);
  return QGraphicsObject::itemChange(change, value);
}

QRectF SleepIcon::boundingRect() const {
  // The bob lifts or lowers a letter by up to 2 px, and outlines stand 1 px out.
  return QRectF(-1, -3, WIDTH + 2, HEIGHT + 6);
}

void SleepIcon::paint(QPainter* p, const QStyleOptionGraphicsItem*, QWidget*) {
  p->save();
  p->setRenderHint(QPainter::Antialiasing, false);
  for (size_t i = 0; i < LETTERS.size(); ++i) {
    const Letter& l = LETTERS[i];
    const int dy = _shown[i];
    const std::vector<QPoint> cells = z_cells(l.cells);
    // Every outline first, so no outline covers a neighbouring fill.
    for (const QPoint& c : cells)
      p->fillRect(QRect(l.x + c.x() * CELL - 1, l.y + dy + c.y() * CELL - 1, CELL + 2, CELL + 2),
                  OUTLINE);
    for (const QPoint& c : cells)
      p->fillRect(QRect(l.x + c.x() * CELL, l.y + dy + c.y() * CELL, CELL, CELL),
                  c.y() == l.cells - 1 ? BOTTOM : FILL);
  }
  p->restore();
}

}  // namespace quorne
