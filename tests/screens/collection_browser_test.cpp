// The collection: filters, the accent-folded search, the detail pane, and
// the rules opened over it.
#include "screen_fixture.h"

#include <QLineEdit>

#include "core/card_db.h"
#include "fx/fx3d.h"
#include "screens/collection.h"
#include "screens/main_menu.h"
#include "services/ui_theme.h"
#include "ui/card_view.h"
#include "ui/overlay_stack.h"
#include "ui/rules_panel.h"
#include "ui/theme_button.h"

namespace quorne {
namespace {

std::vector<QString> ids_where(bool (*pred)(const Card&)) {
  std::vector<QString> out;
  for (std::string_view id : COLLECTION_ORDER)
    if (pred(CardDB::get_card(id))) out.push_back(QString::fromUtf8(id.data(), int(id.size())));
  return out;
}

TEST(CollectionSearchTest, FiltersAndQueries) {
  const auto enchants = Collection::listed("enchantment", "");
  ASSERT_EQ(enchants.size(), 6u);
  EXPECT_EQ(enchants.front(), "autel_vie");
  EXPECT_EQ(enchants.back(), "bibliotheque");
  EXPECT_EQ(Collection::listed("all", "").size(), COLLECTION_ORDER.size());
  EXPECT_EQ(Collection::listed("minion", "").back(), "squelette");

  const auto taunts = ids_where([](const Card& c) { return c.has_keyword(Keyword::Taunt); });
  const auto provoc = Collection::listed("all", "  provoc ");
  for (const QString& id : taunts)
    EXPECT_NE(std::find(provoc.begin(), provoc.end(), id), provoc.end()) << id.toStdString();

  const auto squire = Collection::listed("all", "ECUYER");
  EXPECT_NE(std::find(squire.begin(), squire.end(), "ecuyer"), squire.end());
  EXPECT_NE(std::find(squire.begin(), squire.end(), "renforts"), squire.end());

  const auto both = Collection::listed("all", "pv  cri");
  EXPECT_FALSE(both.empty());
  for (const QString& id : both) {
    const QString hay = Collection::haystack(id);
    EXPECT_TRUE(hay.contains("pv") && hay.contains("cri")) << id.toStdString();
  }
  EXPECT_LT(both.size(), Collection::listed("all", "pv").size());
  EXPECT_TRUE(Collection::listed("all", "zzzz introuvable").empty());
}

TEST(CollectionSearchTest, AccentFolding) {
  const std::vector<std::pair<QString, QString>> cases = {
      {"Écuyer", "ecuyer"}, {"ÀÂÄÁÃ", "aaaaa"}, {"Çà", "ca"}, {"îïíì", "iiii"}, {"ôöóòõ", "ooooo"},
      {"ùûüú", "uuuu"},    {"ñ", "n"},         {"ß", "ss"},  {"Œuvre", "oeuvre"}, {"æ", "ae"},
      {"l’ogre", "l'ogre"}, {"x-1 !", "x-1 !"}};
  for (const auto& [in, out] : cases) EXPECT_EQ(Collection::fold(in), out) << in.toStdString();
}

TEST(CollectionSearchTest, DetailTexts) {
  EXPECT_EQ(Collection::deck_text("squelette"), "Jeton : n'est pas dans le deck, il est créé par un effet.");
  EXPECT_TRUE(Collection::deck_text("ecuyer").startsWith("Exemplaires dans le deck : "));
  const Card& squire = CardDB::get_card("ecuyer");
  EXPECT_EQ(Collection::stats_text("ecuyer"),
            QString("Type : Serviteur\nCoût : %1 énergie\nAttaque : %2\nPoints de vie : %3")
                .arg(squire.cost).arg(squire.attack).arg(squire.health));
  EXPECT_TRUE(Collection::stats_text("autel_vie").endsWith("\nReste en jeu (2 maximum)"));
  EXPECT_EQ(Collection::visual_effect("ecuyer"), "");
  EXPECT_EQ(Collection::visual_effect("chevalier"), "shield");
  EXPECT_FALSE(Collection::visual_effect("boule_feu").isEmpty());
  const Card& plain = CardDB::get_card("ecuyer");
  EXPECT_TRUE(Collection::details_markup("ecuyer")
                  .endsWith("[i][color=#c9b79a]« " + QString::fromStdString(plain.flavor) + " »[/color][/i]"));
  const QString fire = Collection::details_markup("boule_feu");
  EXPECT_TRUE(fire.startsWith("[b][color=#f2c14e]Effet[/color][/b]\n"));
  EXPECT_TRUE(fire.contains(QString::fromStdString(CardDB::get_card("boule_feu").text)));
}

class CollectionScreenTest : public test::GameFixture {};

TEST_F(CollectionScreenTest, BrowsedByClicksWithTheRulesOverIt) {
  launch();
  ASSERT_TRUE(check_done());
  advance(700);
  MainMenu* menu = screen<MainMenu>();
  ASSERT_NE(menu, nullptr);
  click(menu->main_button(2));
  ASSERT_EQ(tag(), "collection");
  auto* col = screen<Collection>();
  EXPECT_EQ(col->selected(), "ecuyer");
  EXPECT_FALSE(col->preview_button()->isVisible());
  EXPECT_EQ(col->grid_cards().size(), COLLECTION_ORDER.size());

  click(col->filter_button(3));
  EXPECT_EQ(col->filter(), "enchantment");
  EXPECT_EQ(col->grid_cards().size(), 6u);
  for (int i = 0; i < 4; ++i) {
    col->filter_button(i)->clearFocus();
    EXPECT_EQ(col->filter_button(i)->text_color() == UITheme::GOLD, i == 3) << i;
  }
  click(col->filter_button(0));

  QTest::keyClicks(col->search_field(), "provoc");
  flush();
  ASSERT_FALSE(col->grid_cards().empty());
  CardView* first = col->grid_cards().front();
  click(first);
  EXPECT_EQ(col->selected(), first->card_id());
  EXPECT_EQ(col->detail_name(), QString::fromStdString(CardDB::get_card(first->card_id().toStdString()).name));
  EXPECT_TRUE(col->detail_markup().contains("Provocation"));

  col->search_field()->setText("rien ne correspond");
  flush();
  EXPECT_TRUE(col->grid_cards().empty());
  EXPECT_TRUE(col->no_result_shown());
  col->search_field()->clear();
  flush();
  EXPECT_FALSE(col->no_result_shown());
  EXPECT_EQ(col->grid_cards().size(), COLLECTION_ORDER.size());

  // A card with a visual effect plays it on the screen's own layer.
  col->select("chevalier");
  ASSERT_TRUE(col->preview_button()->isVisible());
  const int before = col->fx()->started();
  click(col->preview_button());
  EXPECT_GT(col->fx()->started(), before);
  // The button waits for the effect, which draws on the layer meanwhile.
  EXPECT_FALSE(col->preview_button()->isEnabled());
  EXPECT_GT(col->fx()->live_particles() + col->fx()->live_pieces(), 0);
  advance(3000);
  EXPECT_TRUE(col->preview_button()->isEnabled());

  click(col->rules_button());
  ASSERT_EQ(Services::overlays()->count(), 1);
  EXPECT_NE(qobject_cast<RulesPanel*>(Services::overlays()->top()), nullptr);
  key(Qt::Key_Escape);
  EXPECT_EQ(Services::overlays()->count(), 0);
  EXPECT_EQ(tag(), "collection");

  click(col->back_button());
  EXPECT_EQ(tag(), "main_menu");
}

TEST_F(CollectionScreenTest, GridCardsReadAtTheReferenceSizeAndPointAsLinks) {
  // At 1280 x 720 the canvas is drawn 1:1: a grid card's text must come out
  // at a size the pixel font reads at (its 5 x 7 capitals at one screen
  // pixel per font pixel, 11 px), whatever the card; the longest names
  // ("Chevaucheur de griffon") fit their plate in the bold face at 10 px.
  launch();
  ASSERT_TRUE(check_done());
  advance(700);
  click(screen<MainMenu>()->main_button(2));
  auto* col = screen<Collection>();
  ASSERT_NE(col, nullptr);
  ASSERT_EQ(col->grid_cards().size(), COLLECTION_ORDER.size());
  double smallest_text = 1e9, smallest_name = 1e9;
  for (CardView* card : col->grid_cards()) {
    const double scale = card->sceneTransform().m11() * app->window()->transform().m11();
    const CardView::Face& face = card->face();
    if (!face.text.isEmpty()) smallest_text = std::min(smallest_text, face.text_size * scale);
    smallest_name = std::min(smallest_name, face.name_size * scale);
    EXPECT_EQ(card->cursor().shape(), UITheme::hand_cursor().shape()) << card->card_id().toStdString();
    EXPECT_TRUE(card->hasCursor()) << card->card_id().toStdString();
  }
  std::printf("[collection] smallest card text %.1f px, smallest name %.1f px on screen\n", smallest_text,
              smallest_name);
  EXPECT_GE(smallest_text, 11.0);
  EXPECT_GE(smallest_name, 10.0);
  // The current filter shows pressed, the others raised.
  click(col->filter_button(1));
  for (int i = 0; i < 4; ++i) EXPECT_EQ(col->filter_button(i)->latched(), i == 1) << i;
}

}  // namespace
}  // namespace quorne
