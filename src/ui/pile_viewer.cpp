#include "ui/pile_viewer.h"

#include <QBrush>
#include <QCollator>
#include <QGraphicsRectItem>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsSceneWheelEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QPainter>
#include <QPen>
#include <algorithm>
#include <map>

#include "ui/overlay_stack.h"
#include "core/card_db.h"
#include "core/loc.h"
#include "services/services.h"
#include "services/settings.h"
#include "services/ui_theme.h"
#include "ui/card_view.h"
#include "ui/outlined_label.h"
#include "ui/theme_button.h"
#include "services/qt_text.h"

namespace quorne {

namespace {

constexpr double CARD_W = 160.0 * PileViewer::CARD_SCALE;
constexpr double CARD_H = 224.0 * PileViewer::CARD_SCALE;
constexpr double PILE_GRID_W = PileViewer::COLUMNS * CARD_W + (PileViewer::COLUMNS - 1) * PileViewer::COLUMN_GAP;
constexpr double WHEEL_STEP = 60.0;  // pixels per notch

}  // namespace

PileViewer::PileViewer(QGraphicsItem* parent) : QGraphicsObject(parent) {
  setAcceptedMouseButtons(Qt::AllButtons);
  setAcceptHoverEvents(true);  // nothing below reacts to the pointer
  setFlag(ItemIsFocusable);
  // A modal overlay: Escape closes it before anything else, and the
  // screen's own keys (Space ends the turn) wait while it shows.
  if (Services::started() && Services::overlays()) Services::overlays()->join(this);

  _view = new QGraphicsRectItem(VIEW, this);
  _view->setPen(Qt::NoPen);
  _view->setBrush(Qt::NoBrush);
  _view->setFlag(ItemClipsChildrenToShape);
  _view->setAcceptedMouseButtons(Qt::NoButton);
  _content = new QGraphicsRectItem(_view);
  _content->setPen(Qt::NoPen);
  _content->setBrush(Qt::NoBrush);
  _content->setAcceptedMouseButtons(Qt::NoButton);
  _content->setPos(VIEW.left() + (VIEW.width() - 14 - PILE_GRID_W) / 2, VIEW.top() + PAD);

  _close = UITheme::button(QtText::from(Loc::t("Fermer")), 200);
  _close->setParentItem(this);
  _close->setPos(PANEL.center().x() - _close->size().width() / 2, PANEL.bottom() - 62);
  connect(_close, &ThemeButton::clicked, this, &PileViewer::close);
}

std::vector<PileViewer::Entry> PileViewer::entries(const QStringList& cards, bool grouped) {
  std::vector<Entry> out;
  const auto known = [](const QString& id) { return !CardDB::get_card(id.toStdString()).empty(); };
  if (!grouped) {
    for (auto it = cards.crbegin(); it != cards.crend(); ++it)
      if (known(*it)) out.push_back({*it, 1});
    return out;
  }
  std::map<QString, int> copies;
  for (const QString& id : cards)
    if (known(id)) ++copies[id];
  for (const auto& [id, n] : copies) out.push_back({id, n});
  QCollator collator{QLocale(QString::fromStdString(Loc::language()))};
  std::stable_sort(out.begin(), out.end(), [&](const Entry& a, const Entry& b) {
    const Card& ca = CardDB::get_card(a.id.toStdString());
    const Card& cb = CardDB::get_card(b.id.toStdString());
    if (ca.cost != cb.cost) return ca.cost < cb.cost;
    const int c = collator.compare(QtText::from(ca.name), QtText::from(cb.name));
    if (c != 0) return c < 0;
    return a.id < b.id;  // a total order, whatever the names
  });
  return out;
}

QPointF PileViewer::cell(int index) {
  const int row = index / COLUMNS, col = index % COLUMNS;
  return QPointF(col * (CARD_W + COLUMN_GAP), row * (CARD_H + ROW_GAP));
}

double PileViewer::content_height(int count) {
  if (count <= 0) return 0.0;
  const int rows = (count + COLUMNS - 1) / COLUMNS;
  return rows * CARD_H + (rows - 1) * ROW_GAP;
}

PileViewer* PileViewer::setup(const QString& title, const QString& subtitle,
                              const QStringList& cards, bool grouped) {
  delete _title;
  delete _subtitle;
  delete _empty;
  _empty = nullptr;
  for (CardView* c : _cards) delete c;
  _cards.clear();
  _entries = entries(cards, grouped);

  _title = UITheme::title_label(title, 34);
  _title->setParentItem(this);
  _title->setPos(PANEL.center().x() - _title->size().width() / 2, PANEL.top() + 12);
  _subtitle = UITheme::label(subtitle, 18);
  _subtitle->setParentItem(this);
  _subtitle->setPos(PANEL.center().x() - _subtitle->size().width() / 2, PANEL.top() + 62);

  if (_entries.empty()) {
    _empty = UITheme::label(QtText::from(Loc::t("Aucune carte.")), 22);
    _empty->setParentItem(this);
    _empty->setPos(VIEW.center() - QPointF(_empty->size().width() / 2, _empty->size().height() / 2));
  }
  for (size_t i = 0; i < _entries.size(); ++i) {
    const Entry& e = _entries[i];
    auto* card = (new CardView(_content))->setup(e.id);
    card->set_mouse_transparent(true);
    card->setTransformOriginPoint(0, 0);
    card->setScale(CARD_SCALE);
    card->setPos(cell(int(i)));
    const Card& record = CardDB::get_card(e.id.toStdString());
    card->setToolTip(QtText::from(Loc::tf("%s — %s", {record.name, record.text})));
    if (e.copies > 1) {
      // In the card's top-right corner, over the art (clear of the name and
      // of the neighbours), at full size whatever the card's scale.
      auto* badge = new QGraphicsRectItem(QRectF(-16, -10, 32, 20), card);
      badge->setScale(1.0 / CARD_SCALE);
      badge->setPos(130, 46);
      badge->setPen(QPen(UITheme::DARK, 2));
      badge->setBrush(UITheme::GOLD);
      badge->setAcceptedMouseButtons(Qt::NoButton);
      auto* count = UITheme::label(QtText::from(Loc::tf("×%d", {e.copies})), 16, UITheme::DARK, 0);
      count->setParentItem(badge);
      count->setPos(-count->size().width() / 2, -count->size().height() / 2);
    }
    _cards.push_back(card);
  }
  set_scroll(0.0);
  if (scene()) setFocus();
  update();
  return this;
}

QString PileViewer::title_text() const { return _title ? _title->text() : QString(); }
QString PileViewer::subtitle_text() const { return _subtitle ? _subtitle->text() : QString(); }

double PileViewer::max_scroll() const {
  return std::max(0.0, content_height(int(_entries.size())) + 2 * PAD - VIEW.height());
}

void PileViewer::set_scroll(double y) {
  _scroll = std::clamp(y, 0.0, max_scroll());
  _content->setY(VIEW.top() + PAD - _scroll);
  update(_track().adjusted(-2, -2, 2, 2));
}

QRectF PileViewer::_track() const {
  return QRectF(VIEW.right() - 10, VIEW.top(), 8, VIEW.height());
}

QRectF PileViewer::_handle() const {
  const double total = content_height(int(_entries.size())) + 2 * PAD;
  const QRectF t = _track();
  if (total <= VIEW.height()) return t;
  const double h = std::max(30.0, t.height() * VIEW.height() / total);
  const double y = t.top() + (t.height() - h) * (_scroll / max_scroll());
  return QRectF(t.left(), y, t.width(), h);
}

void PileViewer::_scroll_to_pointer(double y) {
  const QRectF t = _track();
  const double h = _handle().height();
  const double f = (y - t.top() - h / 2) / std::max(1.0, t.height() - h);
  set_scroll(f * max_scroll());
}

void PileViewer::close() {
  if (_closing) return;
  UITheme::play_sound("click", 0.1, 0.0);
  close_overlay();
}

void PileViewer::close_overlay() {
  if (_closing) return;
  _closing = true;
  setVisible(false);
  emit closed();
  deleteLater();
}

void PileViewer::paint(QPainter* p, const QStyleOptionGraphicsItem*, QWidget*) {
  p->fillRect(SCREEN, QColor::fromRgbF(0, 0, 0, DIM));
  UITheme::paint_box(p, PANEL, UITheme::panel_style());
  if (max_scroll() > 0) {
    p->save();
    p->setPen(Qt::NoPen);
    p->setBrush(QColor(0x2b, 0x1d, 0x14));
    p->drawRect(_track());
    p->setBrush(_dragging_bar ? UITheme::GOLD : QColor(0x8a, 0x6a, 0x3a));
    p->drawRect(_handle());
    p->restore();
  }
}

void PileViewer::mousePressEvent(QGraphicsSceneMouseEvent* event) {
  event->accept();
  if (_closing) return;
  if (!PANEL.contains(event->pos())) {
    close();
    return;
  }
  if (event->button() == Qt::LeftButton && max_scroll() > 0 &&
      _track().adjusted(-4, 0, 4, 0).contains(event->pos())) {
    _dragging_bar = true;
    _scroll_to_pointer(event->pos().y());
  }
}

void PileViewer::mouseMoveEvent(QGraphicsSceneMouseEvent* event) {
  event->accept();
  if (_dragging_bar) _scroll_to_pointer(event->pos().y());
}

void PileViewer::mouseReleaseEvent(QGraphicsSceneMouseEvent* event) {
  event->accept();
  if (_dragging_bar) {
    _dragging_bar = false;
    update(_track());
  }
}

void PileViewer::wheelEvent(QGraphicsSceneWheelEvent* event) {
  event->accept();
  set_scroll(_scroll - event->delta() / 120.0 * WHEEL_STEP);
}

void PileViewer::keyPressEvent(QKeyEvent* event) {
  const bool pause = Services::started() &&
                     Services::settings()->key_bindings().matches("pause", *event);
  if (event->key() == Qt::Key_Escape || pause) {
    event->accept();
    close();
    return;
  }
  switch (event->key()) {
    case Qt::Key_PageDown: set_scroll(_scroll + VIEW.height() * 0.9); break;
    case Qt::Key_PageUp: set_scroll(_scroll - VIEW.height() * 0.9); break;
    case Qt::Key_Down: set_scroll(_scroll + WHEEL_STEP); break;
    case Qt::Key_Up: set_scroll(_scroll - WHEEL_STEP); break;
    case Qt::Key_Home: set_scroll(0); break;
    case Qt::Key_End: set_scroll(max_scroll()); break;
    default: event->ignore(); return;
  }
  event->accept();
}

QVariant PileViewer::itemChange(GraphicsItemChange change, const QVariant& value) {
  // Open means listening to the keyboard: the cancel key closes it.
  if (change == ItemSceneHasChanged && scene()) setFocus();
  return QGraphicsObject::itemChange(change, value);
}

}  // namespace quorne
