/*
 * Runs the start-up screen as a small state machine driven by the updater. The constructor builds
 * the items, then either replays an outcome the updater already holds or starts a check. The
 * outcome goes to _handle(), which leads to a timed move to the menu, an offer, a download or a
 * relaunch. The steps that wait are coroutines the screen may not outlive, so they hold a QPointer
 * to it and test _over() when they resume. Once _go_to_menu() has set _leaving and dropped the
 * updater's connections, late results no longer act.
 */
#include "screens/boot_screen.h"

#include <algorithm>

#include <QDesktopServices>
#include <QGraphicsRectItem>
#include <QPainter>
#include <QTextDocument>
#include <QTextOption>

#include "app/game/navigator.h"
#include "core/json_read.h"
#include "core/loc.h"
#include "screens/startup_trace.h"
#include "services/audio.h"
#include "services/card_db_service.h"
#include "services/loc_text.h"
#include "services/scaled_wait.h"
#include "services/services.h"
#include "services/settings.h"
#include "services/spawn.h"
#include "services/time_scale.h"
#include "services/ui_theme.h"
#include "services/update_manifest.h"
#include "services/updater.h"
#include "ui/outlined_label.h"
#include "ui/rich_text.h"
#include "ui/scroll_box.h"
#include "ui/theme_button.h"

namespace quorne {

namespace {

const QColor MUTED(0xc9, 0xb7, 0x9e);
constexpr double PANEL_TOP = 330.0;
constexpr double PANEL_WIDTH = 760.0;
constexpr double BAR_WIDTH = 520.0;

// Sizes the widget to its content first, because the position derives from the resulting width:
// 200 px wide around 640 gives x = 540. It has to be called again whenever the text changes.
void centre(QGraphicsWidget* w, double cx, double y) {
  w->resize(w->preferredSize());
  w->setPos(cx - w->size().width() / 2.0, y);
}

std::string text_field(const nlohmann::json& j, const char* key) { return JsonRead::text(j, key); }

// A size in bytes when the manifest gives a number from 0 up, else -1.
double size_field(const nlohmann::json& j) {
  // A missing size and a negative one both end as -1, so callers need a single test, bytes >= 0.
  const double size = JsonRead::real(j, "size", -1);
  return size >= 0 ? size : -1;
}

}  // namespace

BootScreen::BootScreen(QGraphicsItem* parent) : Screen("boot", parent) {
  // The updater's handlers write to the items, so these must all exist before _open() connects
  // anything.
  _build();
  _open();
}

BootScreen::~BootScreen() = default;

void BootScreen::_build() {
  // The menu's picture darkened to 45 % red, 42 % green, 45 % blue.
  _background = UITheme::shaded_cover(Services::card_db()->texture("assets/bg/menu.png"),
                                       QColor::fromRgbF(0.45, 0.42, 0.45));

  _title = UITheme::title_label(loc_text("QUORNE"), 72);
  _title->setParentItem(this);
  centre(_title, 640, 150);
  _version = UITheme::label(
      QString::fromStdString(Loc::tf("Version %s", {Services::updater()->current_version().toStdString()})),
      22, MUTED);
  _version->setParentItem(this);
  centre(_version, 640, 150 + _title->size().height() + 4);

  _status = UITheme::label(loc_text("Vérification des mises à jour..."), 20);
  _status->setParentItem(this);
  _status->set_alignment(Qt::AlignHCenter | Qt::AlignVCenter);
  _status->set_wrap_width(PANEL_WIDTH);
  centre(_status, 640, PANEL_TOP);

  _bar_back = new QGraphicsRectItem(0, 0, BAR_WIDTH, 14, this);
  _bar_back->setBrush(QColor(0, 0, 0, 150));
  _bar_back->setPen(QPen(UITheme::GOLD, 1.5));
  _bar_back->setPos(640 - BAR_WIDTH / 2, PANEL_TOP + 70);
  // A child of the back rectangle: its position is relative to it, and hiding the back hides the
  // fill too.
  _bar_fill = new QGraphicsRectItem(0, 0, 0, 14, _bar_back);
  _bar_fill->setBrush(UITheme::GOLD);
  _bar_fill->setPen(Qt::NoPen);
  _set_progress(false, 0);

  // Long notes scroll inside the panel, so the buttons stay on the screen.
  _offer_box = new ScrollBox(QSizeF(PANEL_WIDTH, OFFER_MAX_HEIGHT), this);
  _offer_box->setPos(640 - PANEL_WIDTH / 2, PANEL_TOP + 40);
  _offer = new RichText(QString(), PANEL_WIDTH - 10);
  QTextOption centred = _offer->document()->defaultTextOption();
  centred.setAlignment(Qt::AlignHCenter);
  _offer->document()->setDefaultTextOption(centred);
  _offer_box->set_content(_offer);
  _offer_box->hide();
}

void BootScreen::_open() {
  // The waits of this screen run on the game clock, so a pause left on would keep the boot from
  // ever reaching the menu.
  Services::time_scale()->set_paused(false);
  Updater* updater = Services::updater();
  // A relaunch is under way: the program is about to quit.
  if (updater->restarting) return;
  Services::audio()->play_music("menu");
  // Connected before check() is called, so that no outcome can come too early to be heard.
  connect(updater, &Updater::check_finished, this, &BootScreen::_handle);
  connect(updater, &Updater::download_progress, this, &BootScreen::_on_progress);
  connect(updater, &Updater::download_finished, this, &BootScreen::_on_download_finished);
  if (updater->state == "outdated" || updater->state == "ready") {
    // Came from the menu's update button, or the lobby announced a version.
    QString state = updater->state;
    // Queued, so that _handle() runs from the event loop after the constructor has returned: under
    // autoplay it can open the menu at once, which must not happen while this screen is still
    // being built. The state is captured by value and is the one seen here, even if the updater's
    // changes meanwhile.
    QMetaObject::invokeMethod(this, [this, state] { _handle(state); }, Qt::QueuedConnection);
  } else {
    updater->check();
  }
}

void BootScreen::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
  QRectF r = boundingRect();
  painter->fillRect(r, UITheme::DARK);
  if (!_background.isNull()) {
    QRectF src = QRectF(_background.rect());
    // Centred crop of the cover-scaled picture.
    QRectF crop((src.width() - r.width()) / 2, (src.height() - r.height()) / 2, r.width(), r.height());
    painter->drawPixmap(r, _background, crop);
  }
  // The status alone sets the first bottom edge; each visible item below can only push it further
  // down. With none of these three visible no panel is drawn.
  if (_status->isVisible() || _offer_box->isVisible() || _bar_back->isVisible()) {
    // The panel behind the status, the progress bar and the offer.
    double bottom = _status->pos().y() + _status->size().height();
    if (_bar_back->isVisible()) bottom = std::max(bottom, _bar_back->pos().y() + 14);
    // Measured by the text actually shown, not by the scroll box, whose fixed size would leave a
    // gap under short notes.
    if (_offer_box->isVisible()) bottom = std::max(bottom, _offer_box->pos().y() + _offer_shown_height());
    for (ThemeButton* b : {_update_button.data(), _offline_button.data(), _continue_button.data()})
      if (b && b->isVisible()) bottom = std::max(bottom, b->pos().y() + b->size().height());
    // Leaves 16 px above and below the content: with the bar as the lowest item, bottom is 400 +
    // 14 = 414 and the panel runs from 314 to 430.
    const QRectF panel(640 - PANEL_WIDTH / 2 - 24, PANEL_TOP - 16, PANEL_WIDTH + 48,
                       bottom - PANEL_TOP + 32);
    UITheme::paint_box(painter, panel, UITheme::flat_style(QColor(26, 18, 32, 215), UITheme::GOLD, 2, 8));
  }
  // Marked on the first paint only, so the trace records when the screen was drawn and not when it
  // was built.
  if (_first_frame) {
    _first_frame = false;
    StartupTrace::mark("boot_first_frame");
  }
}

QString BootScreen::_new_version() const {
  std::string v = text_field(Services::updater()->latest, "version");
  return QString::fromStdString(v.empty() ? "?" : v);
}

// Assembles the offer from optional pieces: an unknown size or absent notes become empty strings
// and the rest still reads whole. A missing version shows as "?".
QString BootScreen::offer_markup(const nlohmann::json& latest, const QString& running,
                                 bool app_download) {
  std::string version = text_field(latest, "version");
  if (version.empty()) version = "?";
  double bytes = size_field(latest);
  if (app_download) {
    // A full application's download has its own size.
    bytes = -1;
    // Only this platform's entry counts. Without one, or without a valid size in it, bytes stays
    // -1 and no size is shown, rather than that of the in-game update.
    auto d = latest.find("downloads");
    if (d != latest.end() && d->is_object()) {
      for (const auto& [key, entry] : d->items())
        if (entry.is_object() && key == UpdateManifest::platform_key()) bytes = size_field(entry);
    }
  }
  // Bytes are divided by MIB: 26214400 gives 25.0.
  std::string size = bytes >= 0 ? Loc::tf("  ·  %.1f Mo", {bytes / MIB}) : "";
  std::string notes = text_field(latest, "notes");
  std::string notes_part = notes.empty() ? "" : "\n\n[b]" + Loc::t("Nouveautés :") + "[/b]\n" + notes;
  return QString::fromStdString(Loc::tf(
      "[color=#f2c14e][b]Nouvelle version disponible : %s[/b][/color]\nVotre version : %s%s%s\n\n"
      "[color=#c9b79a]La mise à jour est obligatoire pour jouer en ligne : tout le monde joue sur "
      "la même version.[/color]",
      {version, running.toStdString(), size, notes_part}));
}

// Chooses the next step from the updater's state name; a name not listed here does nothing. It is
// reached from the check's signal, from _open() for a state already known, and from a failed
// download, which passes "outdated" to bring the offer back.
void BootScreen::_handle(const QString& state) {
  if (_over()) return;
  Updater* updater = Services::updater();
  if (state == "up_to_date") {
    _set_status(QString::fromStdString(
                    Loc::tf("Le jeu est à jour (version %s).", {updater->current_version().toStdString()})),
                UITheme::LIGHT_TEXT);
    // The callback runs _step_failed() if the coroutine throws, so the player is not left on a
    // screen without a way out.
    spawn(_menu_after(UP_TO_DATE_WAIT), this, "Boot", [this] { _step_failed(); });
  } else if (state == "offline" || state == "error") {
    _set_status(loc_text("Serveur de mise à jour injoignable.\nLancement en mode hors ligne..."),
                UITheme::LIGHT_TEXT);
    spawn(_menu_after(OFFLINE_WAIT), this, "Boot", [this] { _step_failed(); });
  } else if (state == "outdated") {
    const Settings* settings = Services::settings();
    // The automatic download needs an empty last_error. Once a failure has left its message there,
    // the same call falls through to the menu under autoplay, or to the offer otherwise, which
    // prevents an endless retry.
    if (settings->flags().auto_update && updater->last_error.isEmpty())
      spawn(_start_download(), this, "Boot", [this] { _step_failed(); });
    else if (settings->autoplay) _go_to_menu();
    else _show_offer();
  } else if (state == "ready") {
    _ready_step();
  }
}

void BootScreen::_show_offer() {
  Updater* updater = Services::updater();
  // The offer can be shown more than once in a run, so buttons from an earlier step go before new
  // ones are made.
  _clear_buttons();
  _set_progress(false, 0);
  _offer->set_markup(offer_markup(updater->latest, updater->current_version(),
                                  updater->needs_app_download()));
  _offer_box->scroll_to(0);  // back to the top, for the new height
  _offer_box->show();
  // A failed download left its message: in red on the status line.
  _set_status(updater->last_error, UITheme::RED);
  centre(_status, 640, PANEL_TOP);
  // Read after the markup is set, since the height depends on it. The text shows at most 230 px
  // tall, so the buttons start no lower than 370 + 230 + 16 = 616.
  const double y = _offer_box->pos().y() + _offer_shown_height() + 16;
  _update_button = UITheme::button(loc_text("Mettre à jour"), 240);
  _offline_button = UITheme::button(loc_text("Jouer hors ligne"), 240);
  _update_button->setParentItem(this);
  _offline_button->setParentItem(this);
  _update_button->setPos(640 - 250, y);
  _offline_button->setPos(640 + 10, y);
  connect(_update_button, &ThemeButton::clicked, this,
          [this] { spawn(_start_download(), this, "Boot", [this] { _step_failed(); }); });
  connect(_offline_button, &ThemeButton::clicked, this, &BootScreen::_go_to_menu);
  // After a failure Enter must not start the same failing download again:
  // the focus waits on "Jouer hors ligne".
  if (updater->last_error.isEmpty()) _update_button->setFocus();
  else _offline_button->setFocus();
}

double BootScreen::_offer_shown_height() const {
  // The box keeps its full size whatever the text, so the visible height is the smaller of the
  // limit and the text's own.
  return std::min(OFFER_MAX_HEIGHT, _offer->boundingRect().height());
}

// Takes one of two routes. A full application download is handed to the browser and ends here,
// with a message. Otherwise the updater downloads the new version itself and this coroutine
// finishes at once: the rest arrives through _on_progress() and _on_download_finished().
QCoro::Task<> BootScreen::_start_download() {
  QPointer<BootScreen> self(this);
  Updater* updater = Services::updater();
  if (updater->needs_app_download()) {
    // The download page comes from "downloads", which an announced version
    // lacks: fetch the manifest first.
    if (!updater->latest.contains("downloads")) {
      updater->check();
      co_await ScaledWait::signal(updater, &Updater::check_finished, -1);
      // The screen may have been destroyed or left during the wait. self is tested first, because
      // _over() reads the screen's own members.
      if (!self || _over()) co_return;
    }
    QDesktopServices::openUrl(updater->app_download_url());
    _clear_buttons();
    _offer_box->hide();
    _set_status(QString::fromStdString(Loc::tf(
                    "Le téléchargement de la version %s s'ouvre dans le navigateur.\nInstallez le "
                    "fichier téléchargé : vos données sont conservées.",
                    {_new_version().toStdString()})),
                UITheme::LIGHT_TEXT);
    co_return;
  }
  _clear_buttons();
  _offer_box->hide();
  _set_status(QString::fromStdString(
                  Loc::tf("Téléchargement de la version %s...", {_new_version().toStdString()})),
              UITheme::LIGHT_TEXT);
  // Shows the empty bar right away, before the first progress signal.
  _set_progress(true, 0);
  updater->download();
}

void BootScreen::_on_progress(qint64 done, qint64 total) {
  // A total of 0 or less means the share cannot be computed: the bar and the text stay as they
  // are, and the division below never sees zero.
  if (_over() || total <= 0) return;
  // For example 5242880 of 20971520 bytes fills a quarter of the bar, 130 of its 520 px, and the
  // text reads 5.0 / 20.0.
  _set_progress(true, double(done) / double(total));
  _set_status(QString::fromStdString(Loc::tf("Téléchargement de la version %s... %.1f / %.1f Mo",
                                             {_new_version().toStdString(), done / MIB, total / MIB})),
              UITheme::LIGHT_TEXT);
}

void BootScreen::_on_download_finished(bool ok, const QString& message) {
  if (_over()) return;
  _set_progress(false, 0);
  if (!ok) {
    // The offer comes back with the message in red; "--auto-update" does
    // not retry, since the message is now set.
    Services::updater()->last_error = message;
    _handle("outdated");
    return;
  }
  _ready_step();
}

// The common end of a downloaded update, whether it was ready when the screen opened or has just
// finished. When the program can update itself, the relaunch follows after RESTART_WAIT; otherwise
// the player gets a message and a button to the menu.
void BootScreen::_ready_step() {
  Updater* updater = Services::updater();
  _clear_buttons();
  _offer_box->hide();
  if (updater->can_self_update()) {
    _set_status(QString::fromStdString(Loc::tf("Mise à jour %s installée !\nRedémarrage du jeu...",
                                               {_new_version().toStdString()})),
                UITheme::LIGHT_TEXT);
    Services::audio()->play_sfx("card_play");
    spawn(_restart_after(RESTART_WAIT), this, "Boot", [this] { _step_failed(); });
    return;
  }
  _set_status(QString::fromStdString(Loc::tf(
                  "Mise à jour %s téléchargée.\nLe jeu est lancé depuis l'éditeur : elle sera appliquée "
                  "au prochain lancement de la version exportée (ou mettez à jour les sources du projet).",
                  {_new_version().toStdString()})),
              UITheme::LIGHT_TEXT);
  _continue_button = UITheme::button(loc_text("Continuer hors ligne"), 260);
  _continue_button->setParentItem(this);
  centre(_continue_button, 640, _status->pos().y() + _status->size().height() + 24);
  connect(_continue_button, &ThemeButton::clicked, this, &BootScreen::_go_to_menu);
  _continue_button->setFocus();
}

QCoro::Task<> BootScreen::_restart_after(double seconds) {
  QPointer<BootScreen> self(this);
  co_await ScaledWait::seconds(seconds);
  // If another screen took over during the wait, the relaunch is dropped so as not to interrupt
  // it.
  if (!self || _over()) co_return;
  Services::updater()->restart_on_update();
}

QCoro::Task<> BootScreen::_menu_after(double seconds) {
  // Taken before the wait: afterwards the object may be gone, and nothing of it may be touched
  // until self has been tested.
  QPointer<BootScreen> self(this);
  co_await ScaledWait::seconds(seconds);
  if (!self || _over()) co_return;
  StartupTrace::mark("boot_wait_end");
  _go_to_menu();
}

void BootScreen::_go_to_menu() {
  // Several paths lead here, such as a click and an expired wait; the first one sets _leaving and
  // the others stop at this test, so the menu opens once.
  if (_over()) return;
  _leaving = true;
  // No queued outcome may act once the menu took over.
  disconnect(Services::updater(), nullptr, this, nullptr);
  Navigator::open_menu();
}

// _leaving is cleared because the exception may have come from opening the menu itself. Were it
// still set, _over() would hold and the button made below would do nothing.
void BootScreen::_step_failed() {
  // A step stopped on an exception (the log has it): the player may still
  // go on to the menu, offline.
  _leaving = false;
  _clear_buttons();
  _offer_box->hide();
  _set_progress(false, 0);
  _set_status(loc_text("Le démarrage a rencontré une erreur."), UITheme::RED);
  _continue_button = UITheme::button(loc_text("Continuer hors ligne"), 260);
  _continue_button->setParentItem(this);
  centre(_continue_button, 640, _status->pos().y() + _status->size().height() + 24);
  connect(_continue_button, &ThemeButton::clicked, this, &BootScreen::_go_to_menu);
  _continue_button->setFocus();
}

// An empty text hides the line, which is how an offer without an earlier error shows no status.
// The label is centred again because its width follows the text.
void BootScreen::_set_status(const QString& text, const QColor& color) {
  _status->set_text(text);
  _status->set_color(color);
  _status->setVisible(!text.isEmpty());
  centre(_status, 640, PANEL_TOP);
  update();  // the panel behind follows what is shown
}

void BootScreen::_set_progress(bool shown, double value) {
  // Clamped so that the fill cannot run past its frame: 1.2 is kept as 1.0, the full 520 px. The
  // value is stored even while the bar is hidden.
  _progress_value = std::clamp(value, 0.0, 1.0);
  _bar_fill->setRect(0, 0, BAR_WIDTH * _progress_value, 14);
  _bar_back->setVisible(shown);
}

// Drops whichever buttons exist. Deletion is deferred because this can run inside the click of one
// of them, and destroying a button during its own signal would crash. Until the event loop deletes
// them they are hidden, and the cleared pointers keep paint() from counting them.
void BootScreen::_clear_buttons() {
  for (QPointer<ThemeButton>* b : {&_update_button, &_offline_button, &_continue_button}) {
    if (*b) (*b)->deleteLater();
    if (*b) (*b)->hide();
    *b = nullptr;
  }
}

QString BootScreen::status_text() const { return _status->isVisible() ? _status->text() : QString(); }
QColor BootScreen::status_color() const { return _status->color(); }
bool BootScreen::offer_shown() const { return _offer_box->isVisible(); }
QString BootScreen::offer_text() const { return _offer->toPlainText(); }
bool BootScreen::progress_shown() const { return _bar_back->isVisible(); }

}  // namespace quorne
