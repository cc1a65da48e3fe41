/*
 * Presents the first-run welcome as a paged overlay and registers the player's name through the
 * lobby. show_page() handles every page change: it deletes the old page's items, which are listed
 * in _body, then builds a slide or the registration form. From the form, register_name() stores
 * the name in Settings, asks the lobby to update the profile and keeps the name in _awaited, which
 * marks a request as pending. The lobby's signals or the _no_answer timer then close the panel or
 * show an error. Those three handlers do nothing while _awaited is empty.
 */
#include "ui/welcome_panel.h"

#include <QGraphicsPixmapItem>
#include <QGraphicsProxyWidget>
#include <QLineEdit>
#include <QPainter>

#include "core/card_db.h"
#include "core/json_read.h"
#include "core/loc.h"
#include "services/card_db_service.h"
#include "services/lobby.h"
#include "services/loc_text.h"
#include "services/services.h"
#include "services/settings.h"
#include "services/ui_theme.h"
#include "ui/avatar_badge.h"
#include "ui/avatar_choice.h"
#include "ui/card_view.h"
#include "ui/outlined_label.h"
#include "ui/rich_text.h"
#include "ui/theme_button.h"

namespace quorne {

namespace {

constexpr double PANEL_W = 940, PANEL_H = 620;

}  // namespace

// Built on the first call and kept until the program ends, so the returned reference stays valid.
// The index is the page number: show_page() reads entries 0 to 2, so adding or removing a slide
// also means changing PAGES, REGISTRATION and the page tests there.
const std::vector<WelcomePanel::Slide>& WelcomePanel::slides() {
  static const std::vector<Slide> list = {
      {Loc::key("Bienvenue dans Quorne"),
       Loc::key("Deux héros s'affrontent, chacun avec [b]25 points de vie[/b]. Avec vos [b]serviteurs[/b], "
                "vos [b]sorts[/b] et vos [b]enchantements[/b], faites tomber le héros adverse à 0 pour "
                "remporter la partie."),
       "castle"},
      {Loc::key("Un tour de jeu"),
       Loc::key("Chaque tour, [b]gardez 1 carte sur 3[/b] et recevez [b]1 énergie de plus[/b], jusqu'à 10. "
                "[b]Glissez vos cartes[/b] sur le plateau pour les jouer, puis [b]attaquez[/b] avec vos "
                "serviteurs."),
       "cards"},
      {Loc::key("Jouez et progressez"),
       Loc::key("Affrontez l'ordinateur du niveau Apprenti jusqu'à [b]Inferno[/b], ou d'autres joueurs "
                "[b]en ligne[/b]. Grimpez au [b]classement[/b] et gagnez titres, avatars, dos de cartes et "
                "plateaux."),
       "arena"},
  };
  return list;
}

// Creates what lasts for the panel's whole life: the three navigation buttons, the timer and the
// signal connections. The page contents come from show_page(), called last because it already uses
// _previous and _next.
WelcomePanel::WelcomePanel(QGraphicsItem* parent) : OverlayPanel(QString(), 40, QSizeF(PANEL_W, PANEL_H), parent) {
  // No "Fermer": the welcome has its own "Passer".
  close_button()->hide();
  title()->hide();
  const QRectF p = panel_rect();
  _skip = UITheme::button(loc_text("Passer"), 140);
  _skip->setParentItem(this);
  _skip->setToolTip(loc_text("Fermer l'accueil : vous pourrez choisir votre pseudo plus tard dans Paramètres > Profil."));
  _skip->setPos(p.right() - _skip->size().width() - 16, p.top() + 14);
  connect(_skip, &ThemeButton::clicked, this, &OverlayPanel::close);

  _previous = UITheme::button(loc_text("Précédent"), 180);
  _previous->setParentItem(this);
  _previous->setPos(p.left() + 24, p.bottom() - _previous->size().height() - 18);
  // show_page() clamps its argument, so stepping past either end simply rebuilds the first or last
  // page.
  connect(_previous, &ThemeButton::clicked, this, [this] { show_page(_page - 1); });
  _next = UITheme::button(loc_text("Suivant"), 180);
  _next->setParentItem(this);
  _next->setPos(p.right() - _next->size().width() - 24, p.bottom() - _next->size().height() - 18);
  connect(_next, &ThemeButton::clicked, this, [this] { show_page(_page + 1); });

  Settings* s = Services::settings();
  // The form offers base avatars, so a saved avatar outside BASE_AVATARS falls back to 1.
  _avatar = 1;
  for (int a : Settings::BASE_AVATARS)
    if (a == s->avatar) _avatar = a;

  _no_answer.setSingleShot(true);
  connect(&_no_answer, &QTimer::timeout, this, &WelcomePanel::_on_no_answer);
  Lobby* lobby = Services::lobby();
  // These connections stay active on the slides too; the handlers tell a relevant signal from the
  // others by _awaited.
  connect(lobby, &Lobby::profile_changed, this, &WelcomePanel::_on_profile_changed);
  connect(lobby, &Lobby::server_error, this, &WelcomePanel::_on_server_error);
  // However it closes (Passer, Escape, a success, no answer), it is done.
  connect(this, &OverlayPanel::closed, this, &WelcomePanel::_mark_done);
  show_page(0);
}

// Runs on the closed signal, whatever the cause, and saves at once so the flag is on disk even if
// the program stops soon after.
void WelcomePanel::_mark_done() {
  Settings* s = Services::settings();
  s->welcome_done = true;
  s->save_settings();
}

// Deletes the current page's items and resets the raw pointers into them, so status_text() and
// _set_status() can test _status for null. _field needs no reset: deleting the proxy deletes the
// line edit it embeds, and the QPointer then turns null by itself. The navigation buttons are kept
// out of _body because a click on one of them leads here, and it must survive its own signal.
void WelcomePanel::_clear_body() {
  for (QGraphicsItem* item : _body) delete item;
  _body.clear();
  _choices.clear();
  _status = nullptr;
  _start = nullptr;
  _field_proxy = nullptr;
}

void WelcomePanel::show_page(int page) {
  // With PAGES = 4, a request for page 4 gives 3 and one for -1 gives 0.
  _page = std::clamp(page, 0, PAGES - 1);
  _clear_body();
  if (_page < REGISTRATION) _build_slide(slides()[size_t(_page)]);
  else _build_registration();
  _previous->setVisible(_page >= 1);
  _next->setVisible(_page <= 2);
  // Focus goes to the button on the slides; on the last page _build_registration() has already
  // given it to the name field.
  if (_page <= 2) _next->setFocus();
  update();
}

// Builds the title, picture and text of one slide from top to bottom. Each item is both a child of
// the panel and an entry in _body; one left out of _body would stay visible on the following
// pages.
void WelcomePanel::_build_slide(const Slide& slide) {
  const QRectF p = panel_rect();
  auto* title = UITheme::title_label(loc_text(slide.title), 40);
  title->setParentItem(this);
  title->resize(title->preferredSize());
  title->setPos(p.center().x() - title->size().width() / 2, p.top() + 22);
  _body.push_back(title);

  const QRectF image(p.left() + 60, p.top() + 100, p.width() - 120, 290);
  const QString kind = slide.image;
  if (kind == "cards") {
    const char* ids[] = {"boule_feu", "chevalier", "golem"};
    const double scales[] = {0.95, 1.1, 0.95};
    // Horizontal centres of the three cards. The middle one is larger, opaque and 16 higher, so
    // its top is 4 below the image area's and the others' 20 below.
    const double xs[] = {image.center().x() - 230, image.center().x(), image.center().x() + 230};
    for (int i = 0; i < 3; ++i) {
      auto* card = (new CardView(this))->setup(ids[i]);
      card->setScale(scales[i]);
      // boundingRect() is in the card's own unscaled coordinates, hence the multiplication by the
      // scale when centring.
      const QRectF b = card->boundingRect();
      const double lift = i == 1 ? -16 : 0;
      card->setPos(xs[i] - b.width() * scales[i] / 2, image.top() + 20 + lift);
      if (i != 1) card->setOpacity(0.7);
      card->set_mouse_transparent(true);
      _body.push_back(card);
    }
  } else if (kind == "arena") {
    struct Seat {
      int avatar;
      const char* border;
      double side;
      double dx;
      double lift;
    };
    // dx and lift move a badge's centre away from the middle of the image area. The middle badge,
    // 170 wide with a lift of -24, therefore starts 85 left of the middle and 109 above it.
    const Seat seats[] = {{3, "ia_chevalier", 130, -220, 0}, {15, "champion", 170, 0, -24}, {7, "ia_challenger", 130, 220, 0}};
    for (const Seat& seat : seats) {
      auto* badge = (new AvatarBadge(this))->setup(seat.avatar, seat.border, seat.side);
      badge->setPos(image.center().x() + seat.dx - seat.side / 2, image.center().y() - seat.side / 2 + seat.lift);
      _body.push_back(badge);
    }
  } else {
    // The branch for "castle" and for any name not matched above. If the texture is null, the
    // slide keeps its title and text without a picture.
    QPixmap bg = Services::card_db()->texture("assets/bg/menu.png");
    if (!bg.isNull()) {
      // Pixel art: scaled with hard edges.
      QPixmap shown = bg.scaled(image.size().toSize(), Qt::KeepAspectRatioByExpanding, Qt::FastTransformation);
      // The scaled picture covers the whole area and overflows in one direction, so the middle is
      // cut out. For an area of 820x290, a 640x360 picture becomes 820x461 and loses 85 rows at
      // the top and 86 at the bottom.
      const QRect crop((shown.width() - int(image.width())) / 2, (shown.height() - int(image.height())) / 2,
                       int(image.width()), int(image.height()));
      auto* pic = new QGraphicsPixmapItem(shown.copy(crop), this);
      pic->setTransformationMode(Qt::FastTransformation);
      pic->setPos(image.topLeft());
      _body.push_back(pic);
    }
  }
  auto* text = new RichText(loc_text(slide.text), p.width() - 140, this);
  text->setPos(p.left() + 70, image.bottom() + 18);
  _body.push_back(text);
}

// Builds the form anew on each visit. The name field starts from the stored player_name, so text
// typed but not submitted is lost by going back, while the avatar choice survives in _avatar.
void WelcomePanel::_build_registration() {
  const QRectF p = panel_rect();
  Settings* s = Services::settings();
  auto* title = UITheme::title_label(loc_text("Choisissez votre pseudo"), 40);
  title->setParentItem(this);
  title->resize(title->preferredSize());
  title->setPos(p.center().x() - title->size().width() / 2, p.top() + 22);
  _body.push_back(title);

  auto* intro = UITheme::label(loc_text("Il vous identifie en ligne : classement, parties contre d'autres joueurs, amis. "
                                   "Il est réservé sur le serveur, sans mot de passe ni adresse e-mail."),
                               18, UITheme::LIGHT_TEXT);
  intro->setParentItem(this);
  intro->set_wrap_width(p.width() - 140);
  intro->set_alignment(Qt::AlignHCenter);
  intro->resize(intro->preferredSize());
  intro->setPos(p.center().x() - intro->size().width() / 2, p.top() + 92);
  _body.push_back(intro);

  auto* field = new QLineEdit();
  field->setMaxLength(Settings::MAX_NAME_CHARS);
  field->setPlaceholderText(loc_text("3 à 16 caractères"));
  field->setAlignment(Qt::AlignCenter);
  field->setFont(UITheme::font(22));
  field->setText(s->player_name);
  field->resize(380, 46);
  // The proxy takes over the line edit, so only the proxy goes into _body; listing both would
  // delete the field twice.
  _field_proxy = new QGraphicsProxyWidget(this);
  _field_proxy->setWidget(field);
  _field_proxy->setPos(p.center().x() - 190, p.top() + 170);
  _field = field;
  connect(field, &QLineEdit::returnPressed, this, &WelcomePanel::register_name);
  _body.push_back(_field_proxy);

  auto* avatar_label = UITheme::label(loc_text("Avatar"), 20, UITheme::GOLD);
  avatar_label->setParentItem(this);
  avatar_label->resize(avatar_label->preferredSize());
  avatar_label->setPos(p.center().x() - avatar_label->size().width() / 2, p.top() + 236);
  _body.push_back(avatar_label);
  const double gap = 10;
  // n tiles have n - 1 gaps between them, hence one gap less. The row is then centred from its
  // full width.
  const double row_w = double(AVATAR_NAMES.size()) * (AvatarChoice::SIDE + gap) - gap;
  double x = p.center().x() - row_w / 2;
  for (const AvatarName& a : AVATAR_NAMES) {
    auto* choice = new AvatarChoice(a.avatar, QString::fromStdString(Loc::t(a.name)), this);
    choice->setPos(x, p.top() + 272);
    choice->set_chosen(a.avatar == _avatar);
    connect(choice, &AvatarChoice::clicked, this, &WelcomePanel::choose_avatar);
    _choices.push_back(choice);
    _body.push_back(choice);
    x += AvatarChoice::SIDE + gap;
  }

  _start = UITheme::button(loc_text("Commencer l'aventure"), 320);
  _start->setParentItem(this);
  _start->set_text_colors(UITheme::GOLD, UITheme::LIGHT_TEXT);
  _start->setPos(p.center().x() - _start->size().width() / 2, p.top() + 372);
  connect(_start, &ThemeButton::clicked, this, &WelcomePanel::register_name);
  _body.push_back(_start);

  _status = UITheme::label(QString(), 18, UITheme::LIGHT_TEXT);
  _status->setParentItem(this);
  _status->set_wrap_width(p.width() - 140);
  _status->set_alignment(Qt::AlignHCenter);
  _status->setPos(p.left() + 70, p.top() + 450);
  _body.push_back(_status);
  // Both calls matter: one picks the focused widget inside the proxy, the other gives the proxy
  // the scene's keyboard focus.
  field->setFocus();
  _field_proxy->setFocus();
}

// Compares every tile with the new value, so exactly the matching one is marked. The choice is not
// stored in Settings until register_name().
void WelcomePanel::choose_avatar(int avatar) {
  _avatar = avatar;
  for (AvatarChoice* c : _choices) c->set_chosen(c->avatar() == avatar);
}

QString WelcomePanel::status_text() const { return _status ? _status->text() : QString(); }

// Records the error state even on a page without a status label. The text is set before the resize
// because the preferred height depends on how it wraps.
void WelcomePanel::_set_status(const QString& text, bool error) {
  _status_error = error;
  if (!_status) return;
  // Plain text: a server's message is never markup.
  _status->set_text(text);
  _status->set_color(error ? UITheme::RED : UITheme::LIGHT_TEXT);
  _status->resize(panel_rect().width() - 140, _status->preferredSize().height());
}

// Reached from the start button and from Return in the field. Does nothing on another page or once
// the field is gone. Spaces at both ends are dropped before counting, so " ab " has 2 characters
// and is refused.
void WelcomePanel::register_name() {
  if (_page != REGISTRATION || !_field) return;
  const QString name = _field->text().trimmed();
  if (name.size() < MIN_NAME) {
    _set_status(loc_text("Le pseudo doit contenir au moins 3 caractères."), true);
    return;
  }
  _set_status(loc_text("Vérification du pseudo auprès du serveur..."), false);
  // Set before update_profile(), so an answer arriving during that call is already recognised. A
  // second submission replaces the awaited name and restarts the 8 second timer.
  _awaited = name;
  Services::settings()->set_profile(name, _avatar);
  Services::lobby()->update_profile();
  _no_answer.start(NO_ANSWER_MS);
}

// A profile change counts as success only if the lobby is online and its profile carries the very
// name that was sent; any other change leaves the wait running.
void WelcomePanel::_on_profile_changed() {
  Lobby* lobby = Services::lobby();
  if (_awaited.isEmpty() || !lobby->online) return;
  if (QString::fromStdString(JsonRead::text(lobby->profile, "name")) != _awaited) return;
  lobby->toast(QString::fromStdString(Loc::tf("Bienvenue, %s ! Bonne partie.", {_awaited.toStdString()})),
               UITheme::GOLD, 5.0);
  _awaited.clear();
  _no_answer.stop();
  close();
}

// Only the two name errors end the wait; others are ignored here. The panel stays open with the
// message, and with _awaited empty the player can correct the name and submit again.
void WelcomePanel::_on_server_error(const QString& code, const QString& message) {
  if (_awaited.isEmpty() || (code != "name_taken" && code != "name_invalid")) return;
  _awaited.clear();
  _no_answer.stop();
  _set_status(message, true);
}

// Gives up only when the lobby is offline. If it is online the panel stays open and _awaited is
// kept, so a late answer can still close it or show an error.
void WelcomePanel::_on_no_answer() {
  if (closing() || _awaited.isEmpty() || Services::lobby()->online) return;
  Services::lobby()->toast(loc_text("Serveur injoignable : votre pseudo sera réservé à la prochaine connexion."),
                           UITheme::GOLD, 6.0);
  close();  // the name stays stored: the next connection reserves it
}

void WelcomePanel::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
  count_drawing();
  painter->fillRect(boundingRect(), QColor::fromRgbF(0, 0, 0, DIM));
  const QRectF p = panel_rect();
  UITheme::paint_box(painter, p, UITheme::panel_style());
  // One dot per page, the current one gold, between the two buttons.
  const double r = 7, gap = 26;
  // Four dots 26 apart span 78, so they sit at -39, -13, 13 and 39 from the panel's centre.
  const double y = p.bottom() - 44;
  double x = p.center().x() - gap * (PAGES - 1) / 2;
  painter->setPen(Qt::NoPen);
  for (int i = 0; i < PAGES; ++i, x += gap) {
    painter->setBrush(i == _page ? UITheme::GOLD : QColor(110, 100, 90));
    painter->drawEllipse(QPointF(x, y), r, r);
  }
}

}  // namespace quorne
