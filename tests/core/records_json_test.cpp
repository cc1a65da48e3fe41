// The JSON forms of events, actions and the set-up bonus.
#include <gtest/gtest.h>

#include <set>

#include "core/action.h"
#include "core/event.h"
#include "core/game_state.h"
#include "match_fixture.h"

// Events are built with designated initializers naming only the fields of
// their kind; the others keep their defaults on purpose. GCC warns there.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace quorne {
namespace {

using nlohmann::json;
using nlohmann::ordered_json;
using testing::apply;

TEST(ActionJson, KeysInTableOrder) {
  struct Case {
    Action action;
    const char* text;
  };
  // Action::end() has a record here although MatchCheck::encode has no code for it. The empty
  // action is written as an empty object, which reads back as the empty action.
  const std::vector<Case> cases = {
      {Action::play(105), R"({"type":"play","hand_uid":105,"target":-1})"},
      {Action::play(105, 2), R"({"type":"play","hand_uid":105,"target":2})"},
      {Action::attack_with(103, 2), R"({"type":"attack","attacker":103,"defender":2})"},
      {Action::choose(1), R"({"type":"choose","index":1})"},
      {Action::discard(110), R"({"type":"discard","hand_uid":110})"},
      {Action::mulligan(), R"({"type":"mulligan"})"},
      {Action::keep(), R"({"type":"keep"})"},
      {Action::end_turn(), R"({"type":"end_turn"})"},
      {Action::concede(), R"({"type":"concede"})"},
      {Action::end(), R"({"type":"end"})"},
      {Action{}, "{}"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(to_json(c.action).dump(), c.text);
    // The default JSON type sorts keys and the ordered one keeps them as written, so reading both
    // shows that fields are found by name and not by place.
    EXPECT_EQ(action_from_json(json::parse(c.text)), c.action) << c.text;
    EXPECT_EQ(action_from_json(ordered_json::parse(c.text)), c.action) << c.text;
  }
}

TEST(ActionJson, ReadsDefensively) {
  struct Case {
    const char* name;
    const char* text;
    Action expected;
  };
  // These rules differ from those of MatchCheck::encode. Here 1e300 clamps to 2147483647, where
  // encode treats it as missing and writes -1; a choice without a usable index is -1 here, while
  // encode gives 0 for an absent one. Do not swap one reader for the other.
  const std::vector<Case> cases = {
      {"reals become integers", R"({"type":"attack","attacker":103.0,"defender":2.9})",
       Action::attack_with(103, 2)},
      {"missing fields are -1", R"({"type":"play"})", Action::play(-1, -1)},
      {"texts are not numbers", R"({"type":"choose","index":"1"})", Action::choose(-1)},
      {"huge numbers clamp", R"({"type":"discard","hand_uid":1e300})",
       Action::discard(2147483647)},
      {"unknown type", R"({"type":"fly","index":1})", Action{}},
      {"type not a text", R"({"type":3})", Action{}},
      {"not an object", R"([0,"p",1])", Action{}},
  };
  for (const Case& c : cases) EXPECT_EQ(action_from_json(json::parse(c.text)), c.expected) << c.name;
}

TEST(BonusJson, RoundTripAndDefaults) {
  // An absent bonus is written as an empty object, not as a bonus full of zeros.
  EXPECT_EQ(to_json(Bonus{}).dump(), "{}");
  Bonus challenger{true, 1, 5, 1, false};
  EXPECT_EQ(to_json(challenger).dump(), R"({"player":1,"health":5,"cards":1,"inferno":false})");
  EXPECT_EQ(bonus_from_json(json::parse(to_json(challenger).dump())), challenger);
  // Null, an empty object and a list all mean no bonus, and none of them is an error.
  EXPECT_TRUE(bonus_from_json(json()).empty());
  EXPECT_TRUE(bonus_from_json(json::object()).empty());
  EXPECT_TRUE(bonus_from_json(json::parse("[1]")).empty());
  // Fields left out take defaults: player 1 and health 0. The leading true in the expected value
  // marks the bonus as present, and 1.0 is read as 1.
  Bonus partial = bonus_from_json(json::parse(R"({"cards":1.0,"inferno":true})"));
  EXPECT_EQ(partial, (Bonus{true, 1, 0, 1, true}));
}

// Every event of many random matches survives to_json and back, and its
// record holds "t" first and exactly the fields of its kind.
TEST(EventJson, EveryKindRoundTrips) {
  std::set<EventKind> seen;
  // A constant seed makes the same matches come up on each run, so a failure can be repeated.
  Pcg32 pick(5);
  for (int64_t seed = 0; seed < 40; ++seed) {
    GameState gs;
    // The starting seat alternates, and every third match has the inferno bonus, so that the
    // events it causes are covered too.
    gs.setup(int(seed % 2), seed, seed % 3 == 0 ? Bonus{true, 1, 0, 1, true} : Bonus{});
    for (int step = 0; step < 3000 && !gs.is_over(); ++step) {
      // Concede is the last entry of the list. Drawing from one entry fewer leaves it out, except
      // in about one step in 200.
      auto acts = gs.legal_actions(gs.current);
      // Concede rarely, so that long matches and fatigue happen.
      std::size_t n = pick.range(0, 199) == 0 ? acts.size() : acts.size() - 1;
      // The range includes both ends, hence n - 1 as the upper bound.
      ASSERT_TRUE(apply(gs, gs.current, acts[std::size_t(pick.range(0, int64_t(n) - 1))]));
    }
    for (const Event& e : gs.pop_events()) {
      seen.insert(e.kind);
      ordered_json j = to_json(e);
      // Checked on the ordered form, because the default JSON type would sort the keys and lose
      // the place of "t".
      ASSERT_EQ(j.begin().key(), "t");
      auto back = event_from_json(json::parse(j.dump()));
      ASSERT_TRUE(back.has_value()) << j.dump();
      // The records are compared here, not the events: whatever to_json writes must come through
      // reading and writing unchanged.
      EXPECT_EQ(to_json(*back), j);
      // Reading the ordered form directly must give the same event as reading the sorted one, so
      // key order has no influence.
      auto back2 = event_from_json(j);
      ASSERT_TRUE(back2.has_value());
      EXPECT_EQ(*back2, *back);
    }
  }
  // Random play reaches nearly every kind; what it misses is built here.
  Event burn{.kind = EventKind::Burn, .player = 1, .card = card_index("dragon")};
  EXPECT_EQ(to_json(burn).dump(), R"({"t":"burn","player":1,"card_id":"dragon"})");
  // A lower bound on the distinct kinds met in play, so that the round trip cannot shrink to a
  // handful unnoticed. The burn event built above is not added to the set.
  EXPECT_GE(seen.size(), 26u);
}

TEST(EventJson, RecordsOfTheTable) {
  struct Case {
    Event event;
    const char* text;
  };
  const CardIndex dragon = card_index("dragon");
  // The list fields are shared between kinds and named by kind when written: uids becomes
  // "targets" for an fx and "hand_uids" for a mulligan, while cards becomes "options" for a draw
  // choice and "cards" for a mulligan.
  Event fx{.kind = EventKind::Fx, .player = 0, .source = 1, .fx = "arrow"};
  fx.uids = {2, 105};
  Event choice{.kind = EventKind::DrawChoice, .player = 1};
  choice.cards = {dragon, card_index("ecuyer")};
  Event mull{.kind = EventKind::Mulligan, .player = 0};
  mull.uids = {101, 102};
  mull.cards = {dragon, dragon};
  // Zero and -1 are still written, as the aura and play rows show. The inferno field of a damage
  // event is the exception: it is left out in the row that does not set it and appears in the row
  // that sets it to 7. Key order follows the kind, so a death ends with its player.
  const std::vector<Case> cases = {
      {{.kind = EventKind::TurnStart, .player = 0, .turn = 3}, R"({"t":"turn_start","player":0,"turn":3})"},
      {choice, R"({"t":"draw_choice","player":1,"options":["dragon","ecuyer"]})"},
      {{.kind = EventKind::Chosen, .player = 0, .card = dragon, .index = 1, .to_bottom = 2},
       R"({"t":"chosen","player":0,"card_id":"dragon","index":1,"to_bottom":2})"},
      {mull, R"({"t":"mulligan","player":0,"hand_uids":[101,102],"cards":["dragon","dragon"]})"},
      {{.kind = EventKind::Play, .player = 1, .hand_uid = 110, .card = dragon, .target = -1},
       R"({"t":"play","player":1,"hand_uid":110,"card_id":"dragon","target":-1})"},
      {fx, R"({"t":"fx","fx":"arrow","player":0,"source":1,"targets":[2,105]})"},
      {{.kind = EventKind::Damage, .uid = 2, .amount = 3, .hero = true},
       R"({"t":"damage","uid":2,"amount":3,"hero":true})"},
      {{.kind = EventKind::Damage, .uid = 2, .amount = 3, .hero = true, .inferno = 7},
       R"({"t":"damage","uid":2,"amount":3,"hero":true,"inferno":7})"},
      {{.kind = EventKind::Aura, .uid = 104, .attack = -1, .health = 0},
       R"({"t":"aura","uid":104,"attack":-1,"health":0})"},
      {{.kind = EventKind::Death, .player = 1, .uid = 104, .card = dragon},
       R"({"t":"death","uid":104,"card_id":"dragon","player":1})"},
      {{.kind = EventKind::GameOver, .winner = 2}, R"({"t":"game_over","winner":2})"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(to_json(c.event).dump(), c.text);
    auto back = event_from_json(json::parse(c.text));
    ASSERT_TRUE(back.has_value()) << c.text;
    // These events set just the fields of their kind, so the event read back can be compared with
    // the original itself.
    EXPECT_EQ(*back, c.event) << c.text;
  }
  // An unknown kind, a missing or non-text "t" and a non-object give no event at all, unlike a bad
  // field inside a known kind.
  for (const char* bad : {R"({"t":"explode"})", R"({"player":1})", "[]", R"({"t":5})"})
    EXPECT_FALSE(event_from_json(json::parse(bad)).has_value()) << bad;
  // Unknown card identifiers and fx names are read as none.
  auto odd = event_from_json(json::parse(R"({"t":"fx","fx":"confetti","targets":[1.0,"x"]})"));
  ASSERT_TRUE(odd.has_value());
  EXPECT_EQ(odd->fx, "");
  // A target that is no number becomes -1 and keeps its place, so the list has as many entries as
  // were sent.
  EXPECT_EQ(odd->uids, (std::vector<int>{1, -1}));
}

}  // namespace
}  // namespace quorne
