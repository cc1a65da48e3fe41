// MatchCheck's first half: the one door for actions, the encoded form,
// normalisation, statistics and the computer's seed.
#include "core/match_check.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/json_number.h"

namespace quorne {
namespace {

using nlohmann::json;

// One row of the codec table. The encoded list holds the seat first, then a one-letter code, then
// the arguments in a set order, so a reader depends on position, not on keys.
struct CodecCase {
  const char* name;
  Action action;
  json encoded;
};

// encode and decode are inverse on every action kind; numbers written as
// reals (as JSON readers return them) decode to the same action.
TEST(MatchCheckCodec, EncodesAndDecodesEveryActionKind) {
  // A play without a target still has four elements, with -1 in the last place. Decode needs that
  // length: the refusal table further down turns away a three-element play.
  const std::vector<CodecCase> cases = {
      {"play with target", Action::play(105, 2), json::array({1, "p", 105, 2})},
      {"play without target", Action::play(105), json::array({1, "p", 105, -1})},
      {"attack", Action::attack_with(103, 2), json::array({1, "a", 103, 2})},
      {"choose", Action::choose(2), json::array({1, "c", 2})},
      {"discard", Action::discard(111), json::array({1, "d", 111})},
      {"mulligan", Action::mulligan(), json::array({1, "m"})},
      {"keep", Action::keep(), json::array({1, "k"})},
      {"end_turn", Action::end_turn(), json::array({1, "e"})},
      {"concede", Action::concede(), json::array({1, "x"})},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MatchCheck::encode(1, c.action), c.encoded) << c.name;
    EXPECT_EQ(MatchCheck::decode(c.encoded), c.action) << c.name;
    // The same list after a trip through a writer that makes every number a real.
    json reals = c.encoded;
    // The seat at index 0 becomes a real as well, while the letter code is skipped. Looping by
    // reference changes the copy, so c.encoded stays intact as the expected value.
    for (auto& e : reals)
      if (e.is_number()) e = e.get<double>();
    // The trip through text matters: 105.0 is dumped as "105.0" and parsed back as a
    // floating-point value, so decode has to convert it and cannot rely on an integer type.
    EXPECT_EQ(MatchCheck::decode(json::parse(reals.dump())), c.action) << c.name;
  }
}

TEST(MatchCheckCodec, TypesWithoutAnEncodingBecomeAQuestionMark) {
  // Action::end() has a JSON record of its own but no letter code, so it ends up in the same place
  // as an empty action or a made-up type.
  EXPECT_EQ(MatchCheck::encode(0, Action::end()), json::array({0, "?"}));
  EXPECT_EQ(MatchCheck::encode(0, Action{}), json::array({0, "?"}));
  EXPECT_EQ(MatchCheck::encode(0, json{{"type", "dance"}}), json::array({0, "?"}));
  EXPECT_EQ(MatchCheck::encode(0, json{{"type", 3}}), json::array({0, "?"}));
  // The question mark goes one way. Decoding it yields the empty action, so the original type
  // cannot be recovered from the list.
  EXPECT_TRUE(MatchCheck::decode(json::array({0, "?"})).empty());
}

TEST(MatchCheckCodec, EncodingARecordAppliesTheDefaultsOfMissingArguments) {
  struct Case {
    const char* name;
    json record;
    json encoded;
  };
  // Defaults differ by argument: a missing target or uid becomes -1, but a missing choice index
  // becomes 0. An explicit index of -1 is kept as sent. A number that does not fit, such as 1e300,
  // takes the default and is not clamped, and the valid target 2 beside it survives.
  const std::vector<Case> cases = {
      {"play without target", {{"type", "play"}, {"hand_uid", 105}}, json::array({1, "p", 105, -1})},
      {"choose without index", {{"type", "choose"}}, json::array({1, "c", 0})},
      {"choose with -1", {{"type", "choose"}, {"index", -1}}, json::array({1, "c", -1})},
      {"reals truncate", {{"type", "attack"}, {"attacker", 103.9}, {"defender", 2.0}},
       json::array({1, "a", 103, 2})},
      {"huge real counts as missing", {{"type", "play"}, {"hand_uid", 1e300}, {"target", 2}},
       json::array({1, "p", -1, 2})},
      {"text number counts as missing", {{"type", "discard"}, {"hand_uid", "105"}},
       json::array({1, "d", -1})},
  };
  for (const auto& c : cases) EXPECT_EQ(MatchCheck::encode(1, c.record), c.encoded) << c.name;
}

TEST(MatchCheckCodec, DecodeRefusesWhatIsNotAnEncodedAction) {
  // Each row breaks one demand: a play or attack needs four elements, a choice or discard three,
  // and the code must be a known one-letter text. Refusal is signalled by an empty action, not by
  // an exception, so callers have to test for empty().
  const std::vector<std::pair<const char*, json>> bad = {
      {"too short play", json::array({0, "p", 105})},
      {"too short attack", json::array({0, "a", 103})},
      {"too short choose", json::array({0, "c"})},
      {"too short discard", json::array({0, "d"})},
      {"unknown code", json::array({0, "z"})},
      {"long code", json::array({0, "pp", 1, 2})},
      {"code not text", json::array({0, 112, 1, 2})},
      {"one element", json::array({0})},
      {"not a list", json{{"type", "play"}}},
      {"a number", json(3)},
  };
  for (const auto& [name, a] : bad) EXPECT_TRUE(MatchCheck::decode(a).empty()) << name;
}

TEST(MatchCheckCodec, DecodeIgnoresExtraElementsAndReadsBadNumbersAsMissing) {
  // Length is a minimum, not an exact match. Trailing elements are dropped whatever their type,
  // even a nested list.
  EXPECT_EQ(MatchCheck::decode(json::array({1, "e", 7})), Action::end_turn());
  EXPECT_EQ(MatchCheck::decode(json::array({1, "x", "why", json::array()})), Action::concede());
  EXPECT_EQ(MatchCheck::decode(json::array({0, "p", 105, -1, 99})), Action::play(105, -1));
  // A bad number spoils its own field and not the whole action: the result is still an attack,
  // with both uids at -1.
  EXPECT_EQ(MatchCheck::decode(json::array({0, "a", 1e300, "2"})), Action::attack_with(-1, -1));
  // 4294967296 is 2^32, which would become 0 if simply cut to 32 bits and would then pick the
  // first option. Reading it as -1 prevents that. Here a bad index gives -1, whereas encoding a
  // record without an index gives 0.
  EXPECT_EQ(MatchCheck::decode(json::array({0, "c", 4294967296LL})), Action::choose(-1));
}

TEST(MatchCheckNormalize, TurnsRealsIntoIntegersAndCopiesTheRest) {
  json in = json::parse(R"({"type":"play","hand_uid":105.0,"target":-1.7,"note":"x",
                             "flag":true,"list":[1.5],"big":1e300,"n":7})");
  // Conversion cuts toward zero, so -1.7 becomes -1 where rounding down would give -2. It applies
  // to top-level values: the 1.5 inside the list is left as it is.
  json out = MatchCheck::normalize(in);
  EXPECT_EQ(out, json::parse(R"({"type":"play","hand_uid":105,"target":-1,"note":"x",
                                  "flag":true,"list":[1.5],"n":7})"));
  // The comparison above cannot show this, because the JSON library treats 105 and 105.0 as equal.
  // The stored type has to be checked separately.
  EXPECT_TRUE(out["hand_uid"].is_number_integer());
  // 1e300 has no integer: it is left out, as if it had never been sent.
  EXPECT_FALSE(out.contains("big"));
  // A list has no named fields to copy, so the result is an empty object and not the list itself.
  EXPECT_EQ(MatchCheck::normalize(json::array({1.0})), json::object());
}

TEST(JsonNumber, ConvertsOnlyFiniteInRangeNumbers) {
  // The two conversions differ on purpose in what they accept: to_int cuts off a fraction, while
  // exact_int64 wants a whole number. For -7.9 the first gives -7 and the second gives nothing.
  struct Case {
    const char* name;
    json value;
    std::optional<int> as_int;
    std::optional<int64_t> exact;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // The rows sit on both sides of each limit. 2147483648.0 is one past the int range, yet exact
  // for int64. 2^63 is the subtle one: the largest int64 is 2^63 - 1, which rounds up to 2^63 as a
  // double, so a plain "not greater than the maximum" test would let it through to an undefined
  // conversion.
  const std::vector<Case> cases = {
      {"integer", json(7), 7, 7},
      {"integral real", json(7.0), 7, 7},
      {"fraction truncates toward zero", json(-7.9), -7, std::nullopt},
      {"int max", json(2147483647), 2147483647, 2147483647},
      {"just past int", json(2147483648.0), std::nullopt, 2147483648LL},
      {"int64 past int", json(int64_t(1) << 40), std::nullopt, int64_t(1) << 40},
      {"unsigned above int64", json(uint64_t(18446744073709551615ULL)), std::nullopt, std::nullopt},
      {"2^63 as a real", json(9223372036854775808.0), std::nullopt, std::nullopt},
      {"1e300", json(1e300), std::nullopt, std::nullopt},
      {"infinity", json(std::numeric_limits<double>::infinity()), std::nullopt, std::nullopt},
      {"NaN", json(nan), std::nullopt, std::nullopt},
      {"text", json("7"), std::nullopt, std::nullopt},
      {"bool", json(true), std::nullopt, std::nullopt},
      {"null", json(nullptr), std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    // Comparing optionals keeps "no number" apart from 0, so a conversion that fell back to 0 for
    // text or null would fail here.
    EXPECT_EQ(JsonNumber::to_int(c.value), c.as_int) << c.name;
    EXPECT_EQ(JsonNumber::exact_int64(c.value), c.exact) << c.name;
  }
}

// Computed once by an independent route (a short Python script of FNV-1a
// 64-bit over "<seed>:ai", masked with 2147483647). If these move, every
// match record against the computer stops verifying.
TEST(MatchCheckAiSeed, MatchesTheFixedHash) {
  // 9007199254740993 is 2^53 + 1, which a double cannot hold. If the seed passed through a real on
  // its way to the hash, it would turn into ...992 and give another result. The -1 row covers the
  // minus sign in the hashed text.
  const std::vector<std::pair<int64_t, int64_t>> cases = {
      {0, 993822393},          {1, 1513768032},           {7, 593965122},
      {42, 419986597},         {123456789, 1787647328},   {2147483646, 1241272034},
      {9007199254740993LL, 1161801915}, {-1, 739630589},
  };
  for (const auto& [seed, want] : cases) EXPECT_EQ(MatchCheck::ai_seed(seed), want) << seed;
  // The mask keeps the low 31 bits, so the result fits a non-negative int even for the largest
  // 64-bit seed.
  for (int64_t s : {int64_t(0), int64_t(99), std::numeric_limits<int64_t>::max()}) {
    int64_t v = MatchCheck::ai_seed(s);
    EXPECT_GE(v, 0);
    EXPECT_LE(v, 2147483647);
  }
}

Event make(EventKind kind) {
  Event e;
  e.kind = kind;
  return e;
}

// Events carry a card as an index, so the textual id is translated here. The tallies checked below
// are keyed by the textual id again.
Event play_event(int player, std::string_view card) {
  Event e = make(EventKind::Play);
  e.player = player;
  e.card = card_index(card);
  return e;
}

Event damage_event(int uid, int amount) {
  Event e = make(EventKind::Damage);
  e.uid = uid;
  e.amount = amount;
  // Uids 1 and 2 belong to the heroes of seats 0 and 1. Everything else, such as 105, is marked as
  // not a hero.
  e.hero = uid == 1 || uid == 2;
  return e;
}

// The first catalogue card of a type that has (or lacks) a keyword.
std::string_view find_card(CardType type, std::optional<Keyword> kw, bool only_that = false) {
  // Searching the catalogue avoids tying the tests to particular card names. Tokens are skipped.
  // Without a keyword argument the card must have no keywords at all; with only_that it must have
  // the one asked for and no other, so that playing it raises a single keyword counter.
  for (const Card& c : CardDB::catalogue()) {
    if (c.type != type || c.token) continue;
    if (!kw && c.keywords.empty()) return c.id;
    if (kw && c.has_keyword(*kw) && (!only_that || c.keywords.size() == 1)) return c.id;
  }
  // An empty view means that no card fits. Callers have to check for it before turning the id into
  // an index.
  return {};
}

TEST(MatchCheckTrack, CountsPlaysKeywordsHeroDamageAndDestroyedEnchantments) {
  std::string_view plain = find_card(CardType::Minion, std::nullopt);
  std::string_view taunt = find_card(CardType::Minion, Keyword::Taunt, true);
  std::string_view shield = find_card(CardType::Minion, Keyword::DivineShield, true);
  std::string_view rattle = find_card(CardType::Minion, Keyword::Deathrattle, true);
  std::string_view battlecry = find_card(CardType::Minion, Keyword::Battlecry, true);
  std::string_view spell = find_card(CardType::Spell, std::nullopt);
  std::string_view enchant = find_card(CardType::Enchantment, std::nullopt);
  // Stops the test if the catalogue lacks one of these cards, since the counts below would then
  // mean nothing.
  for (auto id : {plain, taunt, shield, rattle, battlecry, spell, enchant}) ASSERT_FALSE(id.empty());

  // The fatigue event carries amount 3 and the damage event after it carries the same 3. Only one
  // of them may be counted: the expected hero damage for player 0 is 3, not 6.
  Event fatigue = make(EventKind::Fatigue);
  fatigue.player = 1;
  fatigue.amount = 3;
  Event destroyed = make(EventKind::EnchantDestroyed);
  destroyed.player = 1;  // owner
  destroyed.card = card_index(enchant);
  // Drawing a card must not count as playing it: plain stays at two plays in the expected tally.
  Event draw = make(EventKind::Draw);
  draw.player = 0;
  draw.card = card_index(plain);

  const std::vector<Event> events = {
      play_event(0, plain),     play_event(0, plain), play_event(0, taunt),
      play_event(0, battlecry), play_event(1, shield), play_event(1, rattle),
      play_event(1, spell),     play_event(1, enchant), draw,
      fatigue,                  damage_event(2, 3),  // the fatigue's hit on player 1's hero
      damage_event(1, 4),       damage_event(105, 6),  // a minion: not hero damage
      destroyed,
  };
  PlayerStats stats, plays;
  // Both tallies build up across calls, stats by counter name and plays by card id, each with one
  // record per seat.
  for (const Event& e : events) MatchCheck::track(e, stats, plays);

  // Battlecry counts nothing; the enchantment was player 1's, so its
  // destruction counts for player 0.
  StatRecord want0 = {{"minions_played", 4}, {"taunt_played", 1}, {"hero_damage", 3},
                      {"enchants_destroyed", 1}};
  // Hero damage is credited to the seat opposite the hero that was hit: the 4 on uid 1 goes to
  // player 1. Spells and enchantments have counters of their own, so minions_played is 2, from the
  // shield and deathrattle cards.
  StatRecord want1 = {{"minions_played", 2}, {"shield_played", 1}, {"deathrattle_played", 1},
                      {"spells_played", 1},  {"enchants_played", 1}, {"hero_damage", 4}};
  EXPECT_EQ(stats[0], want0);
  EXPECT_EQ(stats[1], want1);
  StatRecord cards0 = {{std::string(plain), 2}, {std::string(taunt), 1}, {std::string(battlecry), 1}};
  StatRecord cards1 = {{std::string(shield), 1}, {std::string(rattle), 1}, {std::string(spell), 1},
                       {std::string(enchant), 1}};
  EXPECT_EQ(plays[0], cards0);
  EXPECT_EQ(plays[1], cards1);
  // The JSON form is a list indexed by seat, with the same keys inside.
  EXPECT_EQ(MatchCheck::stats_json(plays)[1][std::string(spell)], 1);
}

// A running match after setup, player 0 to act with nothing pending, and a
// ready minion for each side, so attacks have something to test.
class ApplyActionTest : public ::testing::Test {
 protected:
  // The opening choices are cleared by hand instead of being answered, and the queued set-up
  // events are dropped so that a test can take an empty queue as proof that nothing happened.
  // Player 0's minion gets uid 900 and player 1's gets 901, each with 2 attack and 3 health.
  void SetUp() override {
    ASSERT_TRUE(gs.setup(0, 11));
    gs.pop_events();
    gs.pending_choice = PendingChoice{};
    for (int p : {0, 1}) {
      Entity m;
      m.uid = 900 + p;
      m.owner = p;
      m.card = card_index(find_card(CardType::Minion, std::nullopt));
      m.attack = 2;
      m.health = m.max_health = 3;
      m.attacks_left = 1;
      m.sleeping = false;
      gs.players[p].board.push_back(m);
    }
  }
  GameState gs;
};

TEST_F(ApplyActionTest, AnAttackWithTheOtherPlayersMinionIsRefused) {
  gs.current = 1;  // player 1's minion could attack now, for player 1
  // The snapshot lets the test compare both players in full after the refusal, not just the return
  // value.
  GameState before = gs.clone(0);
  EXPECT_FALSE(MatchCheck::apply_action(gs, 0, Action::attack_with(901, 1)));
  EXPECT_EQ(gs.players, before.players);
  EXPECT_TRUE(gs.events.empty());
  EXPECT_FALSE(MatchCheck::apply_action(gs, 1, Action::attack_with(12345, 1)));  // no such uid
  // The same attack succeeds once seat 1 asks for it, which shows that the seat was the reason for
  // the refusal. GameState::attack takes no seat, so the owner has to be compared before it is
  // called.
  EXPECT_TRUE(MatchCheck::apply_action(gs, 1, Action::attack_with(901, 1)));
  EXPECT_EQ(gs.players[0].hero.health, HERO_HEALTH - 2);
}

TEST_F(ApplyActionTest, EndTurnIsForTheCurrentPlayerWithNothingPending) {
  EXPECT_FALSE(MatchCheck::apply_action(gs, 1, Action::end_turn()));
  EXPECT_EQ(gs.current, 0);
  EXPECT_TRUE(gs.events.empty());
  // Even the current player is held back while a choice is open. Once it is cleared, the same
  // action goes through, so nothing else was blocking it.
  gs.pending_choice.player = 0;
  gs.pending_choice.mulligan = true;
  EXPECT_FALSE(MatchCheck::apply_action(gs, 0, Action::end_turn()));
  gs.pending_choice = PendingChoice{};
  EXPECT_TRUE(MatchCheck::apply_action(gs, 0, Action::end_turn()));
  EXPECT_EQ(gs.current, 1);
}

TEST_F(ApplyActionTest, TypesThatAreNotActionsAndUnknownSeatsAreRefused) {
  EXPECT_FALSE(MatchCheck::apply_action(gs, 0, Action::end()));
  EXPECT_FALSE(MatchCheck::apply_action(gs, 0, Action{}));
  EXPECT_FALSE(MatchCheck::apply_action(gs, 0, json{{"type", "end"}}));
  EXPECT_FALSE(MatchCheck::apply_action(gs, 0, json{{"type", "dance"}}));
  // The encoded list form is not a record. It has to go through decode before it can be applied.
  EXPECT_FALSE(MatchCheck::apply_action(gs, 0, json::array({0, "e"})));
  // A concession from a seat that does not exist changes nothing, so it is
  // not reported as applied.
  EXPECT_FALSE(MatchCheck::apply_action(gs, 2, Action::concede()));
  EXPECT_FALSE(MatchCheck::apply_action(gs, -1, Action::concede()));
  EXPECT_FALSE(gs.is_over());
}

TEST_F(ApplyActionTest, ConcedeWorksOutOfTurnAndNothingIsAppliedAfterTheEnd) {
  // Player 0 is to move here, yet player 1 may concede, and the win goes to the other seat.
  EXPECT_TRUE(MatchCheck::apply_action(gs, 1, json{{"type", "concede"}}));
  EXPECT_EQ(gs.winner, 0);
  const std::vector<Action> all = {Action::play(101), Action::attack_with(900, 2),
                                   Action::choose(0), Action::discard(101),
                                   Action::mulligan(), Action::keep(),
                                   Action::end_turn(), Action::concede()};
  // Both seats try every action kind. Concede matters most: if player 0 could still concede now,
  // the recorded winner would change from 0 to 1.
  for (const Action& a : all)
    for (int p : {0, 1}) EXPECT_FALSE(MatchCheck::apply_action(gs, p, a)) << MatchCheck::action_text(a);
  EXPECT_EQ(gs.winner, 0);
}

TEST_F(ApplyActionTest, RecordsFromJsonAreReadLikeTypedActions) {
  gs.current = 1;
  // Reals from a JSON reader; the attack goes through as the typed one would.
  EXPECT_TRUE(MatchCheck::apply_action(gs, 1, json::parse(R"({"type":"attack","attacker":901.0,"defender":1.0})")));
  // A defender that is no number is missing (-1): refused.
  gs.players[1].board[0].attacks_left = 1;
  // The minion's attack is restored first, so the refusal comes from the defender and not from a
  // spent attack. The number 1.0 was accepted above, but the text "1" is not converted.
  EXPECT_FALSE(MatchCheck::apply_action(gs, 1, json::parse(R"({"type":"attack","attacker":901,"defender":"1"})")));
}

TEST(MatchCheckText, ActionTextKeepsTheKeyOrderOfTheActionTable) {
  // The order has to be kept deliberately, since the JSON library's default object sorts its keys
  // and would put hand_uid before type. The target is written even when it is -1.
  EXPECT_EQ(MatchCheck::action_text(Action::play(105)), R"({"type":"play","hand_uid":105,"target":-1})");
  EXPECT_EQ(MatchCheck::action_text(Action::attack_with(103, 2)),
            R"({"type":"attack","attacker":103,"defender":2})");
  EXPECT_EQ(MatchCheck::action_text(Action::end_turn()), R"({"type":"end_turn"})");
}

}  // namespace
}  // namespace quorne
