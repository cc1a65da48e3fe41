// The scenes of a first match as a player sees them, in French and in
// English, at 1280x720 and 1920x1080, written as PNG beside the tests:
// a drag of an unplayable card over the discard zone, the graveyard viewer
// opened from the hero's button, the board right after a kill by attack,
// and the log after ten turns. Each scene is checked before it is written.
#include <gtest/gtest.h>

#include "battle_input_support.h"
#include "ui/keyword_tips.h"
#include "ui/pile_viewer.h"

namespace quorne {
namespace {

using test::BattleDriver;
using test::BattleGame;

struct Shot {
  const char* lang;
  int width;
};

class BattleShots : public ::testing::TestWithParam<Shot> {
 protected:
  void SetUp() override {
    Services::settings()->set_language(GetParam().lang);
    Services::settings()->confirm_end_turn = false;
    game.app()->window()->resize(GetParam().width, GetParam().width * 9 / 16);
    Services::time_scale()->set_speed_up_held(true);
    d.open(1, 0, 7);
    ASSERT_TRUE(d.reach_my_turn());
  }
  void TearDown() override {
    Services::time_scale()->set_speed_up_held(false);
    Services::settings()->set_language("fr");
  }
  void shot(const char* scene) {
    d.shot(QString("shot_%1_%2_%3.png").arg(scene, GetParam().lang).arg(GetParam().width).toUtf8().constData());
  }
  PileViewer* viewer() {
    for (QGraphicsItem* item : d.screen->overlay()->childItems())
      if (auto* v = dynamic_cast<PileViewer*>(item); v && !v->closing()) return v;
    return nullptr;
  }

  BattleGame game;
  BattleDriver d{game};
};

TEST_P(BattleShots, FirstMatchScenes) {
  BattleLayout* layout = d.screen->layout();
  // The graveyard viewer, from the local hero's button (the opening's
  // choice sent cards there).
  HeroView* hero = d.hero(d.c->me());
  d.click(d.screen->mapFromScene(hero->mapToScene(HeroView::GRAVE_BUTTON.center())));
  ASSERT_NE(viewer(), nullptr);
  shot("graveyard");
  d.key(Qt::Key_Escape);
  d.run_until([&] { return viewer() == nullptr; }, 100);

  // A kill by attack, the pointer resting where the target was.
  d.foe().board.clear();
  const int mine = d.put_minion(d.c->me(), "troll");
  const int foe = d.put_minion(d.c->opp(), "loup");
  d.put_minion(d.c->opp(), "gardien");
  d.foe().board.back().taunt = false;
  d.click(layout->minion(mine));
  d.click(d.centre(layout->minion(foe)));
  d.settle();
  ASSERT_EQ(d.c->gs.get_entity(foe), nullptr);
  EXPECT_FALSE(d.screen->input()->preview()->isVisible());
  shot("after_kill");

  // An unplayable card held over the discard zone.
  d.set_hand({"gardien", "dragon", "boule_feu"});
  d.me().energy = 0;
  d.screen->refresh();
  CardView* card = d.hand_view(d.me().hand[1].uid);
  const QPointF from = d.centre(card);
  d.move(from);
  d.mouse(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
  const QPointF to = BattleLayout::DISCARD_RECT.center();
  for (int i = 1; i <= 6; ++i) d.mouse(QEvent::MouseMove, from + (to - from) * (i / 6.0), Qt::NoButton, Qt::LeftButton);
  ASSERT_TRUE(layout->discard_zone_shown());
  EXPECT_FALSE(layout->tips()->isVisible());
  shot("drag_discard");
  d.mouse(QEvent::MouseButtonRelease, from, Qt::LeftButton, Qt::NoButton);
  d.settle();

  // Ten turns of the state: end each local turn, take the first draw.
  ASSERT_TRUE(d.run_until([&] {
    if (d.c->gs.is_over() || d.c->gs.turn_number >= 11) return true;
    if (d.c->can_act()) d.key(Qt::Key_Space);
    else if (d.c->can_choose() && d.screen->input()->draw_choice()) d.key(Qt::Key_1);
    return false;
  }));
  ASSERT_TRUE(d.reach_my_turn());
  EXPECT_GE(d.screen->side_panel()->log().size(), 40);
  shot("log_ten_turns");
}

INSTANTIATE_TEST_SUITE_P(Sizes, BattleShots,
                         ::testing::Values(Shot{"fr", 1280}, Shot{"en", 1280}, Shot{"fr", 1920}, Shot{"en", 1920}),
                         [](const auto& info) { return std::string(info.param.lang) + std::to_string(info.param.width); });

}  // namespace
}  // namespace quorne
