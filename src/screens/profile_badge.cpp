/*
 * Fills and repaints the menu's profile card from two sources: the lobby (look, gold, connection,
 * online record) and the settings (avatar, name, record against the computer). The constructor
 * builds the children once and connects four change signals to refresh(), which rereads
 * everything, so no signal needs to carry data. A left click ends in clicked(), which the card
 * itself connects to the pause menu's profile page. The hover handlers share one flag with
 * paint().
 */
#include "screens/profile_badge.h"

#include <QGraphicsSceneMouseEvent>
#include <QPainter>

#include "core/cosmetics.h"
#include "core/json_number.h"
#include "core/json_read.h"
#include "core/loc.h"
#include "services/lobby.h"
#include "services/pause_menu.h"
#include "services/services.h"
#include "services/settings.h"
#include "services/ui_theme.h"
#include "ui/avatar_badge.h"
#include "ui/gold_coin.h"
#include "ui/outlined_label.h"

namespace quorne {

namespace {
const QColor PROFILE_MUTED(0xc9, 0xb7, 0x9e);
const QColor PROFILE_VIOLET(0xc9, 0xa0, 0xff);

int profile_int(const char* key) {
  return JsonRead::integer(Services::lobby()->profile, key, 0, 0);
}
}  // namespace

ProfileBadge::ProfileBadge(QGraphicsItem* parent) : QGraphicsWidget(parent) {
  resize(WIDTH, HEIGHT);
  setAcceptedMouseButtons(Qt::LeftButton);
  setAcceptHoverEvents(true);
  setFocusPolicy(Qt::NoFocus);
  setCursor(UITheme::hand_cursor());
  setToolTip(QString::fromStdString(Loc::t("Modifier le profil")));
  connect(this, &ProfileBadge::clicked, this, [] { Services::pause_menu()->open_profile(); });
  _avatar = new AvatarBadge(this);
  _avatar->setPos(8, 8);
  _name = UITheme::label("", 20, UITheme::GOLD);
  _title = UITheme::label("", 15, PROFILE_VIOLET, 3);
  _status = UITheme::label("", 15, PROFILE_MUTED, 3);
  _gold = UITheme::label("", 16, UITheme::LIGHT_TEXT, 3);
  _coin = new GoldCoin(9, this);
  for (OutlinedLabel* l : {_name, _title, _status, _gold}) l->setParentItem(this);
  _name->setPos(104, 6);
  _title->setPos(104, 32);
  _status->setPos(104, 53);
  _coin->setPos(104, 76);
  _gold->setPos(128, 75);

  Lobby* lobby = Services::lobby();
  // With the card as receiver, Qt drops these connections when it is destroyed, so no disconnect
  // is needed.
  connect(lobby, &Lobby::gold_changed, this, &ProfileBadge::refresh);
  connect(lobby, &Lobby::profile_changed, this, &ProfileBadge::refresh);
  connect(lobby, &Lobby::connection_changed, this, &ProfileBadge::refresh);
  connect(Services::settings(), &Settings::settings_changed, this, &ProfileBadge::refresh);
  // The signals report later changes only, so the first contents are loaded here.
  refresh();
  // The labels and pictures inside take no clicks: the whole badge is one
  // button.
  for (QGraphicsItem* child : childItems()) child->setAcceptedMouseButtons(Qt::NoButton);
}

// Accepting the press makes the card the mouse grabber; an ignored press would bring no release
// event, and so no click.
void ProfileBadge::mousePressEvent(QGraphicsSceneMouseEvent* event) { event->accept(); }

void ProfileBadge::mouseReleaseEvent(QGraphicsSceneMouseEvent* event) {
  // The grab delivers the release even when the pointer has left the card; such a release is no
  // click.
  if (event->button() == Qt::LeftButton && rect().contains(event->pos())) {
    UITheme::play_sound("click", 0.05, -4.0);
    emit clicked();
  }
}

void ProfileBadge::hoverEnterEvent(QGraphicsSceneHoverEvent*) {
  _hover = true;
  update();
}

void ProfileBadge::hoverLeaveEvent(QGraphicsSceneHoverEvent*) {
  _hover = false;
  update();
}

QString ProfileBadge::status_line(bool online, const QString& connection, int wins, int losses) {
  if (online) {
    // 3 wins and 1 loss give 100.0 * 3 / 4 = 75 %. Without a game played the rate is 0, which
    // avoids dividing by zero.
    const int played = wins + losses;
    const double rate = played > 0 ? 100.0 * wins / played : 0.0;
    return QString::fromStdString(Loc::tf("● En ligne · %d V / %d D (%.0f %%)", {wins, losses, rate}));
  }
  return QString::fromStdString(
      Loc::tf("● %s · vs IA : %d V / %d D", {connection.toStdString(), wins, losses}));
}

void ProfileBadge::refresh() {
  Settings* settings = Services::settings();
  Lobby* lobby = Services::lobby();
  const nlohmann::json look = lobby->my_look();
  _avatar->setup(settings->avatar, QString::fromStdString(JsonRead::text(look, "border", "none")), 84.0);
  // An empty name means no profile yet: the prompt takes the name's place and the title is emptied
  // and hidden.
  const bool named = !settings->player_name.isEmpty();
  _name->set_text(named ? settings->player_name : QString::fromStdString(Loc::t("Profil à créer")));
  _title->set_text(named ? QString::fromStdString(Cosmetics::title_name(JsonRead::text(look, "title", "novice")))
                         : QString());
  _title->setVisible(named);
  if (lobby->online) {
    _status->set_text(status_line(true, {}, profile_int("wins"), profile_int("losses")));
    _status->set_color(UITheme::GREEN);
  } else {
    _status->set_text(status_line(false, lobby->status_text(), settings->local_ai_wins,
                                  settings->local_ai_losses));
    _status->set_color(PROFILE_MUTED);
  }
  _gold->set_text(QString::number(lobby->gold()));
  // No layout manages these labels, so each takes the size of its new text here, after the last
  // set_text.
  for (OutlinedLabel* l : {_name, _title, _status, _gold}) l->resize(l->preferredSize());
}

QString ProfileBadge::name_text() const { return _name->text(); }
// isVisible() is also false while the card or a parent of it is hidden, so the title then reads as
// empty too.
QString ProfileBadge::title_text() const { return _title->isVisible() ? _title->text() : QString(); }
QString ProfileBadge::status_text() const { return _status->text(); }
QString ProfileBadge::gold_text() const { return _gold->text(); }

void ProfileBadge::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
  const QColor bg = _hover ? QColor(44, 30, 40, 220) : QColor(26, 18, 32, 200);
  UITheme::paint_box(painter, rect(), UITheme::flat_style(bg, UITheme::GOLD, 2, 6));
}

}  // namespace quorne
