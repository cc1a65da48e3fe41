/*
 * Builds one fixed-height row from a friend's JSON record. The constructor does all the layout: it
 * reads the record once, fits the name into the width left beside the avatar and the optional
 * button, and keeps no copy of the record, so a changed presence needs a new row. A click leaves
 * as a signal carrying the friend's name.
 */
#include "screens/friend_invite_row.h"

#include <QPainter>

#include "core/json_read.h"
#include "core/loc.h"
#include "services/ui_theme.h"
#include "ui/avatar_badge.h"
#include "ui/friend_status.h"
#include "ui/outlined_label.h"
#include "ui/outside_text.h"
#include "ui/theme_button.h"

namespace quorne {

namespace {
constexpr double INVITE_ROW_BUTTON_W = 120.0;
}  // namespace

FriendInviteRow::FriendInviteRow(const nlohmann::json& friend_record, bool may_invite, double width,
                                 QGraphicsItem* parent)
    : QGraphicsWidget(parent), _friend(QString::fromStdString(JsonRead::text(friend_record, "name"))) {
  resize(width, HEIGHT);
  _avatar = (new AvatarBadge(this))
                ->setup(JsonRead::integer(friend_record, "avatar", 1, 1, 99),
                        QString::fromStdString(JsonRead::text(friend_record, "border", "none")), AVATAR);
  _avatar->setPos(6, (HEIGHT - AVATAR) / 2);
  const QString status = QString::fromStdString(JsonRead::text(friend_record, "status", "offline"));
  const double text_x = 6 + AVATAR + 10;
  // The text gets what the avatar and button leave: at width 400 it starts at 56, so 208 remain
  // with the button and 336 without.
  const double text_w = width - text_x - (may_invite ? INVITE_ROW_BUTTON_W + 16 : 8);
  _name = UITheme::label("", 17, UITheme::LIGHT_TEXT, 3);
  _status = UITheme::label("● " + FriendStatus::text(status), 14, FriendStatus::color(status), 3);
  for (OutlinedLabel* l : {_name, _status}) l->setParentItem(this);
  // The label is created empty because fitting needs its font to measure the name.
  _name->set_text(OutsideText::fitted(_friend, _name->text_font(), text_w));
  _name->setPos(text_x, 2);
  _status->setPos(text_x, 26);
  if (may_invite) {
    _invite = UITheme::button(QString::fromStdString(Loc::t("Inviter")), int(INVITE_ROW_BUTTON_W));
    _invite->setParentItem(this);
    _invite->setPos(width - _invite->size().width() - 6, (HEIGHT - _invite->size().height()) / 2);
    _invite->setEnabled(status != "in_game");
    // Sends the name from the record, since the label may hold a fitted form of it.
    connect(_invite, &ThemeButton::clicked, this, [this] { emit invite_requested(_friend); });
  }
}

QString FriendInviteRow::name_text() const { return _name->text(); }
QString FriendInviteRow::status_text() const { return _status->text(); }
QColor FriendInviteRow::status_color() const { return _status->color(); }

void FriendInviteRow::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
  // Qt paints a parent before its children, so this box lies behind the avatar and texts.
  UITheme::paint_box(painter, rect().adjusted(1, 1, -1, -1),
                     UITheme::flat_style(QColor(30, 22, 36, 180), QColor(0x6a, 0x58, 0x48), 1, 6));
}

}  // namespace quorne
