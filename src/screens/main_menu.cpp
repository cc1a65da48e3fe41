#include "screens/main_menu.h"

#include <cmath>

#include <QCoreApplication>
#include <QGraphicsProxyWidget>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QPropertyAnimation>
#include <QSequentialAnimationGroup>
#include <QVariantAnimation>

#include "app/game/navigator.h"
#include "app/game/screen_manager.h"
#include "core/json_read.h"
#include "fx/fx3d.h"
#include "screens/battle/battle_config.h"
#include "screens/level_picker.h"
#include "screens/patch_notes_box.h"
#include "screens/profile_badge.h"
#include "screens/season_box.h"
#include "screens/startup_trace.h"
#include "services/audio.h"
#include "services/card_db_service.h"
#include "services/lobby.h"
#include "services/loc_text.h"
#include "services/net.h"
#include "services/pause_menu.h"
#include "services/scaled_wait.h"
#include "services/services.h"
#include "services/settings.h"
#include "services/spawn.h"
#include "ui/welcome_panel.h"
#include "services/time_scale.h"
#include "services/ui_theme.h"
#include "services/updater.h"
#include "ui/icon_button.h"
#include "ui/outlined_label.h"
#include "ui/overlay_stack.h"
#include "ui/patch_notes_panel.h"
#include "ui/rules_panel.h"
#include "ui/theme_button.h"

namespace quorne {

namespace {

constexpr double LEFT = 80.0;
constexpr double BUTTONS_TOP = 196.0;
constexpr double BUTTON_ROW = 50.0;
constexpr double RIGHT_X = 880.0;
const QColor MENU_MUTED(0xc9, 0xb7, 0x9e);

// Buttons whose screens or panels come with their own work.
bool available(int index) { return index == 0 || index == 1 || index == 2 || index == 7; }

}  // namespace

MainMenu::MainMenu(QGraphicsItem* parent) : Screen("main_menu", parent) {
  setFlag(ItemIsFocusable);
  Services::time_scale()->set_paused(false);
  // A replay may have left the clock faster.
  Services::time_scale()->set_replay_speed(1.0);
  Services::time_scale()->set_anim_speed(Services::settings()->anim_speed);
  Services::audio()->play_music("menu");
  _build_background();
  _build_title();
  _build_buttons();
  _build_corner();
  _build_patch_notes();
  Lobby* lobby = Services::lobby();
  connect(lobby, &Lobby::unread_changed, this, &MainMenu::_refresh_friends);
  _refresh_friends();
  lobby->set_status(lobby->room.is_object() && !lobby->room.empty() ? "lobby" : "online");
  _buttons[0]->setFocus();
  // A player without a name: the welcome on a first run, else a notice
  // that points to the options (once per run).
  Settings* s = Services::settings();
  if (s->player_name.trimmed().isEmpty()) {
    const bool welcome = !s->welcome_done && !s->autoplay;
    if (welcome || !s->name_notice_shown) {
      s->name_notice_shown = s->name_notice_shown || !welcome;
      spawn(_first_run_later(welcome), this, "Menu");
    }
  }
  _cache_interface(this);
}

void MainMenu::_cache_interface(QGraphicsItem* item) {
  // The interface is still while the embers rise through it: each piece
  // keeps its last drawing, so repainting an ember's spot copies the
  // boxes and outlined texts instead of drawing them again.
  for (QGraphicsItem* child : item->childItems()) {
    if (child == _fx || (child->isWidget() && static_cast<QGraphicsWidget*>(child)->isWindow())) continue;
    if (!qgraphicsitem_cast<QGraphicsProxyWidget*>(child)) child->setCacheMode(QGraphicsItem::DeviceCoordinateCache);
    _cache_interface(child);
  }
}

MainMenu::~MainMenu() {
  if (_float) _float->stop();
}

void MainMenu::_build_background() {
  // The picture, covering the screen in proportion, under the shade: put
  // together once, so a repaint (the embers' spots, the floating title) is
  // one unscaled blit.
  const QSize size = Settings::BASE_SIZE();
  _background = QPixmap(size);
  _background.fill(UITheme::DARK);
  QPainter p(&_background);
  const QPixmap src = Services::card_db()->texture("assets/bg/menu.png");
  if (!src.isNull()) {
    const QPixmap cover = src.scaled(size, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    p.drawPixmap(0, 0, cover, (cover.width() - size.width()) / 2, (cover.height() - size.height()) / 2,
                 size.width(), size.height());
  }
  // Dark on the left, where the buttons are, clearing towards the right.
  const QRectF r(QPointF(0, 0), size);
  QLinearGradient shade(r.topLeft(), r.topRight());
  shade.setColorAt(0.0, QColor::fromRgbF(0, 0, 0, 0.85));
  shade.setColorAt(0.55, QColor::fromRgbF(0, 0, 0, 0.35));
  shade.setColorAt(1.0, QColor::fromRgbF(0, 0, 0, 0.0));
  p.fillRect(r, shade);
  p.end();
  // Embers between the background (the menu's own paint) and the
  // interface (children at z 0).
  _fx = new Fx3D(this);
  _fx->setZValue(-1);
  _fx->ambient_embers();
}

void MainMenu::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
  painter->drawPixmap(0, 0, _background);
  if (_first_frame) {
    _first_frame = false;
    // Drawn with its buttons and the focus in place: the player can act.
    StartupTrace::menu_interactive();
  }
}

void MainMenu::_build_title() {
  _title = UITheme::title_label(loc_text("QUORNE"), 72);
  _title->setParentItem(this);
  _title->resize(_title->preferredSize());
  _title->setPos(LEFT, 40);
  auto* subtitle = UITheme::label(loc_text("Duel de cartes au cœur du Royaume"), 22, UITheme::LIGHT_TEXT);
  subtitle->setParentItem(this);
  subtitle->resize(subtitle->preferredSize());
  subtitle->setPos(LEFT + 4, 40 + _title->size().height() + 2);

  // Up and down by 8 units, 1.6 s each way, for as long as the menu shows.
  // In whole units: the title moves (and is repainted) 16 times a period
  // instead of at every frame.
  auto* group = new QSequentialAnimationGroup(this);
  const QPointF top = _title->pos();
  for (double from : {0.0, FLOAT_DISTANCE}) {
    auto* step = new QVariantAnimation(group);
    step->setDuration(FLOAT_MS);
    step->setStartValue(from);
    step->setEndValue(FLOAT_DISTANCE - from);
    step->setEasingCurve(QEasingCurve::InOutSine);
    connect(step, &QVariantAnimation::valueChanged, _title,
            [title = _title, top](const QVariant& v) { title->setPos(top + QPointF(0, std::round(v.toDouble()))); });
    group->addAnimation(step);
  }
  group->setLoopCount(-1);
  group->start();
  _float = group;
}

void MainMenu::_build_buttons() {
  for (int i = 0; i < BUTTON_COUNT; ++i) {
    ThemeButton* b = UITheme::button(loc_text(BUTTONS[i]), int(BUTTON_WIDTH));
    b->setParentItem(this);
    b->setPos(LEFT, BUTTONS_TOP + i * BUTTON_ROW);
    b->setEnabled(available(i));
    // Greyed with a word: the screen behind it is not there yet.
    if (!available(i)) b->setToolTip(loc_text("Bientôt disponible"));
    _buttons.push_back(b);
  }
  connect(_buttons[0], &ThemeButton::clicked, this, [this] { _show_levels(true); });
  connect(_buttons[1], &ThemeButton::clicked, this, [] { Navigator::open_multiplayer(); });
  connect(_buttons[2], &ThemeButton::clicked, this, &MainMenu::_open_collection);
  connect(_buttons[7], &ThemeButton::clicked, this, &MainMenu::_open_rules);

  _levels = new LevelPicker(BUTTON_WIDTH, this);
  _levels->setPos(LEFT, BUTTONS_TOP - 10);
  _levels->hide();
  connect(_levels, &LevelPicker::level_chosen, this, &MainMenu::launch);
  connect(_levels, &LevelPicker::back_requested, this, [this] { _show_levels(false); });

  _quit = new IconButton("logout", loc_text("Quitter le jeu"), this);
  _quit->setPos(16, Settings::BASE_HEIGHT - 72);
  connect(_quit, &IconButton::clicked, qApp, &QCoreApplication::quit, Qt::QueuedConnection);
  _gear = new IconButton("gear", loc_text("Paramètres"), this);
  _gear->setPos(84, Settings::BASE_HEIGHT - 72);
  connect(_gear, &IconButton::clicked, this, [] { Services::pause_menu()->open(); });
}

void MainMenu::_build_corner() {
  _badge = new ProfileBadge(this);
  _badge->setPos(Settings::BASE_WIDTH - ProfileBadge::WIDTH - 20, 20);
  _season = new SeasonBox(this);
  _season->setPos(RIGHT_X, 132);

  Updater* updater = Services::updater();
  _version = UITheme::label(QString::fromStdString(Loc::tf(
                                "v%s · Échap : paramètres", {updater->current_version().toStdString()})),
                            15, MENU_MUTED, 3);
  _version->setParentItem(this);
  _version->resize(_version->preferredSize());
  _version->setPos(Settings::BASE_WIDTH - _version->size().width() - 16, Settings::BASE_HEIGHT - 30);
  // The card art is drawn from these icons (CC BY 3.0): their credit stays in sight.
  _credit = UITheme::label(loc_text("Icônes des cartes : Game Icons (game-icons.net), CC BY 3.0"), 15, MENU_MUTED, 3);
  _credit->setParentItem(this);
  _credit->resize(_credit->preferredSize());
  _credit->setPos(160, Settings::BASE_HEIGHT - 30);
  if (updater->state == "outdated" || updater->state == "ready") {
    const std::string v = JsonRead::text(updater->latest, "version", "?");
    _update = UITheme::button(QString::fromStdString(Loc::tf("Mise à jour %s disponible", {v})), 240);
    _update->set_text_colors(UITheme::GOLD, QColor(0xff, 0xe9, 0xa8));
    _update->setParentItem(this);
    _update->setPos(Settings::BASE_WIDTH - _update->size().width() - 16,
                    _version->pos().y() - _update->size().height() - 6);
    connect(_update, &ThemeButton::clicked, this, [] { Navigator::open_boot(); });
  }
}

void MainMenu::_build_patch_notes() {
  const nlohmann::json notes = PatchNotesPanel::load_notes();
  if (notes.empty()) return;  // nothing shown, last_seen_patch untouched
  _notes = new PatchNotesBox(notes[0], this);
  _notes->setPos(RIGHT_X, 324);
  connect(_notes, &PatchNotesBox::all_requested, this, [] { (new PatchNotesPanel())->open(); });

  Settings* settings = Services::settings();
  const QString running = Services::updater()->current_version();
  if (settings->last_seen_patch == running) return;
  const bool updated_since = !settings->last_seen_patch.isEmpty();
  settings->last_seen_patch = running;
  settings->save_settings();
  // A first run only records the version; after an update the notes open.
  if (updated_since && !settings->autoplay) spawn(_open_patch_panel_later(), this, "Menu");
}

QCoro::Task<> MainMenu::_first_run_later(bool welcome) {
  QPointer<MainMenu> self(this);
  co_await ScaledWait::seconds(welcome ? WELCOME_DELAY : NAME_NOTICE_DELAY);
  if (!self || !isVisible() || !Services::screens() || Services::screens()->current() != this) co_return;
  if (welcome) {
    (new WelcomePanel())->open();
  } else {
    Services::lobby()->toast(loc_text("Bienvenue ! Choisissez votre pseudo et votre avatar dans Paramètres > Profil."),
                             UITheme::GOLD, 6.0);
  }
}

QCoro::Task<> MainMenu::_open_patch_panel_later() {
  QPointer<MainMenu> self(this);
  co_await ScaledWait::seconds(PATCH_PANEL_DELAY);
  if (!self || !isVisible() || !Services::screens() || Services::screens()->current() != this) co_return;
  (new PatchNotesPanel())->open();
}

void MainMenu::_refresh_friends() {
  const int unread = Services::lobby()->unread_count();
  ThemeButton* friends = _buttons[6];
  if (unread > 0) {
    friends->set_text(QString::fromStdString(Loc::tf("Amis  ✉ %d", {unread})));
    friends->set_text_colors(UITheme::GOLD, UITheme::GOLD);
  } else {
    friends->set_text(loc_text("Amis"));
    friends->set_text_colors(QColor(), QColor());
  }
}

void MainMenu::_show_levels(bool shown) {
  for (ThemeButton* b : _buttons) b->setVisible(!shown);
  _levels->setVisible(shown);
  if (shown) _levels->refresh();
  else _buttons[0]->setFocus();
}

bool MainMenu::level_choice_shown() const { return _levels->isVisible(); }

bool MainMenu::on_escape() {
  if (!level_choice_shown()) return false;
  _show_levels(false);
  return true;
}

void MainMenu::launch(int level) {
  Services::settings()->set_difficulty(level);
  Services::net()->close();
  Navigator::open_battle(BattleConfig{});
}

void MainMenu::_open_collection() {
  Navigator::open_collection();
}

void MainMenu::_open_rules() { (new RulesPanel())->open(); }

ThemeButton* MainMenu::button_named(const QString& french) const {
  for (int i = 0; i < BUTTON_COUNT; ++i)
    if (french == QString::fromUtf8(BUTTONS[i])) return _buttons[i];
  return nullptr;
}

QString MainMenu::version_text() const { return _version->text(); }
QString MainMenu::credit_text() const { return _credit->text(); }

}  // namespace quorne
