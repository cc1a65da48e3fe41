// The speed-up key (`fast_anim`, Shift) holds exactly while it is down,
// whatever widget has the keyboard: typing a capital letter in a text field
// of the game, as the game builds it, must not leave it held.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFocusEvent>
#include <QGraphicsProxyWidget>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>

#include "battle_input_support.h"
#include "screens/collection.h"

namespace quorne {
namespace {

using test::BattleDriver;
using test::BattleGame;

void click_widget(GameWindow* w, QWidget* field) {
  QGraphicsProxyWidget* proxy = field->graphicsProxyWidget();
  ASSERT_NE(proxy, nullptr);
  const QPoint at = w->mapFromScene(proxy->mapToScene(proxy->boundingRect().center()));
  QTest::mouseClick(w->viewport(), Qt::LeftButton, {}, at);
  BattleGame::flush();
}

// What the window gets for Shift+A (QTest would send the text "a").
void type_capital_a(GameWindow* w) {
  QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::ShiftModifier, "A");
  QApplication::sendEvent(w, &press);
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::ShiftModifier, "A");
  QApplication::sendEvent(w, &release);
}

struct Field {
  const char* name;
  // Opens the screen and gives its text field the keyboard; returns it.
  std::function<QLineEdit*(BattleDriver&, GameWindow*)> focus;
};

TEST(HeldKeys, ACapitalTypedInATextFieldDoesNotLeaveTheSpeedUpHeld) {
  const std::vector<Field> fields = {
      {"battle chat, opened by its key",
       [](BattleDriver& d, GameWindow*) {
         d.open();
         d.run_until([&] { return d.c->started(); });
         d.key(Qt::Key_Return);  // open_chat
         return d.screen->side_panel()->input();
       }},
      {"collection search, clicked",
       [](BattleDriver&, GameWindow* w) {
         auto* col = new Collection();
         Services::screens()->change(col);
         BattleGame::flush();
         click_widget(w, col->search_field());
         return col->search_field();
       }},
  };
  for (const Field& f : fields) {
    SCOPED_TRACE(f.name);
    BattleGame game;
    BattleDriver d{game};
    GameWindow* w = game.app()->window();
    TimeScale* clock = Services::time_scale();
    const double normal = clock->scale();
    QLineEdit* field = f.focus(d, w);
    ASSERT_NE(field, nullptr);
    ASSERT_TRUE(field->hasFocus());

    QTest::keyPress(w, Qt::Key_Shift, Qt::ShiftModifier);
    EXPECT_TRUE(clock->speed_up_held()) << "held while down, even in a text field";
    type_capital_a(w);
    QTest::keyRelease(w, Qt::Key_Shift, Qt::NoModifier);
    BattleGame::flush();
    EXPECT_EQ(field->text(), "A");
    EXPECT_FALSE(clock->speed_up_held());
    EXPECT_DOUBLE_EQ(clock->scale(), normal);

    // Held, then the window loses the keyboard: the release never comes.
    QTest::keyPress(w, Qt::Key_Shift, Qt::ShiftModifier);
    ASSERT_TRUE(clock->speed_up_held());
    QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(w, &out);
    EXPECT_FALSE(clock->speed_up_held());
    EXPECT_DOUBLE_EQ(clock->scale(), normal);
  }
}

}  // namespace
}  // namespace quorne
