// Small faults a first match showed, each on the real battle screen: what
// the set-up shows, when the clock starts, what a refusal looks like.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGraphicsProxyWidget>

#include "battle_input_support.h"
#include "screens/battle/battle_presenter.h"
#include "screens/battle/chat_notice.h"
#include "screens/battle/floating_text.h"
#include "services/audio.h"
#include "ui/keyword_tips.h"
#include "ui/minion_view.h"
#include "ui/sleep_icon.h"
#include "ui/outlined_label.h"

namespace quorne {
namespace {

using test::BattleDriver;
using test::BattleGame;

// The floating texts on the screen's overlay with that text.
std::vector<OutlinedLabel*> floating(BattleScreen* screen, const QString& text) {
  std::vector<OutlinedLabel*> out;
  for (QGraphicsItem* item : screen->overlay()->childItems())
    if (auto* label = dynamic_cast<OutlinedLabel*>(item); label && label->text() == text) out.push_back(label);
  return out;
}
QString tr(const char* french) { return QString::fromStdString(Loc::t(french)); }

// The local seat's turn, with its hand replaced (as the input tests do).
class BattleFirstMatchTurn : public ::testing::Test {
 protected:
  void SetUp() override {
    Services::time_scale()->set_speed_up_held(true);
    d.open();
    ASSERT_TRUE(d.reach_my_turn());
  }
  void TearDown() override { Services::time_scale()->set_speed_up_held(false); }
  BattleGame game;
  BattleDriver d{game};
};

TEST_F(BattleFirstMatchTurn, ARefusalIsARedTextAtTheCentreNotALogLine) {
  const qsizetype lines = d.screen->side_panel()->log().size();
  d.screen->action_refused();
  const auto shown = floating(d.screen, tr("Action refusée"));
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0]->color(), FloatingText::REFUSAL);
  EXPECT_LT(QLineF(shown[0]->mapToItem(d.screen->overlay(), shown[0]->boundingRect().center()), QPointF(640, 360))
                .length(),
            40.0);
  EXPECT_EQ(d.screen->side_panel()->log().size(), lines);
}

TEST_F(BattleFirstMatchTurn, NotesAreBeigeGreyAndHintsGold) {
  d.set_hand({"milicien"});
  const int uid = d.me().hand[0].uid;
  d.drag(d.centre(d.hand_view(uid)), QPointF(640, 380));
  d.settle();
  ASSERT_FALSE(d.me().board.empty());
  d.click(d.screen->layout()->minion(d.me().board.back().uid));
  const auto note = floating(d.screen, tr("Il vient d'arriver (Zzz)."));
  ASSERT_EQ(note.size(), 1u);
  EXPECT_EQ(note[0]->color(), QColor(0xc9, 0xb7, 0x9a));
}

// A card played by two quick clicks takes its "click again" hint with it.
TEST_F(BattleFirstMatchTurn, TheClickAgainHintGoesWhenTheCardIsPlayed) {
  d.set_hand({"milicien"});
  const int uid = d.me().hand[0].uid;
  d.click(d.hand_view(uid));
  const QString hint = tr("Cliquez à nouveau pour jouer (ou glissez-la sur le plateau)");
  ASSERT_EQ(floating(d.screen, hint).size(), 1u);
  d.click(d.hand_view(uid));
  BattleGame::flush();
  EXPECT_TRUE(floating(d.screen, hint).empty());
  d.settle();
  EXPECT_FALSE(d.me().board.empty());
}

TEST_F(BattleFirstMatchTurn, ThePlayZoneWordsStayInsideTheEnchantZone) {
  for (const char* id : {"etendard", "milicien", "boule_feu"}) {
    SCOPED_TRACE(id);
    d.set_hand({id});
    BattleLayout* l = d.screen->layout();
    CardView* card = l->hand()[0];
    l->set_dragged(card);
    l->show_play_zone(card);
    ASSERT_TRUE(l->play_zone_shown());
    OutlinedLabel* words = nullptr;
    for (QGraphicsItem* item : l->hand_layer()->childItems())
      for (QGraphicsItem* child : item->childItems())
        if (auto* label = dynamic_cast<OutlinedLabel*>(child); label && label->text() == tr("Déposez ici pour jouer"))
          words = label;
    ASSERT_NE(words, nullptr);
    const QRectF zone = l->play_zone_rect();
    EXPECT_LE(words->preferredSize().width(), zone.width()) << zone.width();
    EXPECT_LE(words->preferredSize().height(), zone.height());
    l->set_dragged(nullptr);
    l->hide_drag_zones();
  }
}

// A taunt minion just played sleeps: its "Zzz" stands clear of the shield.
TEST_F(BattleFirstMatchTurn, TheSleepSignStandsClearOfTheTauntShield) {
  d.set_hand({"gardien"});
  d.drag(d.centre(d.hand_view(d.me().hand[0].uid)), QPointF(640, 380));
  d.settle();
  ASSERT_FALSE(d.me().board.empty());
  MinionView* view = d.screen->layout()->minion(d.me().board.back().uid);
  ASSERT_TRUE(view->sleep_shown());
  const QRectF shield = view->mapRectToScene(MinionView::taunt_icon_rect());
  SleepIcon* zzz = view->sleep_icon();
  EXPECT_FALSE(zzz->mapRectToScene(zzz->boundingRect()).intersects(shield));
}

// The end of a match: the tips go, the battle music fades out over 0.4 s
// while the end's comes in over 0.1 s.
TEST_F(BattleFirstMatchTurn, GameOverHidesTheTipsAndFadesTheMusic) {
  d.set_hand({"boule_feu"});
  d.foe().hero.health = 5;
  d.screen->refresh();
  const int uid = d.me().hand[0].uid;
  Audio* audio = Services::audio();
  const int battle_deck = audio->active_music();
  d.click(d.hand_view(uid));
  d.click(d.hand_view(uid));
  d.move(d.hero(d.c->opp())->center());
  // Tips of a hovered enchant or minion would stay: show some now.
  d.screen->input()->preview_card("gardien", false);
  ASSERT_TRUE(d.screen->layout()->tips()->isVisible());
  d.click(d.hero(d.c->opp())->center());
  ASSERT_TRUE(d.run_until([&] { return d.screen->game_over() != nullptr; }, 4000));
  EXPECT_FALSE(d.screen->layout()->tips()->isVisible());
  EXPECT_FALSE(d.screen->input()->preview()->isVisible());
  EXPECT_EQ(audio->current_track(), "victory");
  EXPECT_NE(audio->active_music(), battle_deck);
  EXPECT_DOUBLE_EQ(audio->music_fade_s(battle_deck), 0.4);
  EXPECT_DOUBLE_EQ(audio->music_fade_s(audio->active_music()), 0.1);
}

// The opening (coin toss, banner, set-up) takes seconds; the clock and the
// Inferno score belong to the match from its set-up on.
TEST(BattleFirstMatch, TheClockAndTheInfernoScoreStartAtTheSetUp) {
  BattleGame game;
  BattleDriver d{game};
  d.open(4, 0, 7);
  ASSERT_TRUE(d.run_until([&] { return d.c->start_msec() > 0; }));
  ASSERT_FALSE(d.c->started()) << "still in the opening";
  OutlinedLabel* score = d.screen->presenter()->inferno_label();
  ASSERT_NE(score, nullptr);
  EXPECT_TRUE(score->isVisible());
  EXPECT_EQ(score->text().toStdString(), Loc::tf("Score Inferno : %d", {0}));
  // Real time: the clock follows the wall clock, as the match's duration.
  QTest::qWait(1100);
  d.screen->side_panel()->tick();
  EXPECT_FALSE(d.c->started());
  EXPECT_NE(d.screen->side_panel()->clock_label(), BattleSidePanel::clock_text(0));
}

TEST(BattleFirstMatch, TheFirstPlayerTokenPopsIn) {
  BattleGame game;
  BattleDriver d{game};
  d.open(1, 0, 7);
  ASSERT_TRUE(BattleGame::run_until([&] { return d.screen->first_token() != nullptr; }, 4000, 10));
  QGraphicsItem* token = d.screen->first_token();
  EXPECT_LT(token->scale(), 0.5) << "it starts small";
  ASSERT_TRUE(BattleGame::run_until([&] { return std::abs(token->scale() - 1.0) < 1e-9; }, 200, 10));
}

// The right column's check boxes end before the window's edge in both
// languages ("Confirm the end of turn" touched it).
TEST(BattleFirstMatch, TheCheckBoxesFitTheColumn) {
  for (const char* lang : {"fr", "en"}) {
    SCOPED_TRACE(lang);
    BattleGame game;
    Services::settings()->set_language(lang);
    BattleDriver d{game};
    d.open(1, 0, 7);
    BattleGame::flush();
    for (QCheckBox* box : {d.screen->input()->auto_end_box(), d.screen->input()->confirm_box()}) {
      QWidget* column = box->parentWidget();
      ASSERT_NE(column->graphicsProxyWidget(), nullptr);
      const double left = column->graphicsProxyWidget()->pos().x() + box->pos().x();
      EXPECT_LE(left + box->sizeHint().width(), 1276.0) << box->text().toStdString();
    }
    Services::settings()->set_language("fr");
  }
}

// The computer's greeting raises the notice at the start; in English its
// last line was cut off.
TEST(BattleFirstMatch, TheChatNoticeShowsItsWholeText) {
  for (const char* lang : {"fr", "en"}) {
    SCOPED_TRACE(lang);
    BattleGame game;
    Services::settings()->set_language(lang);
    BattleDriver d{game};
    d.open(1, 0, 7);
    ASSERT_TRUE(d.run_until([&] { return d.screen->side_panel()->notice_visible(); }, 400));
    ChatNotice* notice = nullptr;
    for (QGraphicsItem* item : d.screen->side_panel()->childItems())
      if (auto* n = dynamic_cast<ChatNotice*>(item)) notice = n;
    ASSERT_NE(notice, nullptr);
    EXPECT_LE(notice->text_height(), ChatNotice::RECT.height() - 6) << notice->plain().toStdString();
    Services::settings()->set_language("fr");
  }
}

TEST(BattleFirstMatch, NoInfernoScoreOutsideInferno) {
  BattleGame game;
  BattleDriver d{game};
  d.open(1, 0, 7);
  ASSERT_TRUE(d.run_until([&] { return d.c->start_msec() > 0; }));
  EXPECT_EQ(d.screen->presenter()->inferno_label(), nullptr);
}

}  // namespace
}  // namespace quorne
