/*
 * Shows the card gallery: a searchable grid on the left and the selected card's details on the
 * right. The filter buttons and the search field both end in _refill(), which rebuilds the grid
 * from listed(). A click on a card goes through select() to _show_detail() and leaves the grid
 * alone. The texts and the search work from a card id and read no screen state. The effect preview
 * is a coroutine that plays over both halves, with its button disabled meanwhile.
 */
#include "screens/collection.h"

#include <QGraphicsProxyWidget>
#include <QLineEdit>
#include <QPainter>

#include "app/game/navigator.h"
#include "core/card_db.h"
#include "core/card_text.h"
#include "core/loc.h"
#include "fx/fx3d.h"
#include "services/audio.h"
#include "services/card_db_service.h"
#include "services/loc_text.h"
#include "services/services.h"
#include "services/settings.h"
#include "services/spawn.h"
#include "services/ui_theme.h"
#include "ui/card_view.h"
#include "ui/outlined_label.h"
#include "ui/rich_text.h"
#include "ui/rules_panel.h"
#include "ui/scroll_box.h"
#include "ui/theme_button.h"
#include "services/qt_text.h"

namespace quorne {

namespace {

constexpr double GRID_X = 20, GRID_Y = 176, GRID_W = 810, GRID_H = 530;
constexpr double PITCH_X = 200, PITCH_Y = 236;
constexpr double DETAIL_X = 850;

const Card& card_of(const QString& id) { return CardDB::get_card(id.toStdString()); }

// The first entry with this id gives the count; a card the deck list does not hold counts 0.
int deck_count(const QString& id) {
  for (const DeckEntry& e : DECK_LIST)
    if (QtText::from(e.id) == id) return e.count;
  return 0;
}

// A plain container whose height is that of its children: the grid's content.
class GridContent : public QGraphicsObject {
 public:
  QRectF boundingRect() const override { return childrenBoundingRect(); }
  void paint(QPainter*, const QStyleOptionGraphicsItem*, QWidget*) override {}
};

}  // namespace

Collection::Collection(QGraphicsItem* parent) : Screen("collection", parent) {
  Services::audio()->play_music("menu");
  QPixmap bg = Services::card_db()->texture("assets/bg/gallery.png");
  if (!bg.isNull())
    _background = bg.scaled(Settings::BASE_SIZE(), Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
  // _build() creates the items that the next two calls write to, so it has to come first.
  _build();
  _refill();
  _show_detail();
}

Collection::~Collection() = default;

void Collection::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
  const QRectF r = boundingRect();
  painter->fillRect(r, UITheme::DARK);
  if (!_background.isNull()) {
    // Scaling by expansion can leave one side longer than the screen, and the surplus is cut
    // evenly from both ends: a 1400 px wide picture on a 1280 px screen starts at x = 60.
    const QRectF crop((_background.width() - r.width()) / 2, (_background.height() - r.height()) / 2,
                      r.width(), r.height());
    painter->drawPixmap(r, _background, crop);
  }
  painter->fillRect(r, QColor(0, 0, 0, 120));  // dimmed
  UITheme::paint_box(painter, QRectF(DETAIL_X - 10, 70, 430, 640),
                     UITheme::flat_style(QColor(26, 18, 32, 210), UITheme::GOLD, 2, 6));
}

void Collection::_build() {
  auto* title = UITheme::title_label(loc_text("Collection de cartes"), 40);
  title->setParentItem(this);
  title->resize(title->preferredSize());
  title->setPos(30, 12);

  const char* names[] = {Loc::key("Toutes"), Loc::key("Serviteurs"), Loc::key("Sorts"),
                         Loc::key("Enchant.")};
  // The index ties each caption to the key at the same place in FILTERS, so both lists must keep
  // the same order.
  for (int i = 0; i < 4; ++i) {
    ThemeButton* b = UITheme::button(loc_text(names[i]), 140);
    b->setParentItem(this);
    b->setPos(30 + i * 150, 72);
    const QString f = FILTERS[i];
    connect(b, &ThemeButton::clicked, this, [this, f] { set_filter(f); });
    _filter_buttons.push_back(b);
  }
  _rules = UITheme::button(loc_text("Règles"), 130);
  _back = UITheme::button(loc_text("Retour"), 130);
  for (ThemeButton* b : {_rules, _back}) b->setParentItem(this);
  _rules->setPos(Settings::BASE_WIDTH - 290, 14);
  _back->setPos(Settings::BASE_WIDTH - 150, 14);
  connect(_rules, &ThemeButton::clicked, this, [] { (new RulesPanel())->open(); });
  connect(_back, &ThemeButton::clicked, this, [] { Navigator::open_menu(); });

  _search = new QLineEdit();
  _search->setPlaceholderText(loc_text("Rechercher une carte (nom, effet, mot-clé)…"));
  _search->setClearButtonEnabled(true);
  _search->setFont(UITheme::font(18));
  _search->resize(560, 38);
  _search_proxy = new QGraphicsProxyWidget(this);
  _search_proxy->setWidget(_search);
  _search_proxy->setPos(30, 128);
  // Each edit rebuilds the grid, including the clear button's and a text set through set_search().
  connect(_search, &QLineEdit::textChanged, this, [this] { _refill(); });

  _grid = new ScrollBox(QSizeF(GRID_W, GRID_H), this);
  _grid->setPos(GRID_X, GRID_Y);
  _empty = UITheme::label(loc_text("Aucune carte ne correspond à votre recherche."), 20);
  _empty->setParentItem(this);
  _empty->resize(_empty->preferredSize());
  _empty->setPos(GRID_X + (GRID_W - _empty->size().width()) / 2, GRID_Y + 120);

  _big = (new CardView(this))->setup(_selected);
  _big->set_mouse_transparent(true);
  // With the origin at the top left corner, scaling leaves that corner where setPos() puts it, so
  // the text column can start at the scaled width plus 12 px.
  _big->setScale(DETAIL_SCALE);
  _big->setTransformOriginPoint(0, 0);
  _big->setPos(DETAIL_X, 84);
  const double text_x = DETAIL_X + CardView::SIZE.width() * DETAIL_SCALE + 12;
  _name = UITheme::label("", 22, UITheme::GOLD);
  _stats = UITheme::label("", 16);
  _deck = UITheme::label("", 14, QColor(0xc9, 0xb7, 0x9e), 3);
  for (OutlinedLabel* l : {_name, _stats, _deck}) {
    l->setParentItem(this);
    // The three texts wrap at x = 1248 whatever the card's scale, inside the pane's right edge at
    // 840 + 430 = 1270.
    l->set_wrap_width(1248 - text_x);
  }
  _name->setPos(text_x, 84);
  _stats->setPos(text_x, 150);
  _deck->setPos(text_x, 270);
  _details_scroll = new ScrollBox(QSizeF(404, 280), this);
  _details_scroll->setPos(DETAIL_X, 364);
  _details = new RichText(QString(), 390);
  _details_scroll->set_content(_details);
  _preview = UITheme::button(loc_text("Aperçu de l'effet 3D"), 260);
  _preview->setParentItem(this);
  _preview->setPos(DETAIL_X + (404 - _preview->size().width()) / 2, 652);
  // The callback enables the button again if the effect throws; otherwise the exception would skip
  // the last line of play_preview() and leave the button off.
  connect(_preview, &ThemeButton::clicked, this,
          [this] { spawn(play_preview(), this, "Collection", [this] { _preview->setEnabled(true); }); });
  _fx = new Fx3D(this);
  _fx->setZValue(50);  // above the grid and the pane
}

// Plays the selected card's effect once, staged by its name. Frost and dragon fire go to three
// points across the grid, frost starting from the middle. Heal, buff, summon and the shield play
// on the source point itself, drawn cards travel down from it, and any other effect flies from it
// to the middle.
QCoro::Task<> Collection::play_preview() {
  QPointer<Collection> self(this);
  const QString name = visual_effect(_selected);
  // A disabled button means a preview is already running, so a second call ends here.
  if (name.isEmpty() || !_preview->isEnabled()) co_return;
  _preview->setEnabled(false);
  // From the upper right of the list towards points spread across the grid.
  const QPointF source(GRID_X + GRID_W - 90, GRID_Y + 50);
  const std::vector<QPointF> spread = {{GRID_X + 150, GRID_Y + 260}, {GRID_X + 405, GRID_Y + 300},
                                       {GRID_X + 660, GRID_Y + 260}};
  const QPointF middle(GRID_X + GRID_W / 2, GRID_Y + GRID_H / 2);
  if (name == "frost" || name == "dragon_fire") {
    co_await _fx->play_card_fx(name, name == "frost" ? middle : source, spread);
  } else if (name == "heal" || name == "buff" || name == "summon") {
    // A braced list inside a co_await expression trips GCC 12 ("array used
    // as initializer"): the targets are named first.
    std::vector<QPointF> targets{source};
    co_await _fx->play_card_fx(name, source, std::move(targets));
  } else if (name == "shield") {
    co_await _fx->shield_pop(source);
  } else if (name == "draw") {
    co_await _fx->draw_cards(source, QPointF(source.x(), GRID_Y + GRID_H - 40), 2);
  } else {
    std::vector<QPointF> targets{middle};
    co_await _fx->play_card_fx(name, source, std::move(targets));
  }
  // The effect takes time and the screen may have been closed meanwhile; its members can be
  // touched only if self still holds.
  if (!self) co_return;
  _preview->setEnabled(true);
}

// Reduces text to lower case without accents, so that "Épée" and "epee" compare equal. Lowering
// comes first, which is why the table needs small letters only. A replacement may be longer than
// its letter: "Cœur" becomes "coeur". Characters outside the table pass unchanged.
QString Collection::fold(const QString& text) {
  static const std::pair<const char*, const char*> TABLE[] = {
      {"àâäáã", "a"}, {"ç", "c"}, {"éèêë", "e"}, {"îïíì", "i"}, {"ôöóòõ", "o"},
      {"ùûüú", "u"},  {"ñ", "n"}, {"ß", "ss"},   {"œ", "oe"},   {"æ", "ae"}, {"’", "'"}};
  QString out;
  for (QChar c : text.toLower()) {
    QString repl(c);
    for (const auto& [from, to] : TABLE)
      if (QString::fromUtf8(from).contains(c)) repl = QString::fromUtf8(to);
    out += repl;
  }
  return out;
}

QString Collection::type_name(const QString& id) {
  switch (card_of(id).type) {
    case CardType::Minion: return loc_text("Serviteur");
    case CardType::Spell: return loc_text("Sort");
    case CardType::Enchantment: return loc_text("Enchantement");
  }
  return {};
}

// The text a search looks in: name, effect, type and the titles of the card's tips, so that typing
// "sort" finds the spells even when their own text lacks the word. It is folded just as the query
// is; without that, accented words would never match.
QString Collection::haystack(const QString& id) {
  const Card& c = card_of(id);
  QString text = QtText::from(c.name) + " " + QtText::from(c.text) + " " + type_name(id);
  for (const Tip& tip : CardText::tips(id.toStdString())) text += " " + QtText::from(tip.title);
  return fold(text);
}

// Each word of the search has to occur somewhere, in any order and even inside a longer word, so
// adding words narrows the list. A blank search accepts every card.
bool Collection::matches(const QString& id, const QString& search) {
  const QString query = fold(search.trimmed());
  if (query.isEmpty()) return true;
  const QString hay = haystack(id);
  for (const QString& word : query.split(' ', Qt::SkipEmptyParts))
    if (!hay.contains(word)) return false;
  return true;
}

std::vector<QString> Collection::listed(const QString& filter, const QString& search) {
  std::vector<QString> out;
  for (std::string_view key : COLLECTION_ORDER) {
    const QString id = QtText::from(key);
    // The key is read up to a terminating null, so type_key() must refer to null-terminated text.
    const bool type_ok = filter == "all" || QString::fromUtf8(card_of(id).type_key().data()) == filter;
    // The type is tested first, so the search text is built only for cards that pass the filter.
    // The result keeps the order of COLLECTION_ORDER.
    if (type_ok && matches(id, search)) out.push_back(id);
  }
  return out;
}

// The first present effect that names a visual wins, in the order of this list: a card with both a
// battlecry and a deathrattle previews the battlecry's. Divine Shield counts only when none of
// them has one, and an empty result means there is nothing to preview.
QString Collection::visual_effect(const QString& id) {
  const Card& c = card_of(id);
  for (const Effect* e : {&c.spell, &c.battlecry, &c.deathrattle, &c.turn_start, &c.turn_end})
    if (e->present() && !e->fx.empty()) return QtText::from(e->fx);
  if (c.has_keyword(Keyword::DivineShield)) return "shield";
  return {};
}

// Type and cost show for each card; a minion adds attack and health, an enchantment the limit in
// play, and a spell nothing.
QString Collection::stats_text(const QString& id) {
  const Card& c = card_of(id);
  std::string s = Loc::tf("Type : %s\nCoût : %d énergie", {type_name(id).toStdString(), c.cost});
  if (c.type == CardType::Minion) s += Loc::tf("\nAttaque : %d\nPoints de vie : %d", {c.attack, c.health});
  if (c.type == CardType::Enchantment) s += Loc::tf("\nReste en jeu (%d maximum)", {MAX_ENCHANTS});
  return QtText::from(s);
}

QString Collection::deck_text(const QString& id) {
  if (card_of(id).token) return loc_text("Jeton : n'est pas dans le deck, il est créé par un effet.");
  return QtText::from(
      Loc::tf("Exemplaires dans le deck : %d\n(identique pour vous et l'IA)", {deck_count(id)}));
}

// Builds the pane's bracket markup: the effect, or a line saying there is none, then a titled
// block for each tip, then the flavor text in italics if the card has one.
QString Collection::details_markup(const QString& id) {
  const Card& c = card_of(id);
  QString out = "[b][color=#f2c14e]" + loc_text("Effet") + "[/color][/b]\n";
  out += c.text.empty() ? loc_text("Aucun effet : un serviteur simple.") : QtText::from(c.text);
  for (const Tip& tip : CardText::tips(id.toStdString()))
    out += "\n\n[b][color=#f2c14e]" + QtText::from(tip.title) + "[/color][/b]\n" + QtText::from(tip.body);
  if (!c.flavor.empty()) out += "\n\n[i][color=#c9b79a]« " + QtText::from(c.flavor) + " »[/color][/i]";
  return out;
}

void Collection::set_filter(const QString& filter) {
  _filter = filter;
  _refill();
}

// Goes through the field, whose change signal rebuilds the grid. Setting the text it already holds
// emits nothing and so rebuilds nothing.
void Collection::set_search(const QString& text) { _search->setText(text); }

void Collection::_refill() {
  for (int i = 0; i < 4; ++i) {
    // Exactly one on: the current filter's, held down and captioned in gold.
    const bool on = _filter == FILTERS[i];
    _filter_buttons[i]->set_latched(on);
    _filter_buttons[i]->set_text_colors(on ? UITheme::GOLD : QColor(), on ? UITheme::GOLD : QColor());
  }
  _shown = listed(_filter, _search ? _search->text() : QString());
  // Emptied before the new grid is filled, so that _cards and _shown match index for index.
  _cards.clear();
  auto* content = new GridContent();
  for (size_t i = 0; i < _shown.size(); ++i) {
    CardView* card = (new CardView(content))->setup(_shown[i]);
    card->setTransformOriginPoint(0, 0);
    card->setScale(GRID_SCALE);
    card->setOpacity(0.9);
    card->setCursor(UITheme::hand_cursor());  // a click shows the card's details
    // Fills row by row. With 4 columns, card 5 falls in column 1 of row 1, at (6 + 200, 6 + 236) =
    // (206, 242).
    card->setPos(6 + double(i % COLUMNS) * PITCH_X, 6 + double(i / COLUMNS) * PITCH_Y);
    connect(card, &CardView::hovered, this, [](CardView* c, bool on) { c->setOpacity(on ? 1.0 : 0.9); });
    connect(card, &CardView::pressed, this, [this](CardView* c) { select(c->card_id()); });
    _cards.push_back(card);
  }
  _grid->set_content(content);
  _empty->setVisible(_shown.empty());
}

void Collection::select(const QString& id) {
  // An id without a card leaves the current selection and the pane as they are.
  if (card_of(id).empty()) return;
  _selected = id;
  Services::audio()->play_sfx("card_draw", 0.1, -6.0);
  _show_detail();
}

void Collection::_show_detail() {
  _big->setup(_selected);
  _name->set_text(QtText::from(card_of(_selected).name));
  _stats->set_text(stats_text(_selected));
  _deck->set_text(deck_text(_selected));
  // Done after the texts are set, because the preferred size depends on how the new text wraps.
  for (OutlinedLabel* l : {_name, _stats, _deck}) l->resize(l->preferredSize());
  _details->set_markup(details_markup(_selected));
  // The previous card's text may have been scrolled down; the new one starts at its top.
  _details_scroll->scroll_to(0);
  // The same test as in play_preview(), so the button appears only for a card that has something
  // to play.
  _preview->setVisible(!visual_effect(_selected).isEmpty());
}

bool Collection::no_result_shown() const { return _empty->isVisible(); }
QString Collection::detail_name() const { return _name->text(); }
QString Collection::detail_stats() const { return _stats->text(); }
QString Collection::detail_deck() const { return _deck->text(); }
QString Collection::detail_markup() const { return _details->markup(); }

}  // namespace quorne
