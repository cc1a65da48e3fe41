/*
 * Draws a card and turns pointer input on it into hover, press and drag signals. setup() reads the
 * catalogue record into a Face, with its texts translated and their font sizes already chosen, and
 * paint() draws that Face through a picture cache keyed by _face_key(). Scale changes start a
 * clock in itemChange(); while it is young, paint() asks for cheap resampling and schedules one
 * crisp repaint. The setters mostly store a flag and request a repaint. A draggable card holds
 * back its press signal until the release, when a click can be told from a drag.
 */
#include "ui/card_view.h"

#include <QFontMetricsF>
#include <QGraphicsSceneMouseEvent>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QTimer>
#include <cmath>

#include "core/card_db.h"
#include "core/cosmetics.h"
#include "core/loc.h"
#include "services/asset_table.h"
#include "services/picture_cache.h"
#include "services/ui_theme.h"
#include "ui/widget_paint.h"
#include "services/qt_text.h"

namespace quorne {

namespace {

// Places on the face, in card coordinates (the frame pictures are drawn
// for these at twice the size).
const QRectF CARD(0, 0, 160, 224);
const QRectF NAME_BOX(26, 7, 122, 19);  // the plate, clear of the cost gem
const QRectF TYPE_BAND(30, 142, 100, 13);
const QRectF TEXT_BOX(12, 160, 136, 48);
// The three points below are centres that around() turns into squares. They lie near the corners,
// so the pictures stick out of the card: the gem starts at 10 - 18 = -8, and the health icon ends
// at 150 + 17 = 167 and 213 + 17 = 230. The 10-unit margin given to the cached face in paint() is
// there to hold them.
const QPointF COST_AT(10, 10);
const QPointF ATTACK_AT(10, 213);
const QPointF HEALTH_AT(150, 213);
constexpr double GEM_SIDE = 36.0;
constexpr double ICON_SIDE = 34.0;
constexpr double CORNER = 10.0;
// A card whose scale changed less than this long ago is still moving.
constexpr int SETTLE_MS = 80;

const QColor PARCHMENT(0xec, 0xdc, 0xb6);
const QColor PARCHMENT_EDGE(0x8a, 0x6a, 0x3a);
const QColor INK(0x2e, 0x1d, 0x0e);
const QColor FLAT_MINION(0xe8, 0xd8, 0xb0);
const QColor FLAT_OTHER(0xb8, 0xd0, 0xe8);
const QColor COST_GLOW(70, 150, 255, 210);

QRectF around(const QPointF& c, double side) {
  return QRectF(c.x() - side / 2, c.y() - side / 2, side, side);
}

// The largest size from `size` down to `floor` at which the text fits the
// box (one line, or word-wrapped in the box's height).
int fitting_size(const QString& text, int size, int floor, const QRectF& box, bool bold, bool wrap) {
  // The floor itself is returned without being measured, so a very long text can still overflow.
  // With size 12 and floor 8, the sizes 12, 11, 10 and 9 are tried, then 8 is taken as it is.
  for (; size > floor; --size) {
    const QFont f = bold ? UITheme::font_bold(size) : UITheme::font(size);
    const QFontMetricsF fm(f);
    if (!wrap) {
      if (fm.horizontalAdvance(text) <= box.width()) break;
      continue;
    }
    // The huge height leaves wrapping bound by the width alone, and the height is compared
    // afterwards. The width still needs its own test, because a single word longer than the line
    // cannot be wrapped and sticks out.
    const QRectF need = fm.boundingRect(QRectF(0, 0, box.width(), 1e6),
                                        Qt::TextWordWrap | Qt::AlignHCenter, text);
    if (need.width() <= box.width() + 0.5 && need.height() <= box.height()) break;
  }
  return size;
}

// The enchantment frame: the spell frame tinted violet, made once.
QPixmap violet_frame(const QPixmap& frame) {
  // Copies of a pixmap share its cache key, while a picture with other content has another one, so
  // each distinct frame gets its own tinted version. Entries are kept until the program ends.
  static QHash<qint64, QPixmap> made;
  auto it = made.constFind(frame.cacheKey());
  if (it != made.constEnd()) return it.value();
  const QColor t = CardView::ENCHANT_TINT;
  const QPixmap out =
      QPixmap::fromImage(WidgetPaint::tinted(frame.toImage(), t.redF(), t.greenF(), t.blueF()));
  made.insert(frame.cacheKey(), out);
  return out;
}

}  // namespace

CardView::CardView(QGraphicsItem* parent) : QGraphicsWidget(parent) {
  setMinimumSize(SIZE);
  setMaximumSize(SIZE);
  resize(SIZE);
  setTransformOriginPoint(SIZE.width() / 2, SIZE.height() / 2);
  setAcceptHoverEvents(true);
  setAcceptedMouseButtons(Qt::LeftButton);
}

CardView::Face CardView::face_of(const QString& id) {
  Face f;
  const Card& card = CardDB::get_card(id.toStdString());
  // An empty record gives the default Face; its empty name is what makes paint() skip the face.
  if (card.empty()) return f;
  f.name = QtText::from(card.name);
  // Long names start smaller: one of 17 characters begins at 12 instead of 14, and both shrink
  // towards 8 until they fit the plate on one line.
  f.name_size = fitting_size(f.name, f.name.size() > 16 ? 12 : 14, 8, NAME_BOX, true, false);
  f.text = QtText::from(card.text);
  if (!f.text.isEmpty())
    f.text_size = fitting_size(f.text, f.text.size() > 36 ? 11 : 12, 8, TEXT_BOX, false, true);
  f.minion = card.type == CardType::Minion;
  f.enchantment = card.type == CardType::Enchantment;
  if (f.minion) f.type_line = QtText::from(Loc::t(card.token ? "Jeton" : "Serviteur"));
  else if (f.enchantment) f.type_line = QtText::from(Loc::t("Enchantement"));
  else f.type_line = QtText::from(Loc::t("Sort"));
  f.cost = QString::number(card.cost);
  // Two digits need a smaller font to stay inside the gem: a cost of 9 is drawn at 20, a cost of
  // 10 at 16.
  f.cost_size = card.cost >= 10 ? 16 : 20;
  if (f.minion) {
    f.attack = QString::number(card.attack);
    f.health = QString::number(card.health);
  }
  f.frame = AssetTable::ui(f.minion ? "card_frame_minion" : "card_frame_spell");
  // The result is stored so that _paint_face() and _face_key() agree on it: a flat face and a
  // framed one never share a cached picture.
  f.frame_missing = PictureCache::shared().is_placeholder(PictureCache::shared().texture(f.frame));
  return f;
}

// Only the id, the hand uid, the side shown and the face are replaced. The playable, affordable,
// selected and draggable flags and the back picture survive, so a reused card keeps them until
// they are set again.
CardView* CardView::setup(const QString& id, int uid, bool show_back) {
  _card_id = id;
  _hand_uid = uid;
  _face_down = show_back;
  _face = face_of(id);
  _face_language = Loc::language();
  update();
  return this;
}

void CardView::set_back_texture(const QPixmap& picture) {
  _back = picture;
  update();
}

// The object test and contains() come before the index because operator[] on a const json with a
// missing key is undefined behaviour. Anything without the field becomes "default", and an id that
// yields an empty path ends at the standard back.
QPixmap CardView::back_of_look(const nlohmann::json& look) {
  // A look comes from other players: only ids of the catalogue make a path.
  const nlohmann::json id =
      look.is_object() && look.contains("card_back") ? look["card_back"] : nlohmann::json("default");
  const std::string path = Cosmetics::card_back_texture(id);
  return PictureCache::shared().texture(path.empty() ? AssetTable::ui("card_back")
                                                     : QString::fromStdString(path));
}

void CardView::set_face_down(bool on) {
  if (on == _face_down) return;
  _face_down = on;
  update();
}

void CardView::set_playable(bool on) {
  if (on == _playable) return;
  _playable = on;
  update();
}

// The cost colour is part of the cached face, so a change here makes _face_key() name another
// picture.
void CardView::set_cost_color(bool affordable) {
  if (affordable == _affordable) return;
  _affordable = affordable;
  update();
}

void CardView::set_selected(bool on) {
  // Set before the early return and never cleared: it tells whether the card has ever been
  // selected, not whether it is now.
  if (on) _selection_built = true;
  if (on == _selected) return;
  _selected = on;
  update();
}

// Hover events do not depend on the accepted buttons, so both have to be switched for the pointer
// to reach the items underneath.
void CardView::set_mouse_transparent(bool on) {
  setAcceptedMouseButtons(on ? Qt::NoButton : Qt::LeftButton);
  setAcceptHoverEvents(!on);
}

QPointF CardView::center() const { return WidgetPaint::screen_point(this, CARD.center()); }

// The margin leaves room for the halo, the glow and the selection frame, which are drawn outside
// the card; anything painted beyond it could leave traces when the card moves. The pointer area
// stays 160 x 224, because a QGraphicsWidget takes its shape from its own rectangle.
QRectF CardView::boundingRect() const { return CARD.adjusted(-30, -30, 30, 30); }

// The last part packs two flags into one number: bit 0 for affordable, bit 1 for a missing frame.
// An affordable card with a flat frame gives 1 | 2 = 3.
QString CardView::_face_key() const {
  // Everything the face shows: the translated texts and the cost colour.
  return QStringLiteral("card:%1|%2|%3|%4|%5")
      .arg(_card_id, _face.name, _face.text, _face.type_line)
      .arg(int(_affordable) | (int(_face.frame_missing) << 1));
}

// The layers go from back to front: halo, playable glow, back or face, then the selection frame,
// which comes last so that the card cannot cover it. A card that was never rescaled has no valid
// clock and counts as being at rest.
void CardView::paint(QPainter* p, const QStyleOptionGraphicsItem*, QWidget*) {
  // While the card grows or shrinks (the hand's lift), its pictures are
  // resampled from the last scale they were drawn at; once at rest they
  // are drawn crisp again at the final scale.
  const bool moving = _scaled.isValid() && _scaled.elapsed() < SETTLE_MS;
  if (_selected) {
    // The halo glows behind the card.
    WidgetPaint::soft_frame(p, CARD.adjusted(-6, -6, 6, 6), 14, QColor(0xff, 0xc8, 0x40, 150), 6,
                            20, moving);
  }
  if (glow_shown()) {
    // 5 px outside the card, a 4 px border with its soft shadow.
    WidgetPaint::soft_frame(p, CARD.adjusted(-3, -3, 3, 3), CORNER + 3, UITheme::GREEN, 4, 8, moving);
  }
  if (_face_down) {
    const QPixmap back =
        _back.isNull() ? PictureCache::shared().texture(AssetTable::ui("card_back")) : _back;
    WidgetPaint::picture(p, CARD, back, QRectF(), moving);
  } else if (!_card_id.isEmpty()) {
    // This has to run before _face_key() is called, so that the key is built from the new texts.
    // No one needs to tell the cards about a language change; the next repaint picks it up.
    if (_face_language != Loc::language()) {
      // The language changed since: the face reads the translated record again.
      _face = face_of(_card_id);
      _face_language = Loc::language();
    }
    if (!_face.name.isEmpty())
      WidgetPaint::cached(p, CARD.adjusted(-10, -10, 10, 10), _face_key(),
                          [this](QPainter* q) { _paint_face(q); }, moving);
  }
  if (moving && !_crisp_pending) {
    // Whatever was resampled is drawn again once the card is at rest.
    _crisp_pending = true;
    // The delay outlasts the settling time, so if the scale has not changed again the repaint
    // finds the card at rest: 100 ms is past the 80 ms limit. If it is still moving, that paint
    // schedules the next one. The flag keeps a single timer pending, and passing the card as
    // context drops the timer when the card is destroyed.
    QTimer::singleShot(SETTLE_MS + 20, this, [this] {
      _crisp_pending = false;
      update();
    });
  }
  if (_selected) {
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    p->setPen(QPen(SELECTION_COLOR, 5));
    p->setBrush(Qt::NoBrush);
    p->drawRoundedRect(CARD.adjusted(-3.5, -3.5, 3.5, 3.5), 12, 12);
    p->restore();
  }
}

// Called through the cache in paint(), so whatever changes this drawing must also change
// _face_key(), or an outdated picture could be shown.
void CardView::_paint_face(QPainter* p) const {
  const Face& f = _face;
  PictureCache& pics = PictureCache::shared();
  // The flat card is a filled shape, so it goes under the art. A real frame picture is laid over
  // the art further down.
  if (f.frame_missing) {
    p->setPen(QPen(UITheme::GOLD, 3));
    p->setBrush(f.minion ? FLAT_MINION : FLAT_OTHER);
    p->drawRoundedRect(CARD.adjusted(1.5, 1.5, -1.5, -1.5), CORNER, CORNER);
  }
  const QRectF art = QRectF(AssetTable::card_frame_art_window());
  WidgetPaint::cover(p, art, pics.card_art(_card_id));
  if (!f.frame_missing) {
    const QPixmap frame = pics.texture(f.frame);
    WidgetPaint::picture(p, CARD, f.enchantment ? violet_frame(frame) : frame);
  }
  WidgetPaint::text(p, NAME_BOX, f.name, UITheme::font_bold(f.name_size), UITheme::LIGHT_TEXT, 3,
                    UITheme::DARK, Qt::AlignCenter);
  if (!f.text.isEmpty()) {
    p->save();
    p->setPen(QPen(PARCHMENT_EDGE, 1));
    p->setBrush(PARCHMENT);
    p->drawRoundedRect(TEXT_BOX.adjusted(-1.5, -1.5, 1.5, 1.5), 4, 4);
    p->restore();
    WidgetPaint::text(p, TEXT_BOX.adjusted(3, 1, -3, -1), f.text, UITheme::font(f.text_size), INK,
                      0, INK, Qt::AlignCenter | Qt::TextWordWrap);
  }
  WidgetPaint::text(p, TYPE_BAND, f.type_line, UITheme::font(11), UITheme::GOLD, 2, UITheme::DARK,
                    Qt::AlignCenter);
  // The cost gem and its blue glow.
  p->save();
  // The opacity applies to the glow alone: an unaffordable card dims it to 0.25, while restore()
  // brings the gem and its number back to full strength.
  p->setOpacity(cost_glow_opacity());
  WidgetPaint::radial_glow(p, COST_AT, 26, COST_GLOW);
  p->restore();
  WidgetPaint::picture(p, around(COST_AT, GEM_SIDE), pics.texture(AssetTable::ui("gem_cost")));
  WidgetPaint::text(p, around(COST_AT + QPointF(0.5, 0.5), GEM_SIDE), f.cost,
                    UITheme::font_num(f.cost_size), cost_color(), 4, UITheme::DARK,
                    Qt::AlignCenter);
  if (f.minion) {
    WidgetPaint::picture(p, around(ATTACK_AT, ICON_SIDE), pics.texture(AssetTable::ui("icon_attack")));
    WidgetPaint::picture(p, around(HEALTH_AT, ICON_SIDE), pics.texture(AssetTable::ui("icon_health")));
    const QFont num = UITheme::font_num(14);
    WidgetPaint::text(p, around(ATTACK_AT + QPointF(0.5, 1), ICON_SIDE), f.attack, num, Qt::white, 4,
                      UITheme::DARK, Qt::AlignCenter);
    WidgetPaint::text(p, around(HEALTH_AT + QPointF(0.5, 1), ICON_SIDE), f.health, num, Qt::white, 4,
                      UITheme::DARK, Qt::AlignCenter);
  }
}

QVariant CardView::itemChange(GraphicsItemChange change, const QVariant& value) {
  // Each step of a scale animation restarts the clock, so the card counts as moving until 80 ms
  // after the last step.
  if (change == ItemScaleHasChanged) _scaled.start();
  return QGraphicsWidget::itemChange(change, value);
}

void CardView::hoverEnterEvent(QGraphicsSceneHoverEvent* event) {
  QGraphicsWidget::hoverEnterEvent(event);
  _hovered = true;
  // Last: a listener may remove the widget.
  emit hovered(this, true);
}

void CardView::hoverLeaveEvent(QGraphicsSceneHoverEvent* event) {
  QGraphicsWidget::hoverLeaveEvent(event);
  _hovered = false;
  // Last: a listener may remove the widget.
  emit hovered(this, false);
}

void CardView::mousePressEvent(QGraphicsSceneMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    event->ignore();
    return;
  }
  event->accept();
  // A card that cannot be dragged reports the press at once. A draggable one only notes it, since
  // the release decides between a click and a drag.
  if (!_draggable) {
    emit pressed(this);
    return;
  }
  _pressing = true;
  _dragging = false;
  // Measured in screen space, so the travel does not depend on the card's scale or on the card
  // following the pointer.
  _press_pos = WidgetPaint::screen_of_scene(this, event->scenePos());
}

void CardView::mouseMoveEvent(QGraphicsSceneMouseEvent* event) {
  event->accept();
  if (!_pressing) return;
  const QPointF at = WidgetPaint::screen_of_scene(this, event->scenePos());
  if (!_dragging) {
    const QPointF d = at - _press_pos;
    // The distance is a straight line and must exceed 12: a move of (9, 8) is about 12.04 and
    // starts a drag, one of (12, 0) does not. Once dragging, the test is skipped, so coming back
    // to the start does not turn the drag into a click.
    if (std::hypot(d.x(), d.y()) <= DRAG_THRESHOLD) return;
    _dragging = true;
  }
  emit drag_moved(this, at);
}

void CardView::mouseReleaseEvent(QGraphicsSceneMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    event->ignore();
    return;
  }
  event->accept();
  // Copied before the reset because they choose the signal. Both are false after a press that was
  // already reported, so that release emits nothing.
  const bool was_dragging = _dragging, was_pressing = _pressing;
  // Cleared first: a listener may remove the card.
  _pressing = _dragging = false;
  if (was_dragging) emit drag_released(this);
  else if (was_pressing) emit pressed(this);
}

}  // namespace quorne
