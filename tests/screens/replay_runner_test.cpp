// Watching a match in the real game: the lobby opens the replay (a stored
// one handed to start_replay, a live one from a scripted server's
// "spectate"), the navigator opens the battle screen on it, and its runner
// plays the recorded actions on the game clock the test drives: the pause
// between actions, the speed button and the time scale it sets, the live
// catch-up, the end screens and their buttons, the chat note of another
// version, and nothing recorded, broadcast or reported meanwhile.
#include <gtest/gtest.h>

#include <QDir>
#include <QLineEdit>
#include <QTest>

#include "../core/verifier_fixture.h"
#include "../services/lobby_test_support.h"
#include "app/game/game_window.h"
#include "app/game/screen_manager.h"
#include "battle_test_support.h"
#include "core/match_check.h"
#include "screens/battle/battle_controller.h"
#include "screens/battle/battle_screen.h"
#include "screens/battle/battle_side_panel.h"
#include "screens/battle/replay_bar.h"
#include "screens/battle/replay_end.h"
#include "screens/battle/replay_feed.h"
#include "services/lobby.h"
#include "services/net.h"
#include "services/pause_menu.h"
#include "services/settings.h"
#include "services/time_scale.h"
#include "services/updater.h"
#include "ui/theme_button.h"

namespace quorne {
namespace {

using nlohmann::json;
using test::BattleGame;
using test::ScriptedServer;

// A match against the computer, conceded by the player after `concede`
// actions, as the verifier accepts it: its job and the state it ends in.
struct Match {
  json job;
  json verified;
  uint64_t digest = 0;
};

const Match& match(int concede) {
  static std::map<int, Match> made;
  auto it = made.find(concede);
  if (it != made.end()) return it->second;
  quorne::testing::HumanPlay human;
  human.concede_after = concede;
  Match m;
  m.job = quorne::testing::play_ai_match(9191, 0, 1, 1, human).job;
  m.verified = MatchCheck::verify_ai(m.job);
  GameState gs;
  gs.setup(m.job["first"].get<int>(), m.job["seed"].get<int64_t>(), bonus_from_json(m.job["bonus"]));
  for (const json& a : m.job["actions"]) MatchCheck::apply_action(gs, a[0].get<int>(), MatchCheck::decode(a));
  m.digest = gs.digest();
  return made.emplace(concede, std::move(m)).first->second;
}

json replay_of(const Match& m) {
  return {{"seed", m.job["seed"]},     {"first", m.job["first"]}, {"bonus", m.job["bonus"]},
          {"names", {"Alice", "IA Chevalier"}}, {"avatars", {3, 0}}, {"me", 0},
          {"actions", m.job["actions"]}};
}

class ReplayRunnerTest : public ::testing::Test {
 public:
  void TearDown() override {
    Services::time_scale()->set_speed_up_held(false);
    Services::settings()->quit_after_game = false;
    Services::net()->close();
  }
  static BattleScreen* current() { return qobject_cast<BattleScreen*>(Services::screens()->current()); }
  // The replay as the lobby opens one: start_replay, then the screen the
  // app opened on its signal.
  static BattleScreen* watch(const json& data) {
    Services::lobby()->start_replay(data);
    BattleGame::flush();
    return current();
  }
  // The runner has started: the opening is over and the bar is up.
  static bool run_to_bar(BattleScreen* s) {
    return BattleGame::run_until([s] { return s->replay_bar() != nullptr; }, 400, 50);
  }
  // A left click in the middle of an item, through the window.
  void click(QGraphicsItem* item) {
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->isVisible());
    GameWindow* w = game.app()->window();
    const QPoint at = w->mapFromScene(item->mapToScene(item->boundingRect().center()));
    QTest::mouseMove(w->viewport(), at);
    QTest::mouseClick(w->viewport(), Qt::LeftButton, {}, at);
    BattleGame::flush();
  }
  static void shot(BattleGame& g, const QString& name) {
    QDir().mkpath(QUORNE_BINARY_DIR "/tests/screens");
    EXPECT_TRUE(g.app()->window()->render_image().save(QUORNE_BINARY_DIR "/tests/screens/" + name));
  }

  BattleGame game;
};

// Every applied action, encoded, in order.
struct Applied {
  std::vector<json> actions;
  std::vector<double> speeds;  // the replay speed each was applied at
  void watch(BattleController* c) {
    QObject::connect(c, &BattleController::action_applied, c, [this](int, const json&, const json& encoded) {
      actions.push_back(encoded);
      speeds.push_back(Services::time_scale()->replay_speed());
    });
  }
};

TEST_F(ReplayRunnerTest, APauseDuringAnAttackLetsItFinishThenHolds) {
  const Match& m = match(60);
  const json& actions = m.job["actions"];
  size_t attack = 0;
  while (attack < actions.size() && actions[attack][1] != "a") ++attack;
  ASSERT_LT(attack, actions.size()) << "the recorded match has an attack";
  Services::time_scale()->set_speed_up_held(true);
  BattleScreen* s = watch(replay_of(m));
  ASSERT_NE(s, nullptr);
  BattleController* c = s->controller();
  Applied applied;
  applied.watch(c);
  ASSERT_TRUE(run_to_bar(s));
  ReplayBar* bar = s->replay_bar();
  EXPECT_EQ(bar->pause_button()->text(), "Pause");
  ASSERT_TRUE(BattleGame::run_until([&] { return applied.actions.size() > attack; }, 4000, 20));
  // The attack is applied and its presentation under way.
  ASSERT_TRUE(c->queue_running());
  click(bar->pause_button());
  EXPECT_TRUE(c->replay_feed()->paused());
  EXPECT_EQ(bar->pause_button()->text(), "Lecture");
  ASSERT_TRUE(BattleGame::run_until([&] { return !c->queue_running(); }, 400, 20))
      << "the attack's presentation ends under the pause";
  const size_t held = applied.actions.size();
  EXPECT_EQ(held, attack + 1);
  for (int i = 0; i < 300; ++i) BattleGame::step(100);
  EXPECT_EQ(applied.actions.size(), held) << "nothing more plays while paused";
  EXPECT_FALSE(c->queue_running());
  click(bar->pause_button());
  EXPECT_EQ(bar->pause_button()->text(), "Pause");
  ASSERT_TRUE(BattleGame::run_until([&] { return applied.actions.size() > held; }, 400, 20));
}

// A stored replay cut short: the end without a winner offers "Revoir",
// which plays the same match again from the start; every way out puts the
// clock back to the animation speed alone.
TEST_F(ReplayRunnerTest, ActionsThatRunOutEndInterruptedAndRevoirPlaysTheSameMatch) {
  const Match& m = match(40);
  json cut = replay_of(m);
  cut["actions"] = json(m.job["actions"].begin(), m.job["actions"].begin() + 25);
  Services::time_scale()->set_speed_up_held(true);
  BattleScreen* s = watch(cut);
  ASSERT_NE(s, nullptr);
  Applied first;
  first.watch(s->controller());
  ASSERT_TRUE(BattleGame::run_until([&] { return s->replay_end() != nullptr; }, 6000, 20));
  EXPECT_EQ(first.actions.size(), 25u);
  ReplayEnd* end = s->replay_end();
  EXPECT_EQ(end->title(), "FIN DU REPLAY");
  EXPECT_EQ(end->line(), "Partie interrompue (déconnexion).");
  ASSERT_NE(end->again_button(), nullptr);
  ASSERT_TRUE(BattleGame::run_until([&] { return end->graphicsEffect() == nullptr || end->opacity() > 0; }, 20));
  const uint64_t digest = s->controller()->gs.digest();
  // Faster, then "Revoir".
  click(s->replay_bar()->speed_button());
  EXPECT_EQ(Services::time_scale()->replay_speed(), 2.0);
  click(end->again_button());
  EXPECT_EQ(Services::time_scale()->replay_speed(), 1.0);
  BattleScreen* again = current();
  ASSERT_NE(again, nullptr);
  ASSERT_NE(again, s);
  ASSERT_TRUE(again->controller()->is_replay());
  Applied second;
  second.watch(again->controller());
  ASSERT_TRUE(BattleGame::run_until([&] { return again->replay_end() != nullptr; }, 6000, 20));
  EXPECT_EQ(second.actions, first.actions);
  EXPECT_EQ(again->controller()->gs.digest(), digest);
  // "Menu principal": the menu, Net closed, the clock at the animation speed.
  click(again->replay_bar()->speed_button());
  ASSERT_EQ(Services::time_scale()->replay_speed(), 2.0);
  click(again->replay_end()->menu_button());
  EXPECT_EQ(Services::screens()->current_tag(), "main_menu");
  EXPECT_EQ(Services::net()->mode, "ai");
  EXPECT_TRUE(Services::net()->replay.empty());
  EXPECT_EQ(Services::time_scale()->replay_speed(), 1.0);
}

// The bar's "Quitter", and a screen replaced from outside (the options'
// "Menu principal"), leave no replay speed behind.
TEST_F(ReplayRunnerTest, EveryWayOutRestoresTheTimeScale) {
  struct Way {
    const char* what;
    std::function<void(ReplayRunnerTest&, BattleScreen*)> leave;
  };
  const std::vector<Way> ways = {
      {"Quitter", [](ReplayRunnerTest& t, BattleScreen* s) { t.click(s->replay_bar()->quit_button()); }},
      {"another screen", [](ReplayRunnerTest&, BattleScreen*) { Services::screens()->change(new Screen("other")); }},
  };
  for (const Way& w : ways) {
    SCOPED_TRACE(w.what);
    Services::settings()->anim_speed = 1.5;
    Services::time_scale()->set_anim_speed(1.5);
    BattleScreen* s = watch(replay_of(match(40)));
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(run_to_bar(s));
    ReplayBar* bar = s->replay_bar();
    // 1 -> 2 -> 4 -> 1, the time scale the animation speed times the factor.
    for (int expected : {2, 4, 1, 2, 4}) {
      click(bar->speed_button());
      EXPECT_EQ(s->controller()->replay_feed()->speed(), expected);
      EXPECT_EQ(bar->speed_button()->text(), QString("Vitesse ×%1").arg(expected));
      EXPECT_DOUBLE_EQ(Services::time_scale()->scale(), 1.5 * expected);
    }
    // The speed-up key multiplies on top.
    Services::time_scale()->set_speed_up_held(true);
    EXPECT_DOUBLE_EQ(Services::time_scale()->scale(), 1.5 * 3 * 4);
    Services::time_scale()->set_speed_up_held(false);
    w.leave(*this, s);
    BattleGame::flush();
    EXPECT_EQ(Services::time_scale()->replay_speed(), 1.0);
    EXPECT_DOUBLE_EQ(Services::time_scale()->scale(), 1.5);
  }
}

// The version note: only for a replay of another, named version.
TEST_F(ReplayRunnerTest, AReplayFromAnotherVersionSaysSoInTheChat) {
  const QString running = Services::updater()->current_version();
  struct Case {
    const char* what;
    json game;
    bool note;
  };
  const std::vector<Case> cases = {
      {"another version", "0.0.1-ancienne", true},
      {"this version", running.toStdString(), false},
      {"no version", json(), false},
      {"a number", 12, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    json data = replay_of(match(40));
    if (!k.game.is_null()) data["game"] = k.game;
    BattleScreen* s = watch(data);
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(run_to_bar(s));
    const QStringList& chat = s->side_panel()->chat();
    int notes = 0;
    for (const QString& line : chat)
      if (line.contains("Partie jouée en version")) {
        ++notes;
        EXPECT_TRUE(line.contains("0.0.1-ancienne")) << line.toStdString();
      }
    EXPECT_EQ(notes, k.note ? 1 : 0) << chat.join(" | ").toStdString();
    // The chat is read-only in every replay.
    QLineEdit* input = s->side_panel()->input();
    EXPECT_TRUE(input->isReadOnly());
    EXPECT_EQ(input->placeholderText(), "Replay : discussion désactivée");
  }
}

// Which side is shown, and what start_replay leaves in Net, from the data.
TEST_F(ReplayRunnerTest, StartReplayPutsNetInReplayWithTheViewOfTheData) {
  Services::settings()->player_name = "Zoe";
  struct Case {
    const char* what;
    std::function<void(json&)> edit;
    int view;
  };
  const std::vector<Case> cases = {
      {"stored, own name at seat 1", [](json& d) { d["names"] = {"Alice", "Zoe"}; }, 1},
      {"stored, own name at seat 0, me 1", [](json& d) { d["names"] = {"Zoe", "IA Chevalier"}; d["me"] = 1; }, 0},
      {"stored, not in it: me", [](json& d) { d["me"] = 1; }, 1},
      {"stored, me 1.0", [](json& d) { d["me"] = 1.0; }, 1},
      {"stored, me 2", [](json& d) { d["me"] = 2; }, 0},
      {"stored, no me", [](json& d) { d.erase("me"); }, 0},
      {"stored, names mistyped", [](json& d) { d["names"] = {7, "Zoe"}; }, 1},
      {"live, view 1.0", [](json& d) { d["live"] = true; d["view"] = 1.0; d["names"] = {"Zoe", "x"}; }, 1},
      {"live, no view", [](json& d) { d["live"] = true; d["me"] = 1; d["names"] = {"x", "Zoe"}; }, 0},
      {"live, view as text", [](json& d) { d["live"] = true; d["view"] = "1"; }, 0},
      {"live, view 2", [](json& d) { d["live"] = true; d["view"] = 2; }, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    json data = replay_of(match(40));
    k.edit(data);
    // An open options overlay closes before the replay opens.
    Services::pause_menu()->open();
    BattleScreen* s = watch(data);
    ASSERT_NE(s, nullptr);
    EXPECT_FALSE(Services::pause_menu()->is_open());
    EXPECT_EQ(Services::net()->mode, "replay");
    EXPECT_EQ(Services::net()->replay["view"], k.view);
    EXPECT_EQ(s->controller()->me(), k.view);
    EXPECT_TRUE(s->controller()->is_replay());
  }
  // Without actions nothing opens.
  Services::screens()->change(new Screen("other"));
  Services::net()->close();
  json bare = replay_of(match(40));
  bare.erase("actions");
  Services::lobby()->start_replay(bare);
  BattleGame::flush();
  EXPECT_EQ(Services::screens()->current_tag(), "other");
  EXPECT_EQ(Services::net()->mode, "ai");
}

// The lobby connected to a scripted server, as "Zoe".
class LiveReplayTest : public ReplayRunnerTest {
 protected:
  void SetUp() override {
    Settings* s = Services::settings();
    s->server_address = "127.0.0.1";
    s->server_port = server.port();
    s->player_name = "Zoe";
    Services::lobby()->connect_to_server();
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.peer && !server.received.empty(); }, 10000));
    server.welcome("Zoe");
    ASSERT_TRUE(QTest::qWaitFor([] { return Services::lobby()->online; }, 10000));
    // The welcome's own status line first.
    ASSERT_TRUE(QTest::qWaitFor([&] { return sent("status"); }, 10000));
    server.received.clear();
  }
  void TearDown() override {
    Services::lobby()->disconnect_from_server(false);
    ReplayRunnerTest::TearDown();
  }
  // Steps the game clock and lets the socket's lines in.
  bool pump(const std::function<bool()>& done, int max_steps = 4000) {
    for (int i = 0; i < max_steps; ++i) {
      if (done()) return true;
      BattleGame::step(20);
      if (i % 8 == 0) QTest::qWait(1);
    }
    return done();
  }
  bool sent(const char* type) const {
    for (const std::string& t : server.types())
      if (t == type) return true;
    return false;
  }

  ScriptedServer server;
};

TEST_F(LiveReplayTest, CatchUpAtSpeedEightThenEachNewActionAtOne) {
  const Match& m = match(60);
  const json& all = m.job["actions"];
  ASSERT_GT(all.size(), 40u);
  json head = replay_of(m);
  head["t"] = "spectate";
  head["view"] = 1.0;
  head["actions"] = json(all.begin(), all.begin() + 30);
  server.send(head);
  ASSERT_TRUE(pump([] { return current() != nullptr; }));
  BattleScreen* s = current();
  BattleController* c = s->controller();
  EXPECT_EQ(c->me(), 1);
  EXPECT_TRUE(c->snapshot().live);
  Applied applied;
  applied.watch(c);
  // Five more arrive during the opening: they join the catch-up.
  for (size_t i = 30; i < 35; ++i) server.send({{"t", "spectate_act"}, {"a", all[i]}});
  ASSERT_TRUE(pump([&] { return Services::net()->replay["actions"].size() == 35; }));
  ASSERT_EQ(s->replay_bar(), nullptr) << "the opening is still under way";
  ASSERT_TRUE(pump([&] { return s->replay_bar() != nullptr; }));
  EXPECT_EQ(s->replay_bar()->title(), "● EN DIRECT : Alice contre IA Chevalier");
  EXPECT_EQ(c->replay_feed()->catch_up(), 35);
  EXPECT_EQ(c->replay_feed()->speed(), ReplayFeed::CATCH_UP_SPEED);
  EXPECT_EQ(s->replay_bar()->speed_button()->text(), "Vitesse ×8");
  // The rest arrives one action at a time, while the catch-up plays.
  for (size_t i = 35; i < all.size(); ++i) {
    server.send({{"t", "spectate_act"}, {"a", all[i]}});
    ASSERT_TRUE(pump([&] { return c->replay_feed()->held() == int(i) + 1; })) << i;
  }
  server.send({{"t", "spectate_end"}});
  ASSERT_TRUE(pump([&] { return s->replay_end() != nullptr; }, 20000));
  ASSERT_EQ(applied.actions.size(), all.size());
  for (size_t i = 0; i < all.size(); ++i) {
    EXPECT_EQ(applied.actions[i], all[i]) << i;
    EXPECT_EQ(applied.speeds[i], i < 35 ? 8.0 : 1.0) << i;
  }
  EXPECT_EQ(c->gs.digest(), m.digest);
  EXPECT_EQ(s->replay_end()->title(), "FIN DE LA PARTIE");
  EXPECT_EQ(s->replay_end()->line(),
            QString("%1 remporte la partie en %2 tours.").arg(c->display_name(c->gs.winner)).arg(c->gs.turn_number));
  EXPECT_EQ(s->replay_end()->again_button(), nullptr) << "a live match is not played again";
  EXPECT_FALSE(sent("spectate_stop"));
  click(s->replay_end()->menu_button());
  EXPECT_EQ(Services::screens()->current_tag(), "main_menu");
  ASSERT_TRUE(pump([&] { return sent("spectate_stop"); }, 200));
}

TEST_F(LiveReplayTest, TheSpeedButtonDuringCatchUpGoesToOne) {
  const Match& m = match(60);
  json head = replay_of(m);
  head["t"] = "spectate";
  head["actions"] = json(m.job["actions"].begin(), m.job["actions"].begin() + 30);
  server.send(head);
  ASSERT_TRUE(pump([] { return current() != nullptr; }));
  BattleScreen* s = current();
  Applied applied;
  applied.watch(s->controller());
  ASSERT_TRUE(pump([&] { return s->replay_bar() != nullptr; }));
  ASSERT_TRUE(pump([&] { return applied.actions.size() >= 3; }));
  ASSERT_EQ(Services::time_scale()->replay_speed(), 8.0);
  click(s->replay_bar()->speed_button());
  EXPECT_EQ(s->controller()->replay_feed()->speed(), 1);
  EXPECT_EQ(s->replay_bar()->speed_button()->text(), "Vitesse ×1");
  EXPECT_DOUBLE_EQ(Services::time_scale()->scale(), Services::time_scale()->anim_speed());
  // Once caught up, a faster speed lasts until the next action only.
  ASSERT_TRUE(pump([&] { return applied.actions.size() == 30 && !s->controller()->queue_running(); }, 20000));
  click(s->replay_bar()->speed_button());
  EXPECT_EQ(s->controller()->replay_feed()->speed(), 2);
  server.send({{"t", "spectate_act"}, {"a", m.job["actions"][30]}});
  ASSERT_TRUE(pump([&] { return applied.actions.size() == 31; }));
  EXPECT_EQ(applied.speeds.back(), 1.0);
  // The broadcaster leaves: the end without a winner, live.
  server.send({{"t", "spectate_end"}});
  ASSERT_TRUE(pump([&] { return s->replay_end() != nullptr; }));
  EXPECT_EQ(s->replay_end()->line(), "Le joueur a quitté la partie.");
  EXPECT_FALSE(s->controller()->gs.is_over());
  // Closed from outside: the server hears it.
  Services::screens()->change(new Screen("other"));
  ASSERT_TRUE(pump([&] { return sent("spectate_stop"); }, 200));
  EXPECT_EQ(Services::time_scale()->replay_speed(), 1.0);
}

// Actions of a match nobody watches live, and a live match's actions
// after its screen closed, are not taken.
TEST_F(LiveReplayTest, SpectateActionsOutsideALiveWatchAreIgnored) {
  const Match& m = match(40);
  server.send({{"t", "spectate_act"}, {"a", m.job["actions"][0]}});
  server.send({{"t", "spectate_end"}});
  BattleScreen* s = watch(replay_of(m));  // stored, not live
  ASSERT_NE(s, nullptr);
  const json before = Services::net()->replay;
  server.send({{"t", "spectate_act"}, {"a", m.job["actions"][0]}});
  server.send({{"t", "spectate_act"}, {"a", "not a list"}});
  server.send({{"t", "spectate_end"}});
  for (int i = 0; i < 20; ++i) pump([] { return false; }, 5);
  EXPECT_EQ(Services::net()->replay, before);
  EXPECT_EQ(s->controller()->replay_feed()->held(), int(m.job["actions"].size()));
  EXPECT_FALSE(s->controller()->replay_feed()->ended());
}

// A watched match, online, to its end: the server hears no ticket, no
// broadcast, no report, no status; nothing is counted or recorded.
TEST_F(LiveReplayTest, NothingIsRecordedBroadcastOrReportedInAReplay) {
  Settings* settings = Services::settings();
  Services::time_scale()->set_speed_up_held(true);
  const std::vector<int> beaten_before = settings->ai_beaten;
  BattleScreen* s = watch(replay_of(match(40)));
  ASSERT_NE(s, nullptr);
  ASSERT_TRUE(pump([&] { return s->replay_end() != nullptr; }, 20000));
  EXPECT_TRUE(s->controller()->gs.is_over());
  EXPECT_TRUE(s->controller()->record().empty());
  EXPECT_EQ(Services::net()->games_played, 0);
  EXPECT_EQ(settings->ai_beaten, beaten_before);
  EXPECT_EQ(s->game_over(), nullptr) << "not the end of a match played";
  for (int i = 0; i < 20; ++i) pump([] { return false; }, 5);
  EXPECT_TRUE(server.received.empty()) << [&] {
    std::string all;
    for (const json& m : server.received) all += m.dump() + " ";
    return all;
  }();
}

// The bar and the end screens as a player sees them, each checked first.
TEST_F(ReplayRunnerTest, BarAndEndScreenShots) {
  struct Shot {
    const char* name;
    bool live;
    int winner;
    const char* line;
  };
  const std::vector<Shot> shots = {
      {"replay_end_winner0", false, 0, "Alice remporte la partie en"},
      {"replay_end_winner1", false, 1, "IA Chevalier remporte la partie en"},
      {"replay_end_draw", false, 2, "Égalité."},
      {"replay_end_interrupted", false, -1, "Partie interrompue (déconnexion)."},
      {"replay_end_live_left", true, -1, "Le joueur a quitté la partie."},
      {"replay_end_live_winner", true, 0, "Alice remporte la partie en"},
  };
  bool bars = false;
  for (const Shot& k : shots) {
    SCOPED_TRACE(k.name);
    json data = replay_of(match(40));
    if (k.live) data["live"] = true;
    data["names"] = {"Alice", "IA Chevalier"};
    BattleScreen* s = watch(data);
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(run_to_bar(s));
    if (!bars || k.live) {
      BattleGame::run_until([&] { return s->controller()->queue_running(); }, 200, 20);
      for (int i = 0; i < 10; ++i) BattleGame::step(20);
      EXPECT_EQ(s->replay_bar()->title_colour(), k.live ? ReplayBar::LIVE_RED : ReplayBar::REPLAY_BLUE);
      shot(game, k.live ? "replay_bar_live.png" : "replay_bar_stored.png");
      bars = true;
    }
    // Ended between two actions, once the banners are gone.
    s->controller()->replay_feed()->set_paused(true);
    BattleGame::run_until([&] { return !s->controller()->queue_running(); }, 400, 20);
    for (int i = 0; i < 60; ++i) BattleGame::step(50);
    s->show_replay_end(k.winner);
    for (int i = 0; i < 30; ++i) BattleGame::step(50);
    ASSERT_NE(s->replay_end(), nullptr);
    EXPECT_EQ(s->replay_end()->title(), k.live ? "FIN DE LA PARTIE" : "FIN DU REPLAY");
    EXPECT_TRUE(s->replay_end()->line().startsWith(k.line)) << s->replay_end()->line().toStdString();
    EXPECT_EQ(s->replay_end()->again_button() != nullptr, !k.live);
    shot(game, QString(k.name) + ".png");
  }
}

}  // namespace
}  // namespace quorne
