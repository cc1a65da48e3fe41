/*
 * Draws one place of a room: a caption, an avatar, a name and a title, stacked and centred.
 * set_player() switches the same items between a seated player and an empty place, and paint()
 * picks the frame from the flag it leaves.
 */
#include "screens/player_slot.h"

#include <QPainter>

#include "core/cosmetics.h"
#include "core/json_read.h"
#include "core/loc.h"
#include "services/ui_theme.h"
#include "ui/avatar_badge.h"
#include "ui/outlined_label.h"
#include "ui/outside_text.h"

namespace quorne {

namespace {

const QColor GREY(0x9a, 0x94, 0x8c);
const QColor SLOT_VIOLET(0xc9, 0xa0, 0xff);
const QColor CAPTION(0xc9, 0xb7, 0x9e);

}  // namespace

PlayerSlot::PlayerSlot(const QString& caption, QGraphicsItem* parent) : QGraphicsWidget(parent) {
  resize(WIDTH, HEIGHT);
  _caption = UITheme::label(caption, 16, CAPTION, 3);
  _name = UITheme::label("", 20, UITheme::LIGHT_TEXT, 3);
  _title = UITheme::label("", 15, SLOT_VIOLET, 3);
  for (OutlinedLabel* l : {_caption, _name, _title}) l->setParentItem(this);
  _avatar = new AvatarBadge(this);
  _centre(_caption, 8);
  // A null value is not an object, so the slot starts in its waiting state.
  set_player(nullptr);
}

// The label takes its preferred size first, because centring uses its width. It must therefore be
// called again after each change of text.
void PlayerSlot::_centre(OutlinedLabel* label, double y) {
  label->resize(label->preferredSize());
  label->setPos((WIDTH - label->size().width()) / 2, y);
}

// May be called again at any time: both branches set the avatar, name, colour and title, so
// nothing of the previous player remains.
void PlayerSlot::set_player(const nlohmann::json& player) {
  _occupied = player.is_object();
  if (_occupied) {
    const QString name = QString::fromStdString(JsonRead::text(player, "name", "?"));
    _avatar->setup(JsonRead::integer(player, "avatar", 1, 1, 99),
                   QString::fromStdString(JsonRead::text(player, "border", "none")), AVATAR);
    // The name is fitted to the slot's width less 8 on each side, measured with the label's own
    // font.
    _name->set_text(OutsideText::fitted(name, _name->text_font(), WIDTH - 16));
    _name->set_color(UITheme::LIGHT_TEXT);
    const std::string title = JsonRead::text(player, "title");
    _title->set_text(title.empty() ? QString() : QString::fromStdString(Cosmetics::title_name(title)));
  } else {
    // A bare frame where the guest will stand.
    _avatar->setup(0, "none", AVATAR);
    _name->set_text(QString::fromStdString(Loc::t("En attente...")));
    _name->set_color(GREY);
    _title->set_text(QString());
  }
  _avatar->setPos((WIDTH - AVATAR) / 2, 34);
  _centre(_name, 126);
  _centre(_title, 154);
  _title->setVisible(!_title->text().isEmpty());
}

QString PlayerSlot::caption_text() const { return _caption->text(); }
QString PlayerSlot::name_text() const { return _name->text(); }
QColor PlayerSlot::name_color() const { return _name->color(); }
// In Qt an item under a hidden parent is not visible either, so this is also empty while the whole
// slot is hidden.
QString PlayerSlot::title_text() const { return _title->isVisible() ? _title->text() : QString(); }

void PlayerSlot::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
  // The frame is drawn one unit inside the edges: thick and gold for a player, thin and grey for
  // an empty place.
  UITheme::paint_box(painter, rect().adjusted(1, 1, -1, -1),
                     UITheme::flat_style(QColor(30, 22, 36, 210), _occupied ? UITheme::GOLD : GREY, _occupied ? 2 : 1, 8));
}

}  // namespace quorne
