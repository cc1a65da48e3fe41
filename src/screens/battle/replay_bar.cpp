/*
 * Draws the bar over a watched match and ties its buttons to the feed that plays it. Presses on
 * pause and speed go straight to the feed, and the labels change only when the feed signals its
 * new state, so the bar keeps no copy of pause or speed. Leaving is passed on as a signal. Whether
 * the match is live is read once, at construction, and fixes the title and its colour.
 */
#include "screens/battle/replay_bar.h"

#include <QFontMetricsF>
#include <QPainter>

#include "core/loc.h"
#include "screens/battle/replay_feed.h"
#include "services/ui_theme.h"
#include "ui/theme_button.h"

namespace quorne {

namespace {

QString replay_bar_locf(const char* french, std::initializer_list<FormatArg> args) {
  return QString::fromStdString(Loc::tf(french, args));
}

constexpr int TITLE_PX = 18;
constexpr double REPLAY_BAR_BUTTON_H = 38;

// Shared by the measuring in the constructor and by paint(): the elided title fits TITLE_W only if
// both use the same font.
QFont title_font() { return UITheme::font_bold(TITLE_PX); }

}  // namespace

ReplayBar::ReplayBar(ReplayFeed* feed, const QString& name0, const QString& name1, QGraphicsItem* parent)
    : QGraphicsObject(parent), _feed(feed), _live(feed->live()) {
  // Clicks on the panel between the buttons stop here, not on the board.
  setAcceptedMouseButtons(Qt::AllButtons);
  const std::initializer_list<FormatArg> names = {name0.toStdString(), name1.toStdString()};
  _title = _live ? replay_bar_locf("● EN DIRECT : %s contre %s", names) : replay_bar_locf("▶ REPLAY : %s contre %s", names);
  // Names come from outside: whatever their length, the title keeps its width.
  _shown = QFontMetricsF(title_font()).elidedText(_title, Qt::ElideRight, TITLE_W);
  // The tooltip carries the full title, since the bar may show it cut. Qt reads tooltips that look
  // like markup as rich text, so escaping makes a name containing tags appear as typed.
  setToolTip(_title.toHtmlEscaped());

  _pause = UITheme::button(QString(), 110);
  _speed = UITheme::button(QString(), 130);
  _quit = UITheme::button(QString::fromStdString(Loc::t("Quitter")), 110);
  // The row starts at 250 + 12 + 340 + 14 = 616, which puts the buttons at 616, 734 and 872. The
  // last one ends at 982, inside the panel's right edge at 1010; a wider title or button uses up
  // that margin.
  double x = PANEL.left() + 12 + TITLE_W + 14;
  for (ThemeButton* b : {_pause, _speed, _quit}) {
    b->setParentItem(this);
    const double w = b == _speed ? 130 : 110;
    b->setGeometry(QRectF(x, PANEL.top() + (PANEL.height() - REPLAY_BAR_BUTTON_H) / 2, w, REPLAY_BAR_BUTTON_H));
    x += w + 8;
  }
  connect(_pause, &ThemeButton::clicked, feed, &ReplayFeed::toggle_pause);
  connect(_speed, &ThemeButton::clicked, feed, &ReplayFeed::next_speed);
  connect(_quit, &ThemeButton::clicked, this, &ReplayBar::quit_pressed);
  connect(feed, &ReplayFeed::paused_changed, this, &ReplayBar::_show_state);
  connect(feed, &ReplayFeed::speed_changed, this, &ReplayBar::_show_state);
  // The feed signals changes only, so the labels need this first fill.
  _show_state();
}

QColor ReplayBar::title_colour() const { return _live ? LIVE_RED : REPLAY_BLUE; }

void ReplayBar::_show_state() {
  _pause->set_text(QString::fromStdString(Loc::t(_feed->paused() ? "Lecture" : "Pause")));
  _speed->set_text(replay_bar_locf("Vitesse ×%d", {_feed->speed()}));
}

void ReplayBar::paint(QPainter* p, const QStyleOptionGraphicsItem*, QWidget*) {
  p->setRenderHint(QPainter::Antialiasing);
  p->setPen(QPen(title_colour().darker(160), 2));
  p->setBrush(QColor(10, 8, 14, 215));
  // The 2 px pen reaches 1 px to each side of its path; the inset keeps the border within PANEL,
  // which is also the bounding rectangle.
  p->drawRoundedRect(PANEL.adjusted(1, 1, -1, -1), 8, 8);
  UITheme::paint_text(p, QRectF(PANEL.left() + 12, PANEL.top(), TITLE_W, PANEL.height()), _shown, title_font(),
                      title_colour(), 3, Qt::black, Qt::AlignVCenter | Qt::AlignLeft);
}

}  // namespace quorne
