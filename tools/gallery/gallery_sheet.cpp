/*
 * Lays out a scene by hand at fixed pixel positions and rasterises it to an image of 1280 by 720.
 * build adds an opaque backdrop first, then one block per helper; no z value is set here, so a
 * later item lies over an earlier one. build_reveal fills a scene with a menu picture and a reward
 * sequence instead. render only reads the scene, so one of the two must have filled it before. The
 * scene owns what is added to it, and the helpers share nothing else.
 */
#include "gallery_sheet.h"

#include <QCheckBox>
#include <QGraphicsProxyWidget>
#include <QGraphicsTextItem>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/cosmetics.h"
#include "services/picture_cache.h"
#include "services/ui_theme.h"
#include "ui/avatar_badge.h"
#include "ui/check_mark.h"
#include "ui/cosmetic_preview.h"
#include "ui/gold_coin.h"
#include "ui/icon_button.h"
#include "ui/markup.h"
#include "ui/outlined_label.h"
#include "ui/reward_fx.h"
#include "ui/rich_text.h"
#include "ui/theme_button.h"
#include "services/qt_text.h"

namespace quorne {

namespace {

// A box drawn with a theme style, for the sheet.
class BoxSample : public QGraphicsItem {
 public:
  BoxSample(const QRectF& r, BoxStyle style, bool dim = false)
      : _r(r), _style(std::move(style)), _dim(dim) {}
  QRectF boundingRect() const override { return _r; }
  void paint(QPainter* p, const QStyleOptionGraphicsItem*, QWidget*) override {
    UITheme::paint_box(p, _r, _style, _dim);
  }

 private:
  QRectF _r;
  BoxStyle _style;
  bool _dim;
};

// The background of the sheet: the menu's dark violet.
class Backdrop : public QGraphicsItem {
 public:
  QRectF boundingRect() const override { return QRectF(0, 0, 1280, 720); }
  void paint(QPainter* p, const QStyleOptionGraphicsItem*, QWidget*) override {
    p->fillRect(boundingRect(), QColor(0x0d, 0x0a, 0x10));
  }
};

// Hands the label to the scene, which owns it from then on, and returns it so that a call can go
// on: builders changes its font, borders its alignment and width.
OutlinedLabel* place(QGraphicsScene& s, OutlinedLabel* l, double x, double y) {
  s.addItem(l);
  l->setPos(x, y);
  return l;
}

OutlinedLabel* caption(QGraphicsScene& s, const QString& text, double x, double y, int size = 12,
                       const QColor& color = UITheme::LIGHT_TEXT) {
  return place(s, UITheme::label(text, size, color, 3), x, y);
}

void section(QGraphicsScene& s, const QString& title, double x, double y) {
  caption(s, title, x, y, 14, UITheme::GOLD);
}

void builders(QGraphicsScene& s) {
  place(s, UITheme::title_label("QUORNE", 56), 14, 0);
  place(s, UITheme::label("Texte ordinaire (18)"), 260, 8);
  place(s, UITheme::label("Erreur", 18, UITheme::RED), 470, 8);
  place(s, UITheme::label("Victoire", 18, UITheme::GREEN), 560, 8);
  place(s, UITheme::label("Or et titres", 18, UITheme::GOLD), 670, 8);
  place(s, UITheme::label("Gras : font_bold", 18), 820, 8)->set_font(UITheme::font_bold(18));
  place(s, UITheme::num_label("1234"), 1010, 10);
  place(s, UITheme::num_label("25", 24, UITheme::RED), 1110, 4);
  place(s, UITheme::label("Accents : é è à ç ô « » — 100 %", 14), 260, 44);
  place(s, UITheme::label("Petit texte (12) lisible sur fond sombre", 12), 620, 48);

  struct State {
    const char* text;
    bool hover, pressed, enabled, focus;
  };
  // The pressed row sets hover too, as a real press happens with the pointer over the button. Just
  // one row asks for focus, since a scene has a single focus item.
  const State states[] = {{"Normal", false, false, true, false},
                          {"Survol", true, false, true, false},
                          {"Appui", true, true, true, false},
                          {"Désactivé", false, false, false, false},
                          {"Focus", false, false, true, true}};
  double x = 14;
  for (const State& st : states) {
    ThemeButton* b = UITheme::button(st.text, 150);
    s.addItem(b);
    b->setPos(x, 84);
    b->setEnabled(st.enabled);
    // The sheet gets no mouse events, so hover and press are forced by hand.
    b->show_state(st.hover, st.pressed);
    if (st.focus) b->setFocus();
    x += 164;
  }
}

void boxes(QGraphicsScene& s) {
  section(s, "Boîtes", 14, 142);
  s.addItem(new BoxSample(QRectF(14, 162, 170, 96), UITheme::panel_style()));
  caption(s, "panel_style", 28, 176);
  s.addItem(new BoxSample(QRectF(194, 162, 170, 96), UITheme::fallback_of(UITheme::panel_style())));
  caption(s, "panneau sans texture", 206, 176);
  // Drawn over the flat panel just added, so it must come after it. The panel spans 194 to 364 and
  // the button 206 to 352, which leaves 12 on each side.
  BoxStyle flat_button = UITheme::fallback_of(UITheme::button_style(UITheme::ButtonState::normal));
  s.addItem(new BoxSample(QRectF(206, 204, 146, 40), flat_button));
  caption(s, "bouton sans texture", 222, 216);
  s.addItem(new BoxSample(QRectF(374, 162, 120, 44), UITheme::flat_style(QColor(0x2b, 0x1d, 0x14))));
  caption(s, "flat_style", 386, 176);
  s.addItem(new BoxSample(QRectF(374, 214, 120, 44),
                          UITheme::flat_style(QColor(0x1a, 0x3a, 0x22), UITheme::GREEN, 3, 8)));
  caption(s, "rayon 8", 386, 228);
  s.addItem(new BoxSample(QRectF(504, 162, 150, 44), UITheme::tooltip_style()));
  caption(s, "Info-bulle", 518, 176, 14);
  s.addItem(new BoxSample(QRectF(504, 214, 150, 44), UITheme::focus_style()));
  caption(s, "cadre de focus", 518, 228);

  // The hex digits in a name are typed by hand and not read from the colour, so they have to
  // follow when a UITheme constant changes.
  struct Swatch {
    const char* name;
    QColor color;
  };
  const Swatch swatches[] = {{"GOLD f2c14e", UITheme::GOLD},
                             {"LIGHT_TEXT f5e9d0", UITheme::LIGHT_TEXT},
                             {"DARK 1a1220", UITheme::DARK},
                             {"RED d9434b", UITheme::RED},
                             {"GREEN 5fd068", UITheme::GREEN}};
  double y = 160;
  for (const Swatch& sw : swatches) {
    s.addItem(new BoxSample(QRectF(668, y, 26, 18), UITheme::flat_style(sw.color, QColor(0x6b, 0x5a, 0x3c), 1)));
    caption(s, sw.name, 700, y - 1);
    y += 20;
  }
}

// Builds ordinary Qt widgets under one parentless root. The layouts make root the parent of what
// they hold, so deleting root frees the whole tree; the caller owns root until it hands it on.
QWidget* real_widgets() {
  auto* root = new QWidget();
  // Lets the backdrop show between the widgets, where the root would otherwise paint its window
  // colour.
  root->setAttribute(Qt::WA_TranslucentBackground);
  root->setFixedSize(560, 200);
  auto* row = new QHBoxLayout(root);
  row->setContentsMargins(0, 0, 0, 0);
  auto* left = new QVBoxLayout();
  auto* push = new QPushButton("QPushButton");
  auto* off = new QPushButton("Désactivé");
  off->setEnabled(false);
  auto* check = new QCheckBox("Case à cocher");
  check->setChecked(true);
  auto* radio = new QRadioButton("Bouton d'option");
  radio->setChecked(true);
  auto* slider = new QSlider(Qt::Horizontal);
  slider->setRange(0, 100);
  slider->setValue(65);
  left->addWidget(push);
  left->addWidget(off);
  left->addWidget(check);
  left->addWidget(radio);
  left->addWidget(slider);
  row->addLayout(left);
  auto* tabs = new QTabWidget();
  auto* list = new QListWidget();
  for (int i = 1; i <= 12; ++i) list->addItem(QStringLiteral("Ligne %1 de la liste").arg(i));
  list->setStyleSheet("QListWidget { background: transparent; border: none; }");
  tabs->addTab(list, "Sélection");
  tabs->addTab(new QLabel("Deuxième"), "Onglet");
  tabs->addTab(new QLabel("Troisième"), "Autre");
  row->addWidget(tabs, 1);
  return root;
}

void widgets(QGraphicsScene& s) {
  section(s, "Widgets Qt (style de la fenêtre)", 14, 268);
  // addWidget accepts only a widget without a parent. The proxy it returns owns the widget, so
  // both go when the scene is destroyed.
  QGraphicsProxyWidget* proxy = s.addWidget(real_widgets());
  proxy->setPos(14, 288);
}

// Lays the styles out in a grid of 11 columns, 114 by 92 a cell. Index 12 gives column 1, row 1,
// so x = 134 and y = 632. A third row would start at 724, below the sheet, and index 21 would land
// on the badge without a picture, so 21 styles fit at most.
void borders(QGraphicsScene& s) {
  section(s, "Contours (AvatarBadge, côté 64)", 14, 506);
  const auto& styles = Cosmetics::BORDER_STYLES;
  for (size_t i = 0; i < styles.size(); ++i) {
    const int col = int(i % 11), row = int(i / 11);
    const double x = 20 + col * 114, y = 540 + row * 92;
    const QString id = QtText::from(styles[i].id);
    auto* badge = (new AvatarBadge())->setup(int(i % 15) + 1, id, 64);
    s.addItem(badge);
    badge->setPos(x + 20, y);
    auto* name = caption(s, id, x, y + 66, 12);
    name->set_alignment(Qt::AlignHCenter);
    // A width of 104 puts the centre of the name at x + 52, which is also the centre of the badge
    // (x + 20 + 32).
    name->resize(104, name->size().height());
  }
  auto* bare = (new AvatarBadge())->setup(0, "or", 64);
  s.addItem(bare);
  bare->setPos(20 + 10 * 114 + 20, 540 + 92);
  caption(s, "sans image", 20 + 10 * 114 + 16, 540 + 92 + 66);
}

void right_column(QGraphicsScene& s) {
  const double x0 = 900;
  section(s, "Dessinés en code", x0, 142);
  double x = x0;
  for (double r : {10.0, 14.0, 20.0}) {
    auto* coin = new GoldCoin(r);
    s.addItem(coin);
    // Counted from the top left corner, 20 - r puts the three centres on one line: 178 + 10, 174 +
    // 14 and 168 + 20 all give 188.
    coin->setPos(x, 168 + (20 - r));
    x += 2 * r + 12;
  }
  for (double side : {26.0, 40.0}) {
    auto* mark = new CheckMark(side);
    s.addItem(mark);
    mark->setPos(x, 168 + (40 - side) / 2);
    x += side + 10;
  }
  auto* gear = new IconButton("gear", "Options");
  auto* logout = new IconButton("logout", "Déconnexion");
  s.addItem(gear);
  s.addItem(logout);
  gear->setPos(x0, 220);
  logout->setPos(x0 + 66, 220);
  auto* small = (new AvatarBadge())->setup(3, "champion", 40);
  s.addItem(small);
  small->setPos(x0 + 140, 232);
  auto* big = (new AvatarBadge())->setup(7, "champion", 96);
  s.addItem(big);
  big->setPos(x0 + 196, 194);

  section(s, "Balises de texte riche", x0, 300);
  // A lighter ground, so that the outline shows.
  s.addItem(new BoxSample(QRectF(x0 - 6, 318, 376, 62), UITheme::flat_style(QColor(0x5a, 0x4a, 0x6a), QColor(0x6b, 0x5a, 0x3c), 1)));
  // The sample takes in a colour nested in a link, [lb] for a bracket that must not open a tag,
  // and angle brackets that have to come out as plain text.
  auto* rich = new RichText(
      "[b]Gras[/b], [i]italique[/i], [color=#5fd068]vert[/color], [color=#d9434b]rouge[/color], "
      "[url=boule_feu][color=#f2c14e]Boule de feu[/color][/url], [lb]crochet] et <html> échappé.",
      370);
  s.addItem(rich);
  rich->setPos(x0 - 4, 318);

  section(s, "Aperçus et image manquante", x0, 384);
  QGraphicsWidget* back = CosmeticPreview::preview("card_back", "royal");
  s.addItem(back);
  back->setPos(x0, 404);
  QGraphicsWidget* board = CosmeticPreview::preview("board", "volcan");
  s.addItem(board);
  board->setPos(x0 + 90, 404);
  QGraphicsWidget* title = CosmeticPreview::preview("title", "conquerant");
  s.addItem(title);
  title->setPos(x0 + 130, 488);
  auto* missing = s.addPixmap(PictureCache::shared().placeholder().scaled(32, 32));
  missing->setPos(x0 + 286, 404);
  caption(s, "repli", x0 + 286, 438);
  caption(s, "titre :", x0 + 90, 500);
}

}  // namespace

void GallerySheet::build(QGraphicsScene& scene) {
  scene.setSceneRect(0, 0, 1280, 720);
  // First, because it is opaque and would hide whatever was added before it.
  scene.addItem(new Backdrop());
  builders(scene);
  boxes(scene);
  widgets(scene);
  borders(scene);
  right_column(scene);
}

void GallerySheet::build_reveal(QGraphicsScene& scene, const QString& kind, const QString& id) {
  scene.setSceneRect(0, 0, 1280, 720);
  scene.addPixmap(PictureCache::shared().texture("assets/bg/menu.png").scaled(1280, 720));
  auto* fx = new RewardFx();
  scene.addItem(fx);
  bool numeric = false;
  // An id that reads as a whole number becomes a JSON number, other text stays a string: "7" gives
  // 7, "royal" gives "royal". An empty id fails the conversion and stays an empty string.
  const int n = id.toInt(&numeric);
  const nlohmann::json jid = numeric ? nlohmann::json(n) : nlohmann::json(id.toStdString());
  // A braced list of pairs that start with a string becomes a JSON object, and json::array keeps
  // the three of them in an array. The item asked for comes first.
  fx->reveal(nlohmann::json::array({{{"kind", kind.toStdString()}, {"id", jid}},
                                    {{"kind", "title"}, {"id", "duelliste"}},
                                    {{"kind", "board"}, {"id", "crypte"}}}));
  fx->poll();
}

QImage GallerySheet::render(QGraphicsScene& scene) {
  QImage img(1280, 720, QImage::Format_ARGB32_Premultiplied);
  // A new QImage holds undefined pixels, so it needs a fill where no item paints.
  img.fill(Qt::black);
  QPainter p(&img);
  scene.render(&p, QRectF(0, 0, 1280, 720), QRectF(0, 0, 1280, 720));
  p.end();
  return img;
}

}  // namespace quorne
