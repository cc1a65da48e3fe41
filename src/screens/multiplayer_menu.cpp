/*
 * Shows the server's rooms on the left and the player's own room and connected friends on the
 * right, all drawn from state owned by the lobby and the peer session. Events from those two
 * services lead to refresh(), which rewrites the status lines, button states and slots and builds
 * new row items. User actions go the other way: a handler checks the state again, then calls Net
 * or Lobby, and the screen mostly changes when the service reports back. The room list is the one
 * piece of server data kept here; the room, role and friends are read from the lobby at each
 * refresh.
 */
#include "screens/multiplayer_menu.h"

#include <QGraphicsProxyWidget>
#include <QLineEdit>
#include <QPainter>

#include "app/game/navigator.h"
#include "core/json_read.h"
#include "core/loc.h"
#include "screens/friend_invite_row.h"
#include "screens/player_slot.h"
#include "screens/room_row.h"
#include "services/audio.h"
#include "services/card_db_service.h"
#include "services/lobby.h"
#include "services/loc_text.h"
#include "services/net.h"
#include "services/services.h"
#include "services/settings.h"
#include "services/time_scale.h"
#include "services/ui_theme.h"
#include "ui/friend_status.h"
#include "ui/outlined_label.h"
#include "ui/outside_text.h"
#include "ui/scroll_box.h"
#include "ui/theme_button.h"

namespace quorne {

namespace {

// Two panels side by side under the title.
constexpr double MULTIPLAYER_PANEL_TOP = 76, MULTIPLAYER_PANEL_H = 630, MULTIPLAYER_PANEL_W = 610;
// The left panel spans 20 to 630 and the right one 650 to 1260, so 20 units separate them.
constexpr double LEFT_X = 20, MULTIPLAYER_RIGHT_X = 650;
constexpr double INNER = 20;  // text inset inside a panel
// 610 - 2 * 20 = 570, the width shared by the status lines and the rows of both lists.
constexpr double TEXT_W = MULTIPLAYER_PANEL_W - 2 * INNER;
constexpr double ROW_GAP = 6;
constexpr double CREATE_W = 220;
// Measured from the top of the screen, not of the panel: 188 is 112 below the panel's top edge at
// 76.
constexpr double SLOTS_TOP = 188;
constexpr double VERSUS_GAP = 70;
const QColor MULTIPLAYER_MUTED(0xc9, 0xb7, 0x9e);

QString multiplayer_qtext(const nlohmann::json& j, const char* key) { return QString::fromStdString(JsonRead::text(j, key)); }

// A plain container as tall as its rows: the content of a scrolled list.
class ListContent : public QGraphicsObject {
 public:
  // The size comes from the rows, so they are all added before the content is handed to its scroll
  // box. With no rows it is an empty rectangle.
  QRectF boundingRect() const override { return childrenBoundingRect(); }
  void paint(QPainter*, const QStyleOptionGraphicsItem*, QWidget*) override {}
};

// Minimum and maximum are both set to the wanted size because a resize is held between them: an
// older limit would otherwise override the new height. The box is then told to lay out its content
// again for that size.
void set_box_size(ScrollBox* box, const QSizeF& size) {
  box->setMinimumSize(size);
  box->setMaximumSize(size);
  box->resize(size);
  box->content_resized();
}

}  // namespace

// The panels are built before any signal is connected, because refresh() uses their widgets
// without null checks. The requests to the lobby come after the connections, so that an answer
// finds its handler in place. The refresh at the end fills the panels from what the lobby already
// knows, without waiting for the server.
MultiplayerMenu::MultiplayerMenu(QGraphicsItem* parent) : Screen("multiplayer", parent) {
  Services::time_scale()->set_paused(false);
  Services::audio()->play_music("menu");
  _build_background();
  auto* title = UITheme::title_label(loc_text("Multijoueur"), 40);
  title->setParentItem(this);
  title->resize(title->preferredSize());
  title->setPos(30, 12);
  _back = UITheme::button(loc_text("Retour"), 150);
  _back->setParentItem(this);
  _back->setPos(Settings::BASE_WIDTH - _back->size().width() - 20, 16);
  // Queued here and on the other buttons and rows: the handler runs from the event loop, once the
  // click has been fully handled. It can then rebuild rows or change screens without removing an
  // item still in the middle of its own event.
  connect(_back, &ThemeButton::clicked, this, &MultiplayerMenu::_back_to_menu, Qt::QueuedConnection);
  _build_list_panel();
  _build_room_panel();

  Lobby* lobby = Services::lobby();
  Net* net = Services::net();
  // Anything but an array becomes an empty one, so _rooms is an array at all times and the loops
  // over it need no type check of their own.
  connect(lobby, &Lobby::rooms_received, this, [this](const nlohmann::json& rooms) {
    _rooms = rooms.is_array() ? rooms : nlohmann::json::array();
    refresh();
  });
  connect(lobby, &Lobby::room_changed, this, &MultiplayerMenu::refresh);
  connect(lobby, &Lobby::room_closed, this, &MultiplayerMenu::refresh);
  connect(lobby, &Lobby::friends_changed, this, &MultiplayerMenu::refresh);
  // Coming back online asks for the room list again, and the left panel stays empty until it
  // arrives. The refresh runs in both directions, since the status lines and the enabled controls
  // depend on the connection.
  connect(lobby, &Lobby::connection_changed, this, [this](bool online) {
    // A list from before the loss is not the server's any more.
    if (!online) _rooms = nlohmann::json::array();
    else Services::lobby()->watch_rooms(true);
    refresh();
  });
  connect(net, &Net::peer_joined, this, [this] {
    Services::audio()->play_sfx("end_turn");
    refresh();
  });
  connect(net, &Net::opponent_left, this, &MultiplayerMenu::refresh);
  lobby->request_friends();
  lobby->watch_rooms(true);
  refresh();
  _name_field->setFocus();
}

// Stops the room updates this screen asked for. The check covers a screen destroyed when the
// services are not running, as at shutdown, where the lobby must not be reached.
MultiplayerMenu::~MultiplayerMenu() {
  if (Services::started()) Services::lobby()->watch_rooms(false);
}

void MultiplayerMenu::_build_background() {
  // The menu's picture, darkened once at build time.
  _background = UITheme::shaded_cover(Services::card_db()->texture("assets/bg/menu.png"),
                                       QColor::fromRgbF(0.42, 0.40, 0.44));
}

// The source rectangle has the screen's size and is centred in the picture, so the picture is cut
// and not scaled. A picture 100 wider than the screen loses 50 on each side. The dark fill stays
// visible when the picture could not be loaded.
void MultiplayerMenu::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
  const QRectF r = boundingRect();
  painter->fillRect(r, UITheme::DARK);
  if (!_background.isNull()) {
    const QRectF crop((_background.width() - r.width()) / 2, (_background.height() - r.height()) / 2, r.width(),
                      r.height());
    painter->drawPixmap(r, _background, crop);
  }
  const BoxStyle panel = UITheme::flat_style(QColor(22, 15, 28, 215), UITheme::GOLD, 2, 8);
  UITheme::paint_box(painter, QRectF(LEFT_X, MULTIPLAYER_PANEL_TOP, MULTIPLAYER_PANEL_W, MULTIPLAYER_PANEL_H), panel);
  UITheme::paint_box(painter, QRectF(MULTIPLAYER_RIGHT_X, MULTIPLAYER_PANEL_TOP, MULTIPLAYER_PANEL_W, MULTIPLAYER_PANEL_H), panel);
}

void MultiplayerMenu::_build_list_panel() {
  const double x = LEFT_X + INNER;
  auto* heading = UITheme::label(loc_text("Parties ouvertes"), 26, UITheme::GOLD);
  heading->setParentItem(this);
  heading->setPos(x, MULTIPLAYER_PANEL_TOP + 10);

  _name_field = new QLineEdit();
  _name_field->setMaxLength(ROOM_NAME_MAX);
  _name_field->setPlaceholderText(loc_text("Nom de votre partie (facultatif)"));
  _name_field->setFont(UITheme::font(18));
  // 570 - 220 - 12 = 338, which leaves a gap of 12 before the create button on the same line.
  _name_field->resize(TEXT_W - CREATE_W - 12, 42);
  _name_proxy = new QGraphicsProxyWidget(this);
  _name_proxy->setWidget(_name_field);
  _name_proxy->setPos(x, MULTIPLAYER_PANEL_TOP + 56);
  connect(_name_field, &QLineEdit::returnPressed, this, &MultiplayerMenu::_create_room, Qt::QueuedConnection);
  _create = UITheme::button(loc_text("Créer une partie"), int(CREATE_W));
  _create->setParentItem(this);
  _create->setPos(x + TEXT_W - _create->size().width(), MULTIPLAYER_PANEL_TOP + 54);
  connect(_create, &ThemeButton::clicked, this, &MultiplayerMenu::_create_room, Qt::QueuedConnection);

  _list_status = UITheme::label("", 16, MULTIPLAYER_MUTED, 3);
  _list_status->setParentItem(this);
  _list_status->set_wrap_width(TEXT_W);
  _list_status->setPos(x, MULTIPLAYER_PANEL_TOP + 112);

  // The height runs from 164 below the panel's top to 12 above its bottom: 630 - 164 - 12 = 454.
  _room_list = new ScrollBox(QSizeF(TEXT_W + 6, MULTIPLAYER_PANEL_TOP + MULTIPLAYER_PANEL_H - 12 - (MULTIPLAYER_PANEL_TOP + 164)), this);
  _room_list->setPos(x - 2, MULTIPLAYER_PANEL_TOP + 164);
}

void MultiplayerMenu::_build_room_panel() {
  const double x = MULTIPLAYER_RIGHT_X + INNER;
  auto* heading = UITheme::label(loc_text("Votre partie"), 26, UITheme::GOLD);
  heading->setParentItem(this);
  heading->setPos(x, MULTIPLAYER_PANEL_TOP + 10);

  _room_status = UITheme::label("", 16, UITheme::LIGHT_TEXT, 3);
  _room_status->setParentItem(this);
  _room_status->set_wrap_width(TEXT_W);
  _room_status->setPos(x, MULTIPLAYER_PANEL_TOP + 52);

  // The two slots and the gap between them are centred as one block. For slots 200 wide the block
  // is 470, so the host stands at 650 + 70 = 720 and the guest at 720 + 200 + 70 = 990.
  const double slots_w = 2 * PlayerSlot::WIDTH + VERSUS_GAP;
  const double slots_x = MULTIPLAYER_RIGHT_X + (MULTIPLAYER_PANEL_W - slots_w) / 2;
  _host_slot = new PlayerSlot(loc_text("Hôte"), this);
  _guest_slot = new PlayerSlot(loc_text("Adversaire"), this);
  _host_slot->setPos(slots_x, SLOTS_TOP);
  _guest_slot->setPos(slots_x + PlayerSlot::WIDTH + VERSUS_GAP, SLOTS_TOP);
  _versus = UITheme::title_label(loc_text("VS"), 34);
  _versus->setParentItem(this);
  _versus->resize(_versus->preferredSize());
  _versus->setPos(slots_x + PlayerSlot::WIDTH + (VERSUS_GAP - _versus->size().width()) / 2,
                  SLOTS_TOP + (PlayerSlot::HEIGHT - _versus->size().height()) / 2);

  _start = UITheme::button(loc_text("Lancer la partie"), 240);
  _leave_button = UITheme::button(loc_text("Quitter"), 160);
  for (ThemeButton* b : {_start, _leave_button}) b->setParentItem(this);
  connect(_start, &ThemeButton::clicked, this, &MultiplayerMenu::_start_match, Qt::QueuedConnection);
  connect(_leave_button, &ThemeButton::clicked, this, &MultiplayerMenu::_leave_room, Qt::QueuedConnection);

  _invite_heading = UITheme::label(loc_text("Inviter un ami connecté"), 20, UITheme::GOLD, 3);
  _invite_heading->setParentItem(this);
  // The height of 100 is provisional: _refresh_invites() sets the real size and place, which
  // depend on what is shown above the list.
  _invite_list = new ScrollBox(QSizeF(TEXT_W + 6, 100), this);
  _no_friend = UITheme::label(loc_text("Aucun ami connecté (menu principal > Amis)."), 16, MULTIPLAYER_MUTED, 3);
  _no_friend->setParentItem(this);
}

// Both a null value and an empty object mean that the player is in no room.
bool MultiplayerMenu::_in_room() const {
  const nlohmann::json& room = Services::lobby()->room;
  return room.is_object() && !room.empty();
}

bool MultiplayerMenu::_hosting() const { return _in_room() && Services::lobby()->role == "host"; }

void MultiplayerMenu::refresh() {
  _refresh_list();
  _refresh_room();
}

// Brings the left panel up to date: controls first, then the status line, then a new set of rows.
void MultiplayerMenu::_refresh_list() {
  Lobby* lobby = Services::lobby();
  const bool online = lobby->online;
  // Creating and joining share this condition, as a player holds one room at a time. It also turns
  // off the join button of the player's own room, because being in it makes this false.
  const bool free = online && !_in_room();
  _name_field->setReadOnly(!free);
  _name_field->setEnabled(free);
  _create->setEnabled(free);

  int waiting = 0;
  for (const nlohmann::json& r : _rooms)
    if (JsonRead::text(r, "state") == "waiting") ++waiting;
  QString status;
  // The offline cases come first: _rooms is emptied when the connection drops, and testing it
  // earlier would report no open games instead of the lost connection.
  if (!online && !lobby->has_profile()) status = loc_text("Choisissez d'abord votre pseudo : Échap > Profil.");
  else if (!online) status = QString::fromStdString(Loc::tf("Connexion au serveur... %s", {lobby->last_error.toStdString()}));
  else if (_rooms.empty()) status = loc_text("Aucune partie ouverte pour le moment : créez la vôtre !");
  else if (waiting > 1)
    status = QString::fromStdString(
        Loc::tf("%d parties en attente d'un joueur. La liste se met à jour automatiquement.", {waiting}));
  else
    status = QString::fromStdString(
        Loc::tf("%d partie en attente d'un joueur. La liste se met à jour automatiquement.", {waiting}));
  _list_status->set_text(status);
  _list_status->set_color(online ? MULTIPLAYER_MUTED : QColor(0xff, 0x9a, 0x7a));

  const QString own_id = multiplayer_qtext(lobby->room, "id");
  auto* content = new ListContent();
  // Emptied before the old content is replaced, so room_rows() does not keep pointers to rows that
  // are gone.
  _room_rows.clear();
  double y = 0;
  for (const nlohmann::json& summary : _rooms) {
    if (!summary.is_object()) continue;
    // Two missing ids would compare equal, so without the empty check a player in no room could
    // see an entry without an id marked as their own.
    const bool own = !own_id.isEmpty() && multiplayer_qtext(summary, "id") == own_id;
    const bool can_join = free && JsonRead::text(summary, "state") == "waiting";
    auto* row = new RoomRow(summary, own, can_join, TEXT_W, content);
    row->setPos(0, y);
    y += RoomRow::HEIGHT + ROW_GAP;
    connect(row, &RoomRow::join_requested, this, &MultiplayerMenu::_join, Qt::QueuedConnection);
    _room_rows.push_back(row);
  }
  // Read before the content is replaced, since the new content may start from another position.
  const double offset = _room_list->offset();
  _room_list->set_content(content);
  _room_list->scroll_to(offset);  // a list that updates itself keeps its place
}

// Works from the top down: status line, slots, buttons, then the invitations, whose position
// depends on what was shown above them.
void MultiplayerMenu::_refresh_room() {
  Lobby* lobby = Services::lobby();
  Net* net = Services::net();
  const nlohmann::json& room = lobby->room;
  const bool in_room = _in_room();
  const bool hosting = _hosting();
  const nlohmann::json& guest = JsonRead::member(room, "guest");
  // A room without a guest gives a value that is not an object. The same value goes to the guest
  // slot, which then shows its waiting state.
  const bool has_guest = guest.is_object();

  QString status;
  if (!lobby->online) {
    status = QString::fromStdString(Loc::tf("Serveur hors ligne pour le moment. %s", {lobby->last_error.toStdString()}));
  } else if (!in_room) {
    status = loc_text("Créez une partie (elle apparaît dans la liste pour tous les joueurs) ou rejoignez-en une à gauche.");
  } else if (hosting && !has_guest) {
    status = QString::fromStdString(
        Loc::tf("« %s » est ouverte : en attente d'un adversaire. Vous pouvez aussi inviter un ami.",
                {OutsideText::line(multiplayer_qtext(room, "name")).toStdString()}));
  } else if (hosting) {
    status = QString::fromStdString(Loc::tf("%s a rejoint votre partie : lancez-la quand vous êtes prêts !",
                                            {OutsideText::line(multiplayer_qtext(guest, "name")).toStdString()}));
  } else {
    status = QString::fromStdString(Loc::tf("Vous avez rejoint la partie de %s. En attente du lancement...",
                                            {OutsideText::line(net->remote_name).toStdString()}));
  }
  _room_status->set_text(status);
  _room_status->set_color(lobby->online ? UITheme::LIGHT_TEXT : QColor(0xff, 0x9a, 0x7a));

  // Offline the panel holds its status line alone.
  const bool shown = lobby->online && in_room;
  for (QGraphicsItem* item : std::initializer_list<QGraphicsItem*>{_host_slot, _guest_slot, _versus, _leave_button})
    item->setVisible(shown);
  _start->setVisible(shown && hosting);
  if (shown) {
    _host_slot->set_player(JsonRead::member(room, "host"));
    _guest_slot->set_player(guest);
  }
  // Two sources must agree: the lobby's room has to list a guest, and the peer session has to know
  // the remote player. A guest already listed but not yet connected leaves the button disabled.
  _start->setEnabled(hosting && has_guest && net->remote_peer_id != 0);
  // The buttons under the slots, centred on those shown.
  const double buttons_y = SLOTS_TOP + PlayerSlot::HEIGHT + 14;
  const double gap = 16;
  // With widths of 240 and 160 the host's row is 240 + 16 + 160 = 416, so it starts at 650 + (610
  // - 416) / 2 = 747. A guest sees the leave button alone, at 650 + (610 - 160) / 2 = 875.
  const double width = (_start->isVisible() ? _start->size().width() + gap : 0) + _leave_button->size().width();
  double bx = MULTIPLAYER_RIGHT_X + (MULTIPLAYER_PANEL_W - width) / 2;
  if (_start->isVisible()) {
    _start->setPos(bx, buttons_y);
    bx += _start->size().width() + gap;
  }
  _leave_button->setPos(bx, buttons_y);

  const bool invites = lobby->online;
  _invite_heading->setVisible(invites);
  _invite_list->setVisible(invites);
  // The rows and the pointers to them are dropped together, and the "no friend" line is hidden
  // because offline the friends' state is not known.
  if (!invites) {
    _no_friend->setVisible(false);
    _invite_list->set_content(nullptr);
    _invite_rows.clear();
    return;
  }
  // In a room the invitations start below the buttons; otherwise they move up under the status
  // line, whose height varies with its wrapped text.
  _refresh_invites(shown ? buttons_y + 62 : _room_status->pos().y() + _room_status->size().height() + 20);
}

void MultiplayerMenu::_refresh_invites(double top) {
  Lobby* lobby = Services::lobby();
  const double x = MULTIPLAYER_RIGHT_X + INNER;
  _invite_heading->setPos(x, top);
  const double list_top = top + _invite_heading->size().height() + 8;
  // The bottom edge stays at 76 + 630 - 12 = 694, so the list gets shorter as its top moves down:
  // a top of 500 leaves 194.
  set_box_size(_invite_list, QSizeF(TEXT_W + 6, MULTIPLAYER_PANEL_TOP + MULTIPLAYER_PANEL_H - 12 - list_top));
  _invite_list->setPos(x - 2, list_top);

  // A player in no room may invite, and so may a host; a guest sees the friends but cannot invite
  // them to someone else's room.
  const bool may_invite = !_in_room() || _hosting();
  auto* content = new ListContent();
  _invite_rows.clear();
  double y = 0;
  for (const nlohmann::json& f : lobby->friends) {
    // Friends who are not connected get no row, so an empty _invite_rows means that nobody can be
    // invited, even when the friends list has entries.
    if (!f.is_object() || !FriendStatus::connected(multiplayer_qtext(f, "status"))) continue;
    auto* row = new FriendInviteRow(f, may_invite, TEXT_W, content);
    row->setPos(0, y);
    y += FriendInviteRow::HEIGHT + 4;
    connect(row, &FriendInviteRow::invite_requested, this, &MultiplayerMenu::_invite, Qt::QueuedConnection);
    _invite_rows.push_back(row);
  }
  _invite_list->set_content(content);
  _no_friend->setVisible(_invite_rows.empty());
  _no_friend->setPos(x, list_top + 4);
}

QString MultiplayerMenu::list_status() const { return _list_status->text(); }
QString MultiplayerMenu::room_status() const { return _room_status->text(); }
QString MultiplayerMenu::no_friend_text() const { return _no_friend->isVisible() ? _no_friend->text() : QString(); }

// Reached from the button and from Enter in the name field. The state is checked again because the
// call is queued and the connection or the room may have changed since. The session is set to host
// before the lobby is asked for the room, and an empty name is passed on as it is.
void MultiplayerMenu::_create_room() {
  Lobby* lobby = Services::lobby();
  if (!lobby->online || _in_room()) return;
  const QString name = _name_field->text().trimmed();
  Services::net()->host_relay();
  lobby->create_room(name);
  _name_field->clear();
}

void MultiplayerMenu::_join(const QString& room_id, const QString& host_name) {
  Lobby* lobby = Services::lobby();
  if (!lobby->online || _in_room()) return;
  lobby->join_listed_room(room_id, host_name);
}

void MultiplayerMenu::_invite(const QString& friend_name) { Services::lobby()->invite_friend(friend_name); }

void MultiplayerMenu::_start_match() {
  // The click arrives through the event loop, so a refresh in between may have hidden or disabled
  // the button, for instance when the opponent left.
  if (!_start->isVisible() || !_start->isEnabled()) return;
  Services::net()->start_match();
}

void MultiplayerMenu::_leave_room() {
  // Closing the session leaves its room; a room the session did not know
  // of is left all the same.
  Services::net()->close();
  Services::lobby()->leave_room();
  refresh();
}

// Leaves the room just as _leave_room() does, so that going back does not keep a room open. No
// refresh follows, since the main menu takes over.
void MultiplayerMenu::_back_to_menu() {
  Services::net()->close();
  Services::lobby()->leave_room();
  Navigator::open_menu();
}

}  // namespace quorne
