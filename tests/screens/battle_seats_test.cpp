// One match per kind of seat on the real battle screen, opened through the
// navigator as the game opens it: the local seat driven by synthesized
// input, the computer's seat, a scripted networked peer and a replay feed
// of a recorded match. Every one hands its actions to the one queue; what
// the queue applied (its action_applied stream, and the record where one
// is kept) must be exactly what the verifier rebuilds from the match.
#include <gtest/gtest.h>

#include <functional>

#include <QTimer>

#include "app/game/navigator.h"
#include "battle_input_support.h"
#include "battle_test_support.h"
#include "../core/verifier_fixture.h"
#include "core/ai_player.h"
#include "core/computer_turn.h"
#include "core/match_check.h"
#include "screens/battle/battle_seat.h"
#include "screens/battle/replay_feed.h"
#include "services/lobby.h"
#include "services/net.h"
#include "services/settings.h"
#include "services/time_scale.h"

namespace quorne {
namespace {

using nlohmann::json;
using test::BattleGame;

// Every action the queue applied, encoded, in order, and the refused ones.
struct QueueLog {
  json applied = json::array();
  std::vector<std::pair<int, json>> refused;
  void attach(BattleController* c) {
    QObject::connect(c, &BattleController::action_applied, c,
                     [this](int, const json&, const json& encoded) { applied.push_back(encoded); });
    QObject::connect(c, &BattleController::action_refused, c,
                     [this](int seat, const json& action) { refused.emplace_back(seat, action); });
  }
};

std::vector<BattleSeat::Kind> kinds(const BattleController* c) {
  std::vector<BattleSeat::Kind> out;
  for (const BattleSeat* s : c->seats()) out.push_back(s->kind());
  return out;
}

json ai_job(const BattleController& c) {
  return {{"seed", c.seed()},     {"first", c.first()},
          {"ai", c.opp()},        {"difficulty", c.level()},
          {"bonus", json::parse(to_json(c.bonus()).dump())},
          {"actions", c.record()}};
}

// A value as a JSON writer that keeps only reals would send it.
json as_reals(const json& v) {
  if (v.is_number_integer()) return json(double(v.get<int64_t>()));
  if (v.is_array()) {
    json out = json::array();
    for (const json& e : v) out.push_back(as_reals(e));
    return out;
  }
  if (v.is_object()) {
    json out = json::object();
    for (auto it = v.begin(); it != v.end(); ++it) out[it.key()] = as_reals(it.value());
    return out;
  }
  return v;
}

BattleScreen* open_battle(const BattleConfig& config) {
  Navigator::open_battle(config);
  auto* screen = qobject_cast<BattleScreen*>(Services::screens()->current());
  EXPECT_NE(screen, nullptr);
  return screen;
}

class BattleSeatsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Every wait and animation nine times faster: same order, less time.
    Services::time_scale()->set_anim_speed(3.0);
    Services::time_scale()->set_speed_up_held(true);
  }
  void TearDown() override {
    Services::time_scale()->set_speed_up_held(false);
    Services::net()->close();
  }
  BattleGame game;
};

// The local seat by mouse and keys: the mulligan box, the draw choice and
// the end-of-turn button for three turns, then the concession the options
// overlay gives. The computer's answers in between are replayed by the
// verifier, which must find the same record.
TEST_F(BattleSeatsTest, LocalSeatByInput) {
  test::BattleDriver d{game};
  Services::settings()->ai_difficulty = 1;
  BattleConfig config;
  config.autoplay = 0;
  config.seed = 4242;
  config.first = 0;
  d.screen = open_battle(config);
  ASSERT_NE(d.screen, nullptr);
  d.c = d.screen->controller();
  EXPECT_EQ(kinds(d.c), (std::vector{BattleSeat::Kind::Local, BattleSeat::Kind::Computer}));
  QueueLog log;
  log.attach(d.c);
  int ended = 0;
  ASSERT_TRUE(d.run_until([&] {
    BattleController* c = d.c;
    if (c->gs.is_over()) return true;
    if (c->can_decide_hand()) d.click(BattleLayout::keep_rect().center());
    else if (c->can_choose() && d.screen->input()->draw_choice()) d.key(Qt::Key_1);
    else if (c->can_act() && ended < 3) {
      d.click(d.screen->input()->end_turn_button());
      if (d.screen->input()->end_confirm()) d.key(Qt::Key_Space);
      ++ended;
    } else if (c->can_act()) {
      d.screen->concede();
    }
    return false;
  }));
  ASSERT_TRUE(d.run_until([&] { return d.screen->game_over() != nullptr; }, 400));
  BattleController* c = d.c;
  EXPECT_EQ(c->gs.winner, c->opp());
  EXPECT_EQ(c->end_reason(), "concede");
  // Only what the input can give came from the local seat.
  for (const json& e : c->record()) {
    if (e[0] != c->me()) continue;
    const std::string code = e[1];
    EXPECT_TRUE(code == "k" || code == "c" || code == "e" || code == "x") << e.dump();
  }
  EXPECT_EQ(log.applied, c->record());
  const json r = MatchCheck::verify_ai(ai_job(*c));
  ASSERT_TRUE(r.value("ok", false)) << r.dump();
  EXPECT_EQ(r["actions"], c->record());
  EXPECT_EQ(r["reason"], "concede");
  EXPECT_EQ(r["cards"], c->result_details()["cards"]);
}

// The computer's seat at Challenger: its bonus is the level's, its turns
// go through the queue, and after some forty actions the local seat (its
// autoplay driver) concedes. The verifier replays the computer's decisions
// one for one.
TEST_F(BattleSeatsTest, ComputerSeatAtChallenger) {
  Services::settings()->ai_difficulty = 3;
  BattleConfig config;
  config.autoplay = 1;
  config.seed = 5151;
  config.first = 1;
  BattleScreen* screen = open_battle(config);
  ASSERT_NE(screen, nullptr);
  BattleController* c = screen->controller();
  EXPECT_EQ(kinds(c), (std::vector{BattleSeat::Kind::Local, BattleSeat::Kind::Computer}));
  QueueLog log;
  log.attach(c);
  ASSERT_TRUE(BattleGame::run_until([&] { return c->record().size() >= 40 || c->gs.is_over(); }, 20000, 100));
  EXPECT_EQ(c->bonus(), AIPlayer::level_bonus(3, c->opp()));
  int computer = 0;
  for (const json& e : c->record()) computer += e[0] == c->opp();
  EXPECT_GT(computer, 5);
  if (!c->gs.is_over()) c->concede();
  ASSERT_TRUE(BattleGame::run_until([&] { return screen->game_over() != nullptr; }, 2000, 100));
  EXPECT_EQ(log.applied, c->record());
  const json r = MatchCheck::verify_ai(ai_job(*c));
  ASSERT_TRUE(r.value("ok", false)) << r.dump();
  EXPECT_EQ(r["actions"], c->record());
  EXPECT_EQ(r["winner"], c->gs.winner);
}

// The guest of a relayed match, scripted: a level-1 player that answers
// whenever seat 1 is to act, through Net as the wire delivers requests,
// with a request the rules refuse every fourth decision. The host's
// autoplay plays seat 0. What the relay would carry (requests, refusals,
// applied actions) is written from the queue's signals; the verifier must
// find every refusal justified and rebuild the host's record.
class ScriptedGuest : public QObject {
 public:
  explicit ScriptedGuest(BattleController* c) : _c(c), _ai(1, 1, int64_t(909)) {
    connect(c, &BattleController::action_applied, this, [this](int seat, const json& action, const json&) {
      events.push_back(json::array({"a", seat, action}));
      if (seat == 1) _waiting = false;
    });
    connect(c, &BattleController::action_refused, this, [this](int seat, const json&) {
      if (seat != 1) return;
      events.push_back(json::array({"r"}));
      _waiting = false;
      ++refusals;
      _end_after_refusal = !_bogus_sent && ComputerTurn::ends_turn_after_refusal(_last);
      _bogus_sent = false;
    });
    connect(c, &BattleController::queue_idle, this, &ScriptedGuest::later);
    connect(c, &BattleController::match_started, this, &ScriptedGuest::later);
  }
  json events = json::array();
  int refusals = 0;
  int concede_after = 60;

 private:
  // Out of the queue's own notification, as a network delivery would come.
  void later() { QTimer::singleShot(0, this, [this] { act(); }); }
  void act() {
    const GameState& gs = _c->gs;
    if (_waiting || gs.is_over() || _c->queue_running()) return;
    if (gs.current != 1 && !(gs.pending_choice.player == 1 && !gs.pending_choice.empty())) return;
    if (int(_c->record().size()) >= concede_after) return send(Action::concede());
    if (_end_after_refusal) {
      _end_after_refusal = false;
      return send(Action::end_turn());
    }
    if (++_decisions % 4 == 0) {
      _bogus_sent = true;
      return send(Action::play(99999));  // no such card: refused, and rightly so
    }
    send(ComputerTurn::move(_ai.next_action(gs)));
  }
  void send(const Action& a) {
    _last = a;
    _waiting = true;
    const json rec = json::parse(to_json(a).dump());
    events.push_back(json::array({"q", rec}));
    emit Services::net()->action_received(1, rec);
  }

  BattleController* _c;
  AIPlayer _ai;
  Action _last;
  bool _waiting = false;
  bool _bogus_sent = false;
  bool _end_after_refusal = false;
  int _decisions = 0;
};

TEST_F(BattleSeatsTest, ScriptedPeerAsTheGuestOfAHost) {
  Net* net = Services::net();
  net->mode = "host";
  net->transport = "relay";
  net->match_seed = 6262;
  net->match_first = 1;
  BattleConfig config;
  config.autoplay = 1;
  BattleScreen* screen = open_battle(config);
  ASSERT_NE(screen, nullptr);
  BattleController* c = screen->controller();
  EXPECT_EQ(kinds(c), (std::vector{BattleSeat::Kind::Local, BattleSeat::Kind::Peer}));
  ScriptedGuest guest(c);
  ASSERT_TRUE(BattleGame::run_until([&] { return screen->game_over() != nullptr; }, 20000, 100))
      << c->record().size() << " actions";
  EXPECT_GT(guest.refusals, 0);
  EXPECT_GE(c->record().size(), 20u);
  const json job = {{"mode", "pvp"}, {"seed", c->seed()}, {"first", c->first()}, {"events", guest.events}};
  const json r = MatchCheck::verify_pvp(job);
  ASSERT_TRUE(r.value("ok", false)) << r.dump();
  EXPECT_EQ(r["actions"], c->record());
  EXPECT_EQ(r["winner"], c->gs.winner);
}

// The guest's side of a relayed match: its local seat sends every action
// to the host (here the test, which answers each request as the lobby's
// relay delivers calls, numbers as JSON reals: an accepted one comes back
// applied, a bogus one every fifth decision is rejected) and its PeerSeat
// applies the host's stream, both seats, in the host's order. The guest's record is the host's, as the verifier rebuilds
// it from the relay.
TEST_F(BattleSeatsTest, ScriptedPeerAsTheHostOfAGuest) {
  Net* net = Services::net();
  net->mode = "client";
  net->transport = "relay";
  net->match_seed = 8383;
  net->match_first = 0;
  BattleConfig config;
  config.autoplay = 0;
  BattleScreen* screen = open_battle(config);
  ASSERT_NE(screen, nullptr);
  BattleController* c = screen->controller();
  ASSERT_EQ(c->me(), 1);
  EXPECT_EQ(kinds(c), (std::vector{BattleSeat::Kind::Local, BattleSeat::Kind::Peer}));
  json events = json::array();
  QObject::connect(c, &BattleController::action_applied, c, [&](int seat, const json& action, const json&) {
    events.push_back(json::array({"a", seat, action}));
  });
  AIPlayer host(0, 1, int64_t(31)), guest(1, 1, int64_t(32));
  int decisions = 0, rejections = 0;
  // A host sends only what it applied: a move its own rules refuse gives
  // way to keeping the hand or ending the turn, and when nothing applies
  // (the guest's hand is still to decide) it sends nothing.
  auto host_move = [&](const GameState& gs) {
    const json choices[] = {json::parse(to_json(ComputerTurn::move(host.next_action(gs))).dump()),
                            json{{"type", "keep"}}, json{{"type", "end_turn"}}};
    for (const json& rec : choices) {
      GameState trial = gs.clone(0);
      if (!MatchCheck::apply_action(trial, 0, rec)) continue;
      emit Services::lobby()->relay_received("_apply", as_reals(json::array({0, rec})));
      return true;
    }
    return false;
  };
  ASSERT_TRUE(BattleGame::run_until(
      [&] {
        const GameState& gs = c->gs;
        if (gs.is_over()) return true;
        if (!c->started() || c->queue_running() || c->queued() > 0 || c->awaiting_server()) return false;
        if (gs.current == 0 && host_move(gs)) return false;
        if (!c->can_act() && !c->can_choose() && !c->can_decide_hand()) return false;
        Action a = ComputerTurn::move(guest.next_action(gs));
        if (c->record().size() >= 60) a = Action::concede();
        const bool bogus = ++decisions % 5 == 0;
        const json rec = json::parse(to_json(bogus ? Action::play(99999) : a).dump());
        GameState trial = gs.clone(0);
        const bool refused = !MatchCheck::apply_action(trial, 1, rec);  // the host's rules decide
        c->submit(rec);
        EXPECT_TRUE(c->awaiting_server());
        EXPECT_FALSE(c->can_act() || c->can_choose() || c->can_decide_hand());
        events.push_back(json::array({"q", rec}));
        if (bogus) EXPECT_TRUE(refused);
        if (refused) {
          events.push_back(json::array({"r"}));
          ++rejections;
          emit Services::lobby()->relay_received("_reject", json::array());
          EXPECT_FALSE(c->awaiting_server());
        } else {
          emit Services::lobby()->relay_received("_apply", as_reals(json::array({1, rec})));
        }
        return false;
      },
      20000, 100))
      << c->record().size() << " actions";
  ASSERT_TRUE(BattleGame::run_until([&] { return screen->game_over() != nullptr; }, 2000, 100));
  EXPECT_GT(rejections, 0);
  const json job = {{"mode", "pvp"}, {"seed", c->seed()}, {"first", c->first()}, {"events", events}};
  const json r = MatchCheck::verify_pvp(job);
  ASSERT_TRUE(r.value("ok", false)) << r.dump();
  EXPECT_EQ(r["actions"], c->record());
  EXPECT_EQ(r["winner"], c->gs.winner);
}

// A replay of a recorded match against the computer (made by the core's
// match generator, conceded after 50 actions), with three malformed entries
// slipped in: the feed skips them and the queue applies exactly the
// recorded actions, which is what the verifier rebuilds. A replay keeps no
// record of its own.
TEST_F(BattleSeatsTest, ReplayFeedOfARecordedMatch) {
  quorne::testing::HumanPlay human;
  human.concede_after = 50;
  const quorne::testing::RecordedMatch m = quorne::testing::play_ai_match(7373, 0, 1, 1, human);
  const json verified = MatchCheck::verify_ai(m.job);
  ASSERT_TRUE(verified.value("ok", false)) << verified.dump();
  json actions = m.job["actions"];
  actions.insert(actions.begin() + 3, json::array({2, "e"}));
  actions.insert(actions.begin() + 7, json::array({0}));
  actions.insert(actions.begin() + 9, json("x"));
  Net* net = Services::net();
  net->mode = "replay";
  net->replay = {{"seed", m.job["seed"]},   {"first", m.job["first"]},
                 {"bonus", m.job["bonus"]}, {"names", {"Alice", "IA Chevalier"}},
                 {"avatars", {3, 0}},       {"actions", actions}};
  BattleConfig config;
  config.autoplay = 0;
  BattleScreen* screen = open_battle(config);
  ASSERT_NE(screen, nullptr);
  BattleController* c = screen->controller();
  EXPECT_EQ(kinds(c), (std::vector{BattleSeat::Kind::Replay}));
  EXPECT_EQ(c->display_name(1).toStdString(), "IA Chevalier");
  EXPECT_EQ(c->portrait(0), 3);
  QueueLog log;
  log.attach(c);
  ASSERT_TRUE(BattleGame::run_until([&] { return c->replay_feed()->done(); }, 20000, 100))
      << log.applied.size() << " actions";
  EXPECT_EQ(log.applied.size(), 51u);  // fifty, then the concession
  EXPECT_EQ(log.applied, verified["actions"]);
  EXPECT_TRUE(log.refused.empty());
  EXPECT_TRUE(c->record().empty());
  EXPECT_TRUE(c->gs.is_over());
  EXPECT_EQ(c->gs.winner, verified["winner"]);
  EXPECT_EQ(c->gs.turn_number, verified["turns"]);
  EXPECT_FALSE(c->can_act() || c->can_choose() || c->can_decide_hand());
}

}  // namespace
}  // namespace quorne
