/*
 * Lays out a centred row of option cards over a dimmed 1280x720 layer and reports a pressed card
 * by its zero-based index through option_pressed. The constructor builds everything at once: the
 * cards with their fade-in, the shared tips, and a separate peek layer with its own button. From
 * then on toggle_peek swaps the two layers, so exactly one of them is set visible at a time.
 * option_center is the single source of the row's geometry: card positions, tip placement and the
 * painted key labels all derive from it.
 */
#include "screens/battle/draw_choice_overlay.h"

#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QSequentialAnimationGroup>
#include <QVariantAnimation>

#include "core/loc.h"
#include "services/audio.h"
#include "services/loc_text.h"
#include "services/services.h"
#include "services/ui_theme.h"
#include "ui/card_view.h"
#include "ui/keyword_tips.h"
#include "ui/theme_button.h"
#include "ui/tint_effect.h"

namespace quorne {

namespace {

// The small panel shown while the player looks at the board.
class PeekPanel : public QGraphicsObject {
 public:
  using QGraphicsObject::QGraphicsObject;
  // Only this strip is painted; the back button parented to the panel lies outside it, which works
  // because child items are not clipped to their parent's bounds by default.
  QRectF boundingRect() const override { return {300, 8, 680, 44}; }
  void paint(QPainter* p, const QStyleOptionGraphicsItem*, QWidget*) override {
    p->setPen(QPen(UITheme::GOLD, 2));
    p->setBrush(QColor(12, 8, 16, 220));
    p->drawRoundedRect(boundingRect(), 8, 8);
    UITheme::paint_text(p, boundingRect(), loc_text("Consultation du plateau : choisissez ensuite votre carte."),
                        UITheme::font(18), UITheme::LIGHT_TEXT, 2, Qt::black, Qt::AlignCenter);
  }
};

}  // namespace

// The row of n cards and n - 1 gaps is centred on x 640, half of the 1280 width. With n = 3 the
// middle card (i = 1) lands exactly on 640, as does a single card.
QPointF DrawChoiceOverlay::option_center(int i, int n) {
  const double w = CardView::SIZE.width() * CARD_SCALE;
  const double row = n * w + (n - 1) * GAP;
  return {640 - row / 2 + w / 2 + i * (w + GAP), ROW_Y};
}

DrawChoiceOverlay::DrawChoiceOverlay(const std::vector<QString>& options, const std::vector<bool>& playable,
                                     QGraphicsItem* parent)
    : QGraphicsObject(parent) {
  setZValue(Z);
  setAcceptedMouseButtons(Qt::LeftButton | Qt::RightButton);
  const int n = int(options.size());
  for (int i = 0; i < n; ++i) {
    auto* card = (new CardView(this))->setup(options[size_t(i)]);
    // A playable list shorter than the options leaves the remaining cards marked not playable
    // instead of reading past its end.
    card->set_playable(i < int(playable.size()) && playable[size_t(i)]);
    // Scaling about the middle keeps the card's centre fixed, so the position below is computed
    // from the unscaled size and stays right at every hover scale.
    card->setTransformOriginPoint(CardView::SIZE.width() / 2, CardView::SIZE.height() / 2);
    card->setScale(CARD_SCALE);
    const QPointF c = option_center(i, n);
    card->setPos(c - QPointF(CardView::SIZE.width() / 2, CardView::SIZE.height() / 2));
    connect(card, &CardView::pressed, this, [this, i] { emit option_pressed(i); });
    connect(card, &CardView::hovered, this, [this, card, i, n](CardView*, bool on) {
      // Grows (or shrinks back) over 0.1 s instead of snapping.
      if (auto* old = card->findChild<QPropertyAnimation*>("hover_growth")) old->stop();
      auto* grow = new QPropertyAnimation(card, "scale", card);
      grow->setObjectName("hover_growth");
      grow->setDuration(int(HOVER_S * 1000));
      // No start value is set, so the animation begins at the current scale and a hover that
      // reverses halfway does not jump.
      grow->setEndValue(on ? HOVER_SCALE : CARD_SCALE);
      grow->setEasingCurve(QEasingCurve::OutQuad);
      grow->start(QAbstractAnimation::DeleteWhenStopped);
      if (!on) {
        _tips->hide_tips();
        return;
      }
      Services::audio()->play_sfx("click", 0.2, -16);
      _tips->show_card(card->card_id());
      // Beside the whole row, never over another option: left of it for the
      // first option, right of it for the others.
      const QPointF first = option_center(0, n), last = option_center(n - 1, n);
      // The row is measured at the hover scale, so the tips also clear a card that has fully
      // grown.
      const QSizeF big = CardView::SIZE * HOVER_SCALE;
      const QRectF row(first.x() - big.width() / 2, ROW_Y - big.height() / 2,
                       last.x() - first.x() + big.width(), big.height());
      // For the first of several cards the width passed ends just past the row, leaving no room on
      // its right.
      const QSizeF screen = i > 0 || n < 2 ? QSizeF(1280, 720) : QSizeF(row.right() + 1, 720);
      _tips->place_beside(row, screen);
    });
    // One after another: 0.2 s each, starting 0.08 s apart.
    card->setOpacity(0);
    auto* fade = new QPropertyAnimation(card, "opacity", card);
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    fade->setDuration(200);
    auto* seq = new QSequentialAnimationGroup(card);
    seq->addPause(80 * i);
    seq->addAnimation(fade);
    seq->start(QAbstractAnimation::DeleteWhenStopped);
    _cards.push_back(card);
  }
  _tips = new KeywordTips(this);
  _tips->setZValue(5);
  _peek_button = UITheme::button(loc_text("Voir le plateau (Tab)"), 230);
  _peek_button->setParentItem(this);
  _peek_button->setGeometry(QRectF(12, 340, 230, 52));
  _peek_button->setToolTip(loc_text("Masque le choix pour consulter votre main et le plateau (touche Tab ou V)."));
  connect(_peek_button, &ThemeButton::clicked, this, &DrawChoiceOverlay::toggle_peek);

  // The peek layer is a sibling so that it stays visible while the choice
  // (this item and its cards) is hidden.
  _peek_panel = new PeekPanel(parentItem());
  _peek_panel->setZValue(Z);
  _peek_panel->hide();
  _back_button = UITheme::button(loc_text("Revenir au choix (Tab)"), 230);
  _back_button->setParentItem(_peek_panel);
  // Same rectangle as the peek button, so repeated clicks in one place switch back and forth.
  _back_button->setGeometry(QRectF(12, 340, 230, 52));
  connect(_back_button, &ThemeButton::clicked, this, &DrawChoiceOverlay::toggle_peek);
  // The way back pulses while the player peeks, so it is not forgotten.
  auto* tint = new TintEffect(1.3, 1.3, 1.3, _back_button);
  _back_button->setGraphicsEffect(tint);
  _back_pulse = tint->make_pulse();
  // As a sibling, the panel is not deleted along with this item. The pointer is captured by value
  // because members are already gone when destroyed is emitted, and the panel as context drops the
  // connection if it dies first.
  connect(this, &QObject::destroyed, _peek_panel, [panel = _peek_panel] { delete panel; });
  Services::audio()->play_sfx("card_draw");
}

void DrawChoiceOverlay::toggle_peek() {
  _peeking = !_peeking;
  _tips->hide_tips();
  Services::audio()->play_sfx("click", 0.1);
  setVisible(!_peeking);
  _peek_panel->setVisible(_peeking);
  if (_peeking) {
    _back_pulse->start();
  } else {
    _back_pulse->stop();
    // Rewinds the pulse, so the button does not keep a half-way tint.
    _back_pulse->setCurrentTime(0);
  }
}

bool DrawChoiceOverlay::back_pulsing() const {
  return _back_pulse->state() == QAbstractAnimation::Running;
}

QRectF DrawChoiceOverlay::boundingRect() const { return {0, 0, 1280, 720}; }

void DrawChoiceOverlay::mousePressEvent(QGraphicsSceneMouseEvent* event) {
  // The dim takes the board's clicks while the choice shows.
  event->accept();
}

void DrawChoiceOverlay::paint(QPainter* p, const QStyleOptionGraphicsItem*, QWidget*) {
  p->fillRect(boundingRect(), QColor(0, 0, 0, 184));
  UITheme::paint_text(p, QRectF(0, 108, 1280, 60), loc_text("Choisissez une carte"), UITheme::font_bold(40),
                      UITheme::GOLD, 4, Qt::black, Qt::AlignCenter);
  UITheme::paint_text(p, QRectF(0, 162, 1280, 32), loc_text("Les autres retournent au fond de votre deck."),
                      UITheme::font(20), UITheme::LIGHT_TEXT, 2, Qt::black, Qt::AlignCenter);
  const int n = count();
  for (int i = 0; i < n; ++i)
    UITheme::paint_text(p, key_rect(i, n), QString("[%1]").arg(i + 1), UITheme::font_bold(24), UITheme::GOLD, 3,
                        Qt::black, Qt::AlignCenter);
}

QRectF DrawChoiceOverlay::key_rect(int i, int n) {
  const QPointF c = option_center(i, n);
  // Measured from the card's lower edge at its resting scale, plus a 2 px gap.
  const double below = c.y() + CardView::SIZE.height() * CARD_SCALE / 2 + 2;
  return {c.x() - 40, below, 80, 26};
}

}  // namespace quorne
