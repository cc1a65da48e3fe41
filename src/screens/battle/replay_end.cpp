/*
 * Covers the board with the result of a watched match and offers the ways out of it. The
 * constructor settles the texts and buttons once, from the winner and from whether the match was
 * live, and paint() only redraws them. The buttons act through signals, so what follows is decided
 * by whoever listens.
 */
#include "screens/battle/replay_end.h"

#include <QGraphicsSceneMouseEvent>
#include <QPainter>

#include "core/loc.h"
#include "screens/battle/battle_controller.h"
#include "services/loc_text.h"
#include "services/ui_theme.h"
#include "ui/fade_in.h"
#include "ui/theme_button.h"

namespace quorne {

namespace {

constexpr double TITLE_Y = 220, REPLAY_END_TITLE_H = 100, LINE_Y = 340, REPLAY_END_LINE_H = 44, BUTTON_Y = 430, REPLAY_END_BUTTON_W = 240,
                 REPLAY_END_BUTTON_H = 56, REPLAY_END_BUTTON_GAP = 20;

}  // namespace

ReplayEnd::ReplayEnd(BattleController* c, int winner, QGraphicsItem* parent) : QGraphicsObject(parent) {
  setAcceptedMouseButtons(Qt::AllButtons);
  const bool live = c->snapshot().live;
  _title = loc_text(live ? "FIN DE LA PARTIE" : "FIN DU REPLAY");
  // Any winner other than 0, 1 or 2 means that the match stopped without a result, and the live
  // flag then chooses the reason shown.
  if (winner == 0 || winner == 1)
    _line = QString::fromStdString(Loc::tf("%s remporte la partie en %d tours.",
                                           {c->display_name(winner).toStdString(), c->gs.turn_number}));
  else if (winner == 2)
    _line = loc_text("Égalité.");
  else
    _line = loc_text(live ? "Le joueur a quitté la partie." : "Partie interrompue (déconnexion).");
  // A live match cannot be played again from here: its data is what was
  // received, not the stored record.
  if (!live) {
    _again = UITheme::button(loc_text("Revoir"), int(REPLAY_END_BUTTON_W));
    _again->setParentItem(this);
    connect(_again, &ThemeButton::clicked, this, &ReplayEnd::again_pressed);
  }
  // Created in both cases, whereas _again stays null for a live match; code using again_button()
  // has to allow for that.
  _menu = UITheme::button(loc_text("Menu principal"), int(REPLAY_END_BUTTON_W));
  _menu->setParentItem(this);
  connect(_menu, &ThemeButton::clicked, this, &ReplayEnd::menu_pressed);
  // The row is centred on x = 640: two buttons take 2 * 240 + 20 = 500 and start at 390 and 650, a
  // single one starts at 520.
  const double row_w = _again ? 2 * REPLAY_END_BUTTON_W + REPLAY_END_BUTTON_GAP : REPLAY_END_BUTTON_W;
  double x = 640 - row_w / 2;
  for (ThemeButton* b : {_again, _menu}) {
    // A missing button is skipped without moving x, so the menu button takes the first place.
    if (!b) continue;
    b->setGeometry(QRectF(x, BUTTON_Y, REPLAY_END_BUTTON_W, REPLAY_END_BUTTON_H));
    x += REPLAY_END_BUTTON_W + REPLAY_END_BUTTON_GAP;
  }
  fade_in(this, FADE_IN);
}

// The default handler ignores a press on an item that is neither movable nor selectable, and the
// press would go on to the items below. Accepting it ends it here.
void ReplayEnd::mousePressEvent(QGraphicsSceneMouseEvent* event) { event->accept(); }

void ReplayEnd::paint(QPainter* p, const QStyleOptionGraphicsItem*, QWidget*) {
  // An alpha of 153 out of 255 is the 60 % dim.
  p->fillRect(boundingRect(), QColor(0, 0, 0, 153));
  UITheme::paint_text(p, QRectF(0, TITLE_Y, 1280, REPLAY_END_TITLE_H), _title, UITheme::font_bold(TITLE_PT),
                      UITheme::GOLD, 6, Qt::black, Qt::AlignCenter);
  UITheme::paint_text(p, QRectF(0, LINE_Y, 1280, REPLAY_END_LINE_H), _line, UITheme::font(26), UITheme::LIGHT_TEXT, 4,
                      Qt::black, Qt::AlignCenter);
}

}  // namespace quorne
