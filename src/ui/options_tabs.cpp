/*
 * Builds the six pages of the options and keeps their widgets in step with Settings. The
 * constructor creates the pages first, since the signals connected after them lead to code that
 * uses their widgets. Most controls write straight into a Settings setter, and settings_changed
 * calls refresh(), which puts the stored values back with the controls' signals blocked so that no
 * loop starts. The profile waits for save_profile(), which stores it and then calls the lobby,
 * whose news comes back through _refresh_status(). Rebinding a key is a small state kept in
 * _capturing, from start_capture() to take_key() or cancel_capture().
 */
#include "ui/options_tabs.h"

#include <cmath>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "core/card_db.h"
#include "core/json_read.h"
#include "core/loc.h"
#include "services/audio.h"
#include "services/card_db_service.h"
#include "services/key_bindings.h"
#include "services/lobby.h"
#include "services/qt_text.h"
#include "services/services.h"
#include "services/settings.h"
#include "services/ui_theme.h"
#include "ui/markup.h"
#include "ui/rules_panel.h"

namespace quorne {

namespace {

QString loc(const char* french) { return QtText::from(Loc::t(french)); }

constexpr int AVATAR_ICON = 64;
// The position of a level is the number given to set_difficulty(), 0 to 4, and refresh() selects
// by it too. Reordering the list would change what a stored number means.
const char* const LEVEL_NAMES[] = {Loc::key("Apprenti (facile)"), Loc::key("Chevalier (normal)"),
                                   Loc::key("Seigneur de guerre (difficile)"),
                                   Loc::key("Challenger (extrême)"), Loc::key("Inferno (score)")};

QLabel* heading(const QString& text, QColor color = UITheme::LIGHT_TEXT) {
  auto* l = new QLabel(text);
  l->setStyleSheet(QStringLiteral("color: %1;").arg(color.name()));
  return l;
}

QLabel* hint(const QString& text) {
  auto* l = new QLabel(text);
  l->setWordWrap(true);
  l->setStyleSheet("color: #c9b79a; font-size: 15px;");
  return l;
}

QSlider* slider(int lo, int hi) {
  auto* s = new QSlider(Qt::Horizontal);
  s->setRange(lo, hi);
  s->setPageStep(1);
  s->setMinimumWidth(360);
  return s;
}

// Sliders count in whole numbers, so a value is turned into its nearest step. Rounding matters:
// 0.7 / 0.1 comes out just under 7 in doubles, and a plain cast would give 6.
int steps(double value, double step) { return static_cast<int>(std::lround(value / step)); }

// A picture at 60 % brightness: the avatars that are not selected.
QPixmap dimmed(const QPixmap& src) {
  QPixmap out(src.size());
  out.fill(Qt::transparent);
  QPainter p(&out);
  p.drawPixmap(0, 0, src);
  // SourceAtop lays the black only where the picture has pixels, so transparent parts stay
  // transparent. Alpha 102 of 255 is 40 % black, which leaves 60 % of the light.
  p.setCompositionMode(QPainter::CompositionMode_SourceAtop);
  p.fillRect(out.rect(), QColor(0, 0, 0, 102));
  return out;
}

// setLayout() makes the new widget the parent of the widgets in the layout, which is why the tab
// builders can create them without one.
QWidget* page(QLayout* layout) {
  auto* w = new QWidget();
  w->setAttribute(Qt::WA_TranslucentBackground);
  w->setLayout(layout);
  return w;
}

}  // namespace

OptionsTabs::OptionsTabs(QWidget* parent) : QTabWidget(parent) {
  setAttribute(Qt::WA_TranslucentBackground);
  setFocusPolicy(Qt::NoFocus);
  addTab(_profile_tab(), loc("Profil"));
  addTab(_audio_tab(), loc("Audio"));
  addTab(_display_tab(), loc("Affichage"));
  addTab(_game_tab(), loc("Jeu"));
  addTab(_keys_tab(), loc("Raccourcis"));
  addTab(_rules_tab(), loc("Règles"));
  // These connections come after the pages, because refresh() and _refresh_status() use the
  // widgets without a null test.
  connect(Services::settings(), &Settings::settings_changed, this, &OptionsTabs::refresh);
  Lobby* lobby = Services::lobby();
  connect(lobby, &Lobby::connection_changed, this, &OptionsTabs::_refresh_status);
  connect(lobby, &Lobby::profile_changed, this, &OptionsTabs::_refresh_status);
  // A refusal the server sends while the link stays (a name taken during a
  // profile change) reaches neither of the two above.
  connect(lobby, &Lobby::server_error, this, [this](const QString&, const QString& message) {
    _status->setStyleSheet(QStringLiteral("color: %1;").arg(UITheme::RED.name()));
    _status->setText(message);
  });
  refresh();
}

// ---------------------------------------------------------------- profile

QWidget* OptionsTabs::_profile_tab() {
  auto* rows = new QVBoxLayout();
  rows->setSpacing(10);
  auto* name_row = new QHBoxLayout();
  name_row->addWidget(heading(loc("Pseudo")));
  _name = new QLineEdit();
  _name->setMaxLength(MAX_NAME);
  _name->setPlaceholderText(loc("3 à 16 caractères"));
  _name->setMinimumWidth(300);
  name_row->addWidget(_name);
  _save = new QPushButton(loc("Enregistrer"));
  name_row->addWidget(_save);
  name_row->addStretch();
  rows->addLayout(name_row);
  connect(_save, &QPushButton::clicked, this, &OptionsTabs::save_profile);
  connect(_name, &QLineEdit::returnPressed, this, &OptionsTabs::save_profile);

  rows->addWidget(heading(loc("Avatar"), UITheme::GOLD));
  auto* avatar_row = new QHBoxLayout();
  _avatars = new QButtonGroup(this);
  _avatars->setExclusive(true);
  for (const AvatarName& a : AVATAR_NAMES) {
    auto* b = new QPushButton();
    b->setCheckable(true);
    b->setFocusPolicy(Qt::NoFocus);
    b->setToolTip(QtText::from(Loc::t(std::string(a.name))));
    const QPixmap pic = Services::card_db()->avatar(a.avatar).scaled(
        AVATAR_ICON, AVATAR_ICON, Qt::KeepAspectRatio, Qt::FastTransformation);
    // The On and Off pictures follow the button's checked state, so checking another avatar swaps
    // the bright and dimmed versions without further code.
    QIcon icon;
    icon.addPixmap(dimmed(pic), QIcon::Normal, QIcon::Off);
    icon.addPixmap(pic, QIcon::Normal, QIcon::On);
    b->setIcon(icon);
    b->setIconSize(QSize(AVATAR_ICON, AVATAR_ICON));
    b->setFixedSize(AVATAR_ICON + 12, AVATAR_ICON + 12);
    // The selected one framed in gold, the others unframed.
    b->setStyleSheet(QStringLiteral("QPushButton { border-image: none; background: transparent; "
                                    "border: 3px solid transparent; padding: 0px; }"
                                    "QPushButton:checked { border: 3px solid %1; }")
                         .arg(UITheme::GOLD.name()));
    // The avatar number is the button's id in the group: idClicked delivers it, and
    // select_avatar() finds the button by it.
    _avatars->addButton(b, a.avatar);
    avatar_row->addWidget(b);
  }
  avatar_row->addStretch();
  rows->addLayout(avatar_row);
  // idClicked comes from user clicks, not from setChecked(), so select_avatar() sets _avatar
  // itself. The choice stays local until save_profile().
  connect(_avatars, &QButtonGroup::idClicked, this, [this](int id) { _avatar = id; });

  _customise = new QPushButton(loc("Personnalisation (titres, avatars, contours, dos, plateaux)"));
  // The customisation screen comes with its own work.
  _customise->setEnabled(false);
  _customise->setToolTip(loc("Bientôt disponible"));
  auto* custom_row = new QHBoxLayout();
  custom_row->addWidget(_customise);
  custom_row->addStretch();
  rows->addLayout(custom_row);

  _status = new QLabel();
  _status->setWordWrap(true);
  rows->addWidget(_status);
  auto* server_row = new QHBoxLayout();
  _server = new QLabel();
  _server->setStyleSheet("color: #c9b79a;");
  server_row->addWidget(_server);
  server_row->addStretch();
  _reconnect = new QPushButton(loc("Se reconnecter"));
  server_row->addWidget(_reconnect);
  rows->addLayout(server_row);
  // Reconnecting is a full save: it takes the name and avatar now in the page, and a name that is
  // too short stops it as well.
  connect(_reconnect, &QPushButton::clicked, this, &OptionsTabs::save_profile);
  rows->addStretch();
  return page(rows);
}

// Null when no button carries this avatar number.
QPushButton* OptionsTabs::avatar_button(int avatar) const {
  return qobject_cast<QPushButton*>(_avatars->button(avatar));
}

// The group is exclusive, so checking this button unchecks the former one. Without a matching
// button _avatar still changes and the checked button stays.
void OptionsTabs::select_avatar(int avatar) {
  _avatar = Settings::clamp_avatar(avatar);
  if (QAbstractButton* b = _avatars->button(_avatar)) b->setChecked(true);
}

// Stores the profile and then starts the lobby's update. With a name that is too short nothing is
// stored or sent, and the status line says why in red.
void OptionsTabs::save_profile() {
  const QString name = _name->text().trimmed();
  // Counts code points after trimming, not the UTF-16 units of size(): an emoji that takes two
  // units is one character here, and spaces around the name do not help to reach the minimum.
  if (name.toUcs4().size() < MIN_NAME) {
    _status->setStyleSheet(QStringLiteral("color: %1;").arg(UITheme::RED.name()));
    _status->setText(loc("Le pseudo doit contenir au moins 3 caractères."));
    return;
  }
  // The profile is stored first, as update_profile() is given neither name nor avatar. The waiting
  // text comes after it too, since a refresh() set off by the change could rewrite the status
  // line.
  Services::settings()->set_profile(name, _avatar);
  _status->setStyleSheet(QString());
  _status->setText(loc("Vérification du pseudo auprès du serveur..."));
  Services::lobby()->update_profile();
}

// Shows a name instead of the address for the official server. Any other address is kept, so
// "host" with the connection text "ok" reads "Serveur host : ok" in French.
QString OptionsTabs::server_text(const QString& address, const QString& connection) {
  const std::string server = address == Settings::OFFICIAL_SERVER
                                 ? Loc::t("Serveur officiel")
                                 : Loc::tf("Serveur %s", {address.toStdString()});
  return QtText::from(Loc::tf("%s : %s", {server, connection.toStdString()}));
}

void OptionsTabs::_refresh_status() {
  Lobby* lobby = Services::lobby();
  // What the lobby client knows; without news the line keeps its text
  // (a refusal or "Vérification..." stays until the client answers).
  if (lobby->online) {
    // Online is tested first, so an error still held in last_error does not hide a working link.
    // The empty style sheet removes the red of an earlier refusal.
    _status->setStyleSheet(QString());
    _status->setText(QtText::from(Loc::tf("Profil enregistré : %s. Pseudo réservé sur le serveur.",
                                          {JsonRead::text(lobby->profile, "name")})));
  } else if (!lobby->last_error.isEmpty()) {
    _status->setStyleSheet(QStringLiteral("color: %1;").arg(UITheme::RED.name()));
    _status->setText(lobby->last_error);
  }
  // Unlike the status line, this one is rewritten on each call, as address and connection text are
  // there in every state.
  _server->setText(server_text(Services::settings()->server_address, lobby->status_text()));
}

// ------------------------------------------------------------------ audio

QString OptionsTabs::percent_text(double fraction) {
  // Rounded rather than cut: 0.29 * 100 is slightly under 29 in doubles and would read 28 %.
  return QtText::from(Loc::tf("%d %%", {static_cast<int>(std::lround(fraction * 100.0))}));
}

QWidget* OptionsTabs::_audio_tab() {
  static const char* const LABELS[] = {Loc::key("Volume général"), Loc::key("Musique"),
                                       Loc::key("Effets sonores")};
  auto* grid = new QGridLayout();
  grid->setVerticalSpacing(18);
  // Index i ties a label, a bus and a slider together, so LABELS must keep the order of
  // Settings::BUS_NAMES. refresh() relies on the same indices.
  for (int i = 0; i < 3; ++i) {
    const QString bus = Settings::BUS_NAMES[i];
    _volumes[i] = slider(0, steps(1.0, VOLUME_STEP));
    _volume_labels[i] = new QLabel();
    _volume_labels[i]->setMinimumWidth(70);
    grid->addWidget(heading(loc(LABELS[i])), i, 0);
    grid->addWidget(_volumes[i], i, 1);
    grid->addWidget(_volume_labels[i], i, 2);
    // Runs at each step of a drag, so the volume follows the handle. i and bus are captured by
    // value because the lambda outlives the loop.
    connect(_volumes[i], &QSlider::valueChanged, this, [this, i, bus](int v) {
      _volume_labels[i]->setText(percent_text(v * VOLUME_STEP));
      Services::settings()->set_volume(bus, v * VOLUME_STEP);
    });
  }
  // Releasing the effects slider plays a sample at the new level.
  connect(_volumes[2], &QSlider::sliderReleased, this, [] { Services::audio()->play_sfx("attack"); });
  // The empty fourth column and row take the spare room, which keeps the controls together at the
  // top left.
  grid->setColumnStretch(3, 1);
  grid->setRowStretch(3, 1);
  return page(grid);
}

// ---------------------------------------------------------------- display

QWidget* OptionsTabs::_display_tab() {
  auto* rows = new QVBoxLayout();
  rows->setSpacing(14);
  _fullscreen = new QCheckBox(loc("Plein écran"));
  rows->addWidget(_fullscreen);
  // toggled also fires when code changes the box, which is why refresh() blocks it while loading
  // the stored value.
  connect(_fullscreen, &QCheckBox::toggled, this, [](bool on) { Services::settings()->set_fullscreen(on); });
  _vsync = new QCheckBox(loc("Synchronisation verticale (V-Sync)"));
  // The window paints through the raster engine, which has no swap
  // interval: the choice is stored for a display path that has one.
  _vsync->setToolTip(loc("Réglage enregistré ; l'affichage actuel ne le prend pas encore en compte."));
  rows->addWidget(_vsync);
  connect(_vsync, &QCheckBox::toggled, this, [](bool on) { Services::settings()->set_vsync(on); });

  auto* zoom_row = new QHBoxLayout();
  zoom_row->addWidget(heading(loc("Zoom de l'interface")));
  // The range is 70 % to 130 %, counted in steps; a ZOOM_STEP of 0.05 would make it 14 to 26.
  // Readers multiply by ZOOM_STEP to get the zoom back.
  _zoom = slider(steps(0.7, ZOOM_STEP), steps(1.3, ZOOM_STEP));
  zoom_row->addWidget(_zoom);
  _zoom_label = new QLabel();
  _zoom_label->setMinimumWidth(70);
  zoom_row->addWidget(_zoom_label);
  _zoom_reset = new QPushButton(loc("100 %"));
  zoom_row->addWidget(_zoom_reset);
  zoom_row->addStretch();
  rows->addLayout(zoom_row);
  // The percentage follows the slider; the window changes when a drag ends
  // (a click or a key step is a whole move and applies at once).
  connect(_zoom, &QSlider::valueChanged, this, [this](int v) {
    _zoom_label->setText(percent_text(v * ZOOM_STEP));
    if (!_zoom->isSliderDown()) _apply_zoom();
  });
  connect(_zoom, &QSlider::sliderReleased, this, &OptionsTabs::_apply_zoom);
  connect(_zoom_reset, &QPushButton::clicked, this, [this] {
    {
      // With valueChanged blocked the zoom is applied once, by the call below, and the label has
      // to be written by hand.
      const QSignalBlocker block(_zoom);
      _zoom->setValue(steps(1.0, ZOOM_STEP));
    }
    _zoom_label->setText(percent_text(1.0));
    _apply_zoom();
  });
  rows->addWidget(hint(loc("En fenêtre, le zoom agrandit ou réduit la fenêtre. En plein écran, l'interface "
                          "occupe déjà tout l'écran : seul le dézoom s'applique.")));
  rows->addStretch();
  return page(rows);
}

void OptionsTabs::_apply_zoom() {
  const double zoom = _zoom->value() * ZOOM_STEP;
  // The product can differ from the stored zoom in its last bits, hence the tolerance instead of
  // ==. A drag that ends where it began changes nothing in Settings.
  if (std::abs(zoom - Services::settings()->ui_zoom) < 1e-9) return;
  Services::settings()->set_ui_zoom(zoom);
}

// ------------------------------------------------------------------- game

QString OptionsTabs::anim_text(double speed) { return QtText::from(Loc::tf("x%.2f", {speed})); }

QWidget* OptionsTabs::_game_tab() {
  auto* grid = new QGridLayout();
  grid->setVerticalSpacing(16);
  _language = new QComboBox();
  // The languages in their own names, never translated.
  for (const auto& [code, name] : Loc::LANG_NAMES) _language->addItem(QtText::from(name), QtText::from(code));
  // activated fires for a choice by the user, not for setCurrentIndex(), so refresh() cannot set
  // it off. The language code travels as the item's data and is only announced here; whoever
  // receives language_chosen has to apply it.
  connect(_language, &QComboBox::activated, this,
          [this](int i) { emit language_chosen(_language->itemData(i).toString()); });
  grid->addWidget(heading(loc("Langue")), 0, 0);
  grid->addWidget(_language, 0, 1);

  _difficulty = new QComboBox();
  for (const char* level : LEVEL_NAMES) _difficulty->addItem(loc(level));
  connect(_difficulty, &QComboBox::activated, this, [](int i) { Services::settings()->set_difficulty(i); });
  grid->addWidget(heading(loc("Difficulté de l'IA")), 1, 0);
  grid->addWidget(_difficulty, 1, 1);

  _anim = slider(steps(0.5, ANIM_STEP), steps(3.0, ANIM_STEP));
  _anim_label = new QLabel();
  _anim_label->setMinimumWidth(70);
  auto* anim_row = new QHBoxLayout();
  anim_row->addWidget(_anim);
  anim_row->addWidget(_anim_label);
  // Each step of the slider is stored at once; the label shows the multiplier with two decimals,
  // such as x1.50.
  connect(_anim, &QSlider::valueChanged, this, [this](int v) {
    _anim_label->setText(anim_text(v * ANIM_STEP));
    Services::settings()->set_anim_speed(v * ANIM_STEP);
  });
  grid->addWidget(heading(loc("Vitesse des animations")), 2, 0);
  grid->addLayout(anim_row, 2, 1);
  grid->addWidget(hint(loc("Astuce : maintenez la touche « Accélérer » pendant le tour de l'IA.")), 3, 0, 1, 3);
  grid->setColumnStretch(2, 1);
  grid->setRowStretch(4, 1);
  return page(grid);
}

// ------------------------------------------------------------------- keys

QWidget* OptionsTabs::_keys_tab() {
  auto* grid = new QGridLayout();
  grid->setVerticalSpacing(8);
  int row = 0;
  for (const auto& r : Settings::REBINDABLE) {
    // An own copy of the name, kept by the lambda below for as long as the button lives.
    const std::string action = r.action;
    grid->addWidget(heading(loc(r.label)), row, 0);
    auto* b = new QPushButton();
    b->setMinimumWidth(260);
    grid->addWidget(b, row, 1);
    connect(b, &QPushButton::clicked, this, [this, action] { start_capture(action); });
    // start_capture() and _refresh_keys() find the buttons through this map, so an action missing
    // from it can neither be captured nor get a label.
    _keys[action] = b;
    ++row;
  }
  grid->addWidget(hint(loc("Souris : clic gauche = jouer / attaquer / cibler, clic droit = annuler.")), row++, 0, 1, 3);
  _reset_keys = new QPushButton(loc("Réinitialiser les touches"));
  grid->addWidget(_reset_keys, row++, 0);
  connect(_reset_keys, &QPushButton::clicked, this, [this] {
    // A pending capture has to end first: _refresh_keys() skips the action being captured, so its
    // button would keep the prompt after the reset.
    cancel_capture();
    Services::settings()->reset_keybinds();
  });
  grid->setColumnStretch(2, 1);
  grid->setRowStretch(row, 1);
  return page(grid);
}

// Null for an action that has no button; start_capture() uses this to turn away unknown names.
QPushButton* OptionsTabs::key_button(const std::string& action) const {
  auto it = _keys.find(action);
  return it == _keys.end() ? nullptr : it->second;
}

// Makes the next key taken by take_key() the new binding of this action. Starting while another
// capture waits simply replaces it.
void OptionsTabs::start_capture(const std::string& action) {
  if (!key_button(action)) return;
  _capturing = action;
  // Called once _capturing names the new action, so the button of an earlier capture gets its key
  // label back while this one is left for the prompt.
  _refresh_keys();
  key_button(action)->setText(loc("Appuyez sur une touche..."));
}

void OptionsTabs::cancel_capture() {
  if (_capturing.empty()) return;
  // Cleared before the refresh, which would otherwise skip this very button and leave the prompt
  // on it.
  _capturing.clear();
  _refresh_keys();
}

// Tells whether the event was used up. Without a capture it returns false and the key keeps its
// usual effect; during one it returns true even for a repeat or Escape, so the caller can stop
// such a key from doing anything else.
bool OptionsTabs::take_key(const QKeyEvent& event) {
  if (_capturing.empty()) return false;
  if (event.isAutoRepeat()) return true;  // held from before: not a choice
  const int code = KeyBindings::code_of(event);
  const std::string action = _capturing;
  // The action is copied and the capture ended before set_keybind(), so a refresh() set off by the
  // change already writes the new label on this button.
  _capturing.clear();
  // Escape gives up, except for the pause action itself, whose key it is.
  if (code == KeyBindings::KEY_ESCAPE && action != "pause") {
    _refresh_keys();
    return true;
  }
  Services::settings()->set_keybind(action, code);
  _refresh_keys();
  return true;
}

// Writes the current key on each button except the one waiting for a key, whose prompt must
// survive a refresh() caused by another setting.
void OptionsTabs::_refresh_keys() {
  Settings* settings = Services::settings();
  for (const auto& [action, button] : _keys)
    if (action != _capturing) button->setText(settings->key_label(action));
}

// ------------------------------------------------------------------ rules

QWidget* OptionsTabs::_rules_tab() {
  _rules = new QTextBrowser();
  _rules->setFrameShape(QFrame::NoFrame);
  _rules->setStyleSheet(QStringLiteral("QTextBrowser { background: transparent; font-size: %1px; }")
                            .arg(RULES_FONT_SIZE));
  _rules->document()->setDefaultFont(UITheme::font(RULES_FONT_SIZE));
  // The rules are converted from BBCode to HTML once, when the page is built; refresh() does not
  // touch them.
  _rules->setHtml(Markup::to_html(RulesPanel::rules_bbcode()));
  // Without its own fill the viewport lets the panel behind the text show through.
  _rules->viewport()->setAutoFillBackground(false);
  auto* rows = new QVBoxLayout();
  rows->setContentsMargins(4, 4, 4, 4);
  rows->addWidget(_rules);
  return page(rows);
}

// ---------------------------------------------------------------- refresh

void OptionsTabs::refresh() {
  Settings* settings = Services::settings();
  // A focused name field may hold a name being typed, so name, avatar choice and status are left
  // alone. Otherwise a change of any other setting would wipe an unsaved profile.
  if (!_name->hasFocus()) {
    _name->setText(settings->player_name);
    select_avatar(settings->avatar);
    _refresh_status();
  }
  _refresh_keys();
  for (int i = 0; i < 3; ++i) {
    // A bus without a stored volume shows as 0. Asking count() first also keeps operator[] from
    // adding an entry for it.
    const double v = settings->volumes.count(Settings::BUS_NAMES[i]) ? settings->volumes[Settings::BUS_NAMES[i]] : 0.0;
    // Unblocked, setValue() would send the rounded value back to Settings in the middle of the
    // refresh.
    const QSignalBlocker block(_volumes[i]);
    _volumes[i]->setValue(steps(v, VOLUME_STEP));
    // The label follows the slider, not the stored number: with steps of 0.05, a stored 0.52 lands
    // on step 10 and reads 50 %.
    _volume_labels[i]->setText(percent_text(_volumes[i]->value() * VOLUME_STEP));
  }
  {
    const QSignalBlocker a(_fullscreen), b(_vsync);
    _fullscreen->setChecked(settings->fullscreen);
    _vsync->setChecked(settings->vsync);
  }
  // During a drag the handle belongs to the mouse. Resetting it to the stored zoom, which changes
  // only on release, would pull it back.
  if (!_zoom->isSliderDown()) {
    const QSignalBlocker block(_zoom);
    _zoom->setValue(steps(settings->ui_zoom, ZOOM_STEP));
    _zoom_label->setText(percent_text(_zoom->value() * ZOOM_STEP));
  }
  {
    const QSignalBlocker a(_language), b(_difficulty), c(_anim);
    // findData() gives -1 for a code that is not in the list, and the first language is then
    // selected.
    const int lang = _language->findData(settings->language);
    _language->setCurrentIndex(lang >= 0 ? lang : 0);
    // A stored number outside the five levels selects the nearest one: 7 becomes 4, the last
    // entry.
    _difficulty->setCurrentIndex(std::clamp(settings->ai_difficulty, 0, 4));
    // The slider bounds its value, so a stored speed above 3.0 or below 0.5 shows as that limit;
    // the label reads the slider and agrees with it.
    _anim->setValue(steps(settings->anim_speed, ANIM_STEP));
    _anim_label->setText(anim_text(_anim->value() * ANIM_STEP));
  }
}

}  // namespace quorne
