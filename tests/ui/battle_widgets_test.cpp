// The battle widgets: what cards, minions, heroes, enchants, the sleep icon,
// the keyword tips and the pile viewer show for the values they are given,
// their pointer rules, and their animations driven by a hand-advanced clock.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <fstream>
#include <memory>
#include <sstream>

#include "../services/qt_app.h"
#include "core/card_db.h"
#include "core/card_text.h"
#include "core/cosmetics.h"
#include "core/loc.h"
#include "services/animation_clock.h"
#include "services/asset_path.h"
#include "services/time_scale.h"
#include "services/ui_theme.h"
#include "ui/card_view.h"
#include "ui/enchant_view.h"
#include "ui/hero_view.h"
#include "ui/keyword_tips.h"
#include "ui/minion_view.h"
#include "ui/particles.h"
#include "ui/pile_viewer.h"
#include "ui/sleep_icon.h"
#include "ui/widget_paint.h"

using namespace quorne;

namespace {

// Gives each test a scene, the loaded cosmetics and an animation clock that moves only through
// advance(), so an animation can be stopped and read at a chosen moment. The asset root, the
// catalogue and the animation driver reach beyond the fixture, which is why TearDown undoes all
// three.
class BattleWidgetTest : public ::testing::Test {
 public:
  void SetUp() override {
    test::qt_app();
    AssetPath::set_root(QUORNE_SOURCE_DIR);
    std::ifstream in(QUORNE_SOURCE_DIR "/data/cosmetics.json");
    std::stringstream ss;
    ss << in.rdbuf();
    ASSERT_TRUE(Cosmetics::load_text(ss.str()));
    _clock = std::make_unique<TimeScale>();
    // The driver keeps working with this clock, so the clock must outlive it; `_driver` is
    // declared after `_clock` and therefore also destroyed first.
    _driver = std::make_unique<AnimationClock>(_clock.get());
    _driver->install();
    // Keyboard focus needs an active scene.
    QEvent activate(QEvent::WindowActivate);
    QCoreApplication::sendEvent(&scene, &activate);
  }
  void TearDown() override {
    // Deletes the widgets left in the scene first, while the driver, catalogue and assets they
    // were built with are still in place.
    scene.clear();
    _driver.reset();  // uninstalls itself
    Cosmetics::reset();
    AssetPath::set_root(QString());
  }

  // Game time passes: animations started since the last call run too.
  void advance(double ms) {
    // Lets queued events run before time moves, so that work they trigger is included.
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    // Moves in steps of at most 10 ms, so animations pass through intermediate values instead of
    // jumping to the end. advance(25) makes steps of 10, 10 and 5.
    for (double done = 0; done < ms; done += 10) _clock->advance(std::min(10.0, ms - done));
  }

  // Sends pointer events straight to the scene, with no view involved. Positions are scene
  // coordinates, and the screen position is just the same point rounded.
  void mouse(QEvent::Type type, const QPointF& at, Qt::MouseButton button = Qt::LeftButton) {
    QGraphicsSceneMouseEvent e(type);
    e.setScenePos(at);
    e.setScreenPos(at.toPoint());
    e.setLastScenePos(at);
    // A move changes no button, so it reports none here; the buttons held down are given
    // separately below.
    e.setButton(type == QEvent::GraphicsSceneMouseMove ? Qt::NoButton : button);
    // During a move the button counts as held only if an item accepted the press and grabbed the
    // mouse. Any other move is plain hovering.
    e.setButtons(type == QEvent::GraphicsSceneMousePress ||
                         (type == QEvent::GraphicsSceneMouseMove && scene.mouseGrabberItem())
                     ? button
                     : Qt::NoButton);
    // Set to the current point on every event, moves included, so it does not tell a widget where
    // a drag began.
    e.setButtonDownScenePos(button, at);
    e.setAccepted(false);
    QCoreApplication::sendEvent(&scene, &e);
  }
  void click(const QPointF& at) {
    mouse(QEvent::GraphicsSceneMousePress, at);
    mouse(QEvent::GraphicsSceneMouseRelease, at);
  }
  // The scene passes the key on to its focus item, so a widget sees it only if it has taken the
  // focus.
  void key(int qt_key) {
    QKeyEvent e(QEvent::KeyPress, qt_key, Qt::NoModifier);
    QCoreApplication::sendEvent(&scene, &e);
  }

  // Builds an awake minion with its printed values and full health. Taunt is the only keyword
  // copied from the card; a test that needs a shield or charge sets it on the entity.
  static Entity minion(const char* id) {
    Entity e;
    e.uid = 7;
    e.card = card_index(id);
    const Card& c = CardDB::card(e.card);
    e.attack = c.attack;
    e.health = e.max_health = c.health;
    e.taunt = c.has_keyword(Keyword::Taunt);
    e.sleeping = false;
    return e;
  }

  // Paints a part of the scene, not the item alone: the item only leads to its scene, so it must
  // have been added to one, and neighbours inside `area` appear too. Pixel (0, 0) of the result is
  // the top left corner of `area`, and unpainted places stay black.
  static QImage render(QGraphicsItem* item, const QRectF& area) {
    QImage img(area.size().toSize(), QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::black);
    QPainter p(&img);
    item->scene()->render(&p, QRectF(QPointF(0, 0), area.size()), area);
    return img;
  }

  QApplication& _app = test::qt_app();  // before any Qt member
  // The fixed rectangle keeps the scene from growing with its items; the tips test relies on this
  // height of 720.
  QGraphicsScene scene{0, 0, 1280, 720};
  std::unique_ptr<TimeScale> _clock;
  std::unique_ptr<AnimationClock> _driver;
};

const QColor WHITE(Qt::white);

// ---------------------------------------------------------------- CardView

TEST_F(BattleWidgetTest, CardFaceFollowsTheTranslatedRecord) {
  struct Case {
    const char* id;
    const char* type_line;
    bool minion, enchantment;
    const char* frame;
  };
  // A token counts as a minion, and an enchantment shares the spell frame.
  for (const Case& c : std::vector<Case>{
           {"golem", "Serviteur", true, false, "assets/ui/card_frame_minion.png"},
           {"squelette", "Jeton", true, false, "assets/ui/card_frame_minion.png"},
           {"forge", "Enchantement", false, true, "assets/ui/card_frame_spell.png"},
           {"boule_feu", "Sort", false, false, "assets/ui/card_frame_spell.png"},
       }) {
    const CardView::Face f = CardView::face_of(c.id);
    // Name, cost and values are read from the card database, so rebalancing a card does not break
    // the test; only the type line and the frame are written out.
    const Card& card = CardDB::get_card(c.id);
    EXPECT_EQ(f.type_line, c.type_line) << c.id;
    EXPECT_EQ(f.minion, c.minion) << c.id;
    EXPECT_EQ(f.enchantment, c.enchantment) << c.id;
    EXPECT_EQ(f.frame, c.frame) << c.id;
    EXPECT_FALSE(f.frame_missing) << c.id;
    EXPECT_EQ(f.name, QString::fromStdString(card.name)) << c.id;
    EXPECT_EQ(f.cost, QString::number(card.cost)) << c.id;
    // Printed values on minions only.
    EXPECT_EQ(f.attack, c.minion ? QString::number(card.attack) : QString()) << c.id;
    EXPECT_EQ(f.health, c.minion ? QString::number(card.health) : QString()) << c.id;
  }
  // No card and an unknown id both give an empty face instead of an error.
  EXPECT_TRUE(CardView::face_of("").name.isEmpty());
  EXPECT_TRUE(CardView::face_of("pas_une_carte").name.isEmpty());
}

TEST_F(BattleWidgetTest, CardTextSizesShrinkForLongNamesAndTexts) {
  // Every card of the catalogue: short names 14, long ones 12 at most;
  // short texts 12, long ones 11 at most; costs 20 below 10.
  for (std::string_view id : COLLECTION_ORDER) {
    // The length is passed along because a string_view need not end with a zero byte.
    const QString q = QString::fromUtf8(id.data(), qsizetype(id.size()));
    const CardView::Face f = CardView::face_of(q);
    // Size 12 satisfies both branches on purpose: a name of at most 16 characters may still be
    // shrunk from 14 to 12 for its width.
    if (f.name.size() > 16) EXPECT_LE(f.name_size, 12) << f.name.toStdString();
    else EXPECT_GE(f.name_size, 12) << f.name.toStdString();
    if (f.text.size() > 36) EXPECT_LE(f.text_size, 11) << f.text.toStdString();
    else EXPECT_EQ(f.text_size, 12) << f.text.toStdString();
    // Two-digit costs need the smaller size to fit.
    EXPECT_EQ(f.cost_size, CardDB::get_card(id).cost >= 10 ? 16 : 20);
  }
  EXPECT_EQ(CardView::face_of("golem").name_size, 14);            // "Golem runique"
  // "Chevaucheur de griffon" is too wide for its plate even at 12: it shrinks until it fits.
  const CardView::Face griffon = CardView::face_of("griffon");
  EXPECT_LE(griffon.name_size, 12);
  // Measures the name in the very font the face chose; 122 is the width it has to stay within.
  EXPECT_LE(QFontMetricsF(UITheme::font_bold(griffon.name_size)).horizontalAdvance(griffon.name), 122.0);
}

TEST_F(BattleWidgetTest, ACardShownAgainAfterALanguageSwitchReadsTheNewLanguage) {
  auto* card = (new CardView)->setup("golem");
  scene.addItem(card);
  EXPECT_EQ(card->face().type_line, "Serviteur");
  const QImage french = render(card, QRectF(0, 0, 160, 224));
  // The loader returns the same small table whatever it is asked for, so the test does not depend
  // on the real translation files.
  Loc::load_translations([](const std::string&) -> std::optional<std::string> {
    return R"({"Serviteur": "Minion", "Golem runique": "Rune golem"})";
  });
  // The language changes before localize() runs, since the card texts are rebuilt for the language
  // then current.
  Loc::set_language("en");
  CardDB::localize();
  // The card itself is never told about the switch. It is painted again before its face is read,
  // and must have picked up the new texts by then.
  const QImage english = render(card, QRectF(0, 0, 160, 224));
  EXPECT_EQ(card->face().type_line, "Minion");
  EXPECT_EQ(card->face().name, "Rune golem");
  EXPECT_NE(english, french);
  // The language and the card texts are global. Both are put back in this order, otherwise later
  // tests would read English names.
  Loc::reset();
  CardDB::localize();
  render(card, QRectF(0, 0, 160, 224));
  EXPECT_EQ(card->face().name, "Golem runique");
}

TEST_F(BattleWidgetTest, AFaceDownCardNeverGlows) {
  auto* card = (new CardView)->setup("golem", 4, true);
  scene.addItem(card);
  card->setPos(100, 100);
  // The flag is remembered while the card lies face down and only its display is held back, so
  // turning the card over is enough to make it glow.
  card->set_playable(true);
  EXPECT_TRUE(card->playable());
  EXPECT_FALSE(card->glow_shown());
  // The glow is drawn 3 px outside the card's left edge when shown.
  const auto glow_at = [&] {
    // The area starts at (90, 200), so pixel (7, 12) is scene point (97, 212), just left of the
    // card at x = 100. Asking for green well above red keeps the black background and other tints
    // from passing as a glow.
    const QColor c = render(card, QRectF(90, 200, 20, 20)).pixelColor(7, 12);
    return c.green() > 120 && c.green() > c.red() + 40;
  };
  EXPECT_FALSE(glow_at());
  card->set_face_down(false);
  EXPECT_TRUE(card->glow_shown());
  EXPECT_TRUE(glow_at());
  card->set_playable(false);
  EXPECT_FALSE(glow_at());
}

TEST_F(BattleWidgetTest, FaceDownCardsShowTheBackOfTheLook) {
  // A back needs no card: the id is empty.
  auto* card = (new CardView)->setup("", -1, true);
  scene.addItem(card);
  const QImage standard = render(card, QRectF(0, 0, 160, 224));
  const QPixmap standard_back = CardView::back_of_look(nlohmann::json::object());
  // The default name, a path instead of a name, a number and a look that is no object all lead to
  // the standard back. Equal cache keys show it is the very same pixmap, not merely a similar one.
  for (const nlohmann::json& look : {nlohmann::json{{"card_back", "default"}},
                                     nlohmann::json{{"card_back", "../../etc/passwd"}},
                                     nlohmann::json{{"card_back", 12}}, nlohmann::json::array()})
    EXPECT_EQ(CardView::back_of_look(look).cacheKey(), standard_back.cacheKey()) << look.dump();
  const QPixmap cosmetic = CardView::back_of_look({{"card_back", "aurore"}});
  // Asserted, because the comparison of the two rendered backs means nothing if this look also
  // fell back to the standard one.
  ASSERT_NE(cosmetic.cacheKey(), standard_back.cacheKey());
  card->set_back_texture(cosmetic);
  const QImage styled = render(card, QRectF(0, 0, 160, 224));
  EXPECT_NE(standard, styled);
  // An empty pixmap removes the cosmetic back.
  card->set_back_texture(QPixmap());  // back to the standard back
  EXPECT_EQ(render(card, QRectF(0, 0, 160, 224)), standard);
}

TEST_F(BattleWidgetTest, CostColourAndSelection) {
  CardView card;
  card.setup("dragon", 3);
  EXPECT_EQ(card.cost_color(), WHITE);
  EXPECT_DOUBLE_EQ(card.cost_glow_opacity(), 1.0);
  // The flag picks the normal colour when true; false turns the cost light red and dims its glow
  // to a quarter.
  card.set_cost_color(false);
  EXPECT_EQ(card.cost_color(), QColor(0xff, 0x80, 0x80));
  EXPECT_DOUBLE_EQ(card.cost_glow_opacity(), 0.25);

  // The selection mark is built on the first set_selected(true) and then kept. Deselecting a card
  // that was never selected builds nothing.
  EXPECT_FALSE(card.selection_built());
  card.set_selected(false);
  EXPECT_FALSE(card.selection_built());
  card.set_selected(true);
  card.set_selected(false);
  EXPECT_TRUE(card.selection_built());
  EXPECT_FALSE(card.selected());
}

TEST_F(BattleWidgetTest, PressAndDragFollowTheTwelvePixelRule) {
  struct Case {
    const char* name;
    bool draggable;
    std::vector<double> moves;  // pointer x offsets while the button is down
    int pressed, moved, released;
  };
  // A press on a draggable card stays undecided until the pointer has gone more than 12 px or is
  // released, so it ends as a click or a drag, not both. With moves of 5, 13, 20 and 8 the first
  // is silent, 13 starts the drag, and 20 and 8 are reported too: three moves and one release,
  // although 8 lies within the limit again.
  for (const Case& c : std::vector<Case>{
           {"click", true, {}, 1, 0, 0},
           {"12 px is still a click", true, {5, 12}, 1, 0, 0},
           {"13 px drags, every later motion reported", true, {5, 13, 20, 8}, 0, 3, 1},
           {"not draggable: pressed at once, never a drag", false, {40, 60}, 1, 0, 0},
       }) {
    auto* card = (new CardView)->setup("golem", 1);
    card->set_draggable(c.draggable);
    card->setPos(400, 300);
    scene.addItem(card);
    QSignalSpy pressed(card, &CardView::pressed), moved(card, &CardView::drag_moved),
        released(card, &CardView::drag_released);
    const QPointF start(480, 400);
    mouse(QEvent::GraphicsSceneMousePress, start);
    // Without dragging there is nothing to wait for, so the signal comes before the release.
    if (!c.draggable) EXPECT_EQ(pressed.count(), 1) << c.name;  // on the press itself
    for (double dx : c.moves) mouse(QEvent::GraphicsSceneMouseMove, start + QPointF(dx, 0));
    mouse(QEvent::GraphicsSceneMouseRelease, start + QPointF(c.moves.empty() ? 0 : c.moves.back(), 0));
    EXPECT_EQ(pressed.count(), c.pressed) << c.name;
    EXPECT_EQ(moved.count(), c.moved) << c.name;
    EXPECT_EQ(released.count(), c.released) << c.name;
    if (c.moved > 0)  // the pointer's position in the screen's space
      EXPECT_EQ(moved.last().at(1).toPointF(), start + QPointF(c.moves.back(), 0)) << c.name;
    // Neither a click nor a drag may leave the card in a half-finished gesture.
    EXPECT_FALSE(card->pressing());
    EXPECT_FALSE(card->dragging());
    // removeItem() hands the card back to the caller, hence the delete. Left in place, it would
    // share its position with the card of the next case.
    scene.removeItem(card);
    delete card;
  }
}

TEST_F(BattleWidgetTest, CardsReportTheHoverAndLetOtherButtonsThrough) {
  auto* card = (new CardView)->setup("golem", 1);
  card->set_draggable(true);
  card->setPos(100, 100);
  scene.addItem(card);
  QSignalSpy hovered(card, &CardView::hovered), pressed(card, &CardView::pressed);
  mouse(QEvent::GraphicsSceneMouseMove, QPointF(150, 150));
  ASSERT_EQ(hovered.count(), 1);
  // The second argument tells entering (true) from leaving (false).
  EXPECT_TRUE(hovered.last().at(1).toBool());
  mouse(QEvent::GraphicsSceneMouseMove, QPointF(600, 600));
  ASSERT_EQ(hovered.count(), 2);
  EXPECT_FALSE(hovered.last().at(1).toBool());
  mouse(QEvent::GraphicsSceneMousePress, QPointF(150, 150), Qt::RightButton);
  EXPECT_EQ(scene.mouseGrabberItem(), nullptr);  // the right button cancels elsewhere
  EXPECT_EQ(pressed.count(), 0);
  // Pointer events now pass through the card, so even the left button does nothing.
  card->set_mouse_transparent(true);
  mouse(QEvent::GraphicsSceneMousePress, QPointF(150, 150));
  EXPECT_EQ(pressed.count(), 0);
}

// -------------------------------------------------------------- MinionView

TEST_F(BattleWidgetTest, MinionNumbersAndBorderFollowTheEntity) {
  struct Case {
    const char* name;
    std::function<void(Entity&)> change;
    bool ready;
    QColor attack, health;
    MinionView::Border border;
    bool sleep;
  };
  const QColor RED(0xff, 0x6b, 0x6b), GREEN(0x7d, 0xff, 0x8a);
  // Attack is green above the printed value and white otherwise. Health is red whenever it is
  // below the maximum, even a raised one; failing that, it is green if the maximum or the health
  // exceeds the printed value. With a maximum raised by 2 and health down by 1 the minion is 3
  // short, so it shows red.
  for (const Case& c : std::vector<Case>{
           {"as printed", [](Entity&) {}, false, WHITE, WHITE, MinionView::Border::plain, false},
           {"damaged", [](Entity& e) { e.health -= 1; }, false, WHITE, RED, MinionView::Border::plain, false},
           {"attack below printed is white, not red", [](Entity& e) { e.attack -= 2; }, false, WHITE,
            WHITE, MinionView::Border::plain, false},
           {"buffed attack", [](Entity& e) { e.attack += 1; }, false, GREEN, WHITE,
            MinionView::Border::plain, false},
           {"healed to a raised maximum", [](Entity& e) { e.max_health += 2; e.health = e.max_health; },
            false, WHITE, GREEN, MinionView::Border::plain, false},
           {"health above maximum", [](Entity& e) { e.health = e.max_health + 1; }, false, WHITE, GREEN,
            MinionView::Border::plain, false},
           {"buffed but hurt shows the hurt", [](Entity& e) { e.max_health += 2; e.health -= 1; }, false,
            WHITE, RED, MinionView::Border::plain, false},
           {"taunt", [](Entity& e) { e.taunt = true; }, false, WHITE, WHITE, MinionView::Border::taunt, false},
           {"ready beats taunt", [](Entity& e) { e.taunt = true; }, true, WHITE, WHITE,
            MinionView::Border::ready, false},
           {"asleep", [](Entity& e) { e.sleeping = true; }, false, WHITE, WHITE, MinionView::Border::plain,
            true},
           {"charge never sleeps", [](Entity& e) { e.sleeping = e.charge = true; }, false, WHITE, WHITE,
            MinionView::Border::plain, false},
       }) {
    Entity e = minion("ogre");
    c.change(e);
    MinionView view;
    view.setup(e);
    // Readiness is not part of the entity; it comes in as the second argument and decides the
    // border before taunt does.
    view.sync(e, c.ready);
    EXPECT_EQ(view.shown_attack(), e.attack) << c.name;
    EXPECT_EQ(view.shown_health(), e.health) << c.name;
    EXPECT_EQ(view.attack_color(), c.attack) << c.name;
    EXPECT_EQ(view.health_color(), c.health) << c.name;
    EXPECT_EQ(view.border(), c.border) << c.name;
    // The taunt mark is separate from the border: it stays even when the ready border wins.
    EXPECT_EQ(view.taunt_shown(), e.taunt) << c.name;
    EXPECT_EQ(view.sleep_shown(), c.sleep) << c.name;
  }
  EXPECT_EQ(MinionView::border_width(MinionView::Border::ready), 4);
  EXPECT_EQ(MinionView::border_width(MinionView::Border::taunt), 6);
  EXPECT_EQ(MinionView::border_width(MinionView::Border::plain), 3);
  EXPECT_EQ(MinionView::border_color(MinionView::Border::taunt), QColor(0x9a, 0xa3, 0xad));
}

TEST_F(BattleWidgetTest, AddHpChangesOnlyTheShownNumber) {
  Entity e = minion("ogre");
  MinionView view;
  view.setup(e);
  view.add_hp(+2);  // healing shown, colour unchanged
  EXPECT_EQ(view.shown_health(), e.health + 2);
  EXPECT_EQ(view.health_color(), WHITE);
  // From two above the entity's health this lands one below it, under the maximum, so this time
  // the colour does change.
  view.add_hp(-3);
  EXPECT_EQ(view.shown_health(), e.health - 1);
  EXPECT_EQ(view.health_color(), QColor(0xff, 0x6b, 0x6b));
  view.sync(e, false);  // the next sync shows the entity again
  EXPECT_EQ(view.shown_health(), e.health);
  EXPECT_EQ(view.health_color(), WHITE);
}

TEST_F(BattleWidgetTest, ShieldAppearsBreaksAndHides) {
  Entity e = minion("chevalier");
  e.shield = true;
  auto* view = new MinionView;
  scene.addItem(view);
  view->setPos(300, 300);
  view->setup(e);
  // Setting up an entity that has a shield starts the appearing animation at once: the shield
  // begins too large and too bright, then settles to 1.
  EXPECT_TRUE(view->shield_shown());
  EXPECT_TRUE(view->sparks_on());
  EXPECT_DOUBLE_EQ(view->shield_scale(), 1.35);
  EXPECT_DOUBLE_EQ(view->shield_intensity(), 2.2);
  advance(600);
  EXPECT_DOUBLE_EQ(view->shield_scale(), 1.0);
  EXPECT_DOUBLE_EQ(view->shield_opacity(), 1.0);
  EXPECT_DOUBLE_EQ(view->shield_intensity(), 1.0);
  // The glow lights the 20 px around the minion.
  EXPECT_GT(render(view, QRectF(290, 340, 4, 4)).pixelColor(2, 2).red(), 60);

  // From here "shown" and "drawn" differ: the shield no longer counts as present, yet it stays on
  // screen until its flash ends.
  view->pop_shield();
  EXPECT_FALSE(view->shield_shown());
  EXPECT_TRUE(view->shield_drawn());  // the flash is still running
  EXPECT_FALSE(view->sparks_on());
  e.shield = false;
  view->sync(e, false);  // a sync in the meantime does not cut the flash
  EXPECT_TRUE(view->shield_drawn());
  advance(150);
  EXPECT_NE(view->shake_offset(), QPointF());  // the jolt
  // The jolt is bounded by 4 px sideways and 3 px up or down.
  EXPECT_LE(std::abs(view->shake_offset().x()), 4.0);
  EXPECT_LE(std::abs(view->shake_offset().y()), 3.0);
  // 450 ms after the pop both the flash and the jolt are over.
  advance(300);
  EXPECT_FALSE(view->shield_drawn());
  EXPECT_EQ(view->shake_offset(), QPointF());
  // The jolt is a separate offset and never touches the item's position, so layout code can move
  // the minion meanwhile.
  EXPECT_EQ(view->pos(), QPointF(300, 300));

  // Second way to lose a shield: the entity comes back without it and pop_shield() was never
  // called. Then it vanishes together with its sparks, with no animation.
  e.shield = true;
  view->sync(e, false);
  EXPECT_TRUE(view->shield_shown());
  e.shield = false;
  view->sync(e, false);  // gone without a flash
  EXPECT_FALSE(view->shield_shown());
  EXPECT_FALSE(view->shield_drawn());
  EXPECT_FALSE(view->sparks()->isVisible());
}

TEST_F(BattleWidgetTest, PoppingAMissingShieldDoesNothing) {
  auto* view = new MinionView;
  scene.addItem(view);
  view->setup(minion("ogre"));
  view->pop_shield();
  advance(100);
  EXPECT_EQ(view->shake_offset(), QPointF());
  // No animation object may exist either, so nothing can start later.
  EXPECT_EQ(view->shield_animation(), nullptr);
  EXPECT_FALSE(view->shield_drawn());
}

TEST_F(BattleWidgetTest, PulsesGrowAndBrightenThenComeBack) {
  auto* m = new MinionView;
  auto* en = new EnchantView;
  scene.addItem(m);
  scene.addItem(en);
  m->setup(minion("ogre"));
  m->pulse();
  en->pulse();
  double m_peak = 0, e_peak = 0, tint_peak = 0;
  // Samples the first 150 ms in steps of 10 and keeps the highest values, because the exact moment
  // of the peak is not fixed by the test.
  for (int i = 0; i < 15; ++i) {
    advance(10);
    m_peak = std::max(m_peak, m->scale());
    e_peak = std::max(e_peak, en->scale());
    tint_peak = std::max(tint_peak, m->tint());
    // Targets and arrows can rely on this point, as scaling happens around it rather than around
    // the top left corner.
    EXPECT_EQ(m->center(), QPointF(50, 62));  // the slot's middle at any scale
  }
  // Up to the peak (the ease overshoots a little), fully lit on the way.
  EXPECT_GE(m_peak, 1.115);
  EXPECT_LE(m_peak, 1.14);
  EXPECT_GE(e_peak, 1.175);
  EXPECT_LE(e_peak, 1.21);
  EXPECT_GE(tint_peak, 0.9);
  // By 400 ms in all, scale and tint must be back exactly, not just nearly, or repeated pulses
  // would add up.
  advance(250);
  EXPECT_DOUBLE_EQ(m->scale(), 1.0);
  EXPECT_DOUBLE_EQ(en->scale(), 1.0);
  EXPECT_DOUBLE_EQ(m->tint(), 0.0);
  EXPECT_DOUBLE_EQ(en->tint(), 0.0);
}

TEST_F(BattleWidgetTest, MinionsAndEnchantsReportPointerAndTargetMarks) {
  auto* m = new MinionView;
  auto* en = new EnchantView;
  scene.addItem(m);
  scene.addItem(en);
  m->setPos(100, 100);
  en->setPos(400, 100);
  QSignalSpy m_pressed(m, &MinionView::pressed), e_pressed(en, &EnchantView::pressed);
  QSignalSpy m_hover(m, &MinionView::hovered);
  // This point lies inside the minion and outside the enchant, so one hover signal is due.
  mouse(QEvent::GraphicsSceneMouseMove, QPointF(150, 160));
  EXPECT_EQ(m_hover.count(), 1);
  click(QPointF(150, 160));
  click(QPointF(430, 140));
  EXPECT_EQ(m_pressed.count(), 1);
  EXPECT_EQ(e_pressed.count(), 1);
  // The middle of the enchant is 35 px right of its position and 44 px below it.
  EXPECT_EQ(en->center(), QPointF(435, 144));

  const QImage before = render(m, QRectF(90, 90, 120, 144));
  m->set_targetable(true);
  EXPECT_NE(render(m, QRectF(90, 90, 120, 144)), before);
  // A single pixel at x = 97, 3 px outside the left edge at 100: the target frame surrounds the
  // minion rather than covering it.
  EXPECT_GT(render(m, QRectF(97, 150, 1, 1)).pixelColor(0, 0).red(), 150);  // the red frame
}

// ---------------------------------------------------------------- HeroView

TEST_F(BattleWidgetTest, HeroNamesTitlesAndBordersComeFromTheLook) {
  struct Case {
    const char* name;
    int seat;
    QString display;
    nlohmann::json look;
    QString want_name, want_title, border;
    bool badge;
  };
  const QString title_legende = QString::fromStdString(Cosmetics::title_name("legende"));
  // An empty title here would make the cosmetic case compare against nothing.
  ASSERT_FALSE(title_legende.isEmpty());
  // A look may be incomplete or malformed. A missing or unknown title leaves the hero's own, and a
  // border that is empty, not text or absent counts as "none".
  for (const Case& c : std::vector<Case>{
           {"catalogue hero", 0, "", nlohmann::json::object(), "Sire Aldric", "Roi-Paladin", "none", false},
           {"display name", 1, "Zoé", nlohmann::json::object(), "Zoé", "Seigneur des Ombres", "none", false},
           {"cosmetic title and border", 0, "Zoé", {{"title", "legende"}, {"border", "or"}}, "Zoé",
            title_legende, "or", true},
           {"unknown title keeps the hero's", 0, "", {{"title", "pas_un_titre"}}, "Sire Aldric",
            "Roi-Paladin", "none", false},
           {"empty border", 1, "", {{"border", ""}}, "Morgrath", "Seigneur des Ombres", "none", false},
           {"a border that is not text", 1, "", {{"border", 3}}, "Morgrath", "Seigneur des Ombres", "none",
            false},
           {"a look that is not an object", 0, "", nlohmann::json::array(), "Sire Aldric", "Roi-Paladin",
            "none", false},
       }) {
    HeroView hero;
    hero.setup(c.seat, c.seat + 1, c.display, QPixmap(), c.look);
    EXPECT_EQ(hero.name(), c.want_name) << c.name;
    EXPECT_EQ(hero.title(), c.want_title) << c.name;
    EXPECT_EQ(hero.border(), c.border) << c.name;
    EXPECT_EQ(hero.badge() != nullptr, c.badge) << c.name;
    // The two exclude each other: a cosmetic border brings the avatar badge, and without one the
    // hero keeps its frame picture.
    EXPECT_EQ(hero.uses_frame_picture(), !c.badge) << c.name;
    EXPECT_EQ(hero.player_index(), c.seat) << c.name;
    EXPECT_EQ(hero.uid(), c.seat + 1) << c.name;
  }
}

TEST_F(BattleWidgetTest, HeroShowsHealthEnergyAndPiles) {
  HeroView hero;
  hero.setup(0, 1);
  // Before any sync the hero already shows 25.
  EXPECT_EQ(hero.shown_health(), 25);
  Player p;
  p.hero.health = 20;
  p.hero.max_health = 25;
  p.energy = 3;
  p.max_energy = 5;
  // The remainder keeps each index inside the catalogue even if it holds fewer than 42 cards.
  for (int i = 0; i < 42; ++i) p.deck.push_back(CardIndex(i % CARD_COUNT));
  for (int i = 0; i < 4; ++i) p.hand.push_back(HandCard{i + 1, CardIndex(i)});
  p.graveyard.push_back(CardIndex(0));
  hero.sync(p);
  EXPECT_EQ(hero.shown_health(), 20);
  EXPECT_EQ(hero.health_color(), QColor(0xff, 0x6b, 0x6b));
  EXPECT_EQ(hero.deck_text(), "Deck 42");
  EXPECT_EQ(hero.hand_text(), "Main 4");
  EXPECT_EQ(hero.grave_text(), "Cimetière 1");
  // Ten gems for an energy of 3 out of 5: the first three are available and bright, the next two
  // are spent and dimmed, the last five are not yet earned and faint.
  const HeroView::Gem want[10] = {HeroView::Gem::bright, HeroView::Gem::bright, HeroView::Gem::bright,
                                  HeroView::Gem::dimmed, HeroView::Gem::dimmed, HeroView::Gem::faint,
                                  HeroView::Gem::faint,  HeroView::Gem::faint,  HeroView::Gem::faint,
                                  HeroView::Gem::faint};
  for (int i = 0; i < 10; ++i) EXPECT_EQ(hero.gem(i), want[i]) << i;

  struct Case {
    int health, max_health, energy;
    QColor color;
    int energy_size;
    bool greyed;
  };
  // Health of 30 over a maximum of 25 turns green. An energy of 10 takes two digits and drops to
  // size 14, and an energy of 0 greys the crystal and removes its glow.
  for (const Case& c : std::vector<Case>{{25, 25, 9, WHITE, 16, false},
                                         {30, 25, 10, QColor(0x7d, 0xff, 0x8a), 14, false},
                                         {1, 25, 0, QColor(0xff, 0x6b, 0x6b), 16, true}}) {
    p.hero.health = c.health;
    p.hero.max_health = c.max_health;
    p.energy = p.max_energy = c.energy;
    hero.sync(p);
    EXPECT_EQ(hero.health_color(), c.color) << c.health;
    EXPECT_EQ(hero.energy_font_size(), c.energy_size) << c.energy;
    EXPECT_EQ(hero.crystal_greyed(), c.greyed) << c.energy;
    EXPECT_EQ(hero.crystal_glow_shown(), !c.greyed) << c.energy;
  }
  // The last case left the hero at 1, so the shown number reaches 0 without another sync.
  hero.add_hp(-1);
  EXPECT_EQ(hero.shown_health(), 0);
}

TEST_F(BattleWidgetTest, TheInfernoHeroShowsInfinityAndKeepsItsNumber) {
  HeroView hero;
  hero.setup(1, 2);
  hero.set_infinite(true);
  Player p;
  // Far above the maximum, so it would show up at once, in number and colour, if sync() took the
  // health over. In infinite mode only the health is skipped; energy and piles still follow the
  // player.
  p.hero.health = 9000;
  p.hero.max_health = 25;
  p.energy = p.max_energy = 6;
  for (int i = 0; i < 7; ++i) p.deck.push_back(CardIndex(i));
  hero.sync(p);
  EXPECT_TRUE(hero.infinity_shown());
  EXPECT_FALSE(hero.health_number_shown());
  EXPECT_EQ(hero.shown_health(), 25);  // not synced
  EXPECT_EQ(hero.health_color(), WHITE);
  EXPECT_EQ(hero.shown_energy(), 6);
  EXPECT_EQ(hero.deck_text(), "Deck 7");

  const QPolygonF sign = HeroView::lemniscate(QRectF(0, 0, 50, 20));
  // 48 equal steps of the curve plus the repeated first point. Index 12 is therefore a quarter of
  // the way round.
  ASSERT_EQ(sign.size(), 49);
  EXPECT_EQ(sign.first(), sign.last());  // a closed loop
  // The curve starts at its right end, 46% of the width from the centre: 25 + 23 = 48.
  EXPECT_NEAR(sign.first().x(), 25 + 0.46 * 50, 1e-9);
  EXPECT_NEAR(sign[12].x(), 25.0, 1e-9);  // t = pi / 2 crosses the centre
  for (const QPointF& pt : sign) EXPECT_TRUE(QRectF(0, 0, 50, 20).contains(pt));
}

TEST_F(BattleWidgetTest, TheCrystalPopsOnlyWhenTheEnergyChanges) {
  auto* hero = (new HeroView)->setup(0, 1);
  scene.addItem(hero);
  Player p;
  p.energy = 4;
  hero->sync(p);  // the first sync: nothing to compare with
  EXPECT_EQ(hero->crystal_pop(), nullptr);
  // The same energy again must not pop the crystal; only a difference from the last synced value
  // does.
  hero->sync(p);
  EXPECT_EQ(hero->crystal_pop(), nullptr);
  p.energy = 3;
  hero->sync(p);
  ASSERT_NE(hero->crystal_pop(), nullptr);
  double peak = 0;
  // The first 120 ms contain the peak, so the highest sample is compared with 1.25.
  for (int i = 0; i < 12; ++i) {
    advance(10);
    peak = std::max(peak, hero->crystal_scale());
  }
  EXPECT_NEAR(peak, 1.25, 0.02);
  advance(200);
  EXPECT_DOUBLE_EQ(hero->crystal_scale(), 1.0);
  // The finished animation is removed by a deferred delete. It is delivered here explicitly, so
  // the pointer can be checked for null.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(hero->crystal_pop(), nullptr);
}

TEST_F(BattleWidgetTest, HeroTakesClicksOnItsPortraitAndButtonsOnly) {
  // An item under the hero that accepts the left button, so a press the hero refuses has somewhere
  // to go, as it would on the real board.
  auto* below = scene.addRect(QRectF(0, 0, 400, 400));
  below->setAcceptedMouseButtons(Qt::LeftButton);
  auto* hero = (new HeroView)->setup(0, 1);
  scene.addItem(hero);
  hero->setPos(30, 100);
  QSignalSpy pressed(hero, &HeroView::pressed), deck(hero, &HeroView::deck_pressed),
      grave(hero, &HeroView::grave_pressed);
  // The centre is that of the portrait, (100, 60) from the hero's position, not of the whole
  // widget.
  EXPECT_EQ(hero->center(), QPointF(130, 160));
  click(hero->center());
  EXPECT_EQ(pressed.count(), 1);
  click(QPointF(30 + 100, 100 + 135));  // on the name: falls through
  EXPECT_EQ(pressed.count(), 1);
  // The button rectangles are in the hero's own coordinates, so its position is added to reach
  // scene coordinates.
  click(QPointF(30, 100) + HeroView::DECK_BUTTON.center());
  click(QPointF(30, 100) + HeroView::GRAVE_BUTTON.center());
  EXPECT_EQ(deck.count(), 1);
  EXPECT_EQ(grave.count(), 1);
  EXPECT_FALSE(hero->deck_button()->toolTip().isEmpty());
  EXPECT_FALSE(hero->grave_button()->toolTip().isEmpty());
  // A press on a button that ends elsewhere is no click.
  mouse(QEvent::GraphicsSceneMousePress, QPointF(30, 100) + HeroView::DECK_BUTTON.center());
  mouse(QEvent::GraphicsSceneMouseRelease, QPointF(600, 600));
  // Still the one click from before.
  EXPECT_EQ(deck.count(), 1);
}

TEST_F(BattleWidgetTest, HeroShakeReturnsToItsPlace) {
  auto* hero = (new HeroView)->setup(0, 1);
  scene.addItem(hero);
  hero->setPos(30, 500);
  hero->shake();
  double widest = 0;
  // Six samples over 240 ms. Single samples may be near zero, so only the widest one has to show
  // movement, while each must stay within 8 by 6 px.
  for (int i = 0; i < 6; ++i) {
    advance(40);
    widest = std::max(widest, std::abs(hero->shake_offset().x()));
    EXPECT_LE(std::abs(hero->shake_offset().x()), 8.0);
    EXPECT_LE(std::abs(hero->shake_offset().y()), 6.0);
  }
  EXPECT_GT(widest, 0.0);
  // 300 ms after the start the offset is exactly zero, so repeated hits cannot make the hero
  // drift.
  advance(60);
  EXPECT_EQ(hero->shake_offset(), QPointF());
  EXPECT_EQ(hero->center(), QPointF(130, 560));
}

// --------------------------------------------------------------- SleepIcon

TEST_F(BattleWidgetTest, SleepLettersAreZsThatBobOnTheirOwnPhase) {
  // The cells run along the top row, down the diagonal without its two ends, then along the bottom
  // row. Size 4 gives 4 + 2 + 4 = 10 cells.
  const std::vector<QPoint> z4 = SleepIcon::z_cells(4);
  EXPECT_EQ(z4, (std::vector<QPoint>{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {2, 1}, {1, 2}, {0, 3}, {1, 3},
                                     {2, 3}, {3, 3}}));
  EXPECT_EQ(SleepIcon::z_cells(6).size(), 6u + 4u + 6u);
  // Each letter trails the one before by 0.7 in phase. The numbers fit a swing of 2 px cut towards
  // zero: the second letter gives 2 x sin(-0.7) = -1.29, shown as -1, and the third -1.97, also
  // shown as -1.
  EXPECT_EQ(SleepIcon::bob(0.0), (std::array<int, 3>{0, -1, -1}));  // sin(-0.7), sin(-1.4)
  // At this moment the first letter is at its highest value, 2; the others give 1.53 and 0.34, cut
  // to 1 and 0.
  EXPECT_EQ(SleepIcon::bob(M_PI / 4.4), (std::array<int, 3>{2, 1, 0}));  // sin(pi/2 - phase)

  auto* icon = new SleepIcon;
  scene.addItem(icon);
  icon->setAcceptedMouseButtons(Qt::NoButton);
  advance(500);
  const double shown = icon->time();
  EXPECT_NEAR(shown, 0.5, 0.05);
  // Hiding pauses the icon's own time and showing it resumes from there, so the letters do not
  // jump after a pause.
  icon->setVisible(false);
  advance(1000);  // hidden time does not count
  EXPECT_NEAR(icon->time(), shown, 0.02);
  icon->setVisible(true);
  advance(250);
  EXPECT_NEAR(icon->time(), shown + 0.25, 0.05);
  EXPECT_EQ(icon->acceptedMouseButtons(), Qt::NoButton);
}

// ------------------------------------------------------------- KeywordTips

TEST_F(BattleWidgetTest, TipsShowTheBubblesOfTheCard) {
  auto* tips = new KeywordTips;
  scene.addItem(tips);
  EXPECT_FALSE(tips->isVisible());
  tips->show_card("necromancien");
  EXPECT_TRUE(tips->isVisible());
  const std::vector<Tip> want = CardText::tips("necromancien");
  ASSERT_EQ(tips->bubble_count(), int(want.size()));
  // At least two bubbles, so that the column and the replacement further down are tested with more
  // than one.
  ASSERT_GE(want.size(), 2u);
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(tips->titles()[int(i)], QString::fromStdString(want[i].title));
    EXPECT_FALSE(tips->bodies()[int(i)].contains("[color"));  // markup shown as colour
  }
  EXPECT_GT(tips->column_height(), 40.0 * want.size());
  tips->show_card("golem");  // the old bubbles go
  EXPECT_EQ(tips->bubble_count(), int(CardText::tips("golem").size()));
  // An unknown card still clears the bubbles of the previous one.
  tips->show_card("pas_une_carte");
  EXPECT_EQ(tips->bubble_count(), 0);
  tips->hide_tips();
  EXPECT_FALSE(tips->isVisible());
  EXPECT_EQ(tips->acceptedMouseButtons(), Qt::NoButton);
}

TEST_F(BattleWidgetTest, TipsSitBesideTheRectAndStayOnScreen) {
  const QSizeF screen(1280, 720);
  struct Case {
    const char* name;
    QRectF rect;
    double height;
    QPointF want;
  };
  // The column is 250 wide, 10 px from the rectangle and at least 6 px from the screen edges.
  // Right of the card: 500 + 208 + 10 = 718. The second case ends at 1024 + 250 = 1274, exactly
  // the limit. One that would pass it flips: 1000 - 10 - 250 = 740. A height of 300 is pushed up
  // to 720 - 300 - 6 = 414. The lower bound of 6 is applied last, so it wins when a column is too
  // tall or neither side has room.
  for (const Case& c : std::vector<Case>{
           {"right of the card", QRectF(500, 300, 208, 291), 200, QPointF(718, 300)},
           {"just fits on the right", QRectF(500, 100, 514, 10), 100, QPointF(1024, 100)},
           {"flips to the left", QRectF(1000, 100, 100, 100), 100, QPointF(740, 100)},
           {"pushed up from the bottom", QRectF(500, 600, 100, 100), 300, QPointF(610, 414)},
           {"never above 6", QRectF(500, -50, 100, 100), 100, QPointF(610, 6)},
           {"a column taller than the screen starts at 6", QRectF(500, 300, 100, 100), 900, QPointF(610, 6)},
           {"never left of 6", QRectF(150, 100, 1120, 100), 100, QPointF(6, 100)},
       }) {
    EXPECT_EQ(KeywordTips::position_beside(c.rect, c.height, screen), c.want) << c.name;
  }
  auto* tips = new KeywordTips;
  scene.addItem(tips);
  tips->show_card("dragon");
  tips->place_beside(QRectF(1100, 700, 100, 100));
  // No room on the right, so x = 1100 - 10 - 250 = 840; the bottom rests 6 px above the screen's
  // lower edge.
  EXPECT_EQ(tips->pos(), QPointF(840, 720 - tips->column_height() - 6));
}

// -------------------------------------------------------------- PileViewer

TEST_F(BattleWidgetTest, PilesGroupByCostThenNameOrListNewestFirst) {
  const QStringList cards{"dragon", "golem", "ecuyer", "golem", "boule_feu", "ecuyer", "golem"};
  // With grouping on, copies merge into one entry with a count: seven cards become four entries,
  // ordered by cost, then name.
  const std::vector<PileViewer::Entry> grouped = PileViewer::entries(cards, true);
  ASSERT_EQ(grouped.size(), 4u);
  EXPECT_EQ(grouped[0], (PileViewer::Entry{"ecuyer", 2}));
  EXPECT_EQ(grouped[1], (PileViewer::Entry{"boule_feu", 1}));
  EXPECT_EQ(grouped[2], (PileViewer::Entry{"golem", 3}));
  EXPECT_EQ(grouped[3], (PileViewer::Entry{"dragon", 1}));
  // A shuffled copy of the same pile looks the same: the order stays hidden.
  const QStringList shuffled{"golem", "ecuyer", "golem", "dragon", "boule_feu", "golem", "ecuyer"};
  EXPECT_EQ(PileViewer::entries(shuffled, true), grouped);
  // Equal costs fall back on the name: "Archère..." before "Milicien...".
  const std::vector<PileViewer::Entry> same_cost = PileViewer::entries({"milicien", "archer"}, true);
  ASSERT_EQ(same_cost.size(), 2u);
  EXPECT_LT(QString::fromStdString(CardDB::get_card(same_cost[0].id.toStdString()).name),
            QString::fromStdString(CardDB::get_card(same_cost[1].id.toStdString()).name));

  const std::vector<PileViewer::Entry> listed = PileViewer::entries(cards, false);
  ASSERT_EQ(listed.size(), size_t(cards.size()));
  // Without grouping each copy keeps its own entry and the list is simply reversed, the last card
  // of the pile coming first.
  for (int i = 0; i < cards.size(); ++i) EXPECT_EQ(listed[size_t(i)].id, cards[cards.size() - 1 - i]);
  // Ids missing from the catalogue are dropped rather than shown as blank cards.
  EXPECT_TRUE(PileViewer::entries({"pas_une_carte"}, false).empty());
}

TEST_F(BattleWidgetTest, PileViewerShowsCardsOrSaysThereAreNone) {
  auto* viewer = new PileViewer;
  scene.addItem(viewer);
  viewer->setup("Votre cimetière", "2 cartes", {"golem", "dragon", "golem"}, true);
  EXPECT_EQ(viewer->title_text(), "Votre cimetière");
  EXPECT_FALSE(viewer->empty_label_shown());
  // Three cards but two views, since the copies of the golem are grouped.
  ASSERT_EQ(viewer->card_views().size(), 2u);
  CardView* golem = viewer->card_views()[0];  // cost 6, before the dragon's 7
  EXPECT_EQ(golem->card_id(), "golem");
  EXPECT_DOUBLE_EQ(golem->scale(), PileViewer::CARD_SCALE);
  EXPECT_FALSE(golem->face_down());
  // The cards take no clicks, so a press on one is left to the viewer.
  EXPECT_EQ(golem->acceptedMouseButtons(), Qt::NoButton);
  const Card& g = CardDB::get_card("golem");
  EXPECT_EQ(golem->toolTip(), QString::fromStdString(g.name + " — " + g.text));
  EXPECT_EQ(golem->childItems().size(), 1);  // the "×3" badge
  EXPECT_TRUE(viewer->card_views()[1]->childItems().isEmpty());

  // A second setup() on the same viewer replaces everything: the earlier cards must be gone, and
  // the message takes their place.
  viewer->setup("Votre cimetière", "Aucune carte pour l'instant.", {}, false);
  EXPECT_TRUE(viewer->empty_label_shown());
  EXPECT_TRUE(viewer->card_views().empty());
}

TEST_F(BattleWidgetTest, PileViewerScrollsAndClosesByDimEscapeOrButton) {
  QStringList deck;
  for (std::string_view id : CardDB::build_deck()) deck << QString::fromUtf8(id.data(), qsizetype(id.size()));
  struct Case {
    const char* name;
    std::function<void(BattleWidgetTest&, PileViewer*)> act;
    bool closes;
  };
  // Each action runs on a fresh viewer that has already been scrolled to its end, so closing must
  // work from any scroll position. Only the click on the panel itself leaves the viewer open.
  for (const Case& c : std::vector<Case>{
           {"a click on the panel", [](BattleWidgetTest& t, PileViewer*) { t.click(QPointF(640, 120)); },
            false},
           {"a click on the dim", [](BattleWidgetTest& t, PileViewer*) { t.click(QPointF(40, 360)); }, true},
           {"Escape", [](BattleWidgetTest& t, PileViewer*) { t.key(Qt::Key_Escape); }, true},
           {"the Fermer button",
            [](BattleWidgetTest& t, PileViewer*) { t.click(QPointF(640, PileViewer::PANEL.bottom() - 39)); },
            true},
       }) {
    auto* viewer = new PileViewer;
    scene.addItem(viewer);
    viewer->setup("Votre bibliothèque", "", deck, false);
    // Ungrouped, so each of the 100 cards of the deck has its own view and the content is far
    // taller than the panel.
    ASSERT_EQ(viewer->card_views().size(), 100u);
    EXPECT_GT(viewer->max_scroll(), 1000.0);
    // The position is clamped at both ends: -50 becomes 0, and a huge value becomes max_scroll().
    viewer->set_scroll(-50);
    EXPECT_EQ(viewer->scroll(), 0.0);
    // Nothing was clicked before this key, so the viewer must have taken the keyboard focus by
    // itself.
    key(Qt::Key_PageDown);
    EXPECT_GT(viewer->scroll(), 0.0) << c.name;
    viewer->set_scroll(1e6);
    EXPECT_EQ(viewer->scroll(), viewer->max_scroll());
    QSignalSpy closed(viewer, &PileViewer::closed);
    c.act(*this, viewer);
    EXPECT_EQ(closed.count(), c.closes ? 1 : 0) << c.name;
    // Read before the deferred delete is delivered; afterwards a closed viewer may no longer be
    // touched.
    EXPECT_EQ(viewer->closing(), c.closes) << c.name;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // A viewer that closed disposes of itself through the deferred delete just delivered. Deleting
    // that one here would free it twice, so only the one still open is removed by hand.
    if (!c.closes) delete viewer;
  }
}

// ------------------------------------------------------------- WidgetPaint

TEST_F(BattleWidgetTest, TintsBrightenAndStayValid) {
  QImage img(2, 1, QImage::Format_ARGB32_Premultiplied);
  img.setPixel(0, 0, qRgba(100, 200, 50, 255));
  img.setPixel(1, 0, qRgba(60, 60, 60, 128));  // premultiplied, half transparent
  const QImage lit = WidgetPaint::tinted(img, 1.5, 1.3, 1.8);
  // Each channel has its own factor: 100 x 1.5 = 150, 200 x 1.3 = 260 cut to 255, and 50 x 1.8 =
  // 90. Alpha stays as it was.
  EXPECT_EQ(lit.pixel(0, 0), qRgba(150, 255, 90, 255));  // clamped at full
  const QRgb half = lit.pixel(1, 0);
  EXPECT_EQ(qAlpha(half), 128);
  EXPECT_LE(qRed(half), 128);  // never above its alpha
  // 60 x 1.3 = 78. The factors apply to the stored, premultiplied value, and in this format a
  // channel larger than its alpha would be an invalid colour.
  EXPECT_EQ(qGreen(half), 78);
  EXPECT_LE(qBlue(half), 128);

  // The shield's light is strongest 13 px in from its rectangle's edge.
  const QRectF r = MinionView::shield_rect();
  const double at_margin = WidgetPaint::shield_alpha(r, 13, QPointF(r.left() + 13, r.center().y()));
  EXPECT_NEAR(at_margin, 1.0, 1e-6);
  // The light falls off on both sides of that line: nearly nothing at the outer edge and weak in
  // the middle, so the minion's picture stays readable.
  EXPECT_LT(WidgetPaint::shield_alpha(r, 13, QPointF(r.left() + 1, r.center().y())), 0.05);
  EXPECT_LT(WidgetPaint::shield_alpha(r, 13, r.center()), 0.2);
}

TEST_F(BattleWidgetTest, EqualPicturesAreSharedAndChangesRedraw) {
  // The cache is shared by all widgets. It is emptied first so that the counts belong to this
  // test.
  WidgetPaint::clear_cache();
  auto* a = (new CardView)->setup("golem");
  auto* b = (new CardView)->setup("golem");
  scene.addItem(a);
  scene.addItem(b);
  b->setPos(200, 0);
  // The area is 400 wide, so it takes in both cards, the second one standing at x = 200.
  render(a, QRectF(0, 0, 400, 240));
  const int first = WidgetPaint::cached_count();
  EXPECT_GT(first, 0);
  render(a, QRectF(0, 0, 400, 240));
  EXPECT_EQ(WidgetPaint::cached_count(), first);  // nothing drawn again
  const QImage before = render(b, QRectF(200, 0, 160, 224));
  // Only this card changes. Setting the colour back must restore the same pixels, so a cached
  // picture may not be altered in place for one of its users.
  b->set_cost_color(false);
  EXPECT_NE(render(b, QRectF(200, 0, 160, 224)), before);
  b->set_cost_color(true);
  EXPECT_EQ(render(b, QRectF(200, 0, 160, 224)), before);
}

TEST_F(BattleWidgetTest, AGrowingCardIsResampledThenDrawnCrispAtRest) {
  WidgetPaint::clear_cache();
  auto* card = (new CardView)->setup("pyromancienne");
  scene.addItem(card);
  render(card, QRectF(0, 0, 300, 300));
  // The number of pictures needed for the card at scale 1, the reference for both checks below.
  const int at_rest = WidgetPaint::cached_count();
  // While the scale keeps changing, the picture already cached is stretched. Drawing a new one for
  // each step would fill the cache with sizes seen for a single frame.
  for (double s : {1.05, 1.1, 1.15, 1.2}) {
    card->setScale(s);  // steps of the hand's lift
    render(card, QRectF(0, 0, 300, 300));
  }
  EXPECT_EQ(WidgetPaint::cached_count(), at_rest);  // no face drawn anew while moving
  // Waits in real time, not on the hand-advanced clock, and keeps the event loop running
  // meanwhile.
  QTest::qWait(250);  // the repaint once at rest is due
  render(card, QRectF(0, 0, 300, 300));
  EXPECT_GT(WidgetPaint::cached_count(), at_rest);  // the face at its final scale
}

}  // namespace
