#include "ui/invite_notice.h"

#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QTimer>

#include "core/loc.h"
#include "services/picture_cache.h"
#include "services/time_scale.h"
#include "services/ui_theme.h"
#include "ui/outlined_label.h"
#include "ui/outside_text.h"
#include "ui/theme_button.h"

namespace quorne {

namespace {
constexpr double PAD = 12.0;
}  // namespace

InviteNotice::InviteNotice(const QString& from, int avatar, const QString& room_id, TimeScale* clock,
                           QGraphicsItem* parent)
    : QGraphicsObject(parent), _from(from), _room(room_id) {
  setAcceptedMouseButtons(Qt::LeftButton);
  _picture = PictureCache::shared().avatar(avatar).scaled(int(AVATAR), int(AVATAR), Qt::KeepAspectRatio,
                                                          Qt::SmoothTransformation);
  const double text_x = PAD + AVATAR + 12;
  _label = UITheme::label("", 18, UITheme::GOLD, 3);
  _label->setParentItem(this);
  _label->set_wrap_width(WIDTH - text_x - PAD);
  _label->set_text(QString::fromStdString(Loc::tf("%s vous invite à une partie !", {OutsideText::line(from).toStdString()})));
  _label->setPos(text_x, PAD);
  _join = UITheme::button(QString::fromStdString(Loc::t("Rejoindre")), 140);
  _refuse = UITheme::button(QString::fromStdString(Loc::t("Refuser")), 140);
  const double buttons_y = std::max(PAD + AVATAR - 46, _label->pos().y() + _label->size().height() + 8);
  for (ThemeButton* b : {_join, _refuse}) b->setParentItem(this);
  _join->setPos(text_x, buttons_y);
  _refuse->setPos(text_x + _join->size().width() + 10, buttons_y);
  _rect = QRectF(0, 0, WIDTH, std::max(PAD + AVATAR, buttons_y + _join->size().height()) + PAD);
  // Queued: the notice goes away under the click that removes it.
  connect(_join, &ThemeButton::clicked, this, [this] {
    if (_expiring) return;
    const QString from = _from, room = _room;
    remove();
    emit accepted(from, room);
  }, Qt::QueuedConnection);
  connect(_refuse, &ThemeButton::clicked, this, &InviteNotice::remove, Qt::QueuedConnection);

  // The clock's real time, not the game's: the notice lives its own
  // duration while the game is paused, slowed or sped up.
  if (clock) {
    connect(clock, &TimeScale::ticked, this, &InviteNotice::_tick);
  } else {
    auto* timer = new QTimer(this);
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, this, &InviteNotice::expire);
    timer->start(int(LIFE_SECONDS * 1000));
  }
}

void InviteNotice::_tick(double real_ms) {
  _age_ms += real_ms;
  if (_age_ms >= LIFE_SECONDS * 1000.0) expire();
}

QString InviteNotice::text() const { return _label->text(); }

void InviteNotice::expire() {
  if (_expiring) return;
  _expiring = true;
  for (ThemeButton* b : {_join, _refuse}) b->setEnabled(false);
  auto* fade = new QPropertyAnimation(this, "opacity", this);
  fade->setDuration(int(FADE_SECONDS * 1000.0));
  fade->setStartValue(opacity());
  fade->setEndValue(0.0);
  connect(fade, &QAbstractAnimation::finished, this, &InviteNotice::remove);
  fade->start(QAbstractAnimation::DeleteWhenStopped);
}

void InviteNotice::remove() {
  if (_removed) return;
  _removed = _expiring = true;
  hide();
  emit finished(this);
  deleteLater();
}

void InviteNotice::mousePressEvent(QGraphicsSceneMouseEvent* event) {
  // The panel holds its clicks: none reaches the screen under it.
  event->accept();
}

void InviteNotice::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
  UITheme::paint_box(painter, _rect, UITheme::flat_style(QColor(22, 15, 26, 240), UITheme::GOLD, 2, 6));
  painter->drawPixmap(QPointF(PAD, PAD), _picture);
}

}  // namespace quorne
