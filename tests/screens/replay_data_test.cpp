// Replay data comes from outside (the lobby, a stored match, a broadcast):
// the real battle screen, opened through the navigator as the game opens a
// replay, is fed each kind of damaged replay and must read every field with
// a default, a clamp or a skip, then play to its end on the game clock the
// test drives: no crash, no wait without end, nothing kept without bound.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include <QTextDocument>

#include "app/game/navigator.h"
#include "app/game/screen_manager.h"
#include "battle_test_support.h"
#include "../core/verifier_fixture.h"
#include "core/match_check.h"
#include "screens/battle/battle_controller.h"
#include "screens/battle/battle_screen.h"
#include "screens/battle/battle_side_panel.h"
#include "screens/battle/battle_snapshot.h"
#include "screens/battle/replay_end.h"
#include "screens/battle/replay_feed.h"
#include "services/net.h"
#include "services/settings.h"
#include "services/time_scale.h"
#include "ui/markup.h"

namespace quorne {
namespace {

using nlohmann::json;
using test::BattleGame;

// A short recorded match against the computer (conceded after 12 actions)
// and what the verifier makes of it.
struct Recorded {
  json job;
  json verified;
};

const Recorded& recorded() {
  static const Recorded r = [] {
    quorne::testing::HumanPlay human;
    human.concede_after = 12;
    const quorne::testing::RecordedMatch m = quorne::testing::play_ai_match(4242, 1, 1, 1, human);
    return Recorded{m.job, MatchCheck::verify_ai(m.job)};
  }();
  return r;
}

json base_replay() {
  const json& job = recorded().job;
  return {{"seed", job["seed"]},           {"first", job["first"]}, {"bonus", job["bonus"]},
          {"names", {"Alice", "IA Chevalier"}}, {"avatars", {3, 0}},  {"view", 0},
          {"actions", job["actions"]}};
}

// What a rich-text view shows for a text that may be HTML (a tooltip, a
// line of the chat).
QString replay_shown(const QString& html) {
  QTextDocument doc;
  if (Qt::mightBeRichText(html)) doc.setHtml(html);
  else doc.setPlainText(html);
  return doc.toPlainText();
}

class ReplayDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Services::time_scale()->set_anim_speed(3.0);
    Services::time_scale()->set_speed_up_held(true);
  }
  void TearDown() override {
    Services::time_scale()->set_speed_up_held(false);
    Services::settings()->quit_after_game = false;
    Services::net()->close();
  }
  // Opens the replay as the lobby client does: Net in "replay" with the data.
  BattleScreen* open(const json& replay) {
    Net* net = Services::net();
    net->mode = "replay";
    net->replay = replay;
    BattleConfig config;
    config.autoplay = 0;
    Navigator::open_battle(config);
    return qobject_cast<BattleScreen*>(Services::screens()->current());
  }
  BattleGame game;
};

struct Expect {
  int first = 1;
  int64_t seed = 4242;
  int view = 0;
  QString name0 = "Alice";
  QString name1 = "IA Chevalier";
  int avatar0 = 3;
  int avatar1 = 0;
  // Same: the recorded match plays to its end (its winner, its turns).
  // Conceded: another match is set up, whose actions the rules mostly
  // refuse, and the recorded concession ends it. Unplayed: no action is
  // played, the match stays open.
  enum End { Same, Conceded, Unplayed } end = Same;
};

struct HostileCase {
  const char* what;
  std::function<void(json&)> damage;
  std::function<void(Expect&)> expect;
};

QString hero(int seat) { return QString::fromUtf8(HEROES[seat].name.data(), int(HEROES[seat].name.size())); }

const std::vector<HostileCase>& hostile_cases() {
  static const std::vector<HostileCase> cases = {
      {"untouched", [](json&) {}, [](Expect&) {}},
      {"seed as text", [](json& r) { r["seed"] = "4242"; },
       [](Expect& e) { e.seed = 0; e.end = Expect::Conceded; }},
      {"seed far outside every integer", [](json& r) { r["seed"] = 1e300; },
       [](Expect& e) { e.seed = 0; e.end = Expect::Conceded; }},
      {"negative seed", [](json& r) { r["seed"] = -5; }, [](Expect& e) { e.seed = 0; e.end = Expect::Conceded; }},
      {"seed as a real", [](json& r) { r["seed"] = 4242.0; }, [](Expect&) {}},
      {"first as text", [](json& r) { r["first"] = "1"; },
       [](Expect& e) { e.first = 0; e.end = Expect::Conceded; }},
      {"first out of range", [](json& r) { r["first"] = 7; },
       [](Expect& e) { e.first = 0; e.end = Expect::Conceded; }},
      {"first as 1.0", [](json& r) { r["first"] = 1.0; }, [](Expect&) {}},
      {"no names", [](json& r) { r.erase("names"); },
       [](Expect& e) { e.name0 = hero(0); e.name1 = hero(1); }},
      {"one name", [](json& r) { r["names"] = {"Alice"}; }, [](Expect& e) { e.name1 = hero(1); }},
      {"four names", [](json& r) { r["names"] = {"Alice", "Bob", "Carl", "Dora"}; },
       [](Expect& e) { e.name1 = "Bob"; }},
      {"names of other types", [](json& r) { r["names"] = json::array({7, nullptr}); },
       [](Expect& e) { e.name0 = hero(0); e.name1 = hero(1); }},
      {"names as an object", [](json& r) { r["names"] = {{"0", "Alice"}}; },
       [](Expect& e) { e.name0 = hero(0); e.name1 = hero(1); }},
      {"blank name", [](json& r) { r["names"][0] = " \n\t "; }, [](Expect& e) { e.name0 = hero(0); }},
      {"huge name with line breaks", [](json& r) { r["names"][0] = "Ali\nce" + std::string(100000, 'x'); },
       [](Expect& e) { e.name0 = "Ali ce" + QString(BattleSnapshot::MAX_REPLAY_NAME_CHARS - 6, 'x'); }},
      {"markup in names", [](json& r) { r["names"] = {"[color=red]Bob[/color]", "<b>Eve</b> &amp;"}; },
       [](Expect& e) { e.name0 = "[color=red]Bob[/color]"; e.name1 = "<b>Eve</b> &amp;"; }},
      {"avatars out of range", [](json& r) { r["avatars"] = {999, -3}; }, [](Expect& e) { e.avatar0 = 0; }},
      {"avatars mistyped", [](json& r) { r["avatars"] = json::array({"3", 2.0}); },
       [](Expect& e) { e.avatar0 = 0; e.avatar1 = 2; }},
      {"one avatar", [](json& r) { r["avatars"] = {4}; }, [](Expect& e) { e.avatar0 = 4; }},
      {"avatars as text", [](json& r) { r["avatars"] = "3,0"; }, [](Expect& e) { e.avatar0 = 0; }},
      {"view 1.0 is seat 1", [](json& r) { r["view"] = 1.0; }, [](Expect& e) { e.view = 1; }},
      {"view 2", [](json& r) { r["view"] = 2; }, [](Expect&) {}},
      {"view -1", [](json& r) { r["view"] = -1; }, [](Expect&) {}},
      {"view as text", [](json& r) { r["view"] = "1"; }, [](Expect&) {}},
      {"view not finite", [](json& r) { r["view"] = 1e308 * 10; }, [](Expect&) {}},
      {"bonus as text", [](json& r) { r["bonus"] = "challenger"; }, [](Expect&) {}},
      {"bonus with unknown keys only", [](json& r) { r["bonus"] = {{"gold", 1000000}}; }, [](Expect&) {}},
      {"bonus far beyond any level's", [](json& r) { r["bonus"] = {{"player", 7}, {"health", 1e9}, {"cards", 99999}}; },
       [](Expect& e) { e.end = Expect::Conceded; }},
      {"bonus with mistyped values", [](json& r) { r["bonus"] = {{"health", "lots"}, {"cards", nullptr}}; },
       [](Expect&) {}},
      {"game version huge and marked up", [](json& r) { r["game"] = "<i>" + std::string(50000, '9'); },
       [](Expect&) {}},
      {"actions as text", [](json& r) { r["actions"] = "all of them"; },
       [](Expect& e) { e.end = Expect::Unplayed; }},
      {"actions as an object", [](json& r) { r["actions"] = {{"0", json::array({0, "k"})}}; },
       [](Expect& e) { e.end = Expect::Unplayed; }},
      {"entries that are not lists, seat 2, seats mistyped",
       [](json& r) {
         json& a = r["actions"];
         a.insert(a.begin() + 1, json("k"));
         a.insert(a.begin() + 3, json::array({2, "e"}));
         a.insert(a.begin() + 4, json::array({"0", "e"}));
         a.insert(a.begin() + 5, json::array({0}));
         a.insert(a.begin() + 6, json{{"type", "end_turn"}});
         a.insert(a.begin() + 7, json::array({-1, "e"}));
         a.insert(a.begin() + 8, json::array({1e300, "e"}));
       },
       [](Expect&) {}},
      {"very long list of junk before the match",
       [](json& r) {
         json junk = json::array();
         for (int i = 0; i < 3 * BattleSnapshot::MAX_REPLAY_ACTIONS; ++i) junk.push_back(json::array({2, "e"}));
         for (const json& a : r["actions"]) junk.push_back(a);
         r["actions"] = std::move(junk);
       },
       [](Expect& e) { e.end = Expect::Unplayed; }},
  };
  return cases;
}

TEST_F(ReplayDataTest, EveryHostileReplayGetsDefaultsAndPlaysToItsEnd) {
  ASSERT_TRUE(recorded().verified.value("ok", false)) << recorded().verified.dump();
  for (const HostileCase& k : hostile_cases()) {
    SCOPED_TRACE(k.what);
    json replay = base_replay();
    k.damage(replay);
    Expect e;
    k.expect(e);
    BattleScreen* screen = open(replay);
    ASSERT_NE(screen, nullptr);
    BattleController* c = screen->controller();
    int applied = 0;
    QObject::connect(c, &BattleController::action_applied, c, [&applied] { ++applied; });
    EXPECT_EQ(c->me(), e.view);
    EXPECT_EQ(c->display_name(0), e.name0);
    EXPECT_EQ(c->display_name(1), e.name1);
    EXPECT_EQ(c->portrait(0), e.avatar0);
    EXPECT_EQ(c->portrait(1), e.avatar1);
    ASSERT_TRUE(BattleGame::run_until([&] { return c->gs.is_set_up(); }, 200, 100));
    EXPECT_EQ(c->seed(), e.seed);
    EXPECT_EQ(c->first(), e.first);
    // Whatever the bonus said, no hero starts above the bounded bonus.
    for (int seat = 0; seat < 2; ++seat) {
      EXPECT_GE(c->gs.me(seat).hero.health, 1);
      EXPECT_LE(c->gs.me(seat).hero.health, HERO_HEALTH + MAX_BONUS_HEALTH);
    }
    // A skipped entry costs no wait; the longest match a few thousand steps.
    ASSERT_TRUE(BattleGame::run_until([&] { return c->replay_feed()->done(); }, 4000, 100))
        << c->record().size() << " actions, turn " << c->gs.turn_number;
    EXPECT_EQ(Services::screens()->current(), screen);
    EXPECT_TRUE(c->record().empty());
    EXPECT_FALSE(c->can_act() || c->can_choose() || c->can_decide_hand());
    switch (e.end) {
      case Expect::Same:
        EXPECT_EQ(c->gs.turn_number, recorded().verified["turns"]);
        EXPECT_EQ(applied, int(recorded().verified["actions"].size()));
        [[fallthrough]];
      case Expect::Conceded:
        EXPECT_TRUE(c->gs.is_over());
        EXPECT_EQ(c->gs.winner, recorded().verified["winner"]);
        break;
      case Expect::Unplayed:
        EXPECT_FALSE(c->gs.is_over());
        EXPECT_EQ(applied, 0);
        break;
    }
    // Names reach the chat and the first player's token as text, never as markup.
    ASSERT_FALSE(screen->side_panel()->chat().isEmpty());
    const QString opening = replay_shown(Markup::to_html(screen->side_panel()->chat().front()));
    EXPECT_TRUE(opening.contains(e.name0)) << opening.toStdString();
    EXPECT_TRUE(opening.contains(e.name1)) << opening.toStdString();
    for (const QString& line : screen->side_panel()->chat())
      EXPECT_LE(line.size(), 400) << "a chat line as long as the outside text";
    ASSERT_NE(screen->first_token(), nullptr);
    EXPECT_TRUE(replay_shown(screen->first_token()->toolTip()).contains(c->display_name(e.first)))
        << screen->first_token()->toolTip().toStdString();
  }
}

// The list kept is cut to the longest match: the entries beyond are neither
// copied nor played.
TEST_F(ReplayDataTest, AVeryLongActionListIsCutToTheLongestMatch) {
  json replay = base_replay();
  json many = json::array();
  for (int i = 0; i < BattleSnapshot::MAX_REPLAY_ACTIONS + 500; ++i) many.push_back(json::array({2, "e"}));
  replay["actions"] = many;
  BattleScreen* screen = open(replay);
  ASSERT_NE(screen, nullptr);
  const json& kept = screen->controller()->snapshot().replay["actions"];
  EXPECT_EQ(kept.size(), size_t(BattleSnapshot::MAX_REPLAY_ACTIONS));
}

// With --quit-after-game the end of a match also prints the final state's
// fingerprint: the replay's equals the one of the state rebuilt from the
// verified actions, as the original match's player printed it.
TEST_F(ReplayDataTest, QuitAfterGamePrintsTheFinalStatesFingerprint) {
  const Recorded& r = recorded();
  GameState rebuilt;
  rebuilt.setup(r.job["first"].get<int>(), r.job["seed"].get<int64_t>(), bonus_from_json(r.job["bonus"]));
  for (const json& a : r.verified["actions"]) ASSERT_TRUE(MatchCheck::apply_action(rebuilt, a[0].get<int>(), MatchCheck::decode(a)));
  ASSERT_TRUE(rebuilt.is_over());
  char expected[64];
  std::snprintf(expected, sizeof expected, "[Battle] empreinte %016llx\n",
                static_cast<unsigned long long>(rebuilt.digest()));

  char end_line[128];
  std::snprintf(end_line, sizeof end_line, "[replay] FIN DU REPLAY : vainqueur %d | tours %d | PV %d / %d\n",
                rebuilt.winner, rebuilt.turn_number, rebuilt.me(0).hero.health, rebuilt.me(1).hero.health);

  Services::settings()->quit_after_game = true;
  ::testing::internal::CaptureStdout();
  BattleScreen* screen = open(base_replay());
  const bool ended = screen && BattleGame::run_until([&] { return screen->replay_end() != nullptr; }, 4000, 100);
  const std::string out = ::testing::internal::GetCapturedStdout();
  ASSERT_TRUE(ended);
  EXPECT_NE(out.find(expected), std::string::npos) << out;
  // The replay's own end line, with the original's winner, turns and health;
  // the fingerprint printed once, after it.
  EXPECT_NE(out.find(end_line), std::string::npos) << out;
  EXPECT_EQ(out.find("FIN DE PARTIE"), std::string::npos) << "a replay is not a match played";
  EXPECT_LT(out.find("FIN DU REPLAY"), out.find("[Battle] empreinte"));
  EXPECT_EQ(out.find("[Battle] empreinte"), out.rfind("[Battle] empreinte"));
}

}  // namespace
}  // namespace quorne
