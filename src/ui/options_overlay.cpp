/*
 * Builds the overlay's items once in the constructor and lays them out around PANEL. Clicks on the
 * three buttons leave as signals, so the owner decides what they do. set_header() adapts the
 * title, the labels and the buttons shown, then calls _place_buttons(), which has to come last
 * because it measures the buttons that are visible.
 */
#include "ui/options_overlay.h"

#include <QGraphicsProxyWidget>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsSceneWheelEvent>
#include <QPainter>

#include "core/loc.h"
#include "services/qt_text.h"
#include "services/settings.h"
#include "services/ui_theme.h"
#include "ui/options_tabs.h"
#include "ui/outlined_label.h"
#include "ui/theme_button.h"

namespace quorne {

namespace {
QString options_loc(const char* french) { return QtText::from(Loc::t(french)); }
constexpr double BUTTON_GAP = 16.0;
}  // namespace

OptionsOverlay::OptionsOverlay(QGraphicsItem* parent) : QGraphicsObject(parent) {
  setAcceptedMouseButtons(Qt::AllButtons);
  setAcceptHoverEvents(true);  // nothing under the dimming reacts
  _title = UITheme::title_label(options_loc("OPTIONS"), 40);
  _title->setParentItem(this);

  _resume = UITheme::button(options_loc("Fermer"), 220);
  _concede = UITheme::button(options_loc("Abandonner"), 220);
  _menu = UITheme::button(options_loc("Menu principal"), 220);
  for (ThemeButton* b : {_resume, _concede, _menu}) b->setParentItem(this);
  connect(_resume, &ThemeButton::clicked, this, &OptionsOverlay::resume_pressed);
  connect(_concede, &ThemeButton::clicked, this, &OptionsOverlay::concede_pressed);
  connect(_menu, &ThemeButton::clicked, this, &OptionsOverlay::menu_pressed);

  _tabs = new OptionsTabs();
  _proxy = new QGraphicsProxyWidget(this);
  _proxy->setWidget(_tabs);
  // The tabs fill the panel between the header and the button row: y 96 to 620 and x from 128,
  // which makes 1024 x 524 px.
  const double top = PANEL.top() + 76;
  const double bottom = PANEL.bottom() - 80;
  _proxy->setPos(PANEL.left() + 28, top);
  _tabs->resize(int(PANEL.width() - 56), int(bottom - top));
  set_header(false, false, true);
}

void OptionsOverlay::set_header(bool in_match, bool can_concede, bool show_menu) {
  _title->set_text(in_match ? options_loc("PAUSE") : options_loc("OPTIONS"));
  // A new text has another width, so the label takes its preferred size before being centred by
  // it.
  _title->resize(_title->preferredSize());
  _title->setPos(PANEL.center().x() - _title->size().width() / 2, PANEL.top() + 14);
  _resume->set_text(in_match ? options_loc("Reprendre") : options_loc("Fermer"));
  _concede->setVisible(can_concede);
  _menu->setVisible(show_menu);
  _place_buttons();
}

void OptionsOverlay::_place_buttons() {
  // The row is centred on what is shown.
  double width = -BUTTON_GAP;
  // Starting at minus one gap cancels the gap counted after the last button: two of 220 px give
  // 456. isVisibleTo(this) ignores whether the overlay itself is hidden, so the row can be placed
  // before it is shown.
  for (ThemeButton* b : {_resume, _concede, _menu})
    if (b->isVisibleTo(this)) width += b->size().width() + BUTTON_GAP;
  double x = PANEL.center().x() - width / 2;
  for (ThemeButton* b : {_resume, _concede, _menu}) {
    if (!b->isVisibleTo(this)) continue;
    b->setPos(x, PANEL.bottom() - b->size().height() - 18);
    x += b->size().width() + BUTTON_GAP;
  }
}

QString OptionsOverlay::title_text() const { return _title->text(); }

QRectF OptionsOverlay::boundingRect() const { return QRectF(0, 0, Settings::BASE_WIDTH, Settings::BASE_HEIGHT); }

void OptionsOverlay::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
  painter->fillRect(boundingRect(), QColor::fromRgbF(0, 0, 0, DIM_OPACITY));
  UITheme::paint_box(painter, PANEL, UITheme::panel_style());
}

// Accepting ends the event here, so a press or wheel turn that no child took does not pass to the
// items below.
void OptionsOverlay::mousePressEvent(QGraphicsSceneMouseEvent* event) { event->accept(); }
void OptionsOverlay::wheelEvent(QGraphicsSceneWheelEvent* event) { event->accept(); }

}  // namespace quorne
