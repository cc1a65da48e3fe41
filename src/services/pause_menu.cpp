/*
 * Shows and hides the one options overlay and pauses the game with it. The open calls meet in
 * _open_on(), while resume, concede, menu and the Escape key leave through close(), so the pause
 * and `_open` change in those two places. attach() has to come first for anything to be visible;
 * without an overlay both still switch the state and emit their signals. A language change swaps
 * the overlay through _rebuild(), which reuses _build() so that the new one gets the same
 * connections.
 */
#include "services/pause_menu.h"

#include <QGraphicsObject>
#include <QPropertyAnimation>
#include <QTimer>

#include "core/loc.h"
#include "services/audio.h"
#include "services/lobby.h"
#include "services/net.h"
#include "services/qt_text.h"
#include "services/services.h"
#include "services/settings.h"
#include "services/time_scale.h"
#include "services/ui_theme.h"
#include "ui/options_overlay.h"
#include "ui/options_tabs.h"
#include "ui/overlay_stack.h"
#include "ui/theme_button.h"

namespace quorne {

PauseMenu::PauseMenu(QObject* parent) : QObject(parent) {}

PauseMenu::~PauseMenu() = default;  // the overlay belongs to the scene

void PauseMenu::attach(QGraphicsObject* layer) {
  _layer = layer;
  if (!layer) {
    _overlay = nullptr;
    return;
  }
  _build();
}

void PauseMenu::_build() {
  auto* o = new OptionsOverlay(_layer);
  o->hide();
  connect(o, &OptionsOverlay::resume_pressed, this, &PauseMenu::close);
  connect(o, &OptionsOverlay::concede_pressed, this, [this] {
    // Closing first lifts the pause, so the app handles the request with the clock running again.
    close();
    emit concede_requested();
  });
  connect(o, &OptionsOverlay::menu_pressed, this, [this] {
    close();
    // The session ends before the request goes out, so whoever opens the main menu finds the mode
    // back at "ai".
    Services::net()->close();
    emit menu_requested();
  });
  connect(o->tabs(), &OptionsTabs::language_chosen, this, &PauseMenu::choose_language);
  _overlay = o;
}

QString PauseMenu::_tag() const { return _screen.tag ? _screen.tag() : QString(); }

OptionsOverlay* PauseMenu::overlay() const { return _overlay; }

int PauseMenu::current_tab() const { return _overlay ? _overlay->tabs()->currentIndex() : 0; }

void PauseMenu::_refresh_header() {
  const QString tag = _tag();
  const bool in_match = tag == "battle";
  // Battle in "replay" mode gives true, false, true; "main_menu" gives three times false.
  _overlay->set_header(in_match, in_match && Services::net()->mode != "replay", tag != "main_menu");
}

void PauseMenu::open() { _open_on(OptionsTabs::TAB_PROFILE); }

void PauseMenu::open_profile() { _open_on(OptionsTabs::TAB_PROFILE); }

void PauseMenu::open_rules() { _open_on(OptionsTabs::TAB_RULES); }

void PauseMenu::_open_on(int tab) {
  if (_overlay) {
    _overlay->tabs()->cancel_capture();
    _refresh_header();
    _overlay->tabs()->refresh();
    _overlay->tabs()->setCurrentIndex(tab);
    // Fades in only from closed: a call while open just changes the tab, without a flicker. No
    // start value is set, so the animation starts from the opacity of 0 given here.
    if (!_open) {
      _overlay->setOpacity(0.0);
      auto* fade = new QPropertyAnimation(_overlay, "opacity", _overlay);
      fade->setDuration(static_cast<int>(FADE_SECONDS * 1000));
      fade->setEndValue(1.0);
      fade->start(QAbstractAnimation::DeleteWhenStopped);
    }
    _overlay->show();
    _overlay->resume_button()->setFocus();
  }
  _open = true;
  // A networked match goes on behind the overlay: the other side's actions
  // keep arriving.
  if (!Services::net()->is_online()) Services::time_scale()->set_paused(true);
  emit opened();
}

void PauseMenu::close() {
  if (_overlay) {
    _overlay->tabs()->cancel_capture();
    _overlay->hide();
  }
  _open = false;
  Services::time_scale()->set_paused(false);
  emit closed();
}

bool PauseMenu::close_top_modal() {
  OverlayStack* overlays = Services::overlays();
  if (!overlays || !overlays->close_top()) return false;
  Services::audio()->play_sfx("click", 0.1);
  return true;
}

void PauseMenu::on_pause_key() {
  if (_open) close();
  else if (close_top_modal()) return;
  else if (_screen.on_escape && _screen.on_escape()) return;
  else open();
}

bool PauseMenu::take_key(const QKeyEvent& event) {
  return _open && _overlay && _overlay->tabs()->take_key(event);
}

void PauseMenu::choose_language(const QString& code) {
  Settings* settings = Services::settings();
  // Choosing the current language again sends nothing and rebuilds nothing.
  if (code == settings->language) return;
  settings->set_language(code);
  Lobby* lobby = Services::lobby();
  if (lobby->online) lobby->send({{"t", "set_lang"}, {"lang", settings->language.toStdString()}});
  // A match keeps its board as built; other screens are built anew.
  if (_tag() == "battle")
    lobby->toast(QtText::from(Loc::t("La langue sera appliquée à la fin de la partie.")), UITheme::GOLD);
  else
    emit reload_requested();
  // Two turns of the event loop later: the list that sent this is inside
  // the overlay being replaced.
  QTimer::singleShot(0, this, [this] { QTimer::singleShot(0, this, &PauseMenu::_rebuild); });
}

// Replaces the overlay without passing through open() or close(): `_open` and the pause stay as
// they were, and neither opened() nor closed() is emitted. The layer or the overlay may have gone
// during the two turns of waiting, hence the first check.
void PauseMenu::_rebuild() {
  if (!_layer || !_overlay) return;
  const bool shown = _open;
  // Read before _build(), which points `_overlay` at the new overlay.
  const int tab = current_tab();
  OptionsOverlay* old = _overlay;
  old->hide();
  old->deleteLater();
  _build();
  if (shown) {
    _refresh_header();
    _overlay->tabs()->setCurrentIndex(tab);
    _overlay->show();
    _overlay->resume_button()->setFocus();
  }
  emit rebuilt();
}

}  // namespace quorne
