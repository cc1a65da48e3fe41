// The right column of the battle screen: clock and turn texts, the chat
// notice's cut, what a player's text can and cannot do in the chat, the
// unread count and the computer's canned answer.
#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QLineEdit>
#include <QTextBlock>
#include <QTextBrowser>

#include "battle_input_support.h"

namespace quorne {
namespace {

using test::BattleDriver;
using test::BattleGame;

TEST(BattleSidePanelRules, ClockTurnAndNoticeTexts) {
  struct Clock {
    int64_t seconds;
    const char* text;
  };
  for (const Clock& k : std::vector<Clock>{{0, "Durée 00:00"},
                                           {59, "Durée 00:59"},
                                           {3599, "Durée 59:59"},
                                           {3600, "Durée 1:00:00"},
                                           {3 * 3600 + 62, "Durée 3:01:02"}})
    EXPECT_EQ(BattleSidePanel::clock_text(k.seconds).toStdString(), k.text) << k.seconds;

  struct Turn {
    int number, shown;
  };
  for (const Turn& k : std::vector<Turn>{{0, 1}, {1, 1}, {2, 1}, {3, 2}, {20, 10}})
    EXPECT_EQ(BattleSidePanel::displayed_turn(k.number), k.shown) << k.number;

  struct Cut {
    const char* name;
    QString text;
    QString shown;
  };
  const QString e70(70, QChar(0x00e9));
  // Characters outside the basic plane are two UTF-16 units: counted as one.
  QString astral;
  for (int i = 0; i < 71; ++i) astral += QString::fromUcs4(U"\U0001F525", 1);
  for (const Cut& k : std::vector<Cut>{
           {"70 characters show whole", e70, e70},
           {"71 characters keep 67 and an ellipsis", e70 + "x", QString(67, QChar(0x00e9)) + QStringLiteral("…")},
           {"astral characters are never split", astral,
            astral.left(134) + QStringLiteral("…")},
       })
    EXPECT_EQ(BattleSidePanel::notice_message(k.text), k.shown) << k.name;
}

class BattleSidePanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Services::time_scale()->set_speed_up_held(true);
    d.open();
    ASSERT_TRUE(d.run_until([&] { return d.c->started(); }));
    side = d.screen->side_panel();
  }
  void TearDown() override { Services::time_scale()->set_speed_up_held(false); }

  BattleGame game;
  BattleDriver d{game};
  BattleSidePanel* side = nullptr;
};

TEST_F(BattleSidePanelTest, TheGreetingCountsAsUnreadWhileTheLogShows) {
  // The computer's greeting at the start arrived while the log showed.
  EXPECT_EQ(side->current_tab(), 0);
  EXPECT_EQ(side->unread(), 1);
  EXPECT_TRUE(side->notice_visible());
  EXPECT_EQ(side->chat_tab_title().toStdString(), Loc::tf("Discussion (%d)", {1}));
  side->chat_line("Zoé", "encore", false);
  EXPECT_EQ(side->chat_tab_title().toStdString(), Loc::tf("Discussion (%d)", {2}));
  EXPECT_EQ(side->notice_text().toStdString(), Loc::tf("Nouveau message de %s : %s", {"Zoé", "encore"}));
  side->show_tab(1);
  EXPECT_EQ(side->unread(), 0);
  EXPECT_EQ(side->chat_tab_title().toStdString(), Loc::t("Discussion"));
  EXPECT_FALSE(side->notice_visible());
}

TEST_F(BattleSidePanelTest, ATypedLineShowsItsMarkupLiterallyAndTheComputerAnswers) {
  // Enter opens the chat, the text is typed, Enter sends.
  d.key(Qt::Key_Return);
  ASSERT_TRUE(side->chat_has_focus());
  EXPECT_EQ(side->current_tab(), 1);
  const QString typed = "[b]gras[/b] <i>x</i> [color=#ff0000]rouge";
  d.type(typed);
  d.key(Qt::Key_Return);
  EXPECT_FALSE(side->chat_has_focus());
  EXPECT_TRUE(side->input()->text().isEmpty());
  ASSERT_FALSE(side->chat().isEmpty());
  const QString html = side->chat_view()->toHtml();
  const QString plain = side->chat_view()->toPlainText();
  EXPECT_TRUE(plain.contains(typed)) << plain.toStdString();
  EXPECT_FALSE(html.contains("<i>x</i>"));
  EXPECT_FALSE(html.contains("font-weight:700;\">gras")) << "the tags must not format";
  const qsizetype lines = side->chat().size();
  // The answer comes after 0.8 to 1.6 scaled seconds.
  BattleGame::step(700.0 / Services::time_scale()->scale());
  EXPECT_EQ(side->chat().size(), lines);
  d.run_until([&] { return side->chat().size() > lines; }, 200);
  ASSERT_EQ(side->chat().size(), lines + 1);
  bool canned = false;
  for (const char* line : BattleSidePanel::CANNED) canned = canned || side->chat().back().contains(Loc::t(line).c_str());
  EXPECT_TRUE(canned) << side->chat().back().toStdString();
  d.shot("battle_chat.png");
}

TEST_F(BattleSidePanelTest, KeysTypedInTheChatAreNotBindings) {
  ASSERT_TRUE(d.reach_my_turn());
  const int turn = d.c->gs.turn_number;
  d.key(Qt::Key_Return);
  d.type(" ");  // Space is "end_turn" outside the input
  EXPECT_EQ(side->input()->text(), " ");
  BattleGame::step(200);
  EXPECT_EQ(d.c->gs.turn_number, turn);
  EXPECT_FALSE(d.screen->input()->end_confirm());
}

TEST_F(BattleSidePanelTest, TheClockStopsAtTheEnd) {
  EXPECT_EQ(side->turn_label().toStdString(), Loc::tf("Tour %d", {1}));
  side->stop_clock();
  const QString stopped = side->clock_label();
  QTest::qWait(1100);
  side->tick();
  EXPECT_EQ(side->clock_label(), stopped);
}

// Every log line goes in as rich text: a line without tags was appended as
// plain text after conversion and showed "d&#39;en changer"; a name with
// an apostrophe, "<", "&" or "[" shows as typed.
TEST(BattleSidePanelLog, LinesAndNamesShowAsTyped) {
  BattleGame game;
  Services::time_scale()->set_speed_up_held(true);
  const QString name = "L'<i>&amp; [b]Zoé";
  Services::settings()->player_name = name;
  BattleDriver d{game};
  Services::settings()->confirm_end_turn = false;
  d.open(1, 0, 7);
  ASSERT_TRUE(d.reach_my_turn());
  // The computer's first turn brings its keep-or-change offer.
  d.key(Qt::Key_Space);
  d.settle();
  ASSERT_TRUE(d.reach_my_turn());
  const QString plain = d.screen->side_panel()->log_view()->toPlainText();
  const std::string foe = d.c->display_name(d.c->opp()).toStdString();
  EXPECT_TRUE(plain.contains(QString::fromStdString(Loc::tf("La pièce désigne %s pour commencer.", {name.toStdString()}))))
      << plain.toStdString();
  EXPECT_TRUE(plain.contains(QString::fromStdString(Loc::tf("%s décide de garder sa main ou d'en changer.", {foe}))))
      << plain.toStdString();
  for (const char* escape : {"&#39;", "&amp;amp;", "&lt;", "[lb]"}) EXPECT_FALSE(plain.contains(escape)) << escape;
  // No line left its format to the next: the turn line keeps its gold only.
  EXPECT_FALSE(d.screen->side_panel()->log_view()->toHtml().contains("font-weight:700;\">" + QString::fromStdString(foe)));
  Services::time_scale()->set_speed_up_held(false);
}

// The log column at 1280x720 showed about five events (each wrapped on two
// or three lines): a dozen typical ones now fit at once.
TEST_F(BattleSidePanelTest, TheLogShowsADozenEventsAtOnce) {
  const std::vector<std::string> lines = {
      Loc::tf("[color=#f2c14e]— Tour %d : %s —[/color]", {6, Loc::t("vous")}),
      Loc::tf("Vous révélez %d cartes : choisissez-en une.", {3}),
      Loc::tf("%s %d cartes au fond du deck.", {Loc::t("Vous remettez"), 2}),
      Loc::tf("Vous piochez [b]%s[/b].", {"[url=guerisseuse]Guérisseuse du temple[/url]"}),
      Loc::tf("[b]%s[/b] attaque [b]%s[/b].", {"[url=ecuyer]Écuyer[/url]", "[url=squelette]Squelette[/url]"}),
      Loc::tf("%s subit [color=#ff6b6b]%d[/color] dégât(s).", {"[url=squelette]Squelette[/url]", 2}),
      Loc::tf("[b]%s[/b] meurt.", {"[url=squelette]Squelette[/url]"}),
      Loc::tf("Vous subissez [color=#ff6b6b]%d[/color] dégât(s).", {3}),
  };
  for (int i = 0; i < 3; ++i)
    for (const std::string& l : lines) side->log_line(QString::fromStdString(l), "Zoé", false);
  BattleGame::flush();
  QTextBrowser* view = side->log_view();
  QAbstractTextDocumentLayout* layout = view->document()->documentLayout();
  const double height = view->viewport()->height();
  // The last blocks, from the bottom up, while they fit in the view.
  int shown = 0;
  double used = 0;
  for (QTextBlock b = view->document()->lastBlock(); b.isValid(); b = b.previous()) {
    used += layout->blockBoundingRect(b).height();
    if (used > height) break;
    ++shown;
  }
  EXPECT_GE(shown, 12) << "view " << height << " px";
}

// Helpers of the battle files once shadowed their own lookup with
// QObject::tr inside members, which left every text French in English.
TEST(BattleSidePanelLanguage, TabsFollowTheLanguage) {
  BattleGame game;
  Services::settings()->set_language("en");
  BattleDriver d{game};
  d.open();
  ASSERT_TRUE(d.run_until([&] { return d.c->started(); }));
  BattleSidePanel* side = d.screen->side_panel();
  side->show_tab(1);
  EXPECT_EQ(side->chat_tab_title().toStdString(), "Chat");
  Services::settings()->set_language("fr");
}

}  // namespace
}  // namespace quorne
