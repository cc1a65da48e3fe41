// The peer session on the real Net and Lobby of the whole game (GameApp,
// its navigator, its battle screen), connected over loopback to a scripted
// lobby server that also plays the other side of the room: it writes the
// server's lines (welcome, room, match_ticket, the relayed calls, with every
// number as a JSON real, as a relay that keeps only reals would) and reads
// what the game sends. As a guest, the script is a host with its own match
// state that applies or refuses each request; what it relayed is what the
// server's verifier would read.
#include <gtest/gtest.h>

#include <functional>

#include <QDir>
#include <QLineEdit>
#include <QTcpServer>
#include <QTextBrowser>
#include <QTcpSocket>
#include <QThread>

#include "app/game/game_window.h"
#include "app/game/navigator.h"
#include "battle_input_support.h"
#include "battle_test_support.h"
#include "core/ai_player.h"
#include "core/computer_turn.h"
#include "core/json_read.h"
#include "core/match_check.h"
#include "protocol/line_reader.h"
#include "protocol/wire_json.h"
#include "screens/battle/battle_screen.h"
#include "screens/battle/battle_side_panel.h"
#include "screens/battle/draw_choice_overlay.h"
#include "services/lobby.h"
#include "services/net.h"
#include "services/settings.h"
#include "services/time_scale.h"
#include "ui/outlined_label.h"

namespace quorne {
namespace {

using nlohmann::json;
using test::BattleGame;

json relay_as_reals(const json& v) {
  if (v.is_number_integer()) return json(double(v.get<int64_t>()));
  if (v.is_array()) {
    json out = json::array();
    for (const json& e : v) out.push_back(relay_as_reals(e));
    return out;
  }
  if (v.is_object()) {
    json out = json::object();
    for (auto it = v.begin(); it != v.end(); ++it) out[it.key()] = relay_as_reals(it.value());
    return out;
  }
  return v;
}

// The lobby server and, behind it, the other member of the room.
class ScriptedLobby : public QObject {
 public:
  ScriptedLobby() {
    connect(&_server, &QTcpServer::pendingConnectionAvailable, this, [this] {
      while (QTcpSocket* s = _server.nextPendingConnection()) {
        peer = s;
        _reader = protocol::LineReader();
        connect(s, &QIODevice::readyRead, this, [this, s] {
          if (s != peer) return;
          const QByteArray bytes = s->readAll();
          _reader.append(std::string_view(bytes.constData(), size_t(bytes.size())));
          std::string line;
          while (_reader.next(line) == protocol::LineReader::Status::Line) {
            auto p = protocol::WireJson::parse(line);
            if (p.ok()) received.push_back(p.value);
          }
        });
      }
    });
    _server.listen(QHostAddress::LocalHost, 0);
  }
  int port() const { return _server.serverPort(); }
  void send(const json& m) {
    if (peer) peer->write(QByteArray::fromStdString(protocol::WireJson::encode(m)));
  }
  void relay(const std::string& kind, const json& args) {
    send({{"t", "relay"}, {"kind", kind}, {"args", relay_as_reals(args)}});
  }
  std::vector<json> of_type(const std::string& t) const {
    std::vector<json> out;
    for (const json& m : received)
      if (JsonRead::text(m, "t") == t) out.push_back(m);
    return out;
  }
  std::vector<json> relayed(const std::string& kind) const {
    std::vector<json> out;
    for (const json& m : of_type("relay"))
      if (JsonRead::text(m, "kind") == kind) out.push_back(m["args"]);
    return out;
  }

  QPointer<QTcpSocket> peer;
  std::vector<json> received;

 private:
  QTcpServer _server;
  protocol::LineReader _reader;
};

// The host behind the script: its own state, a level-1 player for seat 0,
// and the events the server's log would hold (requests, refusals, applies).
class ScriptedHost {
 public:
  ScriptedHost(ScriptedLobby& lobby, int64_t seed, int first) : _lobby(lobby), _ai(0, 1, seed) {
    gs.setup(first, seed);
  }
  // A request the host refuses although its rules would take it.
  std::function<bool(const json&)> refuse = [](const json&) { return false; };
  int concede_after = 40;

  // Answers the game's new requests, then plays seat 0 while it may.
  void step() {
    const std::vector<json> asked = _lobby.relayed("_request");
    for (; _answered < asked.size(); ++_answered) {
      const json req = asked[_answered].empty() ? json() : asked[_answered][0];
      events.push_back(json::array({"q", req}));
      if (!refuse(req) && MatchCheck::apply_action(gs, 1, req)) apply_sent(1, req);
      else {
        events.push_back(json::array({"r"}));
        _lobby.relay("_reject", json::array());
      }
    }
    for (int moves = 0; moves < 60 && !gs.is_over() && may_act(); ++moves) {
      json a = json::parse(to_json(ComputerTurn::move(_ai.next_action(gs))).dump());
      if (applied >= concede_after) a = {{"type", "concede"}};
      if (!MatchCheck::apply_action(gs, 0, a)) {
        a = {{"type", "end_turn"}};
        if (!MatchCheck::apply_action(gs, 0, a)) return;
      }
      apply_sent(0, a);
    }
  }
  bool may_act() const {
    if (gs.can_mulligan(0)) return true;
    if (!gs.pending_choice.empty()) return gs.pending_choice.player == 0;
    return gs.current == 0 && !gs.can_mulligan(1);
  }

  GameState gs;
  json events = json::array();
  int applied = 0;

 private:
  void apply_sent(int seat, const json& a) {
    events.push_back(json::array({"a", seat, a}));
    _lobby.relay("_apply", json::array({seat, a}));
    ++applied;
  }
  ScriptedLobby& _lobby;
  AIPlayer _ai;
  size_t _answered = 0;
};

class RelaySessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Services::time_scale()->set_anim_speed(3.0);
    Services::time_scale()->set_speed_up_held(true);
    Settings* s = Services::settings();
    s->server_address = "127.0.0.1";
    s->server_port = lobby_script.port();
    s->player_name = "Alice";
    Services::lobby()->connect_to_server();
    ASSERT_TRUE(pump([&] { return !lobby_script.of_type("hello").empty(); }));
    lobby_script.send({{"t", "welcome"}, {"token", "tok"}, {"profile", {{"name", "Alice"}, {"avatar", 2}}}});
    ASSERT_TRUE(pump([&] { return Services::lobby()->online; }));
  }
  void TearDown() override {
    Services::time_scale()->set_speed_up_held(false);
    Services::net()->close();
  }
  // Game time and real time both pass: the clock steps, the sockets are read.
  static bool pump(const std::function<bool()>& done, int steps = 4000) {
    for (int i = 0; i < steps; ++i) {
      if (done()) return true;
      BattleGame::step(20);
      QThread::msleep(1);
      QCoreApplication::processEvents();
    }
    return done();
  }
  static BattleScreen* battle() { return qobject_cast<BattleScreen*>(Services::screens()->current()); }

  // This side joins the room of "Bob" (whose record's name is hostile),
  // and the host starts the match with a seed above 32 bits.
  void join_and_start(int64_t seed, int first) {
    Services::lobby()->join_listed_room("7", "Bob");
    ASSERT_TRUE(pump([&] { return !lobby_script.of_type("join_room").empty(); }));
    bool connected = false;
    QObject guard;
    QObject::connect(Services::net(), &Net::connected_to_host, &guard, [&] { connected = true; });
    lobby_script.send({{"t", "room"},
                       {"role", "guest"},
                       {"room",
                        {{"id", "7"},
                         {"name", "Partie"},
                         {"host", {{"name", "Bob"}, {"avatar", 3}}},
                         {"guest", {{"name", "Alice"}, {"avatar", 2}}}}}});
    ASSERT_TRUE(pump([&] { return connected; }));
    lobby_script.relay("_start",
                       json::array({seed, first, "B[o]b\u0001\u0007", 4, "Alice", {{"title", "novice"}}}));
    ASSERT_TRUE(pump([&] { return battle() && battle()->controller()->started(); }));
  }

  BattleGame game;
  ScriptedLobby lobby_script;
};

// A whole match as the guest: the 64-bit seed and cleaned names of the
// "_start", chat both ways with hostile lines, an illegal request refused
// ("Action refusée" at the centre) with play going on, the host's
// concession, the report, and a record the server's verifier rebuilds.
TEST_F(RelaySessionTest, AGuestPlaysAWholeMatchWithTheScriptedHost) {
  Services::settings()->autoplay = true;
  const int64_t seed = 5000000123;
  ASSERT_NO_FATAL_FAILURE(join_and_start(seed, 0));
  BattleScreen* screen = battle();
  BattleController* c = screen->controller();
  EXPECT_EQ(c->mode(), BattleMode::Guest);
  EXPECT_EQ(c->seed(), seed);
  EXPECT_EQ(c->display_name(c->opp()), "Bob");
  EXPECT_EQ(c->display_name(c->me()), "Alice");
  EXPECT_EQ(c->portrait(c->opp()), 4);

  // Chat from the host: markup, control characters, 10,000 characters.
  const std::string hostile = "[color=#ff0000]rouge[/color] <b>gras</b>\u0001\n" + std::string(10000, 'z');
  lobby_script.relay("_chat", json::array({hostile}));
  BattleSidePanel* side = screen->side_panel();
  ASSERT_TRUE(pump([&] { return side->chat().size() >= 2; }));
  const QString shown = Net::clean_chat(QString::fromStdString(hostile));
  EXPECT_EQ(shown.size(), Net::CHAT_MAX);
  EXPECT_EQ(side->chat().last(), BattleSidePanel::chat_markup("Bob", shown, false));
  EXPECT_TRUE(side->chat_view()->toPlainText().contains("[color=#ff0000]rouge[/color] <b>gras</b>  zzz"));
  // And to the host: cut to 200 characters.
  side->input()->setText(QString("[b]salut[/b] ") + QString(300, QChar(0x00e9)));
  side->send();
  ASSERT_TRUE(pump([&] { return !lobby_script.relayed("_chat").empty(); }));
  const json said = lobby_script.relayed("_chat")[0];
  EXPECT_EQ(QString::fromStdString(said[0].get<std::string>()).size(), Net::CHAT_MAX);

  ScriptedHost host(lobby_script, seed, 0);
  bool bogus_sent = false, refusal_seen = false;
  size_t refused_at = 0;
  auto refusal_shown = [&] {
    for (QGraphicsItem* item : screen->scene()->items())
      if (auto* label = dynamic_cast<OutlinedLabel*>(item))
        if (label->text() == "Action refusée") return true;
    return false;
  };
  ASSERT_TRUE(pump(
      [&] {
        host.step();
        if (!bogus_sent && c->can_act() && c->gs.turn_number > 2) {
          c->submit(json{{"type", "play"}, {"hand_uid", 99999}});  // no such card
          bogus_sent = true;
        }
        if (!refusal_seen && refusal_shown()) {
          refusal_seen = true;
          refused_at = c->record().size();
        }
        return screen->game_over() != nullptr;
      },
      30000))
      << c->record().size() << " actions";
  EXPECT_TRUE(bogus_sent);
  EXPECT_TRUE(refusal_seen);
  EXPECT_FALSE(c->interrupted());
  EXPECT_GT(c->record().size(), refused_at + 5);  // play went on after the refusal
  EXPECT_EQ(c->record().size(), size_t(host.applied));
  ASSERT_TRUE(pump([&] { return !lobby_script.of_type("report_pvp").empty(); }));
  const json report = lobby_script.of_type("report_pvp")[0];
  EXPECT_EQ(report["winner"], c->gs.winner == 1 ? "guest" : c->gs.winner == 0 ? "host" : "draw");
  EXPECT_EQ(report["turns"], c->gs.turn_number);
  const json verdict =
      MatchCheck::verify_pvp({{"mode", "pvp"}, {"seed", seed}, {"first", 0}, {"events", host.events}});
  ASSERT_TRUE(verdict.value("ok", false)) << verdict.dump();
  EXPECT_EQ(verdict["actions"], c->record());
  EXPECT_EQ(verdict["winner"], c->gs.winner);
}

// What the host sends that the guest must not apply: a move for the guest's
// seat it never asked for (a forged concession), and a move of the host's
// own seat that the guest's state refuses (the two states parted). Either
// ends the match on the guest, reports nothing and leaves the room.
TEST_F(RelaySessionTest, AForgedOrRefusedApplyEndsTheGuestsMatchUncounted) {
  struct Row {
    const char* name;
    json args;
    std::string reason;
  };
  const std::vector<Row> rows = {
      {"forged", json::array({1, {{"type", "concede"}}}),
       "L'hôte a joué une action à votre place : partie arrêtée, rien n'est compté."},
      {"desync", json::array({0, {{"type", "play"}, {"hand_uid", 99999}, {"target", -1}}}),
       "Désynchronisation avec l'hôte : partie arrêtée, rien n'est compté."},
  };
  Services::settings()->autoplay = false;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    lobby_script.received.clear();
    ASSERT_NO_FATAL_FAILURE(join_and_start(777, 0));
    BattleScreen* screen = battle();
    BattleController* c = screen->controller();
    lobby_script.relay("_apply", row.args);
    ASSERT_TRUE(pump([&] { return c->interrupted() && screen->game_over(); }));
    EXPECT_EQ(screen->game_over()->title(), "PARTIE INTERROMPUE");
    EXPECT_EQ(screen->game_over()->line().toStdString(), row.reason);
    EXPECT_EQ(screen->game_over()->rematch_button(), nullptr);
    EXPECT_TRUE(c->record().empty());
    EXPECT_FALSE(c->is_game_running());
    for (int i = 0; i < 20; ++i) BattleGame::step(50);  // the end screen's fade
    QDir().mkpath(QUORNE_BINARY_DIR "/tests/screens");
    const QString file = QString(QUORNE_BINARY_DIR "/tests/screens/relay_interrupted_%1.png").arg(row.name);
    EXPECT_TRUE(game.app()->window()->render_image().save(file)) << file.toStdString();
    EXPECT_EQ(Services::net()->mode, "ai");
    ASSERT_TRUE(pump([&] { return !lobby_script.of_type("leave_room").empty(); }));
    for (int i = 0; i < 20; ++i) BattleGame::step(50);
    EXPECT_TRUE(lobby_script.of_type("report_pvp").empty());
    Navigator::open_menu();
    BattleGame::flush();
  }
}

// The host's first outcomes come in the same write as its "_start", before
// the battle has opened: they are applied first, in order, before the local
// seat may do anything.
TEST_F(RelaySessionTest, OutcomesBeforeTheBattleListensComeFirstInOrder) {
  Services::settings()->autoplay = false;
  Services::lobby()->join_listed_room("7", "Bob");
  ASSERT_TRUE(pump([&] { return !lobby_script.of_type("join_room").empty(); }));
  lobby_script.send({{"t", "room"}, {"role", "guest"}, {"room", {{"id", "7"}, {"host", {{"name", "Bob"}}}}}});
  GameState host;
  host.setup(0, 31337);
  json first_moves = json::array();
  for (const json& a : {json{{"type", "mulligan"}}, json{{"type", "keep"}}})
    if (MatchCheck::apply_action(host, 0, a)) first_moves.push_back(a);
  ASSERT_FALSE(first_moves.empty());
  std::string lines = protocol::WireJson::encode(
      {{"t", "relay"}, {"kind", "_start"}, {"args", relay_as_reals(json::array({31337, 0, "Bob", 3, "Alice", json::object()}))}});
  for (const json& a : first_moves)
    lines += protocol::WireJson::encode({{"t", "relay"}, {"kind", "_apply"}, {"args", relay_as_reals(json::array({0, a}))}});
  lobby_script.peer->write(QByteArray::fromStdString(lines));
  ASSERT_TRUE(pump([&] { return battle() && battle()->controller()->started(); }));
  BattleController* c = battle()->controller();
  ASSERT_TRUE(pump([&] { return c->record().size() == first_moves.size() && !c->queue_running(); }));
  for (size_t i = 0; i < first_moves.size(); ++i) EXPECT_EQ(c->record()[i], MatchCheck::encode(0, first_moves[i]));
  for (int i = 0; i < 20; ++i) BattleGame::step(50);
  EXPECT_EQ(c->record().size(), first_moves.size());
}

// The guest at a draw choice picks, the host refuses, the overlay takes a
// new pick and the second one is what the host applies.
TEST_F(RelaySessionTest, AGuestPicksADrawChoiceAgainAfterARefusal) {
  Services::settings()->autoplay = false;
  const int64_t seed = 4242424242;
  ASSERT_NO_FATAL_FAILURE(join_and_start(seed, 0));
  BattleScreen* screen = battle();
  BattleController* c = screen->controller();
  test::BattleDriver d{game};
  d.screen = screen;
  d.c = c;
  ScriptedHost host(lobby_script, seed, 0);
  bool refused_once = false;
  host.refuse = [&](const json& req) {
    if (refused_once || JsonRead::text(req, "type") != "choose") return false;
    refused_once = true;
    return true;
  };
  ASSERT_TRUE(pump([&] {
    host.step();
    if (c->can_decide_hand()) c->submit(json{{"type", "keep"}});
    return c->can_choose() && screen->input()->draw_choice() && c->gs.current == 1;
  }));
  d.key(Qt::Key_1);
  ASSERT_TRUE(pump([&] {
    host.step();
    return refused_once && !c->awaiting_server();
  }));
  ASSERT_TRUE(c->can_choose());
  d.key(Qt::Key_2);
  ASSERT_TRUE(pump([&] {
    host.step();
    return !c->can_choose() && !c->awaiting_server() && c->queued() == 0 && !c->queue_running();
  }));
  std::vector<json> chooses;
  for (const json& args : lobby_script.relayed("_request"))
    if (JsonRead::text(args[0], "type") == "choose") chooses.push_back(args[0]);
  ASSERT_EQ(chooses.size(), 2u);
  EXPECT_EQ(chooses[0]["index"], 0);
  EXPECT_EQ(chooses[1]["index"], 1);
  ASSERT_FALSE(c->record().empty());
  EXPECT_EQ(c->record().back(), json::array({1, "c", 1}));
}

}  // namespace
}  // namespace quorne

namespace quorne {
namespace {

class RelayHostTest : public RelaySessionTest {
 protected:
  // This side hosts "Partie"; the guest "Carl" enters it.
  void host_with_guest() {
    Net* net = Services::net();
    net->host_relay();
    Services::lobby()->create_room("Partie");
    ASSERT_TRUE(pump([&] { return !lobby_script.of_type("create_room").empty(); }));
    QString joined;
    QObject guard;
    QObject::connect(net, &Net::peer_joined, &guard, [&](const QString& name) { joined = name; });
    lobby_script.send({{"t", "room"},
                       {"role", "host"},
                       {"room",
                        {{"id", "9"},
                         {"name", "Partie"},
                         {"host", {{"name", "Alice"}, {"avatar", 2}}},
                         {"guest", {{"name", "Carl"}, {"avatar", 5}}}}}});
    ASSERT_TRUE(pump([&] { return !joined.isEmpty(); }));
    EXPECT_EQ(joined, "Carl");
    EXPECT_EQ(net->remote_peer_id, 2);
    EXPECT_EQ(net->remote_avatar, 5);
  }
  size_t tickets_asked() const { return lobby_script.of_type("match_start").size(); }
};

// The start: pressed twice while the ticket is awaited, one ticket is
// asked; without a ticket a red toast and nothing sent; with one, "_start"
// carries the ticket's 64-bit seed and first player and the battle opens.
// In the match the guest's request is always seat 1, and an "_apply" that
// reaches the host is ignored.
TEST_F(RelayHostTest, OneTicketPerStartAndTheGuestPlaysOnlySeatOne) {
  ASSERT_NO_FATAL_FAILURE(host_with_guest());
  Net* net = Services::net();
  std::vector<QString> toasts;
  QObject guard;
  QObject::connect(Services::lobby(), &Lobby::toast_shown, &guard,
                   [&](const QString& text, const QColor&, double) { toasts.push_back(text); });
  net->start_match();
  net->start_match();
  EXPECT_TRUE(net->starting());
  ASSERT_TRUE(pump([&] { return tickets_asked() > 0; }));
  for (int i = 0; i < 20; ++i) pump([] { return false; }, 1);
  EXPECT_EQ(tickets_asked(), 1u);
  lobby_script.send({{"t", "match_ticket_refused"}});
  ASSERT_TRUE(pump([&] { return !net->starting(); }));
  ASSERT_FALSE(toasts.empty());
  EXPECT_EQ(toasts.back(), "Le serveur n'a pas pu lancer la partie : réessayez.");
  EXPECT_TRUE(lobby_script.relayed("_start").empty());
  EXPECT_EQ(battle(), nullptr);

  const int64_t seed = 6000000001;
  net->start_match();
  ASSERT_TRUE(pump([&] { return tickets_asked() == 2; }));
  lobby_script.send({{"t", "match_ticket"}, {"id", "t-2"}, {"seed", seed}, {"first", 1}});
  ASSERT_TRUE(pump([&] { return battle() && battle()->controller()->started(); }));
  const std::vector<json> starts = lobby_script.relayed("_start");
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts[0][0], seed);
  EXPECT_EQ(starts[0][1], 1);
  EXPECT_EQ(starts[0][2], "Alice");
  EXPECT_EQ(starts[0][4], "Carl");
  BattleController* c = battle()->controller();
  EXPECT_EQ(c->mode(), BattleMode::Host);
  EXPECT_EQ(c->seed(), seed);
  EXPECT_EQ(c->first(), 1);

  // An "_apply" is the host's to send: one that arrives here does nothing.
  lobby_script.relay("_apply", json::array({1, {{"type", "concede"}}}));
  // The guest's request, whatever seat it claims, plays seat 1.
  lobby_script.relay("_request", json::array({{{"type", "concede"}, {"player", 0}, {"seat", 0}}}));
  ASSERT_TRUE(pump([&] { return battle()->game_over() != nullptr; }));
  EXPECT_EQ(c->gs.winner, 0);
  ASSERT_EQ(c->record().size(), 1u);
  EXPECT_EQ(c->record()[0], json::array({1, "x"}));
  ASSERT_TRUE(pump([&] { return !lobby_script.of_type("report_pvp").empty(); }));
  EXPECT_EQ(lobby_script.of_type("report_pvp")[0]["winner"], "host");
  // Broadcast back as applied for seat 1.
  const std::vector<json> applies = lobby_script.relayed("_apply");
  ASSERT_EQ(applies.size(), 1u);
  EXPECT_EQ(applies[0][0], 1);
}

// The rematch, on the host and on the guest: who asks, who answers, and
// asks that cross. Whatever the path, the host alone asks for a ticket,
// once.
TEST_F(RelayHostTest, RematchPaths) {
  struct Row {
    const char* name;
    bool host;
    std::function<void(Net*, ScriptedLobby&)> play;
    size_t tickets;
    std::vector<QString> notices;
    std::vector<std::string> sent;  // this side's "_rematch" states
  };
  auto from_peer = [](const char* state) {
    return [state](Net*, ScriptedLobby& l) { l.relay("_rematch", json::array({state})); };
  };
  const std::vector<Row> rows = {
      {"host asks, guest accepts", true,
       [&](Net* n, ScriptedLobby& l) { n->ask_rematch(), from_peer("accept")(n, l); }, 1, {}, {"ask"}},
      {"guest asks, host accepts", true,
       [&](Net* n, ScriptedLobby& l) {
         from_peer("ask")(n, l);
         pump([&] { return n->rematch_remote; });
         n->accept_rematch();
       },
       1, {"ask"}, {}},
      {"asks cross on the host", true,
       [&](Net* n, ScriptedLobby& l) { n->ask_rematch(), from_peer("ask")(n, l); }, 1, {}, {"ask"}},
      {"host declines", true,
       [&](Net* n, ScriptedLobby& l) {
         from_peer("ask")(n, l);
         pump([&] { return n->rematch_remote; });
         n->decline_rematch();
       },
       0, {"ask"}, {"decline"}},
      {"guest declined", true,
       [&](Net* n, ScriptedLobby& l) { n->ask_rematch(), from_peer("decline")(n, l); }, 0, {"decline"}, {"ask"}},
      {"asks cross on the guest", false,
       [&](Net* n, ScriptedLobby& l) { n->ask_rematch(), from_peer("ask")(n, l); }, 0, {}, {"ask"}},
      {"guest accepts the host's ask", false,
       [&](Net* n, ScriptedLobby& l) {
         from_peer("ask")(n, l);
         pump([&] { return n->rematch_remote; });
         n->ask_rematch();  // answering an ask accepts it
       },
       0, {"ask"}, {"accept"}},
  };
  Net* net = Services::net();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    if (row.host) {
      ASSERT_NO_FATAL_FAILURE(host_with_guest());
    } else {
      net->join_relay("Bob");
    }
    lobby_script.received.clear();
    std::vector<QString> notices;
    QObject guard;
    QObject::connect(net, &Net::rematch_changed, &guard, [&](const QString& s) { notices.push_back(s); });
    row.play(net, lobby_script);
    for (int i = 0; i < 30; ++i) pump([] { return false; }, 1);
    EXPECT_EQ(tickets_asked(), row.tickets);
    EXPECT_EQ(notices, row.notices);
    std::vector<std::string> sent;
    for (const json& args : lobby_script.relayed("_rematch")) sent.push_back(args[0].get<std::string>());
    EXPECT_EQ(sent, row.sent);
    net->close();
  }
}

}  // namespace
}  // namespace quorne
