// The local player's input on the real battle screen, offscreen: every
// action starts as a synthesized mouse or key event on the view, and each
// test checks the state that results.
#include <gtest/gtest.h>

#include "battle_input_support.h"
#include "screens/battle/floating_text.h"
#include "screens/battle/targeting_arrow.h"

#include <QCheckBox>

#include "ui/keyword_tips.h"
#include "ui/pile_viewer.h"

namespace quorne {
namespace {

using test::BattleDriver;
using test::BattleGame;

// Each test starts on the local seat's turn, which SetUp reaches by answering the opening through
// input. A test usually forces a known state with set_hand or direct writes, sends events through
// the driver, lets settle or run_until play out what follows, then compares the rules state in
// d.c->gs with what the screen's layout and input objects show. Direct writes need a refresh
// before the next event, because the widgets do not watch the state. Counts and health are read
// before the action, so the checks are on differences and do not depend on how the opening went.
class BattleInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Services::time_scale()->set_speed_up_held(true);
    d.open();
    ASSERT_TRUE(d.reach_my_turn());
    // Checked apart from reach_my_turn, which also returns true when the match is already over.
    ASSERT_TRUE(d.c->can_act());
  }
  // GoogleTest runs this even when an ASSERT in SetUp failed, so the speed-up is released on that
  // path too.
  void TearDown() override { Services::time_scale()->set_speed_up_held(false); }

  // set_hand swaps cards in place and keeps their uids, so after it this is the uid of the first
  // card named. The hand must not be empty.
  int first_hand_uid() { return d.me().hand[0].uid; }

  // Declared before the driver, which keeps a reference to it: members are built in this order and
  // destroyed in reverse.
  BattleGame game;
  BattleDriver d{game};
};

TEST_F(BattleInputTest, DraggingAMinionOntoTheBoardPlaysIt) {
  d.set_hand({"milicien"});
  const int uid = first_hand_uid();
  // Fetched after set_hand, which deletes the hand's widgets and has them made again; an earlier
  // pointer would dangle.
  CardView* card = d.hand_view(uid);
  ASSERT_NE(card, nullptr);
  const size_t board = d.me().board.size();
  d.drag(d.centre(card), QPointF(640, 380));
  d.settle();
  // Fatal on purpose: the next line indexes the slot that the new minion must have filled, at the
  // end of the row.
  ASSERT_EQ(d.me().board.size(), board + 1);
  EXPECT_EQ(d.me().board[board].card_id(), "milicien");
  EXPECT_TRUE(d.c->gs.hand_card(d.c->me(), uid).empty());
}

TEST_F(BattleInputTest, DroppingBelowTheBoardLineReturnsTheCard) {
  d.set_hand({"milicien"});
  const int uid = first_hand_uid();
  // The record grows with each applied action, so an equal size after settle shows that the drop
  // submitted nothing, not merely that the card is still there.
  const size_t actions = d.c->record().size();
  d.drag(d.centre(d.hand_view(uid)), QPointF(200, 690));
  d.settle();
  EXPECT_EQ(d.c->record().size(), actions);
  EXPECT_FALSE(d.c->gs.hand_card(d.c->me(), uid).empty());
}

TEST_F(BattleInputTest, DraggingOntoTheDiscardZoneDiscards) {
  d.set_hand({"milicien"});
  const int uid = first_hand_uid();
  const size_t grave = d.me().graveyard.size();
  d.drag(d.centre(d.hand_view(uid)), BattleLayout::DISCARD_RECT.center());
  d.settle();
  EXPECT_TRUE(d.c->gs.hand_card(d.c->me(), uid).empty());
  EXPECT_EQ(d.me().graveyard.size(), grave + 1);
}

TEST_F(BattleInputTest, ASpellIsAimedByTwoClicksThenATarget) {
  d.set_hand({"boule_feu"});
  const int uid = first_hand_uid();
  BattleInput* input = d.screen->input();
  d.click(d.hand_view(uid));
  EXPECT_FALSE(input->targeting()) << "the first click only selects";
  EXPECT_EQ(d.screen->layout()->selected(), d.hand_view(uid));
  // The centre is worked out anew for each click, so this one follows the card if hovering or
  // selecting it has moved it.
  d.click(d.hand_view(uid));
  ASSERT_TRUE(input->targeting());
  EXPECT_EQ(input->aim(), BattleInput::Aim::Spell);
  EXPECT_TRUE(input->arrow()->isVisible());
  EXPECT_EQ(input->arrow()->colour(), TargetingArrow::SPELL);

  HeroView* foe = d.hero(d.c->opp());
  // Only a motion, no button: the arrow judges its target while hovering, before anything is
  // committed. The point (900, 330) further down lies over no target and turns it invalid again.
  d.move(foe->center());
  EXPECT_TRUE(input->arrow()->on_target());
  d.shot("battle_arrow_valid.png");
  d.move(QPointF(900, 330));
  EXPECT_FALSE(input->arrow()->on_target());
  d.shot("battle_arrow_invalid.png");

  const int health = d.foe().hero.health;
  d.click(foe->center());
  d.settle();
  EXPECT_FALSE(input->targeting());
  EXPECT_EQ(d.foe().hero.health, health - 5);
}

TEST_F(BattleInputTest, AnUnplayableCardSaysWhyAndIsNotSelected) {
  d.set_hand({"boule_feu"});
  // Must come after set_hand, which refills the energy to ten. The refresh then lets the card
  // widget learn that it can no longer be paid for.
  d.me().energy = 0;
  d.screen->refresh();
  const int uid = first_hand_uid();
  d.click(d.hand_view(uid));
  EXPECT_EQ(d.screen->layout()->selected(), nullptr);
  EXPECT_FALSE(d.screen->input()->targeting());
  EXPECT_EQ(d.screen->input()->last_message(), QString::fromStdString(Loc::t("Pas assez d'énergie !")));
}

TEST_F(BattleInputTest, ARightClickCancelsTheTargetingWithoutAnAction) {
  d.set_hand({"boule_feu"});
  const int uid = first_hand_uid();
  const size_t actions = d.c->record().size();
  d.click(d.hand_view(uid));
  d.click(d.hand_view(uid));
  ASSERT_TRUE(d.screen->input()->targeting());
  d.click(QPointF(640, 330), Qt::RightButton);
  EXPECT_FALSE(d.screen->input()->targeting());
  EXPECT_FALSE(d.screen->input()->arrow()->isVisible());
  // Settling before the count gives an action wrongly queued by the cancel the time to be applied
  // and show up in the record.
  d.settle();
  EXPECT_EQ(d.c->record().size(), actions);
  EXPECT_FALSE(d.c->gs.hand_card(d.c->me(), uid).empty());
}

TEST_F(BattleInputTest, EscapeCancelsTheTargetingBeforeTheMenu) {
  d.set_hand({"boule_feu"});
  const int uid = first_hand_uid();
  d.click(d.hand_view(uid));
  d.click(d.hand_view(uid));
  ASSERT_TRUE(d.screen->input()->targeting());
  d.key(Qt::Key_Escape);
  EXPECT_FALSE(d.screen->input()->targeting());
  // Leaving targeting must use up the key press: the battle is still the current screen
  // afterwards.
  EXPECT_EQ(Services::screens()->current(), d.screen);
}

TEST_F(BattleInputTest, AMinionAttacksThroughTheArrow) {
  d.set_hand({"milicien"});
  d.drag(d.centre(d.hand_view(first_hand_uid())), QPointF(640, 380));
  d.settle();
  ASSERT_FALSE(d.me().board.empty());
  Entity& m = d.me().board[0];
  // Woken up by the fixture, as if a turn had passed.
  m.sleeping = false;
  // Waking the minion is not enough, it also needs an attack left. The refresh below brings the
  // widgets in line with both fields before the click.
  m.attacks_left = 1;
  d.screen->refresh();
  MinionView* view = d.screen->layout()->minion(m.uid);
  ASSERT_NE(view, nullptr);
  d.click(view);
  ASSERT_TRUE(d.screen->input()->targeting());
  EXPECT_EQ(d.screen->input()->aim(), BattleInput::Aim::Attack);
  const int health = d.foe().hero.health;
  // Copied before the click, since m refers to an entity on the live board and the attack may
  // change it.
  const int attack = m.attack;
  d.click(d.hero(d.c->opp())->center());
  d.settle();
  EXPECT_EQ(d.foe().hero.health, health - attack);
}

TEST_F(BattleInputTest, ASleepingMinionSaysWhy) {
  d.set_hand({"milicien"});
  d.drag(d.centre(d.hand_view(first_hand_uid())), QPointF(640, 380));
  d.settle();
  ASSERT_FALSE(d.me().board.empty());
  // Unlike the attack test, the minion is left as it was played, so the click must be refused with
  // a message instead of opening the arrow.
  d.click(d.screen->layout()->minion(d.me().board[0].uid));
  EXPECT_FALSE(d.screen->input()->targeting());
  EXPECT_EQ(d.screen->input()->last_message(), QString::fromStdString(Loc::t("Il vient d'arriver (Zzz).")));
}

TEST_F(BattleInputTest, EndingTheTurnWithActionsLeftAsksForAConfirmation) {
  Services::settings()->confirm_end_turn = true;
  d.set_hand({"milicien"});
  BattleInput* input = d.screen->input();
  // The precondition of the whole test: the confirmation is for a turn with something left to do,
  // here a card that ten energy can pay for.
  ASSERT_TRUE(input->any_action());
  const int turn = d.c->gs.turn_number;
  d.key(Qt::Key_Space);
  EXPECT_TRUE(input->end_confirm());
  EXPECT_EQ(input->end_turn_button()->text(), QString::fromStdString(Loc::t("Confirmer")));
  EXPECT_EQ(d.c->gs.turn_number, turn);
  // The request lapses after 4 s.
  d.run_until([] { return false; }, 30);
  // The step is divided by the scale because game time runs faster with the speed-up held: at a
  // scale of 4, a step of 1050 ms gives 4200 ms of game time, just past the limit.
  BattleGame::step(4200.0 / Services::time_scale()->scale());
  EXPECT_FALSE(input->end_confirm());
  // Asked and confirmed: the turn ends.
  d.key(Qt::Key_Space);
  ASSERT_TRUE(input->end_confirm());
  // The request came from the key and is confirmed by the button, so both must share the same
  // pending state.
  d.click(input->end_turn_button());
  d.run_until([&] { return d.c->gs.turn_number != turn; });
  EXPECT_NE(d.c->gs.current, d.c->me());
}

TEST_F(BattleInputTest, TheDrawChoiceIsPickedWithKeyTwoAndTabPeeksAtTheBoard) {
  // End the turn (confirmed) and wait for the next draw choice.
  Services::settings()->confirm_end_turn = false;
  d.key(Qt::Key_Space);
  // Both conditions are needed: the rules may be waiting for a choice before the overlay exists.
  // The step limit is doubled because the computer's whole turn passes first.
  ASSERT_TRUE(d.run_until([&] { return d.c->can_choose() && d.screen->input()->draw_choice(); }, 8000));
  DrawChoiceOverlay* choice = d.screen->input()->draw_choice();
  // A copy, not a reference: the pending choice is resolved by the time the picked card is
  // compared with options[1].
  const auto options = d.c->gs.pending_choice.options;
  ASSERT_GE(options.size(), 2u);
  // The options fade in one after another (0.36 s for the third).
  BattleGame::step(400.0 / Services::time_scale()->scale());
  // Each option grows over 0.1 s when hovered, and its tips stand beside
  // the row, over no other option.
  const int n = choice->count();
  for (int i = 0; i < n; ++i) {
    SCOPED_TRACE(i);
    d.move(d.centre(choice->card(i)));
    EXPECT_TRUE(choice->tips()->isVisible());
    // Half of the growth time, so the scale must lie strictly between the two constants. The 100
    // ms step below brings the total to 150 ms, past the end, where the scale must be exactly the
    // hovered one.
    BattleGame::step(50.0 / Services::time_scale()->scale());
    EXPECT_GT(choice->card(i)->scale(), DrawChoiceOverlay::CARD_SCALE);
    EXPECT_LT(choice->card(i)->scale(), DrawChoiceOverlay::HOVER_SCALE);
    BattleGame::step(100.0 / Services::time_scale()->scale());
    EXPECT_DOUBLE_EQ(choice->card(i)->scale(), DrawChoiceOverlay::HOVER_SCALE);
    const QRectF tips = choice->tips()->mapRectToScene(choice->tips()->boundingRect());
    for (int j = 0; j < n; ++j)
      if (j != i)
        EXPECT_FALSE(tips.intersects(choice->card(j)->mapRectToScene(QRectF(QPointF(0, 0), CardView::SIZE))))
            << "over option " << j;
    if (i == 2) d.shot("battle_draw_choice.png");
  }
  // The keys under the cards stay clear of the hand's cards behind the dim.
  for (int i = 0; i < n; ++i)
    for (CardView* card : d.screen->layout()->hand())
      EXPECT_LE(d.screen->mapToScene(DrawChoiceOverlay::key_rect(i, n)).boundingRect().bottom(),
                card->mapRectToScene(QRectF(0, 0, 160, 40)).top())
          << i;
  // Away from the cards, so the tips hide and the pulse is known to be off before Tab turns it on.
  d.move(QPointF(640, 60));
  EXPECT_FALSE(choice->tips()->isVisible());
  EXPECT_FALSE(choice->back_pulsing());
  d.key(Qt::Key_Tab);
  EXPECT_TRUE(choice->peeking());
  EXPECT_TRUE(choice->back_pulsing()) << "the way back pulses while peeking";
  const size_t hand = d.me().hand.size();
  d.key(Qt::Key_2);  // hidden: nothing
  EXPECT_TRUE(d.c->can_choose());
  d.key(Qt::Key_Tab);
  EXPECT_TRUE(choice->choice_visible());
  EXPECT_FALSE(choice->back_pulsing());
  d.key(Qt::Key_2);
  d.settle();
  // Fatal because back() needs a card, and the new one is expected at the end of the hand.
  ASSERT_EQ(d.me().hand.size(), hand + 1);
  EXPECT_EQ(d.me().hand.back().card, options[1]);
  EXPECT_EQ(d.screen->input()->draw_choice(), nullptr);
}

TEST_F(BattleInputTest, AFireballAtAWeakHeroWinsTheMatch) {
  d.set_hand({"boule_feu"});
  // Exactly the damage the spell deals: 5 - 5 = 0 ends the match, one more point of health would
  // not.
  d.foe().hero.health = 5;
  d.screen->refresh();
  const int uid = first_hand_uid();
  d.click(d.hand_view(uid));
  d.click(d.hand_view(uid));
  d.click(d.hero(d.c->opp())->center());
  // Waits for the game-over widget itself, since the checks below read its title.
  ASSERT_TRUE(d.run_until([&] { return d.screen->game_over() != nullptr; }, 4000));
  EXPECT_EQ(d.c->gs.winner, d.c->me());
  EXPECT_EQ(d.screen->game_over()->title().toStdString(), Loc::t("VICTOIRE !"));
  EXPECT_FALSE(d.c->can_act());
}

TEST_F(BattleInputTest, EndingTurnsWithAnEmptyDeckLosesTheMatchToFatigue) {
  Services::settings()->confirm_end_turn = false;
  d.me().deck.clear();
  d.me().hero.health = 1;
  d.screen->refresh();
  // The condition also plays: it presses Space whenever the seat may act and returns true only
  // once the game-over widget exists. With the confirmation off, one press ends a turn, and with
  // one health left the first point of fatigue is fatal.
  ASSERT_TRUE(d.run_until(
      [&] {
        if (d.screen->game_over()) return true;
        if (d.c->can_act()) d.key(Qt::Key_Space);
        return false;
      },
      8000));
  EXPECT_EQ(d.c->gs.winner, d.c->opp());
  EXPECT_EQ(d.screen->game_over()->title().toStdString(), Loc::t("DÉFAITE..."));
}

TEST_F(BattleInputTest, TheAutomaticEndWaitsForADragToEnd) {
  d.set_hand({"milicien"});
  // Nothing left to do but the card being held.
  d.me().energy = 0;
  d.screen->refresh();
  const int turn = d.c->gs.turn_number;
  CardView* card = d.hand_view(first_hand_uid());
  const QPointF from = d.centre(card);
  d.move(from);
  // Pressed and moved by hand because drag() would also release the button, and the test needs the
  // card held.
  d.mouse(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
  d.mouse(QEvent::MouseMove, from + QPointF(0, -40), Qt::NoButton, Qt::LeftButton);
  ASSERT_EQ(d.screen->layout()->dragged(), card);
  // Switched on only once the card is held; earlier, with no energy left, the turn could end
  // before the drag began.
  Services::settings()->set_auto_end_turn(true);
  // The condition is never true, so this simply lets 40 steps of 50 ms go by.
  d.run_until([] { return false; }, 40);
  EXPECT_EQ(d.c->gs.turn_number, turn) << "no automatic end while a card is held";
  // Released below the starting point, back in the hand area, so the card is not played and the
  // turn change can only come from the automatic end.
  d.mouse(QEvent::MouseButtonRelease, from + QPointF(0, 200), Qt::LeftButton, Qt::NoButton);
  d.screen->refresh();
  ASSERT_TRUE(d.run_until([&] { return d.c->gs.turn_number != turn; }, 200));
  EXPECT_EQ(d.screen->input()->last_message().toStdString(), Loc::t("Fin du tour automatique"));
  Services::settings()->set_auto_end_turn(false);
}

TEST_F(BattleInputTest, UntickingTheConfirmationClearsAPendingRequest) {
  Services::settings()->set_confirm_end_turn(true);
  d.set_hand({"milicien"});
  BattleInput* input = d.screen->input();
  d.key(Qt::Key_Space);
  ASSERT_TRUE(input->end_confirm());
  // A click toggles the box, so it has to start ticked, in step with the setting: this click
  // unticks it and the one at the end ticks it again.
  input->confirm_box()->click();
  EXPECT_FALSE(Services::settings()->confirm_end_turn);
  EXPECT_FALSE(input->end_confirm());
  EXPECT_EQ(input->end_turn_button()->text(), QString::fromStdString(Loc::t("Fin du tour")));
  input->confirm_box()->click();
  EXPECT_TRUE(Services::settings()->confirm_end_turn);
}

TEST_F(BattleInputTest, HoveringAMinionShowsItsCard) {
  d.set_hand({"milicien"});
  d.drag(d.centre(d.hand_view(first_hand_uid())), QPointF(640, 380));
  d.settle();
  ASSERT_FALSE(d.me().board.empty());
  MinionView* view = d.screen->layout()->minion(d.me().board[0].uid);
  d.move(d.centre(view));
  CardView* preview = d.screen->input()->preview();
  EXPECT_TRUE(preview->isVisible());
  EXPECT_EQ(preview->card_id(), "milicien");
  // Above the opponent's row, so no minion is under the pointer.
  d.move(QPointF(640, 120));
  EXPECT_FALSE(preview->isVisible());
}

// A drag starts from a hovered card whose lift is still gliding: the tips
// hide, the glide stops (the card stays on the pointer) and the discard
// zone shows even for an unplayable card, which the drop discards.
TEST_F(BattleInputTest, DraggingAnUnplayableCardShowsTheDiscardZone) {
  d.set_hand({"gardien"});
  d.me().energy = 0;
  d.screen->refresh();
  const int uid = first_hand_uid();
  CardView* card = d.hand_view(uid);
  BattleLayout* layout = d.screen->layout();
  ASSERT_FALSE(card->playable());
  const QPointF from = d.centre(card);
  d.move(from);
  ASSERT_TRUE(layout->tips()->isVisible()) << "the hovered card shows its tips";
  d.mouse(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
  const QPointF to = BattleLayout::DISCARD_RECT.center();
  for (int i = 1; i <= 8; ++i) {
    const QPointF at = from + (to - from) * (i / 8.0);
    d.mouse(QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton);
    BattleGame::step(16);  // the lift's glide would run on between motions
    // The first motions may be too short to count as a drag. The assertion after the loop makes
    // sure that not every step was skipped this way.
    if (layout->dragged() != card) continue;
    EXPECT_FALSE(layout->tips()->isVisible()) << "step " << i;
    EXPECT_TRUE(layout->discard_zone_shown()) << "step " << i;
    EXPECT_FALSE(layout->play_zone_shown()) << "step " << i;
    const QPointF centre = d.screen->mapFromScene(card->mapToScene(QPointF(80, 112)));
    // Mouse events carry whole view pixels, so the card may be off by a rounding error, but by
    // less than one unit.
    EXPECT_LT(QLineF(centre, at).length(), 1.0) << "step " << i;
  }
  ASSERT_EQ(layout->dragged(), card);
  EXPECT_TRUE(layout->discard_zone_hot());
  d.shot("battle_drag_unplayable_discard.png");
  const size_t grave = d.me().graveyard.size();
  d.mouse(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
  d.settle();
  EXPECT_TRUE(d.c->gs.hand_card(d.c->me(), uid).empty());
  EXPECT_EQ(d.me().graveyard.size(), grave + 1);
}

// The pointer ends an attack over its target: when the target dies, its
// preview and tips go with it (they stayed, covering the end-turn box).
TEST_F(BattleInputTest, ThePreviewGoesWhenTheHoveredMinionDies) {
  d.foe().board.clear();
  const int mine = d.put_minion(d.c->me(), "troll");
  const int foe = d.put_minion(d.c->opp(), "loup");
  BattleLayout* layout = d.screen->layout();
  CardView* preview = d.screen->input()->preview();
  d.click(layout->minion(mine));
  ASSERT_TRUE(d.screen->input()->targeting());
  // Taken while the target still has a widget; the pointer stays at this point after the minion is
  // gone.
  const QPointF at = d.centre(layout->minion(foe));
  d.click(at);
  // Over the target, which shows its card until it dies.
  EXPECT_TRUE(preview->isVisible());
  EXPECT_TRUE(layout->tips()->isVisible());
  d.settle();
  ASSERT_EQ(d.c->gs.get_entity(foe), nullptr);
  EXPECT_FALSE(preview->isVisible());
  EXPECT_FALSE(layout->tips()->isVisible());

  // Hovered, then the pointer is over nothing at the next refresh (the
  // widget moved away under a still pointer).
  const int other = d.put_minion(d.c->opp(), "gardien");
  d.move(d.centre(layout->minion(other)));
  ASSERT_TRUE(preview->isVisible());
  // Moves the widget without any mouse event, so only the refresh can notice that the pointer no
  // longer has a minion under it.
  layout->minion(other)->setPos(QPointF(40, 40));
  d.screen->refresh();
  EXPECT_FALSE(preview->isVisible());
  EXPECT_FALSE(layout->tips()->isVisible());
}

// The piles under each hero, clicked on the heroes the battle builds (they
// are made inside the board layer, already in the scene).
TEST_F(BattleInputTest, TheHeroPileButtonsOpenTheirViewers) {
  // Viewers that are closing are passed over, so one still on its way out does not count as open.
  auto viewer = [&]() -> PileViewer* {
    for (QGraphicsItem* item : d.screen->overlay()->childItems())
      if (auto* v = dynamic_cast<PileViewer*>(item); v && !v->closing()) return v;
    return nullptr;
  };
  auto press = [&](int seat, const QRectF& button) {
    HeroView* hero = d.hero(seat);
    // The button rectangles are in the hero's own coordinates; they go through the scene to reach
    // the reference coordinates that click expects.
    d.click(d.screen->mapFromScene(hero->mapToScene(button.center())));
  };
  struct Case {
    const char* name;
    bool mine;
    bool deck;
    QString title;
  };
  const QString foe_grave = QString::fromStdString(Loc::tf("Cimetière de %s", {d.c->display_name(d.c->opp()).toStdString()}));
  const std::vector<Case> cases = {
      {"own deck", true, true, QString::fromStdString(Loc::t("Votre bibliothèque"))},
      {"own graveyard", true, false, QString::fromStdString(Loc::t("Votre cimetière"))},
      {"opponent's graveyard", false, false, foe_grave},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    press(c.mine ? d.c->me() : d.c->opp(), c.deck ? HeroView::DECK_BUTTON : HeroView::GRAVE_BUTTON);
    // A QPointer turns null when the viewer is deleted, so the checks after Escape hold whether it
    // is still closing or already gone, and the wait below can watch for its deletion.
    QPointer<PileViewer> v = viewer();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->title_text(), c.title);
    // Escape closes it (the viewer holds the keyboard).
    d.key(Qt::Key_Escape);
    EXPECT_TRUE(!v || v->closing());
    d.run_until([&] { return !v; }, 100);
    EXPECT_EQ(viewer(), nullptr);
  }
  // The opponent's deck only tells its size.
  press(d.c->opp(), HeroView::DECK_BUTTON);
  EXPECT_EQ(viewer(), nullptr);
  EXPECT_EQ(d.screen->input()->last_message(),
            QString::fromStdString(Loc::tf("%d cartes dans sa bibliothèque", {int(d.foe().deck.size())})));
}

// The opening's keep-or-change box, answered by a click.
TEST(BattleInputOpening, TheMulliganBoxChangesTheHand) {
  BattleGame game;
  Services::time_scale()->set_speed_up_held(true);
  BattleDriver d{game};
  // Opened without the fixture, whose SetUp would click the keep button and leave no box to test.
  d.open(1, 0, 11);
  ASSERT_TRUE(d.run_until([&] { return d.c->can_decide_hand(); }, 4000));
  d.shot("battle_mulligan.png");
  const size_t grave = d.me().graveyard.size();
  const size_t hand = d.me().hand.size();
  d.click(BattleLayout::mulligan_rect().center());
  d.settle();
  EXPECT_FALSE(d.c->can_decide_hand());
  // The whole hand goes to the graveyard, not a part of it: with 4 cards held, the pile grows by
  // 4.
  EXPECT_EQ(d.me().graveyard.size(), grave + hand);
  // There is no TearDown here, so the test releases the shared speed-up itself.
  Services::time_scale()->set_speed_up_held(false);
}

}  // namespace
}  // namespace quorne
