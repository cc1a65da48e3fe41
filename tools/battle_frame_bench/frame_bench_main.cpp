// quorne-battle-frame-bench [--out=DIR] [--frames=N] [--no-shots] [--modes=warm,refresh,lift,cold]
//
// Writes screenshots of the battle widgets into DIR (each widget alone at
// twice its size, in the states it shows, and a mock full board at
// 1280x720), then times full repaints of that board offscreen: the whole
// 1280x720 scene rendered into an image, N frames per mode, and prints the
// median, 90th percentile and mean of each mode:
//   warm     nothing changed since the previous frame (pictures cached);
//   refresh  every widget given new values first (as after an action);
//   lift     one hand card at a scale never seen before (a card rising
//            under the pointer: its face is drawn again at that scale);
//   cold     the picture cache emptied first (every face, text and
//            reduced picture drawn again from scratch).
// Run it from a Release build for figures worth quoting.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGraphicsScene>
#include <QPainter>
#include <QTimer>
#include <QVariantAnimation>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <numeric>
#include <optional>
#include <string>
#include <vector>

#include "battle_mock.h"
#include "core/card_db.h"
#include "core/cosmetics.h"
#include "services/asset_path.h"
#include "services/picture_cache.h"
#include "services/ui_theme.h"
#include "ui/card_view.h"
#include "ui/enchant_view.h"
#include "ui/hero_view.h"
#include "ui/keyword_tips.h"
#include "ui/minion_view.h"
#include "ui/pile_viewer.h"
#include "ui/sleep_icon.h"
#include "ui/widget_paint.h"
#include "services/qt_text.h"

using namespace quorne;

namespace {

const QColor SHEET_BG(0x24, 0x1c, 0x2a);

std::optional<std::string> read_file(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
  return f.readAll().toStdString();
}

// Lets animations and particles run for a while (the widgets settle).
void run_for(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

QImage render(QGraphicsScene& scene, const QRectF& source, double scale, const QColor& bg) {
  QImage img(int(source.width() * scale), int(source.height() * scale),
             QImage::Format_ARGB32_Premultiplied);
  img.fill(bg);
  QPainter p(&img);
  scene.render(&p, QRectF(0, 0, img.width(), img.height()), source);
  p.end();
  return img;
}

bool save(const QImage& img, const QString& dir, const QString& name) {
  const QString path = QDir(dir).filePath(name);
  if (!img.save(path)) {
    std::fprintf(stderr, "[FrameBench] impossible d'écrire %s\n", qPrintable(path));
    return false;
  }
  std::printf("[FrameBench] %s (%dx%d)\n", qPrintable(path), img.width(), img.height());
  return true;
}

Entity minion(int uid, const char* id, int atk = 0, int dmg = 0, int hp = 0) {
  Entity e;
  e.uid = uid;
  e.card = card_index(id);
  const Card& c = CardDB::card(e.card);
  e.attack = c.attack + atk;
  e.max_health = c.health + hp;
  e.health = e.max_health - dmg;
  e.taunt = c.has_keyword(Keyword::Taunt);
  e.charge = c.has_keyword(Keyword::Charge);
  e.shield = c.has_keyword(Keyword::DivineShield);
  e.sleeping = false;
  return e;
}

bool shots(const QString& dir) {
  bool ok = true;
  const QPixmap cosmetic_back = PictureCache::shared().texture(
      QString::fromStdString(Cosmetics::card_back_texture("aurore")));
  {
    // Cards: a minion (playable), a spell (selected), an enchantment, a
    // token, a card too dear, the standard back and a cosmetic back.
    QGraphicsScene scene;
    const char* ids[] = {"golem", "boule_feu", "forge", "squelette", "dragon"};
    std::vector<CardView*> cards;
    for (const char* id : ids) cards.push_back((new CardView)->setup(id));
    cards.push_back((new CardView)->setup("golem", -1, true));
    cards.push_back((new CardView)->setup("golem", -1, true));
    cards.back()->set_back_texture(cosmetic_back);
    cards[0]->set_playable(true);
    cards[1]->set_selected(true);
    cards[4]->set_cost_color(false);
    cards[5]->set_playable(true);  // face down: no glow
    for (size_t i = 0; i < cards.size(); ++i) {
      cards[i]->setPos(30 + double(i) * 200, 30);
      scene.addItem(cards[i]);
    }
    ok &= save(render(scene, QRectF(0, 0, 30 + cards.size() * 200, 284), 2, SHEET_BG), dir,
               "card_view_2x.png");
  }
  {
    // Minions: plain, damaged, buffed and ready, taunt, shield, asleep,
    // a target, a damaged taunt with a shield, and one at the peak of a pulse.
    QGraphicsScene scene;
    std::vector<std::pair<Entity, bool>> states = {
        {minion(1, "chevalier"), false},
        {minion(2, "troll", 0, 3), false},
        {minion(3, "loup", 2, 0, 2), true},
        {minion(4, "golem"), false},
        {minion(5, "paladine"), false},
        {minion(6, "ecuyer"), false},
        {minion(7, "hydre", 0, 2), false},
        {minion(8, "templier", 1, 2), true},
        {minion(9, "ogre"), false},
    };
    states[5].first.sleeping = true;
    states[7].first.shield = true;
    std::vector<MinionView*> views;
    for (size_t i = 0; i < states.size(); ++i) {
      auto* m = (new MinionView)->setup(states[i].first);
      m->sync(states[i].first, states[i].second);
      m->setPos(40 + double(i) * 150, 44);
      scene.addItem(m);
      views.push_back(m);
    }
    views[6]->set_targetable(true);
    views[8]->set_tint(1.0);  // a pulse at its brightest
    run_for(1500);
    for (MinionView* m : views) m->sleep_icon()->set_time(0.4);
    ok &= save(render(scene, QRectF(0, 0, 40 + states.size() * 150, 210), 2, SHEET_BG), dir,
               "minion_view_2x.png");
  }
  {
    // Heroes: the player's with a border and a cosmetic title, the
    // computer's hurt with no energy, the Inferno hero at 10 energy and a
    // target.
    QGraphicsScene scene;
    Player a, b, c;
    a.hero.health = a.hero.max_health = 25;
    a.energy = 5;
    a.max_energy = 7;
    b.hero.health = 17;
    b.hero.max_health = 25;
    b.energy = 0;
    b.max_energy = 4;
    c.hero.health = c.hero.max_health = 25;
    c.energy = c.max_energy = 10;
    for (int i = 0; i < 40; ++i) a.deck.push_back(CardIndex(i));
    for (int i = 0; i < 12; ++i) b.graveyard.push_back(CardIndex(i));
    for (int i = 0; i < 5; ++i) a.hand.push_back(HandCard{i + 1, CardIndex(i)});
    nlohmann::json look = {{"border", "champion"}, {"title", "legende"}};
    auto* h0 = (new HeroView)->setup(0, 1, "Aldric", QPixmap(), look);
    auto* h1 = (new HeroView)->setup(1, 2);
    auto* h2 = (new HeroView)->setup(1, 2, "", QPixmap(), nlohmann::json{{"border", "or"}});
    h2->set_infinite(true);
    h0->sync(a);
    h1->sync(b);
    h2->sync(c);
    h2->set_targetable(true);
    HeroView* heroes[] = {h0, h1, h2};
    for (int i = 0; i < 3; ++i) {
      heroes[i]->setPos(30 + i * 240, 40);
      scene.addItem(heroes[i]);
    }
    run_for(300);
    ok &= save(render(scene, QRectF(0, 0, 750, 260), 2, SHEET_BG), dir, "hero_view_2x.png");
  }
  {
    QGraphicsScene scene;
    const char* ids[] = {"forge", "cimetiere", "autel_vie", "forge"};
    for (int i = 0; i < 4; ++i) {
      Entity e;
      e.uid = i + 1;
      e.card = card_index(ids[i]);
      e.is_enchant = true;
      auto* v = (new EnchantView)->setup(e);
      v->setPos(30 + i * 110, 30);
      if (i == 2) v->set_targetable(true);
      if (i == 3) v->set_tint(1.0);  // a pulse at its brightest
      v->glow_animation()->pause();
      v->set_glow(i == 1 ? EnchantView::GLOW_MIN : EnchantView::GLOW_MAX);
      scene.addItem(v);
    }
    ok &= save(render(scene, QRectF(0, 0, 470, 148), 2, SHEET_BG), dir, "enchant_view_2x.png");
  }
  {
    QGraphicsScene scene;
    for (int i = 0; i < 3; ++i) {
      auto* z = new SleepIcon;
      z->set_time(i * 0.6);
      z->setPos(12 + i * 64, 12);
      scene.addItem(z);
    }
    ok &= save(render(scene, QRectF(0, 0, 200, 58), 2, SHEET_BG), dir, "sleep_icon_2x.png");
  }
  {
    QGraphicsScene scene;
    auto* t1 = new KeywordTips;
    auto* t2 = new KeywordTips;
    scene.addItem(t1);
    scene.addItem(t2);
    t1->show_card("paladine");
    t1->setPos(10, 10);
    t2->show_card("necromancien");
    t2->setPos(280, 10);
    const double h = std::max(t1->column_height(), t2->column_height());
    ok &= save(render(scene, QRectF(0, 0, 540, h + 20), 2, SHEET_BG), dir, "keyword_tips_2x.png");
  }
  {
    QGraphicsScene scene;
    QStringList deck;
    for (std::string_view id : CardDB::build_deck()) deck << QtText::from(id);
    auto* viewer = new PileViewer;
    scene.addItem(viewer);
    viewer->setup("Votre bibliothèque", "100 cartes restantes, triées par coût (l'ordre de pioche reste secret)",
                  deck, true);
    run_for(200);  // the cards have just been scaled: let them settle
    ok &= save(render(scene, PileViewer::SCREEN, 2, Qt::black), dir, "pile_viewer_2x.png");
  }
  return ok;
}

struct Figures {
  double median, p90, mean;
};

Figures time_frames(QGraphicsScene& scene, int frames, const std::function<void(int)>& before) {
  QImage img(1280, 720, QImage::Format_ARGB32_Premultiplied);
  std::vector<double> ms;
  ms.reserve(size_t(frames));
  QElapsedTimer timer;
  for (int i = 0; i < frames; ++i) {
    if (before) before(i);
    timer.start();
    img.fill(Qt::black);
    QPainter p(&img);
    scene.render(&p, QRectF(0, 0, 1280, 720), QRectF(0, 0, 1280, 720));
    p.end();
    ms.push_back(timer.nsecsElapsed() / 1e6);
  }
  std::vector<double> sorted = ms;
  std::sort(sorted.begin(), sorted.end());
  const auto at = [&](double q) { return sorted[size_t(q * (sorted.size() - 1) + 0.5)]; };
  return {at(0.5), at(0.9), std::accumulate(ms.begin(), ms.end(), 0.0) / double(ms.size())};
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QString out = ".";
  int frames = 300;
  bool with_shots = true;
  QStringList modes{"warm", "refresh", "lift", "cold"};
  for (const QString& arg : app.arguments().mid(1)) {
    if (arg.startsWith("--out=")) out = arg.mid(6);
    else if (arg.startsWith("--frames=")) frames = std::max(1, arg.mid(9).toInt());
    else if (arg == "--no-shots") with_shots = false;
    else if (arg.startsWith("--modes=")) modes = arg.mid(8).split(',', Qt::SkipEmptyParts);
  }
  QDir().mkpath(out);
  const QString source = QStringLiteral(QUORNE_SOURCE_DIR);
  AssetPath::set_root(source);
  Cosmetics::set_file_reader([source](const std::string& path) {
    return read_file(source + "/" + QString::fromStdString(path));
  });
  UITheme theme;
  bool ok = true;
  if (with_shots) ok &= shots(out);

  BattleMock mock;
  run_for(1500);  // shields appear, sparks fly, borders shimmer
  if (with_shots) {
    ok &= save(render(mock.scene(), QRectF(0, 0, 1280, 720), 1, Qt::black), out, "battle_board.png");
    ok &= save(render(mock.scene(), QRectF(0, 0, 1280, 720), 2, Qt::black), out, "battle_board_2x.png");
  }
  time_frames(mock.scene(), 20, nullptr);  // the caches fill
  const auto line = [frames](const QString& mode, const Figures& f) {
    std::printf("[FrameBench] %-7s 1280x720 full repaint: median %.3f ms, p90 %.3f ms, mean %.3f ms (%d frames)\n",
                qPrintable(mode), f.median, f.p90, f.mean, frames);
  };
  for (const QString& mode : modes) {
    if (mode == "warm") line(mode, time_frames(mock.scene(), frames, nullptr));
    else if (mode == "refresh")
      line(mode, time_frames(mock.scene(), frames, [&](int i) { mock.refresh(i + 1); }));
    else if (mode == "lift") {
      CardView* card = mock.hand()[5];
      const double rest = card->scale();
      line(mode, time_frames(mock.scene(), frames, [card](int i) {
        const double f = std::fmod(0.5 + i * 0.6180339887, 1.0);
        card->setScale(0.46 + 0.84 * f);
      }));
      card->setScale(rest);
    } else if (mode == "cold")
      line(mode, time_frames(mock.scene(), frames, [](int) { WidgetPaint::clear_cache(); }));
  }
  return ok ? 0 : 1;
}
