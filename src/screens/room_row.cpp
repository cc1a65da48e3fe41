/*
 * Builds one row of the room list from a JSON summary; nothing here updates it afterwards, so a
 * changed room needs a new row. The constructor places avatar, name and info line by fixed offsets
 * and the given width, then makes either the own-room label or the join button, and the other
 * pointer stays null. A click on the button leaves as join_requested.
 */
#include "screens/room_row.h"

#include <QPainter>

#include "core/json_read.h"
#include "services/loc_text.h"
#include "services/ui_theme.h"
#include "ui/avatar_badge.h"
#include "ui/outlined_label.h"
#include "ui/outside_text.h"
#include "ui/theme_button.h"

namespace quorne {

namespace {

QString room_row_qtext(const nlohmann::json& j, const char* key) { return QString::fromStdString(JsonRead::text(j, key)); }

constexpr double ROOM_ROW_BUTTON_W = 140.0;
constexpr double ROOM_ROW_BUTTON_H = 36.0;

}  // namespace

const RoomRow::State& RoomRow::state_of(const QString& state) {
  for (const State& s : STATES)
    if (state == QLatin1String(s.state)) return s;
  return STATES[0];
}

RoomRow::RoomRow(const nlohmann::json& summary, bool own, bool can_join, double width, QGraphicsItem* parent)
    : QGraphicsWidget(parent), _id(room_row_qtext(summary, "id")), _own(own) {
  resize(width, HEIGHT);
  const nlohmann::json host = JsonRead::member(summary, "host");
  _host = room_row_qtext(host, "name");
  _avatar = (new AvatarBadge(this))
                ->setup(JsonRead::integer(host, "avatar", 1, 1, 99), room_row_qtext(host, "border"), AVATAR);
  _avatar->setPos(8, (HEIGHT - AVATAR) / 2);

  // The name beside the button, the line under both, so that the host's
  // name has most of the row.
  const double text_x = 8 + AVATAR + 12;
  const double name_w = width - text_x - ROOM_ROW_BUTTON_W - 20;
  const double line_w = width - text_x - 12;
  _name = UITheme::label("", 19, own ? UITheme::GOLD : UITheme::LIGHT_TEXT, 3);
  _name->setParentItem(this);
  _name->set_text(OutsideText::fitted(room_row_qtext(summary, "name"), _name->text_font(), name_w));
  _name->setPos(text_x, 10);

  const State& st = state_of(room_row_qtext(summary, "state"));
  const int players = JsonRead::integer(summary, "players", 0, 0, 2);
  _line = UITheme::label("", 15, st.color, 3);
  _line->setParentItem(this);
  // The host's name is fitted alone, so the count and the state stay whole.
  const QString pattern = QString::fromStdString(Loc::tf("Hôte : %s  ·  %d/2  ·  %s", {"%s", players, Loc::t(st.text)}));
  // Passing "%s" as the host kept a placeholder in the pattern. The width without it is what the
  // fixed parts need: with line_w 516 and rest 200 the host gets 316, and never less than 40.
  const double rest = QFontMetricsF(_line->text_font()).horizontalAdvance(QString(pattern).remove("%s"));
  const QString host_shown = OutsideText::fitted(_host, _line->text_font(), std::max(40.0, line_w - rest));
  _line->set_text(QString(pattern).replace("%s", host_shown));
  _line->setPos(text_x, 42);

  if (own) {
    _own_label = UITheme::label(loc_text("Votre partie"), 17, UITheme::GOLD, 3);
    _own_label->setParentItem(this);
    // Centred in the place the button takes on other rows: with width 600 and a label 100 wide, x
    // is 450 + 20 = 470.
    _own_label->setPos(width - ROOM_ROW_BUTTON_W - 10 + (ROOM_ROW_BUTTON_W - _own_label->size().width()) / 2,
                       8 + (ROOM_ROW_BUTTON_H - _own_label->size().height()) / 2);
  } else {
    _join = UITheme::button(loc_text("Rejoindre"), int(ROOM_ROW_BUTTON_W));
    _join->setMinimumSize(ROOM_ROW_BUTTON_W, ROOM_ROW_BUTTON_H);
    _join->resize(_join->preferredSize().width(), ROOM_ROW_BUTTON_H);
    _join->setParentItem(this);
    // Placed from its final size, so a caption needing more than 140 grows the button leftwards
    // and keeps the right margin of 10.
    _join->setPos(width - _join->size().width() - 10, 8);
    _join->setEnabled(can_join);
    // The signal carries the full host name, not the shortened one shown in the line.
    connect(_join, &ThemeButton::clicked, this, [this] { emit join_requested(_id, _host); });
  }
}

QString RoomRow::name_text() const { return _name->text(); }
QColor RoomRow::name_color() const { return _name->color(); }
QString RoomRow::line_text() const { return _line->text(); }
QColor RoomRow::line_color() const { return _line->color(); }

void RoomRow::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
  const QRectF r = rect().adjusted(1, 1, -1, -1);
  if (_own)
    UITheme::paint_box(painter, r, UITheme::flat_style(QColor(48, 36, 22, 220), UITheme::GOLD, 2, 6));
  else
    UITheme::paint_box(painter, r, UITheme::flat_style(QColor(30, 22, 36, 200), QColor(0x6a, 0x58, 0x48), 1, 6));
}

}  // namespace quorne
