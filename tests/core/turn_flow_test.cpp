// Set-up, copying, the turn cycle, drawing, choices, concession and the end
// of the match.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

#include "core/game_state.h"
#include "match_fixture.h"

// Events built in tests name only the fields of their kind.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace quorne {
namespace {

using testing::apply;
using testing::id;
using testing::kinds;
using testing::Table;

// Seat 0 starts and draws three cards, seat 1 draws four, so decks that began with 100 cards hold
// 97 and 96. The seven cards take uids 101 to 107 from one counter, while the heroes hold 1 and 2.
// Later tests rely on both: they expect 108 for the next card drawn and aim at uid 2 to hit player
// 1's hero.
TEST(Setup, FreshMatchState) {
  GameState gs;
  ASSERT_TRUE(gs.setup(0, 42));
  EXPECT_EQ(gs.players[0].hand.size(), 3u);
  EXPECT_EQ(gs.players[1].hand.size(), 4u);
  EXPECT_EQ(gs.players[0].deck.size(), 97u);
  EXPECT_EQ(gs.players[1].deck.size(), 96u);
  std::vector<int> uids;
  for (const Player& p : gs.players)
    for (const HandCard& h : p.hand) uids.push_back(h.uid);
  std::sort(uids.begin(), uids.end());
  EXPECT_EQ(uids, (std::vector<int>{101, 102, 103, 104, 105, 106, 107}));
  EXPECT_EQ(gs.uid_counter(), 107);
  EXPECT_EQ(gs.turn_number, 1);
  EXPECT_EQ(gs.players[0].energy, 1);
  EXPECT_EQ(gs.players[1].energy, 0);
  EXPECT_TRUE(gs.pending_choice.is_mulligan());
  EXPECT_EQ(gs.pending_choice.player, 0);
  EXPECT_EQ(gs.players[0].hero.uid, 1);
  EXPECT_EQ(gs.players[1].hero.uid, 2);
  EXPECT_EQ(gs.players[1].hero.health, HERO_HEALTH);
  auto ev = gs.pop_events();
  // Three draws for player 0 sit at indices 0 to 2 and four for player 1 at 3 to 6, which puts the
  // turn start at 7 and the mulligan offer at 8: 3 + 4 + 1 + 1 = 9.
  ASSERT_EQ(ev.size(), 9u);
  EXPECT_EQ(ev[0].kind, EventKind::Draw);
  EXPECT_EQ(ev[0].player, 0);
  EXPECT_EQ(ev[3].player, 1);
  EXPECT_EQ(ev[7].kind, EventKind::TurnStart);
  EXPECT_EQ(ev[7].turn, 1);
  EXPECT_EQ(ev[8].kind, EventKind::MulliganOffer);
  EXPECT_TRUE(gs.pop_events().empty());
}

TEST(Setup, SecondPlayerStartsWhenAsked) {
  GameState gs;
  ASSERT_TRUE(gs.setup(1, 5));
  EXPECT_EQ(gs.current, 1);
  EXPECT_EQ(gs.players[1].hand.size(), 3u);
  EXPECT_EQ(gs.players[0].hand.size(), 4u);
}

TEST(Setup, RefusesABadFirstPlayerAndASecondSetup) {
  for (int first : {-1, 2, 7, INT_MIN}) {
    GameState gs;
    EXPECT_FALSE(gs.setup(first, 1)) << first;
    EXPECT_FALSE(gs.is_set_up());
    EXPECT_TRUE(gs.events.empty());
    // Moves on a state that never started are refused.
    EXPECT_FALSE(gs.mulligan(0));
    gs.end_turn();
    EXPECT_EQ(gs.turn_number, 0);
  }
  GameState gs;
  ASSERT_TRUE(gs.setup(0, 1));
  EXPECT_FALSE(gs.setup(1, 2));
  EXPECT_EQ(gs.current, 0);
}

TEST(Setup, BonusRecords) {
  struct Case {
    const char* name;
    Bonus bonus;
    // Seat whose hero and hand are read, after clamping: a bonus for 9 lands on seat 1 and one for
    // -3 on seat 0. Hand counts build on 4 cards for seat 1 and 3 for the starting seat 0, health
    // on 25, so the challenger row expects 25 + 5 = 30 and 4 + 1 = 5.
    int player, health, hand;
    int inferno;
  };
  const std::vector<Case> cases = {
      {"challenger", {true, 1, 5, 1, false}, 1, 30, 5, -1},
      {"inferno", {true, 1, 0, 1, true}, 1, 25, 5, 1},
      {"player clamped from 9", {true, 9, 2, 0, false}, 1, 27, 4, -1},
      {"player clamped from -3", {true, -3, 2, 0, false}, 0, 27, 3, -1},
      {"huge health capped", {true, 1, INT_MAX, 0, false}, 1, 25 + MAX_BONUS_HEALTH, 4, -1},
      {"negative health keeps the hero alive", {true, 1, INT_MIN, 0, false}, 1, 1, 4, -1},
      {"negative cards draw nothing", {true, 1, 0, -50, false}, 1, 25, 4, -1},
      {"huge cards stop at the hand limit and burn", {true, 1, 0, INT_MAX, false}, 1, 25, 9, -1},
  };
  for (const Case& c : cases) {
    GameState gs;
    ASSERT_TRUE(gs.setup(0, 3, c.bonus)) << c.name;
    const Player& p = gs.players[c.player];
    EXPECT_EQ(p.hero.max_health, c.health) << c.name;
    EXPECT_EQ(p.hand.size(), std::size_t(c.hand)) << c.name;
    EXPECT_EQ(gs.inferno, c.inferno) << c.name;
  }
  // Past the deck, bonus draws are fatigue: bounded, and the hero is hit.
  GameState gs;
  ASSERT_TRUE(gs.setup(0, 3, Bonus{true, 1, 0, INT_MAX, false}));
  EXPECT_EQ(gs.players[1].deck.size(), 0u);
  // A draw from an empty deck adds one to fatigue. Player 1 takes 4 opening cards plus the capped
  // bonus, and the first DECK_SIZE of those draws are real cards, so the remainder is the count
  // expected here.
  EXPECT_EQ(gs.players[1].fatigue, 4 + MAX_BONUS_CARDS - DECK_SIZE);
}

TEST(Setup, EmptyBonusChangesNothing) {
  GameState a, b;
  a.setup(0, 11);
  // The leading false switches the record off. The other fields hold values that would show in the
  // hand, the health and inferno if they were read.
  b.setup(0, 11, Bonus{false, 1, 5, 3, true});
  EXPECT_EQ(a.players, b.players);
  EXPECT_EQ(b.inferno, -1);
}

TEST(Setup, SameSeedSameMatchOtherSeedOtherDecks) {
  GameState a, b, c;
  a.setup(1, 123456789);
  b.setup(1, 123456789);
  c.setup(1, 123456790);
  EXPECT_EQ(a.players, b.players);
  EXPECT_EQ(a.pop_events(), b.pop_events());
  EXPECT_NE(a.players[0].deck, c.players[0].deck);
  EXPECT_NE(a.players[0].deck, a.players[1].deck);  // two shuffles of one generator
}

TEST(Clone, IsIndependentAndFreshlySeeded) {
  GameState gs;
  gs.setup(0, 99);
  gs.keep_hand(0);
  GameState a = gs.clone(5);
  GameState b = gs.clone(5);
  // The original still holds its unread events from setup and keep_hand, so an empty queue here
  // shows that clone leaves them behind while it copies the pending choice and the uid counter.
  EXPECT_TRUE(a.events.empty());
  EXPECT_EQ(a.players, gs.players);
  EXPECT_EQ(a.pending_choice, gs.pending_choice);
  EXPECT_EQ(a.uid_counter(), gs.uid_counter());
  // Both clones got seed 5: their generators equal each other and a new Pcg32(5), but not the
  // original's. Random results after a clone therefore depend on the seed passed in, not on the
  // draws the original has made.
  EXPECT_EQ(a.generator(), b.generator());
  EXPECT_EQ(a.generator(), Pcg32(5));
  EXPECT_FALSE(a.generator() == gs.generator());
  // Changing the copy leaves the original alone, and the other way round.
  a.choose_draw(0, 0);
  a.players[1].hero.health = 3;
  a.players[0].deck.clear();
  EXPECT_TRUE(gs.pending_choice.is_draw_choice());
  EXPECT_EQ(gs.players[1].hero.health, 25);
  EXPECT_FALSE(gs.players[0].deck.empty());
  gs.choose_draw(0, 1);
  EXPECT_NE(gs.players[0].hand, a.players[0].hand);
  // b is not touched after it was made. Its hand is still the three kept cards, because the
  // options of a pending draw are not in the hand until one is chosen.
  EXPECT_EQ(b.players[0].hand.size(), 3u);
}

TEST(Clone, CopiesTheEventSwitchAndTheSwitchChangesNoRule) {
  GameState on, off;
  on.setup(0, 8);
  off.setup(0, 8);
  // Recording is turned off only after setup, so the events already queued have to be cleared by
  // hand for the later check that the queue stayed empty.
  off.record_events = false;
  off.events.clear();
  GameState copy = off.clone(1);
  EXPECT_FALSE(copy.record_events);
  // Moves are picked with a generator of the test's own, so choosing them takes nothing from the
  // generators inside the two matches, which are compared at the end.
  Pcg32 pick(77);
  for (int step = 0; step < 400 && !on.is_over(); ++step) {
    auto acts = on.legal_actions(on.current);
    // No concessions: let the match run long.
    std::size_t n = acts.size() - 1;
    // The last entry of acts is not picked, which keeps concessions out only as long as
    // legal_actions lists the concession last.
    const Action a = acts[std::size_t(pick.range(0, int64_t(n) - 1))];
    ASSERT_TRUE(apply(on, on.current, a));
    // The action was chosen from the legal moves of the recording match alone. That the silent one
    // accepts it too shows at each step that the two have not drifted apart.
    ASSERT_TRUE(apply(off, off.current, a));
  }
  EXPECT_FALSE(on.events.empty());
  EXPECT_TRUE(off.events.empty());
  EXPECT_EQ(on.players, off.players);
  EXPECT_EQ(on.generator(), off.generator());
  EXPECT_EQ(on.winner, off.winner);
}

TEST(Digest, FollowsTheStateNotTheEventQueue) {
  GameState a, b;
  a.setup(0, 3);
  b.setup(0, 3);
  EXPECT_EQ(a.digest(), b.digest());
  a.pop_events();
  EXPECT_EQ(a.digest(), b.digest());
  a.keep_hand(0);
  EXPECT_NE(a.digest(), b.digest());
  b.keep_hand(0);
  EXPECT_EQ(a.digest(), b.digest());
  b.players[1].graveyard.push_back(id("ecuyer"));
  EXPECT_NE(a.digest(), b.digest());
  // A clone's generator starts afresh, which the digest sees.
  EXPECT_NE(a.clone(1).digest(), a.digest());
  EXPECT_EQ(a.clone(1).digest(), a.clone(1).digest());
}

TEST(Events, PopIntoABufferHandsOverTheQueueOnce) {
  GameState gs;
  gs.setup(0, 3);
  std::vector<Event> buffer = {Event{.kind = EventKind::GameOver, .winner = 2}};
  gs.pop_events_into(buffer);
  ASSERT_EQ(buffer.size(), 9u);  // the old content is gone
  EXPECT_EQ(buffer.back().kind, EventKind::MulliganOffer);
  EXPECT_TRUE(gs.events.empty());
  gs.keep_hand(0);
  gs.pop_events_into(buffer);
  EXPECT_EQ(kinds(buffer), (std::vector<std::string>{"keep_hand", "draw_choice"}));
}

// Turns 1 and 2 open with a mulligan for their player; turn 3 is player 0's second and goes
// straight to the draw choice. A turn must settle its choices before end_turn, which otherwise
// does nothing.
TEST(Mulligan, OfferedOnEachPlayersFirstTurnOnly) {
  GameState gs;
  gs.setup(0, 21);
  ASSERT_TRUE(gs.keep_hand(0));
  ASSERT_TRUE(gs.choose_draw(0, 0));
  gs.end_turn();
  EXPECT_EQ(gs.turn_number, 2);
  EXPECT_TRUE(gs.pending_choice.is_mulligan());
  EXPECT_EQ(gs.pending_choice.player, 1);
  EXPECT_FALSE(gs.can_mulligan(0));
  ASSERT_TRUE(gs.keep_hand(1));
  ASSERT_TRUE(gs.choose_draw(1, 2));
  gs.end_turn();
  EXPECT_EQ(gs.turn_number, 3);
  EXPECT_TRUE(gs.pending_choice.is_draw_choice());
  EXPECT_FALSE(gs.can_mulligan(0));
}

TEST(Mulligan, ThreeCardsToTheGraveyardTwoDrawnThenTheChoice) {
  GameState gs;
  gs.setup(0, 4);
  gs.pop_events();
  auto old = gs.players[0].hand;
  auto top = gs.players[0].deck.back();
  ASSERT_TRUE(gs.mulligan(0));
  const Player& p = gs.players[0];
  ASSERT_EQ(p.graveyard.size(), 3u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(p.graveyard[i], old[i].card);
  ASSERT_EQ(p.hand.size(), 2u);
  EXPECT_EQ(p.hand[0].card, top);
  // Setup used uids up to 107, so the first replacement gets 108; the uids of the cards given up
  // are not reused.
  EXPECT_EQ(p.hand[0].uid, 108);
  EXPECT_TRUE(gs.pending_choice.is_draw_choice());
  auto ev = gs.pop_events();
  EXPECT_EQ(kinds(ev), (std::vector<std::string>{"mulligan", "draw", "draw", "draw_choice"}));
  EXPECT_EQ(ev[0].uids, (std::vector<int>{old[0].uid, old[1].uid, old[2].uid}));
  EXPECT_EQ(ev[0].cards[2], old[2].card);
  EXPECT_FALSE(gs.mulligan(0));
  EXPECT_FALSE(gs.keep_hand(0));
}

TEST(DrawChoice, OptionsComeOffTheTopAndTheOthersGoUnder) {
  GameState gs;
  gs.setup(0, 12);
  // Copied before keep_hand opens the choice, so the options can be compared with the untouched
  // deck. Its top is the back of the vector: of 97 cards, indices 96, 95 and 94 become options 0,
  // 1 and 2.
  Deck deck = gs.players[0].deck;
  gs.keep_hand(0);
  const PendingChoice& c = gs.pending_choice;
  ASSERT_EQ(c.options.size(), 3u);
  EXPECT_EQ(c.options[0], deck[deck.size() - 1]);
  EXPECT_EQ(c.options[2], deck[deck.size() - 3]);
  // c refers to the state's own pending choice, which choose_draw settles, so the three cards are
  // copied out before that call.
  const CardIndex a = c.options[0], b = c.options[1], cc = c.options[2];
  for (int bad : {-1, 3, 99}) EXPECT_FALSE(gs.choose_draw(0, bad));
  EXPECT_FALSE(gs.choose_draw(1, 0));
  gs.pop_events();
  ASSERT_TRUE(gs.choose_draw(0, 1));
  const Player& p = gs.players[0];
  EXPECT_EQ(p.deck[0], cc);  // the last other option at the very bottom
  EXPECT_EQ(p.deck[1], a);
  EXPECT_EQ(p.deck.size(), deck.size() - 1);
  EXPECT_EQ(p.hand.back().card, b);
  auto ev = gs.pop_events();
  ASSERT_EQ(ev.size(), 2u);
  EXPECT_EQ(ev[0].kind, EventKind::Chosen);
  EXPECT_EQ(ev[0].index, 1);
  EXPECT_EQ(ev[0].to_bottom, 2);
  EXPECT_EQ(ev[0].card, b);
  EXPECT_EQ(ev[1].kind, EventKind::Draw);
}

TEST(DrawChoice, ShortDecksAndFatigue) {
  struct Case {
    const char* name;
    int deck;
    int options;  // 0: no choice pending
    int fatigue;
    int hand_gain;
  };
  const std::vector<Case> cases = {
      {"two cards: two options", 2, 2, 0, 0},
      {"one card: drawn directly", 1, 0, 0, 1},
      {"empty: fatigue 1", 0, 0, 1, 0},
  };
  for (const Case& c : cases) {
    GameState gs;
    gs.setup(0, 30);
    gs.keep_hand(0);
    gs.choose_draw(0, 0);
    gs.end_turn();
    gs.keep_hand(1);
    gs.choose_draw(1, 0);
    // It is player 1's turn here, so the end_turn further down opens player 0's second turn: no
    // mulligan comes first, and the draw meets the shortened deck at once.
    Player& p = gs.players[0];
    while (int(p.deck.size()) > c.deck) p.deck.pop_back();
    const std::size_t hand = p.hand.size();
    gs.pop_events();
    gs.end_turn();
    EXPECT_EQ(int(gs.pending_choice.options.size()), c.options) << c.name;
    EXPECT_EQ(p.fatigue, c.fatigue) << c.name;
    // With two cards left the hand does not grow yet, since the options wait for an answer; a
    // single card leaves nothing to choose and goes into the hand directly.
    EXPECT_EQ(p.hand.size(), hand + std::size_t(c.hand_gain)) << c.name;
    EXPECT_EQ(p.hero.health, HERO_HEALTH - c.fatigue) << c.name;
  }
}

TEST(DrawChoice, FatigueGrowsByOneEachDraw) {
  Table t;
  Player& p = t.gs.players[1];
  p.deck.clear();
  t.give(1, "ecuyer");
  t.give(1, "ecuyer");
  t.gs.end_turn();  // player 1's first turn: mulligan offer first
  ASSERT_TRUE(t.gs.pending_choice.is_mulligan());
  t.gs.pop_events();
  ASSERT_TRUE(t.gs.keep_hand(1));
  // Keeping the hand is what triggers the turn's draw, so fatigue strikes inside keep_hand, and
  // its event comes between the answer and the damage.
  EXPECT_EQ(p.fatigue, 1);
  auto ev = t.events();
  EXPECT_EQ(kinds(ev), (std::vector<std::string>{"keep_hand", "fatigue", "damage"}));
  EXPECT_EQ(ev[1].amount, 1);
  t.gs.end_turn();
  ASSERT_TRUE(t.gs.choose_draw(0, 0));
  t.gs.end_turn();  // player 1's next draw: fatigue 2
  EXPECT_EQ(p.fatigue, 2);
  EXPECT_EQ(p.hero.health, HERO_HEALTH - 3);
}

TEST(Drawing, AFullHandBurnsTheCard) {
  Table t;
  for (int i = 0; i < MAX_HAND - 1; ++i) t.give(0, "ecuyer");
  const Deck& deck = t.gs.players[0].deck;
  const CardIndex second = deck[deck.size() - 2];
  ASSERT_TRUE(t.play(0, "grimoire"));  // 8 cards left; draws 2, the second burns
  const Player& p = t.gs.players[0];
  EXPECT_EQ(p.hand.size(), 9u);
  ASSERT_EQ(p.graveyard.size(), 2u);
  // The burnt card is in the graveyard before the spell, so the spell's effect runs first and its
  // own card is filed afterwards.
  EXPECT_EQ(p.graveyard[0], second);
  EXPECT_EQ(p.graveyard[1], id("grimoire"));
  auto ev = t.events();
  EXPECT_EQ(kinds(ev), (std::vector<std::string>{"play", "fx", "draw", "burn"}));
  EXPECT_EQ(ev[3].card, second);
}

TEST(Turns, EnergyRisesToTenAndStays) {
  GameState gs;
  gs.setup(0, 17);
  std::vector<int> seen;
  for (int turn = 0; turn < 26; ++turn) {
    int p = gs.current;
    if (p == 0) seen.push_back(gs.players[0].max_energy);
    EXPECT_EQ(gs.players[p].energy, gs.players[p].max_energy);
    if (gs.can_mulligan(p)) gs.keep_hand(p);
    if (gs.pending_choice.is_draw_choice()) gs.choose_draw(p, 0);
    // Keep the hands small so no fatigue ends the match early.
    gs.players[p].hand.clear();
    // A turn's draw takes one card for good, so two put on top each turn keep the deck from
    // shrinking and fatigue out of the test.
    gs.players[p].deck.push_back(id("ecuyer"));
    gs.players[p].deck.push_back(id("ecuyer"));
    gs.end_turn();
    ASSERT_FALSE(gs.is_over());
  }
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 10, 10, 10}));
}

TEST(Turns, EndTurnWithAPendingChoiceDoesNothing) {
  GameState gs;
  gs.setup(0, 2);
  // The queue is emptied before each refused end_turn, so that a single stray event would show.
  // The refusal is checked against both kinds of choice, mulligan and then draw; only after
  // choose_draw does the turn pass.
  gs.pop_events();
  gs.end_turn();
  EXPECT_EQ(gs.current, 0);
  EXPECT_TRUE(gs.events.empty());
  gs.keep_hand(0);
  gs.pop_events();
  gs.end_turn();
  EXPECT_TRUE(gs.events.empty());
  gs.choose_draw(0, 0);
  gs.pop_events();
  gs.end_turn();
  auto ev = gs.pop_events();
  EXPECT_EQ(ev.front().kind, EventKind::TurnEnd);
  EXPECT_EQ(ev[1].kind, EventKind::TurnStart);
  EXPECT_EQ(gs.current, 1);
}

TEST(Discard, ToTheGraveyardAtNoCost) {
  Table t;
  int a = t.give(0, "dragon");
  int b = t.give(0, "eclair");
  EXPECT_FALSE(t.gs.can_discard(1, a));
  EXPECT_FALSE(t.gs.discard(0, 12345));
  ASSERT_TRUE(t.gs.discard(0, a));
  ASSERT_TRUE(t.gs.discard(0, b));
  EXPECT_EQ(t.gs.players[0].energy, 10);
  EXPECT_TRUE(t.gs.players[0].hand.empty());
  EXPECT_EQ(t.gs.players[0].graveyard.size(), 2u);
  auto ev = t.events();
  ASSERT_EQ(ev.size(), 2u);
  EXPECT_EQ(ev[0].hand_uid, a);
  EXPECT_EQ(ev[0].card, id("dragon"));
}

TEST(Concede, AnyMomentTheOtherPlayerWins) {
  struct Case {
    const char* name;
    int conceder;
    bool pending;
  };
  for (const Case& c : std::vector<Case>{{"current player", 0, false},
                                         {"during the opponent's turn", 1, false},
                                         {"while a choice is pending", 0, true},
                                         {"opponent while a choice is pending", 1, true}}) {
    GameState gs;
    gs.setup(0, 6);
    if (!c.pending) {
      gs.keep_hand(0);
      gs.choose_draw(0, 0);
    }
    gs.pop_events();
    gs.concede(c.conceder);
    EXPECT_EQ(gs.winner, 1 - c.conceder) << c.name;
    auto ev = gs.pop_events();
    ASSERT_EQ(ev.size(), 1u) << c.name;  // no damage event
    EXPECT_EQ(ev[0].kind, EventKind::GameOver);
    EXPECT_EQ(ev[0].winner, 1 - c.conceder);
  }
}

TEST(GameOver, OneHeroFallingGivesTheOtherTheWin) {
  Table t;
  t.gs.players[1].hero.health = 1;
  ASSERT_TRUE(t.play(0, "pluie_fleches"));
  EXPECT_EQ(t.gs.winner, 0);
  Table u;
  u.gs.players[0].hero.health = 2;
  u.gs.players[0].deck.clear();
  ASSERT_TRUE(u.play(0, "grimoire"));  // fatigue 1 then 2 on its own hero
  EXPECT_EQ(u.gs.winner, 1);
}

TEST(GameOver, DrawWhenOneMoveFellsBothHeroes) {
  Table t;
  t.gs.players[0].hero.health = 2;
  t.gs.players[1].hero.health = 2;
  // Player 1's hero is put at 0 by hand; player 0's falls to its own
  // fatigue within the same move, so the one check sees both.
  t.gs.players[0].deck.clear();
  t.gs.players[1].hero.health = 0;
  ASSERT_TRUE(t.play(0, "grimoire"));
  // A draw is stored as winner 2, beside 0 and 1 for the seats, in the state and in the event
  // alike.
  EXPECT_EQ(t.gs.winner, 2);
  auto ev = t.events();
  EXPECT_EQ(ev.back().kind, EventKind::GameOver);
  EXPECT_EQ(ev.back().winner, 2);
}

TEST(GameOver, EveryMoveIsRefusedAfterwards) {
  Table t;
  int card = t.give(0, "eclair");
  int minion = t.put(0, "ogre");
  t.gs.concede(1);
  ASSERT_TRUE(t.gs.is_over());
  t.gs.pop_events();
  EXPECT_FALSE(t.gs.play_card(0, card, 2));
  EXPECT_FALSE(t.gs.attack(minion, 2));
  EXPECT_FALSE(t.gs.discard(0, card));
  EXPECT_FALSE(t.gs.can_play(0, card));
  EXPECT_TRUE(t.gs.valid_attack_targets(minion).empty());
  t.gs.end_turn();
  // Player 0 concedes after already winning, and the winner must stay 0. The test gets no result
  // from end_turn or concede, so this and the empty queue are the proof that both were ignored.
  t.gs.concede(0);
  EXPECT_EQ(t.gs.winner, 0);
  EXPECT_TRUE(t.gs.events.empty());
  EXPECT_TRUE(t.gs.legal_actions(0).empty());
}

// Every move refuses a seat other than 0 or 1, and reads nothing out of range.
TEST(Seats, OtherIndicesAreRefused) {
  for (int p : {-1, 2, 3, INT_MAX, INT_MIN}) {
    Table t;
    int card = t.give(0, "ecuyer");
    // Snapshot for comparing both players after all the calls. The seed given to the clone does
    // not matter, because only players is compared.
    GameState before = t.gs.clone(0);
    EXPECT_FALSE(t.gs.play_card(p, card)) << p;
    EXPECT_FALSE(t.gs.discard(p, card));
    EXPECT_FALSE(t.gs.can_play(p, card));
    EXPECT_FALSE(t.gs.can_choose(p, 0));
    EXPECT_FALSE(t.gs.can_mulligan(p));
    EXPECT_FALSE(t.gs.mulligan(p));
    EXPECT_FALSE(t.gs.keep_hand(p));
    EXPECT_FALSE(t.gs.choose_draw(p, 0));
    EXPECT_TRUE(t.gs.valid_spell_targets(p, id("eclair")).empty());
    EXPECT_TRUE(t.gs.hand_card(p, card).empty());
    EXPECT_TRUE(t.gs.legal_actions(p).empty());
    t.gs.concede(p);
    EXPECT_FALSE(t.gs.is_over());
    EXPECT_EQ(t.gs.players, before.players);
    EXPECT_TRUE(t.gs.events.empty());
  }
}

}  // namespace
}  // namespace quorne
