// The battle controller's queue, gates, computer driver and concession,
// with a scripted view whose presentations take a set time, so that
// actions can arrive while another one is being presented.
#include <gtest/gtest.h>

#include <QPointer>

#include "app/game/screen_manager.h"
#include "battle_test_support.h"
#include "../support/spawn_guard.h"
#include "core/match_check.h"
#include "screens/battle/battle_controller.h"
#include "screens/battle/computer_seat.h"
#include "screens/battle/local_seat.h"
#include "screens/battle/battle_input.h"
#include "screens/battle/battle_screen.h"
#include "screens/battle/battle_view.h"
#include "services/lobby.h"
#include "services/net.h"
#include "services/scaled_wait.h"
#include "services/settings.h"

namespace quorne {
namespace {

using nlohmann::json;

// Presents each list in `present_s` scaled seconds (set-up lists at once)
// and writes down when each presentation began and ended.
class ScriptedView : public QObject, public BattleView {
 public:
  double present_s = 0.5;
  BattleController* c = nullptr;
  std::vector<std::string> trace;  // "begin N" / "end N"
  std::vector<double> begun_at;    // pausable game seconds
  double setup_done_at = -1;
  int lists = 0;
  int game_overs = 0;
  int throw_on_list = 0;  // the presentation of that list throws halfway

  QCoro::Task<> present(std::vector<Event> events, bool quick) override {
    QPointer<ScriptedView> self(this);
    if (quick) {
      setup_done_at = now();
      co_return;
    }
    const int n = ++lists;
    trace.push_back("begin " + std::to_string(n));
    begun_at.push_back(now());
    co_await ScaledWait::seconds(present_s);
    if (!self) co_return;
    if (n == throw_on_list) throw std::runtime_error("presentation " + std::to_string(n) + " failed");
    trace.push_back("end " + std::to_string(n));
    for (const Event& e : events)
      if (e.kind == EventKind::GameOver) {
        ++game_overs;
        c->mark_game_over();
      }
  }
  QCoro::Task<> coin_toss(int) override { co_return; }
  QCoro::Task<> banner(QString, double) override { co_return; }
  void place_first_token(int) override {}
  void match_set_up() override {}
  void refresh() override {}
  void cancel_targeting() override {}
  void log_line(const QString&) override {}
  void system_chat(const QString&) override {}
  void opponent_chat(const QString&) override {}
  void action_refused() override { ++refusals; }
  void rematch_withdrawn() override {}
  void match_interrupted(const QString& reason) override { interrupted = reason; }
  QString interrupted;
  int refusals = 0;

  static double now() { return Services::time_scale()->pausable_seconds(); }
};

class BattleControllerTest : public ::testing::Test {
 protected:
  void open(const QString& mode, int first, int64_t seed = 5) {
    Services::net()->mode = mode;
    Services::net()->match_first = first;
    Services::net()->match_seed = int(seed);
    BattleConfig config;
    config.autoplay = 0;
    config.level = 1;
    config.seed = seed;
    config.first = first;
    c = std::make_unique<BattleController>(config, &view);
    view.c = c.get();
    c->open();
    ASSERT_TRUE(test::BattleGame::run_until([&] { return c->started(); }, 50));
  }
  void idle(int max_steps = 400) {
    ASSERT_TRUE(test::BattleGame::run_until([&] { return !c->queue_running() && c->queued() == 0; }, max_steps));
  }
  // A legal action of seat p other than a concession, as a record.
  json legal(int p) const {
    for (const Action& a : c->gs.legal_actions(p))
      if (a.type != ActionType::Concede && a.type != ActionType::EndTurn) return json::parse(to_json(a).dump());
    return json{{"type", "end_turn"}};
  }
  void TearDown() override {
    c.reset();
    Services::net()->mode = "ai";
  }

  test::BattleGame game;
  ScriptedView view;
  std::unique_ptr<BattleController> c;
};

TEST_F(BattleControllerTest, ActionsWaitForTheOpeningAndTheGatesStayClosedUntilThen) {
  Services::net()->mode = "ai";
  BattleConfig config;
  config.autoplay = 0;
  config.seed = 3;
  config.first = 0;
  c = std::make_unique<BattleController>(config, &view);
  view.c = c.get();
  c->open();
  EXPECT_TRUE(c->busy());
  EXPECT_FALSE(c->can_act() || c->can_decide_hand() || c->can_choose());
  c->submit(json{{"type", "keep"}});
  EXPECT_EQ(c->queued(), 1);  // it waits: the runner cannot start yet
  EXPECT_TRUE(c->record().empty());
  ASSERT_TRUE(test::BattleGame::run_until([&] { return c->started(); }, 50));
  idle();
  ASSERT_EQ(c->record().size(), 1u);
  EXPECT_EQ(c->record()[0], MatchCheck::encode(0, json{{"type", "keep"}}));
}

// Host: the host's own actions and the guest's requests share one queue in
// arrival order; a request the rules refuse is answered, not recorded and
// not presented; each presentation ends before the next action applies.
TEST_F(BattleControllerTest, InterleavedActionsApplyInArrivalOrderOnePresentationAtATime) {
  open("host", 0);
  ASSERT_TRUE(c->can_decide_hand());
  const json keep = {{"type", "keep"}};
  c->submit(keep);
  ASSERT_TRUE(c->queue_running());
  // While "keep" is being presented: a guest request out of turn, then the
  // host's next decision.
  emit Services::net()->action_received(1, json{{"type", "end_turn"}});
  GameState after_keep = c->gs.clone(0);
  json next = {{"type", "choose"}, {"index", 0}};
  if (!after_keep.can_choose(0, 0)) next = legal(0);
  c->submit(next);
  EXPECT_EQ(c->queued(), 2);
  EXPECT_EQ(c->record().size(), 1u);  // nothing else applied during the presentation
  idle();
  ASSERT_EQ(c->record().size(), 2u);
  EXPECT_EQ(c->record()[0], MatchCheck::encode(0, keep));
  EXPECT_EQ(c->record()[1], MatchCheck::encode(0, next));
  EXPECT_EQ(view.lists, 2);  // the refused request presented nothing
  EXPECT_EQ(view.trace, (std::vector<std::string>{"begin 1", "end 1", "begin 2", "end 2"}));
  EXPECT_GE(view.begun_at[1] - view.begun_at[0], view.present_s - 1e-9);
}

TEST_F(BattleControllerTest, ARefusedActionRecordsNothingAndLeavesTheStateAlone) {
  open("ai", 0);
  const uint64_t before = c->gs.digest();
  const struct {
    const char* name;
    json action;
  } cases[] = {
      {"no such card", {{"type", "play"}, {"hand_uid", 99999}, {"target", -1}}},
      {"unknown type", {{"type", "fly"}}},
      {"not an object", json::array({1, 2})},
      {"attack by nobody", {{"type", "attack"}, {"attacker", 4242}, {"defender", 2}}},
  };
  for (const auto& k : cases) {
    c->submit(k.action);
    idle();
    EXPECT_FALSE(c->last_ok()) << k.name;
    EXPECT_TRUE(c->record().empty()) << k.name;
    EXPECT_EQ(c->gs.digest(), before) << k.name;
  }
  EXPECT_EQ(view.lists, 0);
  EXPECT_EQ(c->end_reason(), "normal");
}

// A presentation that throws stops the queue's runner, a task nobody
// awaits: the failure is logged with the component's tag, the runner's
// flags come down and the next action plays and shows as usual.
TEST_F(BattleControllerTest, AThrowingPresentationIsLoggedAndTheMatchGoesOn) {
  test::ExpectSpawnFailure expected;
  view.throw_on_list = 1;
  open("ai", 0);
  ASSERT_TRUE(c->can_decide_hand());
  testing::internal::CaptureStdout();
  c->submit(json{{"type", "keep"}});
  idle();
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("[Battle] a started task stopped on an exception: presentation 1 failed"), std::string::npos)
      << out;
  ASSERT_EQ(expected.caught.size(), 1u);
  EXPECT_EQ(expected.caught[0].first, "Battle");
  EXPECT_FALSE(c->queue_running());
  EXPECT_FALSE(c->busy());
  ASSERT_TRUE(c->can_act() || c->can_choose());
  const json next = legal(0);
  c->submit(next);
  idle();
  ASSERT_EQ(c->record().size(), 2u);
  EXPECT_EQ(c->record()[1], MatchCheck::encode(0, next));
  EXPECT_EQ(view.trace, (std::vector<std::string>{"begin 1", "begin 2", "end 2"}));
  EXPECT_EQ(expected.caught.size(), 1u);
}

// While the queue runs every gate is closed, whatever the turn.
TEST_F(BattleControllerTest, GatesCloseWhileTheQueueRuns) {
  open("ai", 0);
  ASSERT_TRUE(c->can_decide_hand());
  c->submit(json{{"type", "keep"}});
  ASSERT_TRUE(c->busy());
  EXPECT_FALSE(c->can_act() || c->can_choose() || c->can_decide_hand());
  idle();
  EXPECT_FALSE(c->busy());
  EXPECT_TRUE(c->can_act() || c->can_choose());
}

// The screen's input goes through the gates: nothing during the opening,
// nothing outside the local turn, an end of turn once it may act.
TEST(BattleScreenInput, NoInputWhileBusyOrOutOfTurn) {
  test::BattleGame game;
  BattleConfig config;
  config.autoplay = 0;
  config.level = 1;
  config.seed = 11;
  config.first = 0;
  auto* screen = new BattleScreen(config);
  Services::screens()->change(screen);
  BattleController* c = screen->controller();
  test::BattleGame::step(20);
  ASSERT_TRUE(c->busy() && !c->started());  // the coin toss is running
  screen->input()->end_turn_pressed();
  EXPECT_EQ(c->queued(), 0);
  ASSERT_TRUE(test::BattleGame::run_until([&] { return c->started() && !c->busy(); }, 400));
  c->submit(json{{"type", "keep"}});
  test::BattleGame::run_until([&] { return !c->queue_running(); }, 100);
  if (c->can_choose()) c->submit(json{{"type", "choose"}, {"index", 0}});
  ASSERT_TRUE(test::BattleGame::run_until([&] { return c->can_act(); }, 100));
  const size_t before = c->record().size();
  screen->input()->end_turn_pressed();
  test::BattleGame::run_until([&] { return c->record().size() > before; }, 20);
  ASSERT_EQ(c->record().size(), before + 1);
  EXPECT_EQ(c->record().back(), MatchCheck::encode(0, json{{"type", "end_turn"}}));
  // The computer's turn: the button does nothing.
  ASSERT_EQ(c->gs.current, 1);
  screen->input()->end_turn_pressed();
  EXPECT_EQ(c->queued(), 0);
  EXPECT_EQ(c->record().size(), before + 1);
}

// The computer begins: it waits 0.6 s after the set-up; the player concedes
// in the middle of its turn; the driver stops and the record still verifies.
TEST_F(BattleControllerTest, ConcessionInTheMiddleOfTheComputersTurn) {
  view.present_s = 0.3;
  open("ai", 1);
  ASSERT_TRUE(test::BattleGame::run_until([&] { return !view.begun_at.empty(); }, 200, 20));
  EXPECT_NEAR(view.begun_at[0] - view.setup_done_at, ComputerSeat::FIRST_WAIT, 0.051);
  ASSERT_TRUE(test::BattleGame::run_until([&] { return c->record().size() >= 2; }, 400, 20));
  ASSERT_TRUE(c->ai_running());
  ASSERT_EQ(c->gs.current, 1);
  EXPECT_FALSE(c->can_act());
  c->concede();
  idle();
  ASSERT_TRUE(test::BattleGame::run_until([&] { return !c->ai_running(); }, 200));
  EXPECT_TRUE(c->gs.is_over());
  EXPECT_EQ(c->gs.winner, 1);
  EXPECT_EQ(c->end_reason(), "concede");
  EXPECT_EQ(c->record().back(), MatchCheck::encode(0, json{{"type", "concede"}}));
  EXPECT_EQ(view.game_overs, 1);
  // Computer actions and the local concession went through the one queue:
  // every presentation ended before the next began, one per recorded action.
  ASSERT_EQ(view.trace.size(), 2 * c->record().size());
  for (size_t i = 0; i < view.trace.size(); ++i)
    EXPECT_EQ(view.trace[i], (i % 2 ? "end " : "begin ") + std::to_string(i / 2 + 1));
  const size_t n = c->record().size();
  test::BattleGame::run_until([] { return false; }, 100);
  EXPECT_EQ(c->record().size(), n);  // nothing after the concession
  json job = {{"seed", c->seed()}, {"first", 1}, {"ai", 1}, {"difficulty", 1}, {"actions", c->record()}};
  json r = MatchCheck::verify_ai(job);
  EXPECT_TRUE(r.value("ok", false)) << r.dump();
  EXPECT_EQ(r["reason"], "concede");
}

TEST_F(BattleControllerTest, OpponentLeavingWaitsForTheQueueAndIsNotRecorded) {
  open("host", 0);
  c->submit(json{{"type", "keep"}});
  ASSERT_TRUE(c->queue_running());
  emit Services::net()->opponent_left();
  EXPECT_FALSE(c->gs.is_over());  // not in the middle of a presentation
  idle();
  ASSERT_TRUE(test::BattleGame::run_until([&] { return view.game_overs == 1; }, 100));
  EXPECT_EQ(c->gs.winner, 0);
  EXPECT_EQ(c->end_reason(), "disconnect");
  EXPECT_EQ(c->record().size(), 1u);
  // Once over, leaving again changes nothing.
  emit Services::net()->opponent_left();
  test::BattleGame::run_until([] { return false; }, 20);
  EXPECT_EQ(c->gs.winner, 0);
  EXPECT_EQ(view.game_overs, 1);
}

// Actions that reached Net before the screen listened run, in order, once
// the opening is over and before any local input.
TEST_F(BattleControllerTest, PendingNetActionsRunFirstInOrder) {
  Services::net()->pending_actions = {{0, json{{"type", "keep"}}}, {1, json{{"type", "end_turn"}}}};
  open("client", 0);
  EXPECT_TRUE(Services::net()->pending_actions.empty());
  EXPECT_FALSE(c->can_act() || c->can_choose() || c->can_decide_hand());  // still running them
  idle();
  ASSERT_EQ(c->record().size(), 1u);  // the guest's out-of-turn end is refused
  EXPECT_EQ(c->record()[0], MatchCheck::encode(0, json{{"type", "keep"}}));
}

// The guest applies nothing of its own: it waits for the host's answer.
TEST_F(BattleControllerTest, GuestWaitsForTheHostAndARejectionReopensInput) {
  open("client", 0);
  // The host (seat 0) begins: its actions arrive from Net and are applied.
  emit Services::net()->action_received(0, json{{"type", "keep"}});
  idle();
  while (!c->gs.pending_choice.empty() && c->gs.current == 0) {
    emit Services::net()->action_received(0, json{{"type", "choose"}, {"index", 0}});
    idle();
  }
  emit Services::net()->action_received(0, json{{"type", "end_turn"}});
  idle();
  ASSERT_EQ(c->gs.current, 1);
  EXPECT_GE(c->record().size(), 2u);
  ASSERT_TRUE(c->can_decide_hand() || c->can_choose() || c->can_act());
  const size_t before = c->record().size();
  c->submit(legal(1));
  EXPECT_TRUE(c->awaiting_server());
  EXPECT_FALSE(c->can_act() || c->can_choose() || c->can_decide_hand());
  EXPECT_EQ(c->queued(), 0);
  EXPECT_EQ(c->record().size(), before);  // nothing applied locally
  emit Services::net()->action_rejected();
  EXPECT_FALSE(c->awaiting_server());
  EXPECT_EQ(view.refusals, 1);
  EXPECT_TRUE(c->can_decide_hand() || c->can_choose() || c->can_act());
}

TEST(BattleAutoplay, DiscardsOncePerTurnAndEndsTheTurnAtTheFortyFirstStep) {
  GameState gs;
  ASSERT_TRUE(gs.setup(0, 7));
  const Hand& four = gs.me(1).hand;  // the second seat starts with 4 cards
  ASSERT_GE(four.size(), 4u);
  int costliest = four[0].uid, top = -1;
  for (const HandCard& hc : four)
    if (CardDB::card(hc.card).cost > top) top = CardDB::card(hc.card).cost, costliest = hc.uid;
  const Action play = Action::play(four[1].uid);
  LocalSeat::AutoplayCount count;
  const struct {
    const char* name;
    Action proposed;
    Action expected;
    int steps_after;
  } steps[] = {
      {"a choice stays", Action::choose(2), Action::choose(2), 1},
      {"a keep stays", Action::keep(), Action::keep(), 2},
      {"first other action: the costliest card goes", play, Action::discard(costliest), 3},
      {"once per turn", play, play, 4},
      {"end becomes end_turn and resets", Action::end(), Action::end_turn(), 0},
  };
  for (const auto& k : steps) {
    EXPECT_EQ(LocalSeat::autoplay_action(gs, 1, k.proposed, count), k.expected) << k.name;
    EXPECT_EQ(count.steps, k.steps_after) << k.name;
  }
  for (int i = 1; i < LocalSeat::AUTOPLAY_MAX_STEPS; ++i)
    ASSERT_EQ(LocalSeat::autoplay_action(gs, 1, play, count), play) << "step " << i;
  EXPECT_EQ(LocalSeat::autoplay_action(gs, 1, play, count), Action::end_turn());
  EXPECT_EQ(count.steps, 0);
  // Three cards: nothing is discarded.
  LocalSeat::AutoplayCount fresh;
  ASSERT_EQ(gs.me(0).hand.size(), 3u);
  const Action mine = Action::play(gs.me(0).hand[0].uid);
  EXPECT_EQ(LocalSeat::autoplay_action(gs, 0, mine, fresh), mine);
}

TEST(BattleTicket, OnlyAWellFormedTicketCounts) {
  const struct {
    const char* name;
    json ticket;
    bool ok;
    int first;
    int64_t seed;
  } cases[] = {
      {"plain", {{"id", "t1"}, {"seed", 42}, {"first", 1}}, true, 1, 42},
      {"reals from the wire", {{"id", "t2"}, {"seed", 42.0}, {"first", 0.0}}, true, 0, 42},
      {"empty", json::object(), false, 0, 0},
      {"first 2", {{"id", "t"}, {"seed", 1}, {"first", 2}}, false, 0, 0},
      {"first -1", {{"id", "t"}, {"seed", 1}, {"first", -1}}, false, 0, 0},
      {"negative seed", {{"id", "t"}, {"seed", -5}, {"first", 0}}, false, 0, 0},
      {"fractional seed", {{"id", "t"}, {"seed", 4.5}, {"first", 0}}, false, 0, 0},
      {"seed as text", {{"id", "t"}, {"seed", "12"}, {"first", 0}}, false, 0, 0},
      {"no seed", {{"id", "t"}, {"first", 0}}, false, 0, 0},
      {"not an object", json::array({1, 2}), false, 0, 0},
  };
  for (const auto& k : cases) {
    auto t = BattleController::read_ticket(k.ticket);
    ASSERT_EQ(t.has_value(), k.ok) << k.name;
    if (!t) continue;
    EXPECT_EQ(t->first, k.first) << k.name;
    EXPECT_EQ(t->seed, k.seed) << k.name;
  }
}

}  // namespace
}  // namespace quorne
