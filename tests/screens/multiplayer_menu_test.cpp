// The multiplayer screen in the real game, opened from the main menu, fed by
// a lobby server whose lines the test writes: offline, the room list and its
// states, the player's own room as host and as guest, the friends to invite,
// names typed by other players, and the match invitation with its life.
#include <QGraphicsProxyWidget>
#include <QLineEdit>
#include <QSignalSpy>

#include "app/game/navigator.h"
#include "../server/lobby_fixture.h"
#include "screen_fixture.h"
#include "scripted_lobby.h"
#include "screens/friend_invite_row.h"
#include "screens/main_menu.h"
#include "screens/multiplayer_menu.h"
#include "screens/player_slot.h"
#include "screens/room_row.h"
#include "services/lobby.h"
#include "services/net.h"
#include "services/pause_menu.h"
#include "services/settings.h"
#include "services/ui_theme.h"
#include "ui/friend_status.h"
#include "ui/invite_notice.h"
#include "ui/notices.h"
#include "ui/outlined_label.h"
#include "ui/theme_button.h"

namespace quorne {
namespace {

using nlohmann::json;

// A braced list of name and value pairs becomes a JSON object in nlohmann::json. This object
// stands for a person in room lines, as host or guest, and callers change the avatar, border or
// title just where a test looks at them.
json player(const std::string& name, int avatar = 3, const std::string& border = "none",
            const std::string& title = "") {
  return {{"name", name}, {"avatar", avatar}, {"border", border}, {"title", title}};
}

// One entry of the "rooms" list. The players count is the first number of the row's line, so 2
// gives "2/2" and the default 1 gives "1/2"; state is sent as written, which lets a test send one
// the client does not know.
json summary(const std::string& id, const std::string& name, const std::string& state, const json& host,
             int players = 1) {
  return {{"id", id}, {"name", name}, {"state", state}, {"players", players}, {"host", host}};
}

// The record inside a "room" line, for the room the client is in. Passing nullptr as guest builds
// a JSON null, which stands for a free place; an object there seats the guest.
json room_record(const std::string& id, const std::string& name, const json& host, const json& guest) {
  return {{"id", id}, {"name", name}, {"host", host}, {"guest", guest}};
}

QString q(const std::string& s) { return QString::fromStdString(s); }

// Each test drives the game through clicks and keys, plays the server's part with say(), and
// checks both the screen and the lines the client sent. Nothing answers by itself here: a room or
// a guest exists on the client once the test has sent the matching line.
class MultiplayerTest : public test::GameFixture {
 protected:
  // The server after the application: its socket needs the event loop.
  void SetUp() override {
    GameFixture::SetUp();
    server = std::make_unique<test::ScriptedLobby>();
  }
  // The fixture's own teardown runs while the scripted server still exists; the server goes after
  // it.
  void TearDown() override {
    GameFixture::TearDown();
    server.reset();
  }
  // The game started as Alice against the scripted server, welcomed, past
  // the boot screen, on the main menu.
  MainMenu* online_menu() {
    launch({"--name=Alice", "--port=" + QString::number(server->port())});
    // The welcome answers the client's hello, so it must wait until that line has come in. The
    // checks are EXPECT because ASSERT returns without a value and cannot stand in a function that
    // returns a pointer; callers test the result for null instead.
    EXPECT_TRUE(test::wait_until([this] { return !server->of_type("hello").empty(); }, 8000));
    server->welcome("Alice");
    EXPECT_TRUE(test::wait_until([] { return Services::lobby()->online; }, 8000));
    EXPECT_TRUE(check_done());
    // The update server stands beside the usual port, not this one: the
    // check finds nothing and the boot screen waits its offline time.
    advance(1600);
    return screen<MainMenu>();
  }
  // Opens the screen from the menu's button, as a player does.
  MultiplayerMenu* open_from_menu(MainMenu* menu) {
    // A null menu means the start already failed. It is recorded here and passed on as null, so
    // that the caller's own ASSERT_NE ends the test instead of a crash on the button.
    EXPECT_NE(menu, nullptr);
    if (!menu) return nullptr;
    ThemeButton* b = menu->button_named("Multijoueur");
    EXPECT_TRUE(b && b->isEnabled());
    click(b);
    flush();
    return screen<MultiplayerMenu>();
  }
  // The usual start of a test: welcomed, on the multiplayer screen, and with the requests the
  // screen sends on opening given time to arrive. A test that needs a silent server afterwards
  // calls forget() itself.
  MultiplayerMenu* online_screen() {
    MultiplayerMenu* m = open_from_menu(online_menu());
    settle();
    return m;
  }
  // Lets the lines the client sent reach the server and the server's
  // lines reach the client.
  void settle() {
    // The condition never holds, so this wait uses up its whole 60 ms. That makes it fit for
    // proving that nothing came; when a line is expected, server_got() is better since it returns
    // as soon as the line is there.
    test::wait_until([] { return false; }, 60);
    flush();
  }
  void say(const json& m) {
    server->send(m);
    settle();
  }
  // Looks through the lines kept so far, so one from an earlier step satisfies it at once. Call
  // server->forget() before an action when a line of the same type may already be there, otherwise
  // the check proves nothing about that action.
  bool server_got(const std::string& type) {
    return test::wait_until([&] { return !server->of_type(type).empty(); }, 3000);
  }
  // The field lives in the graphics scene, so the click goes to its proxy to give it the focus,
  // and the keys then go to the window as real typing does. The ASSERT leaves this helper alone,
  // not the test that called it.
  void type_in(QLineEdit* field, const QString& text) {
    QGraphicsProxyWidget* proxy = field->graphicsProxyWidget();
    ASSERT_NE(proxy, nullptr);
    click(proxy);
    QTest::keyClicks(app->window(), text);
    flush();
  }
  // Asks for the list anew at each call, so a test sees a notice disappear instead of holding a
  // pointer from before the time moved on.
  static std::vector<InviteNotice*> invites() { return Services::lobby()->notices->invites(); }

  std::unique_ptr<test::ScriptedLobby> server;
};

// ---- offline

TEST_F(MultiplayerTest, OfflineEverySpotSaysWhyAndNothingCanBeDone) {
  // The profile flag says whether the flags give a name, and the expected texts follow from it:
  // with a name the client tries the server and has an error to show, without one it asks for a
  // name first.
  struct Case {
    const char* name;
    QStringList flags;
    bool profile;
  };
  // A port where nothing listens: the attempt fails at once.
  QTcpServer closed;
  // Port 0 lets the system pick a free port. Once the socket is closed again nobody listens on
  // that number, so the connection is refused quickly and the test needs no fixed port.
  ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
  const QString dead_port = QString::number(closed.serverPort());
  closed.close();
  const std::vector<Case> cases = {
      {"without a name", {"--port=" + dead_port}, false},
      {"with a name, server down", {"--name=Alice", "--port=" + dead_port}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    launch(c.flags);
    ASSERT_TRUE(check_done());
    // Holds at once when no attempt was begun, and after the failure when one was. Reading the
    // texts earlier could catch the screen in the middle of connecting.
    ASSERT_TRUE(test::wait_until([] { return !Services::lobby()->connecting(); }, 8000));
    advance(1600);
    MultiplayerMenu* m = open_from_menu(screen<MainMenu>());
    ASSERT_NE(m, nullptr);
    Lobby* l = Services::lobby();
    ASSERT_FALSE(l->online);
    // Without a name no attempt is made: no reason of the server's to give.
    ASSERT_EQ(l->last_error.isEmpty(), !c.profile);
    EXPECT_EQ(m->list_status(), c.profile ? "Connexion au serveur... " + l->last_error
                                          : QString("Choisissez d'abord votre pseudo : Échap > Profil."));
    // Without a name last_error is empty, so the expected text simply ends with the blank after
    // "moment."; with a name the reason follows that blank.
    EXPECT_EQ(m->room_status(), "Serveur hors ligne pour le moment. " + l->last_error);
    EXPECT_FALSE(m->create_button()->isEnabled());
    EXPECT_FALSE(m->name_field()->isEnabled());
    EXPECT_TRUE(m->room_rows().empty());
    // The room panel holds its status line alone.
    for (QGraphicsItem* item : std::initializer_list<QGraphicsItem*>{
             m->host_slot(), m->guest_slot(), m->start_button(), m->leave_button(), m->invite_heading()})
      EXPECT_FALSE(item->isVisible());
    EXPECT_TRUE(m->no_friend_text().isEmpty());
    if (c.profile) shot("multiplayer_offline.png");
    // Typing and Enter create nothing: there is no server to ask.
    m->name_field()->setText("Essai");
    // The field is disabled and would take no keys, so the signal is sent by hand. This checks the
    // handler itself: the mode must stay "ai" even if Enter gets through.
    emit m->name_field()->returnPressed();
    flush();
    EXPECT_EQ(Services::net()->mode, "ai");
    // The application is destroyed within the loop so that the next case launches a fresh one with
    // its own flags.
    app.reset();
    flush();
  }
}

// ---- the room list

TEST_F(MultiplayerTest, OpeningAsksForFriendsAndTheListAndClosingStopsIt) {
  MultiplayerMenu* m = online_screen();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(tag(), "multiplayer");
  ASSERT_TRUE(server_got("watch_rooms"));
  EXPECT_TRUE(server_got("get_friends"));
  // The same line type both starts and stops the list, and its "on" value tells which. The last
  // one received is read, as that is the state the server is left in.
  EXPECT_EQ(server->of_type("watch_rooms").back()["on"], true);
  EXPECT_EQ(m->list_status(), "Aucune partie ouverte pour le moment : créez la vôtre !");
  EXPECT_EQ(m->room_status(),
            "Créez une partie (elle apparaît dans la liste pour tous les joueurs) ou rejoignez-en une à gauche.");
  EXPECT_TRUE(m->create_button()->isEnabled());
  EXPECT_TRUE(m->name_field()->isEnabled());
  // Opening the screen has already sent a "watch_rooms" line. Without this the wait after the
  // click would be met by that old line, and the check for false could read it too early.
  server->forget();
  click(m->back_button());
  flush();
  EXPECT_EQ(tag(), "main_menu");
  ASSERT_TRUE(server_got("watch_rooms"));
  EXPECT_EQ(server->of_type("watch_rooms").back()["on"], false);
}

TEST_F(MultiplayerTest, RoomRowsShowTheirStateInItsColourAndOnlyWaitingRoomsCanBeJoined) {
  MultiplayerMenu* m = online_screen();
  ASSERT_NE(m, nullptr);
  // One entry sent by the server together with what its row must show. Color and joinable are
  // separate because they can disagree: the unknown state has the green of a waiting room and yet
  // a disabled button.
  struct Row {
    json summary;
    QString line;
    QColor color;
    bool joinable;
  };
  const QColor green = RoomRow::STATES[0].color;
  const std::vector<Row> rows = {
      {summary("1", "Partie de Bob", "waiting", player("Bob", 4, "bronze")),
       "Hôte : Bob  ·  1/2  ·  En attente d'un joueur", green, true},
      {summary("2", "Duel du soir", "full", player("Carol", 5), 2), "Hôte : Carol  ·  2/2  ·  Complète", RoomRow::AMBER,
       false},
      {summary("3", "Tournoi", "in_game", player("Dan", 6), 2), "Hôte : Dan  ·  2/2  ·  En cours", RoomRow::GREY, false},
      // A state this client does not know reads as waiting but cannot be joined.
      {summary("4", "Salle inconnue", "paused", player("Eve", 7)), "Hôte : Eve  ·  1/2  ·  En attente d'un joueur",
       green, false},
  };
  json list = json::array();
  for (const Row& r : rows) list.push_back(r.summary);
  say({{"t", "rooms"}, {"rooms", list}});
  // Stops the test on a wrong count, because the loop below uses one index for both the rows on
  // screen and the expected table. It also relies on the rows keeping the server's order.
  ASSERT_EQ(m->room_rows().size(), rows.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    RoomRow* row = m->room_rows()[i];
    SCOPED_TRACE(row->name_text().toStdString());
    EXPECT_EQ(row->name_text(), q(JsonRead::text(rows[i].summary, "name")));
    EXPECT_EQ(row->line_text(), rows[i].line);
    EXPECT_EQ(row->line_color(), rows[i].color);
    EXPECT_FALSE(row->own());
    ASSERT_NE(row->join_button(), nullptr);
    EXPECT_EQ(row->join_button()->isEnabled(), rows[i].joinable);
  }
  // Only the room that is exactly "waiting" counts.
  EXPECT_EQ(m->list_status(), "1 partie en attente d'un joueur. La liste se met à jour automatiquement.");
  shot("multiplayer_rooms.png");

  // The count's texts as lists come and go.
  struct Count {
    std::vector<std::string> states;
    QString status;
  };
  // An empty list and a list with no waiting room have different texts: {} gives the invitation to
  // create one, {"full"} gives "0 partie". The singular serves for 0 and 1, the plural starts at
  // 2, and the last case counts 3 of its 4 rooms.
  const std::vector<Count> counts = {
      {{}, "Aucune partie ouverte pour le moment : créez la vôtre !"},
      {{"full"}, "0 partie en attente d'un joueur. La liste se met à jour automatiquement."},
      {{"waiting", "in_game", "waiting"}, "2 parties en attente d'un joueur. La liste se met à jour automatiquement."},
      {{"waiting", "waiting", "waiting", "full"},
       "3 parties en attente d'un joueur. La liste se met à jour automatiquement."},
  };
  // Each list replaces the one before: the row count must equal the new list's size, so rows left
  // over from the previous case would fail here.
  for (const Count& c : counts) {
    json l = json::array();
    int n = 0;
    for (const std::string& s : c.states) l.push_back(summary(std::to_string(++n), "R", s, player("Host")));
    say({{"t", "rooms"}, {"rooms", l}});
    EXPECT_EQ(m->list_status(), c.status);
    EXPECT_EQ(m->room_rows().size(), c.states.size());
  }
}

TEST_F(MultiplayerTest, NamesOtherPlayersTypedAreShownAsTypedNeverAsMarkup) {
  MultiplayerMenu* m = online_screen();
  ASSERT_NE(m, nullptr);
  struct Hostile {
    std::string room;
    std::string host;
    QString room_shown;
    QString host_shown;
  };
  // The cases cover bracket tags, HTML with an entity, and format marks. A "%1" in a name would be
  // filled in if the text were built by chained QString::arg calls, and "&amp;" must not turn into
  // "&". In the last name the line break, the tab and the control character each become one blank,
  // which leaves a blank at the end.
  const std::vector<Hostile> cases = {
      {"[b]gras[/b] [i]x[/i]", "[url=x]Mal[/url]", "[b]gras[/b] [i]x[/i]", "[url=x]Mal[/url]"},
      {"<b>html</b> &amp; <img>", "<i>Eve</i>", "<b>html</b> &amp; <img>", "<i>Eve</i>"},
      {"%s %d %% %1", "%s%n", "%s %d %% %1", "%s%n"},
      // Line breaks and controls would stretch the row: shown as blanks;
      // a direction override would turn the rest of the line around.
      {"deux\nlignes\tet\x01", "\u202eevE", "deux lignes et ", "evE"},
  };
  json list = json::array();
  int n = 0;
  for (const Hostile& h : cases) list.push_back(summary(std::to_string(++n), h.room, "waiting", player(h.host)));
  say({{"t", "rooms"}, {"rooms", list}});
  ASSERT_EQ(m->room_rows().size(), cases.size());
  for (size_t i = 0; i < cases.size(); ++i) {
    RoomRow* row = m->room_rows()[i];
    EXPECT_EQ(row->name_text(), cases[i].room_shown);
    EXPECT_EQ(row->line_text(), "Hôte : " + cases[i].host_shown + "  ·  1/2  ·  En attente d'un joueur");
    // The shown name and the kept name differ on purpose. For the last case the line shows "evE"
    // while host_name() still begins with the direction override, so cleaning belongs to the
    // display and not to the stored value.
    EXPECT_EQ(row->host_name(), q(cases[i].host)) << "joined under the name the server gave";
  }
  // A name longer than its row is cut at the row's end, the rest of the
  // line kept whole.
  const std::string long_name(80, 'W');
  say({{"t", "rooms"}, {"rooms", json::array({summary("1", long_name, "full", player(std::string(16, 'M')), 2)})}});
  ASSERT_EQ(m->room_rows().size(), 1u);
  const QString shown = m->room_rows()[0]->name_text();
  EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
  // chopped(1) takes off the ellipsis, a single character, and what remains must be the beginning
  // of the 80 letters sent. That rules out a cut in the middle or a changed name without fixing
  // how many letters fit.
  EXPECT_TRUE(QString::fromStdString(long_name).startsWith(shown.chopped(1)));
  EXPECT_EQ(m->room_rows()[0]->line_text(), "Hôte : " + QString(16, 'M') + "  ·  2/2  ·  Complète")
      << "a host name of the longest length fits";
  // The same in the room panel, for the host's own room and a guest.
  say({{"t", "room"}, {"role", "host"},
       {"room", room_record("1", cases[0].room, player("Alice"), player(cases[1].host))}});
  EXPECT_EQ(m->room_status(), "<i>Eve</i> a rejoint votre partie : lancez-la quand vous êtes prêts !");
  EXPECT_EQ(m->guest_slot()->name_text(), "<i>Eve</i>");
  // And in the invitation.
  say({{"t", "invite"}, {"from", "[b]Bob[/b]<br>"}, {"avatar", 2}, {"room", "9"}});
  ASSERT_EQ(invites().size(), 1u);
  EXPECT_EQ(invites()[0]->text(), "[b]Bob[/b]<br> vous invite à une partie !");
}

// In English and with the longest names, every row's texts end before its
// button and its frame.
TEST_F(MultiplayerTest, LongNamesAndEnglishTextsStayInsideTheirRows) {
  // The steps of online_menu() are repeated here because that helper has fixed launch flags and
  // this test needs --lang=en.
  launch({"--name=Alice", "--lang=en", "--port=" + QString::number(server->port())});
  ASSERT_TRUE(test::wait_until([this] { return !server->of_type("hello").empty(); }, 8000));
  server->welcome("Alice");
  ASSERT_TRUE(test::wait_until([] { return Services::lobby()->online; }, 8000));
  ASSERT_TRUE(check_done());
  advance(1600);
  ASSERT_NE(screen<MainMenu>(), nullptr);
  Navigator::open_multiplayer();
  flush();
  MultiplayerMenu* m = screen<MultiplayerMenu>();
  ASSERT_NE(m, nullptr);
  settle();
  const std::string wide(32, 'W');  // the longest room name, in the widest letter
  const std::string host(16, 'W');  // the longest player name
  json list = json::array();
  // One room in each of the three known states, as the state's text changes the length of the
  // second line. The state also serves as the room's id, which keeps the ids distinct.
  for (const char* state : {"waiting", "full", "in_game"})
    list.push_back(summary(state, wide, state, player(host), 1));
  say({{"t", "rooms"}, {"rooms", list}});
  ASSERT_EQ(m->room_rows().size(), 3u);
  for (RoomRow* row : m->room_rows()) {
    SCOPED_TRACE(row->line_text().toStdString());
    // The label's right edge is its position plus its width, measured in the row. The name shares
    // its line with the button and must stop before it, while the line below may run to the row's
    // full width.
    const double name_right = row->name_label()->pos().x() + row->name_label()->size().width();
    EXPECT_LE(name_right, row->join_button()->pos().x()) << "the name ends before the button";
    const double line_right = row->line_label()->pos().x() + row->line_label()->size().width();
    EXPECT_LE(line_right, row->size().width()) << "the line ends inside the frame";
    EXPECT_TRUE(row->line_text().startsWith("Host: ")) << "translated";
  }
  shot("multiplayer_rooms_en.png");
}

// ---- the player's own room

TEST_F(MultiplayerTest, HostCreatesARoomWaitsForAGuestAndLeaves) {
  MultiplayerMenu* m = online_screen();
  ASSERT_NE(m, nullptr);
  say({{"t", "rooms"}, {"rooms", json::array({summary("3", "Partie de Bob", "waiting", player("Bob"))})}});
  // Drops the lines sent on opening, so that index 0 of "create_room" below is surely the request
  // made by the Return key.
  server->forget();
  type_in(m->name_field(), "  Ma partie  ");
  QTest::keyClick(app->window(), Qt::Key_Return);
  flush();
  ASSERT_TRUE(server_got("create_room"));
  EXPECT_EQ(server->of_type("create_room")[0]["name"], "Ma partie") << "trimmed";
  EXPECT_TRUE(m->name_field()->text().isEmpty());
  // The session becomes host as soon as the request is sent: the test has not yet answered with a
  // "room" line at this point.
  EXPECT_EQ(Services::net()->mode, "host");
  EXPECT_EQ(Services::net()->transport, "relay");

  const json alice = player("Alice", 2, "none", "novice");
  say({{"t", "room"}, {"role", "host"}, {"room", room_record("7", "Ma partie", alice, nullptr)}});
  // The room line and the list are separate messages, and both carry id 7 with Alice as host. The
  // second row is therefore the room the player is in, and the first stays as another player's
  // room to check that its button is blocked.
  say({{"t", "rooms"},
       {"rooms", json::array({summary("3", "Partie de Bob", "waiting", player("Bob")),
                              summary("7", "Ma partie", "waiting", alice)})}});
  EXPECT_EQ(m->room_status(),
            "« Ma partie » est ouverte : en attente d'un adversaire. Vous pouvez aussi inviter un ami.");
  EXPECT_EQ(m->list_status(), "2 parties en attente d'un joueur. La liste se met à jour automatiquement.")
      << "the player's own waiting room counts";
  ASSERT_EQ(m->room_rows().size(), 2u);
  RoomRow* own = m->room_rows()[1];
  EXPECT_TRUE(own->own());
  // The own row has no button at all, while the other row keeps a disabled one. Code that walks
  // over the rows has to allow for a null join button.
  EXPECT_EQ(own->join_button(), nullptr);
  ASSERT_NE(own->own_label(), nullptr);
  EXPECT_EQ(own->own_label()->text(), "Votre partie");
  EXPECT_EQ(own->name_color(), UITheme::GOLD);
  EXPECT_FALSE(m->room_rows()[0]->join_button()->isEnabled()) << "in a room: no other can be joined";
  EXPECT_FALSE(m->create_button()->isEnabled());
  EXPECT_FALSE(m->name_field()->isEnabled());
  EXPECT_EQ(m->host_slot()->caption_text(), "Hôte");
  EXPECT_EQ(m->host_slot()->name_text(), "Alice");
  EXPECT_EQ(m->guest_slot()->caption_text(), "Adversaire");
  EXPECT_EQ(m->guest_slot()->name_text(), "En attente...");
  EXPECT_FALSE(m->guest_slot()->occupied());
  EXPECT_TRUE(m->start_button()->isVisible());
  EXPECT_FALSE(m->start_button()->isEnabled()) << "no guest yet";
  EXPECT_TRUE(m->leave_button()->isVisible());
  say({{"t", "friends"},
       {"friends", json::array({{{"name", "Dora"}, {"avatar", 4}, {"status", "online"}, {"border", "none"}},
                                {{"name", "Dan"}, {"avatar", 6}, {"status", "in_game"}, {"border", "none"}}})}});
  ASSERT_EQ(m->invite_rows().size(), 2u);
  ASSERT_NE(m->invite_rows()[0]->invite_button(), nullptr) << "the host may invite";
  EXPECT_TRUE(m->invite_rows()[0]->invite_button()->isEnabled());
  shot("multiplayer_host_waiting.png");
  // As host, the invitation goes at once, no new room.
  server->forget();
  click(m->invite_rows()[0]->invite_button());
  ASSERT_TRUE(server_got("invite"));
  EXPECT_EQ(server->of_type("invite")[0]["name"], "Dora");
  EXPECT_TRUE(server->of_type("create_room").empty());

  server->forget();
  click(m->leave_button());
  ASSERT_TRUE(server_got("leave_room"));
  EXPECT_EQ(Services::net()->mode, "ai");
  // The server has sent nothing since the click, so the client clears its room and returns to "ai"
  // by itself, without waiting for a confirmation.
  EXPECT_TRUE(Services::lobby()->room.empty());
  EXPECT_FALSE(m->leave_button()->isVisible());
  EXPECT_TRUE(m->create_button()->isEnabled());
  EXPECT_EQ(m->room_status(),
            "Créez une partie (elle apparaît dans la liste pour tous les joueurs) ou rejoignez-en une à gauche.");

  // "Retour" from a room leaves it too.
  click(m->create_button());
  ASSERT_TRUE(server_got("create_room"));
  EXPECT_EQ(server->of_type("create_room").back()["name"], "") << "no name: the server names it";
  say({{"t", "room"}, {"role", "host"}, {"room", room_record("8", "Partie de Alice", alice, nullptr)}});
  ASSERT_FALSE(Services::lobby()->room.empty());
  // Clears the "leave_room" line of the first departure, so the one waited for next can only come
  // from the back button.
  server->forget();
  click(m->back_button());
  ASSERT_TRUE(server_got("leave_room"));
  EXPECT_EQ(Services::net()->mode, "ai");
  EXPECT_EQ(tag(), "main_menu");
}

TEST_F(MultiplayerTest, HostWithAGuestMayStartOnceAndTheGuestLeavingStopsIt) {
  MultiplayerMenu* m = online_screen();
  ASSERT_NE(m, nullptr);
  click(m->create_button());
  ASSERT_TRUE(server_got("create_room"));
  const json alice = player("Alice", 2, "none", "novice");
  say({{"t", "room"}, {"role", "host"}, {"room", room_record("7", "Ma partie", alice, nullptr)}});
  say({{"t", "rooms"}, {"rooms", json::array({summary("7", "Ma partie", "full", alice, 2)})}});
  // The list already calls the room full with 2 players, but the room record still has a null
  // guest. The start button must follow the record, not the list.
  ASSERT_FALSE(m->start_button()->isEnabled());
  // A spy counts only signals sent after it is made, so it has to exist before the line that
  // brings the guest.
  QSignalSpy joined(Services::net(), &Net::peer_joined);
  say({{"t", "room"}, {"role", "host"},
       {"room", room_record("7", "Ma partie", alice, player("Bob", 5, "bronze", "novice"))}});
  ASSERT_EQ(joined.count(), 1) << "the session announces the guest";
  // Zero stands for no peer. The id is set with the guest's arrival and is back to 0 once the
  // record comes with a null guest.
  EXPECT_NE(Services::net()->remote_peer_id, 0);
  EXPECT_EQ(m->room_status(), "Bob a rejoint votre partie : lancez-la quand vous êtes prêts !");
  EXPECT_EQ(m->guest_slot()->name_text(), "Bob");
  EXPECT_TRUE(m->guest_slot()->occupied());
  EXPECT_FALSE(m->guest_slot()->title_text().isEmpty()) << "a known title shows its name";
  ASSERT_TRUE(m->start_button()->isEnabled());
  shot("multiplayer_host_guest.png");

  // Pressed twice before the ticket comes: one ticket is asked for.
  server->forget();
  click(m->start_button());
  click(m->start_button());
  ASSERT_TRUE(server_got("match_start"));
  // Gives a second request time to arrive. The wait above ends with the first line, so without
  // this pause a count of 1 could simply be too early.
  settle();
  ASSERT_EQ(server->of_type("match_start").size(), 1u);
  EXPECT_EQ(server->of_type("match_start")[0]["mode"], "pvp");

  // The guest leaves while the ticket is on its way: the place is free
  // again, the start waits for the next guest and the late ticket starts
  // nothing.
  say({{"t", "room"}, {"role", "host"}, {"room", room_record("7", "Ma partie", alice, nullptr)}});
  EXPECT_EQ(Services::net()->remote_peer_id, 0);
  EXPECT_FALSE(m->start_button()->isEnabled());
  EXPECT_EQ(m->guest_slot()->name_text(), "En attente...");
  // This ticket answers the request made while Bob was there. With the place empty it must be
  // dropped: the screen stays, and no "relay" line has left since forget().
  say({{"t", "match_ticket"}, {"id", "t-1"}, {"seed", 42}, {"first", 0}});
  EXPECT_EQ(tag(), "multiplayer");
  EXPECT_TRUE(server->of_type("relay").empty()) << "no start went to the guest";
}

// The same screen against the real lobby server: a room made by a click
// appears in the list the server keeps current, a second player (a plain
// client) joins it, and the host's screen shows the guest, the full room
// and the start; the guest going frees the place again.
TEST_F(MultiplayerTest, WithTheRealServerAJoinedRoomShowsItsGuestAndTheStart) {
  test::LobbyProcess real;
  ASSERT_TRUE(real.start());
  launch({"--name=Alice", "--port=" + QString::number(real.port)});
  // The real server answers the hello itself, so no welcome is sent here; the test waits for the
  // result alone.
  ASSERT_TRUE(test::wait_until([] { return Services::lobby()->online; }, 10000));
  ASSERT_TRUE(check_done());
  advance(1600);
  MultiplayerMenu* m = open_from_menu(screen<MainMenu>());
  ASSERT_NE(m, nullptr);
  m->name_field()->setText("Salle d'Alice");
  click(m->create_button());
  // The row appears only after the request has gone to the server and the list has come back, so
  // the condition is polled. It checks for an empty list first because the rows are read by index.
  ASSERT_TRUE(test::wait_until([&] { return !m->room_rows().empty() && m->room_rows()[0]->own(); }, 5000));
  EXPECT_EQ(m->room_rows()[0]->name_text(), "Salle d'Alice");
  EXPECT_EQ(m->room_status(),
            "« Salle d'Alice » est ouverte : en attente d'un adversaire. Vous pouvez aussi inviter un ami.");
  EXPECT_EQ(m->list_status(), "1 partie en attente d'un joueur. La liste se met à jour automatiquement.");

  test::WireClient bob;
  ASSERT_TRUE(bob.connect(real.port));
  ASSERT_EQ(JsonRead::text(bob.hello("Bob"), "t"), "welcome");
  bob.send({{"t", "watch_rooms"}, {"on", true}});
  // Bob takes the room's id from the list the server sends him, since the server chooses it and
  // the test cannot know it beforehand.
  std::optional<json> rooms = bob.next_of("rooms");
  ASSERT_TRUE(rooms && !(*rooms)["rooms"].empty());
  bob.send({{"t", "join_room"}, {"room", (*rooms)["rooms"][0]["id"]}});
  ASSERT_TRUE(bob.next_of("room").has_value());
  ASSERT_TRUE(test::wait_until([&] { return m->start_button()->isEnabled(); }, 5000)) << m->room_status().toStdString();
  EXPECT_EQ(m->room_status(), "Bob a rejoint votre partie : lancez-la quand vous êtes prêts !");
  EXPECT_EQ(m->guest_slot()->name_text(), "Bob");
  // The guest and the new list reach the host in separate lines, so an enabled start button does
  // not mean the row is up to date. The amber color is waited for before the row's text and the
  // count are read.
  ASSERT_TRUE(test::wait_until([&] { return !m->room_rows().empty() && m->room_rows()[0]->line_color() == RoomRow::AMBER; },
                               5000));
  EXPECT_EQ(m->room_rows()[0]->line_text(), "Hôte : Alice  ·  2/2  ·  Complète");
  EXPECT_EQ(m->list_status(), "0 partie en attente d'un joueur. La liste se met à jour automatiquement.");

  bob.send({{"t", "leave_room"}});
  ASSERT_TRUE(test::wait_until([&] { return !m->guest_slot()->occupied(); }, 5000));
  EXPECT_FALSE(m->start_button()->isEnabled());
  EXPECT_EQ(m->room_status(),
            "« Salle d'Alice » est ouverte : en attente d'un adversaire. Vous pouvez aussi inviter un ami.");
}

TEST_F(MultiplayerTest, GuestJoinsFromTheListAndWaitsForTheStart) {
  MultiplayerMenu* m = online_screen();
  ASSERT_NE(m, nullptr);
  const json bob = player("Bob", 5, "bronze");
  // The full room comes first so that the joinable one is in second place. The request must then
  // carry id "3", which could not come from the row's position.
  say({{"t", "rooms"},
       {"rooms", json::array({summary("2", "Complète", "full", player("Carol"), 2),
                              summary("3", "Partie de Bob", "waiting", bob)})}});
  ASSERT_EQ(m->room_rows().size(), 2u);
  server->forget();
  click(m->room_rows()[1]->join_button());
  ASSERT_TRUE(server_got("join_room"));
  EXPECT_EQ(server->of_type("join_room")[0]["room"], "3");
  EXPECT_EQ(Services::net()->mode, "client");
  // Known from the clicked row, before any "room" line has come: joining takes the host's name
  // from the list.
  EXPECT_EQ(Services::net()->remote_name, "Bob");

  say({{"t", "room"}, {"role", "guest"}, {"room", room_record("3", "Partie de Bob", bob, player("Alice", 2))}});
  say({{"t", "friends"},
       {"friends", json::array({{{"name", "Dora"}, {"avatar", 4}, {"status", "online"}, {"border", "none"}}})}});
  EXPECT_EQ(m->room_status(), "Vous avez rejoint la partie de Bob. En attente du lancement...");
  EXPECT_FALSE(m->start_button()->isVisible()) << "only the host starts";
  EXPECT_TRUE(m->leave_button()->isVisible());
  EXPECT_EQ(m->host_slot()->name_text(), "Bob");
  EXPECT_EQ(m->guest_slot()->name_text(), "Alice");
  ASSERT_EQ(m->invite_rows().size(), 1u);
  // A guest's row has no invite button, whereas a host's row for a friend in a game has a disabled
  // one. Null means that inviting is not offered in this role.
  EXPECT_EQ(m->invite_rows()[0]->invite_button(), nullptr) << "a guest invites nobody";
  shot("multiplayer_guest_waiting.png");

  // The host goes: the room closes and the screen says so.
  say({{"t", "room_closed"}, {"msg", "L'hôte a fermé la partie."}});
  // Here the server ends the stay, not the player: the "room_closed" line alone must empty the
  // room and bring back the button to create one.
  EXPECT_TRUE(Services::lobby()->room.empty());
  EXPECT_FALSE(m->leave_button()->isVisible());
  EXPECT_TRUE(m->create_button()->isEnabled());
}

// ---- friends to invite

TEST_F(MultiplayerTest, ConnectedFriendsAreListedWithTheirPresenceAndMayBeInvited) {
  MultiplayerMenu* m = online_screen();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->no_friend_text(), "Aucun ami connecté (menu principal > Amis).");
  struct Friend {
    const char* name;
    const char* status;
    bool listed;
    QString text;
    bool invitable;
  };
  // Listed and invitable are two separate questions: Dan is shown since he is connected, but
  // cannot be invited during a game. Of the five friends sent, three get a row.
  const std::vector<Friend> table = {
      {"Bob", "online", true, "● En ligne", true},
      {"Carol", "lobby", true, "● Dans un salon", true},
      {"Dan", "in_game", true, "● En partie", false},
      {"Eve", "offline", false, "", false},
      {"Fay", "away", false, "", false},  // a status this client does not know: offline
  };
  json friends = json::array();
  for (const Friend& f : table)
    friends.push_back({{"name", f.name}, {"avatar", 3}, {"status", f.status}, {"border", "none"}, {"title", ""}});
  say({{"t", "friends"}, {"friends", friends}, {"incoming", json::array()}, {"outgoing", json::array()}});
  // The expected rows are the listed friends in the order they were sent, so the comparison below
  // checks the order as well as the filter.
  std::vector<const Friend*> listed;
  for (const Friend& f : table)
    if (f.listed) listed.push_back(&f);
  ASSERT_EQ(m->invite_rows().size(), listed.size());
  EXPECT_TRUE(m->no_friend_text().isEmpty());
  for (size_t i = 0; i < listed.size(); ++i) {
    FriendInviteRow* row = m->invite_rows()[i];
    SCOPED_TRACE(listed[i]->name);
    EXPECT_EQ(row->name_text(), listed[i]->name);
    EXPECT_EQ(row->status_text(), listed[i]->text);
    EXPECT_EQ(row->status_color(), FriendStatus::color(listed[i]->status));
    ASSERT_NE(row->invite_button(), nullptr);
    EXPECT_EQ(row->invite_button()->isEnabled(), listed[i]->invitable);
  }
  // The three presences in three different colours.
  EXPECT_NE(m->invite_rows()[0]->status_color(), m->invite_rows()[1]->status_color());
  EXPECT_NE(m->invite_rows()[1]->status_color(), m->invite_rows()[2]->status_color());

  // Inviting from no room: a room is asked for, the friend invited once it exists.
  server->forget();
  click(m->invite_rows()[0]->invite_button());
  ASSERT_TRUE(server_got("create_room"));
  // The invitation is held back while there is no room. It goes out after the "room" line with the
  // host role below, and Bob's name must have been kept from the click until then.
  EXPECT_TRUE(server->of_type("invite").empty());
  EXPECT_EQ(Services::net()->mode, "host");
  say({{"t", "room"}, {"role", "host"}, {"room", room_record("8", "", player("Alice"), nullptr)}});
  ASSERT_TRUE(server_got("invite"));
  EXPECT_EQ(server->of_type("invite")[0]["name"], "Bob");
  EXPECT_EQ(tag(), "multiplayer");
}

// ---- the invitation

TEST_F(MultiplayerTest, AnInvitationLastsThirtySecondsAlsoWhileThePauseMenuIsOpen) {
  ASSERT_NE(online_menu(), nullptr);
  say({{"t", "invite"}, {"from", "Bob"}, {"avatar", 4}, {"room", "9"}});
  ASSERT_EQ(invites().size(), 1u);
  InviteNotice* n = invites()[0];
  EXPECT_EQ(n->text(), "Bob vous invite à une partie !");
  EXPECT_EQ(n->join_button()->text(), "Rejoindre");
  EXPECT_EQ(n->refuse_button()->text(), "Refuser");
  shot("multiplayer_invitation.png");
  Services::pause_menu()->open();
  flush();
  // Makes sure the game is really paused; otherwise the waits below would say nothing about the
  // pause.
  ASSERT_TRUE(Services::time_scale()->paused());
  // Game time that does not count (the menu's pause) and a faster game
  // clock change nothing: the life is the clock's real time.
  Services::time_scale()->set_anim_speed(3.0);
  // If the life followed the game clock at speed 3, 29.5 s would count as 88.5 s and the notice
  // would be gone. If it followed the paused clock, it would still be there after 30 s. The two
  // checks around the limit exclude both.
  advance(29500);
  ASSERT_EQ(invites().size(), 1u) << "still there at 29.5 s";
  EXPECT_FALSE(invites()[0]->expiring());
  advance(600);
  // At 30.1 s the notice may be fading or already removed, so both pass. The empty test comes
  // first because index 0 does not exist once the list is empty.
  EXPECT_TRUE(invites().empty() || invites()[0]->expiring()) << "going at 30 s";
  advance(500);
  EXPECT_TRUE(invites().empty()) << "gone once faded";
  EXPECT_TRUE(server->of_type("join_room").empty()) << "expiry answers nothing";
}

TEST_F(MultiplayerTest, RefusingSendsNothingAndJoiningOpensTheScreenOnTheInvitersRoom) {
  ASSERT_NE(online_menu(), nullptr);
  say({{"t", "invite"}, {"from", "Carol"}, {"avatar", 3}, {"room", "5"}});
  ASSERT_EQ(invites().size(), 1u);
  // Removes the lines of the start, such as the hello. The check on received can then demand
  // complete silence, whatever the type of line.
  server->forget();
  click(invites()[0]->refuse_button());
  // Leaves time for an answer to arrive, if one were wrongly sent, before the test states that
  // there is none.
  settle();
  EXPECT_TRUE(invites().empty());
  EXPECT_TRUE(server->received.empty()) << "a refusal is not told";
  EXPECT_EQ(tag(), "main_menu");

  say({{"t", "invite"}, {"from", "Bob"}, {"avatar", 4}, {"room", "9"}});
  ASSERT_EQ(invites().size(), 1u);
  click(invites()[0]->join_button());
  settle();
  EXPECT_TRUE(invites().empty());
  ASSERT_TRUE(server_got("join_room"));
  // The refused invitation was for room "5" and this one is for "9", so the id shows that nothing
  // of the first was kept.
  EXPECT_EQ(server->of_type("join_room")[0]["room"], "9");
  EXPECT_EQ(Services::net()->mode, "client");
  EXPECT_EQ(Services::net()->remote_name, "Bob");
  EXPECT_EQ(tag(), "multiplayer");
}

// The options overlay lies above the notices; an invitation accepted while
// it is open (the button's own press, as the keyboard would give it) closes
// it, so the player sees the room.
TEST_F(MultiplayerTest, JoiningWhileTheOptionsAreOpenClosesThem) {
  ASSERT_NE(online_menu(), nullptr);
  say({{"t", "invite"}, {"from", "Bob"}, {"avatar", 4}, {"room", "9"}});
  ASSERT_EQ(invites().size(), 1u);
  Services::pause_menu()->open();
  flush();
  ASSERT_TRUE(Services::pause_menu()->is_open());
  // The signal is sent directly because a mouse click at this place would land on the overlay
  // lying above the button.
  emit invites()[0]->join_button()->clicked();
  settle();
  EXPECT_FALSE(Services::pause_menu()->is_open());
  ASSERT_TRUE(server_got("join_room"));
  EXPECT_EQ(tag(), "multiplayer");
}

}  // namespace
}  // namespace quorne
