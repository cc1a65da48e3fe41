/*
 * Shows the season record held by the lobby, or an invitation to connect when there is none.
 * Static methods turn a record into texts and a fill ratio without touching the widget; refresh()
 * fetches the record, passes it through them and sets the children. It runs at the end of the
 * constructor and again on each profile or connection signal. Waiting rewards change the next
 * line, its colour and the button's caption, and start the button's pulse.
 */
#include "screens/season_box.h"

#include <algorithm>

#include <QDateTime>
#include <QGraphicsRectItem>
#include <QPainter>
#include <QVariantAnimation>

#include "core/cosmetics.h"
#include "core/json_number.h"
#include "core/json_read.h"
#include "core/loc.h"
#include "services/lobby.h"
#include "services/services.h"
#include "services/ui_theme.h"
#include "ui/gold_coin.h"
#include "ui/outlined_label.h"
#include "ui/theme_button.h"
#include "ui/tint_effect.h"
#include "services/qt_text.h"

namespace quorne {

namespace {

using json = nlohmann::json;
const QColor SEASON_MUTED(0xc9, 0xb7, 0x9e);
const QColor CLAIM(0xff, 0xf2, 0xa0);

int int_of(const json& j, const char* key, int fallback) { return JsonRead::integer(j, key, fallback); }

}  // namespace

SeasonBox::SeasonBox(QGraphicsItem* parent) : QGraphicsWidget(parent) {
  resize(WIDTH, HEIGHT);
  _heading = UITheme::label("", 18, UITheme::GOLD);
  _left = UITheme::label("", 14, SEASON_MUTED, 3);
  _level = UITheme::label("", 16);
  _gold = UITheme::label("", 16);
  _next = UITheme::label("", 15, UITheme::LIGHT_TEXT, 3);
  _connect = UITheme::label("", 15, UITheme::LIGHT_TEXT, 3);
  _connect->set_wrap_width(WIDTH - 24);
  _next->set_wrap_width(WIDTH - 24);
  for (OutlinedLabel* l : {_heading, _left, _level, _gold, _next, _connect}) l->setParentItem(this);
  _heading->setPos(12, 8);
  _left->setPos(12, 34);
  _level->setPos(12, 58);
  _bar = new QGraphicsRectItem(0, 0, BAR_WIDTH, 12, this);
  _bar->setPos(110, 66);
  _bar->setBrush(QColor(0, 0, 0, 150));
  _bar->setPen(QPen(UITheme::GOLD, 1));
  // A child of the bar's frame, so it moves and hides with it; refresh() gives it its width.
  _bar_fill = new QGraphicsRectItem(0, 0, 0, 12, _bar);
  _bar_fill->setBrush(QColor(0x9f, 0x7f, 0xff));
  _bar_fill->setPen(Qt::NoPen);
  _coin = new GoldCoin(9, this);
  _coin->setPos(12, 88);
  _gold->setPos(36, 87);
  _next->setPos(12, 126);
  _connect->setPos(12, 40);
  // The season pass panel comes with its own work.
  _pass = UITheme::button(QtText::from(Loc::t("Voir le passe")), 160);
  _pass->setParentItem(this);
  // Beside the gold, above the next-reward line, which may take two lines.
  _pass->setPos(WIDTH - _pass->size().width() - 10, 80);
  _pass->setEnabled(false);
  _pass->setToolTip(QtText::from(Loc::t("Bientôt disponible")));
  // While rewards wait: brightening to 135 % red, 120 % green, 70 % blue
  // and back, 0.6 s each way, without end.
  _pulse_tint = new TintEffect(1.35, 1.2, 0.7, this);
  _pass->setGraphicsEffect(_pulse_tint);
  _pulse = _pulse_tint->make_pulse();

  connect(Services::lobby(), &Lobby::profile_changed, this, &SeasonBox::refresh);
  connect(Services::lobby(), &Lobby::connection_changed, this, &SeasonBox::refresh);
  // Must stay last: refresh() uses the children made above, and _pulse and _pulse_tint too.
  refresh();
}

// refresh() calls this for an empty record too, which gives season 1 and no name. With n 2 and a
// name, the name follows "Saison 2" after a dash.
QString SeasonBox::heading(const json& season) {
  const int n = int_of(season, "n", 1);
  const std::string name = JsonRead::text(season, "name");
  std::string suffix = name.empty() ? "" : " — " + Loc::t(name);
  return QtText::from(Loc::tf("Passe de combat · Saison %d%s", {n, suffix}));
}

QString SeasonBox::days_left_text(const json& season, int64_t now) {
  const int64_t end = JsonRead::int64(season, "end", 0);
  // Both times are Unix seconds. A missing end reads as 0 and so as a season that is over.
  const int64_t left = end - now;
  if (left <= 0) return QtText::from(Loc::t("Saison terminée"));
  // 93600 s left give 1 day and 2 hours. Below a day only hours are shown, never 0: 1800 s give h
  // = 0, raised to 1.
  const int d = int(left / 86400), h = int((left % 86400) / 3600);
  if (d > 0) return QtText::from(Loc::tf("%d j %d h restants", {d, h}));
  return QtText::from(Loc::tf("%d h restantes", {std::max(1, h)}));
}

QString SeasonBox::reward_text(const json& reward) {
  auto one = [](const json& r) -> std::string {
    if (!r.is_object()) return "";
    if (r.contains("po")) return Loc::tf("%d PO", {int_of(r, "po", 0)});
    const std::string kind = JsonRead::text(r, "kind");
    const json& id = JsonRead::member(r, "id");
    return Loc::tf("%s : %s", {Cosmetics::kind_singular(kind), Cosmetics::item_name(kind, id)});
  };
  std::string text = one(reward);
  // One extra reward goes on a second line: 50 PO with an extra of 10 PO gives "50 PO", then "+ 10
  // PO". An extra inside the extra is not read.
  if (const json* extra = JsonRead::object(reward, "extra")) text += "\n+ " + one(*extra);
  return QtText::from(text);
}

QString SeasonBox::next_line(const json& season, int claimable) {
  // Waiting rewards come before the next one. Singular and plural are two whole texts, each with
  // its own translation.
  if (claimable > 0)
    return QtText::from(Loc::tf(
        claimable == 1 ? "%d récompense à récupérer !" : "%d récompenses à récupérer !", {claimable}));
  const int level = int_of(season, "level", 0);
  if (const json* rewards = JsonRead::array(season, "rewards")) {
    // The first entry above the level is taken, so the list must be in rising order: at level 4
    // with rewards at 3, 5 and 10 it is 5.
    for (const json& r : *rewards) {
      const int at = int_of(r, "level", 0);
      if (at > level)
        return QtText::from(Loc::tf("Prochaine récompense (niv. %d) : %s",
                         {at, reward_text(r).replace('\n', ' ').toStdString()}));
    }
  }
  return QtText::from(Loc::t("Passe terminé : bravo !"));
}

double SeasonBox::bar_fill(const json& season) {
  const int levels = int_of(season, "levels", 30);
  // At least 1, since the remainder by 0 is undefined.
  const int per = std::max(1, int_of(season, "xp_per_level", 250));
  // At the last level the remainder could show a part-filled bar, so full is returned first. Below
  // it, 600 xp at 250 per level give 100 / 250 = 0.4.
  if (int_of(season, "level", 0) >= levels) return 1.0;
  return double(int_of(season, "xp", 0) % per) / per;
}

void SeasonBox::refresh() {
  Lobby* lobby = Services::lobby();
  const json season = lobby->season();
  _heading->set_text(heading(season));
  const bool none = !season.is_object() || season.empty();
  // The heading is not in the list: it stays in both states.
  for (QGraphicsItem* i : std::initializer_list<QGraphicsItem*>{_left, _level, _bar, _coin, _gold, _next, _pass})
    i->setVisible(!none);
  _connect->setVisible(none);
  if (none) {
    _connect->set_text(
        QtText::from(Loc::t("Connectez-vous au serveur pour participer à la saison et gagner des PO.")));
  } else {
    _left->set_text(days_left_text(season, QDateTime::currentSecsSinceEpoch()));
    _level->set_text(
        QtText::from(Loc::tf("Niv. %d / %d", {int_of(season, "level", 0), int_of(season, "levels", 30)})));
    _fill_value = bar_fill(season);
    _bar_fill->setRect(0, 0, BAR_WIDTH * _fill_value, 12);
    _gold->set_text(QtText::from(Loc::tf("%d PO", {lobby->gold()})));
    const int claimable = int(lobby->claimable_levels().size());
    _next->set_text(next_line(season, claimable));
    _next->set_color(claimable > 0 ? CLAIM : UITheme::LIGHT_TEXT);
    _pass->set_text(QtText::from(Loc::t(claimable > 0 ? "Récupérer" : "Voir le passe")));
    // A running pulse is left alone, so repeated refreshes do not break its rhythm.
    if (claimable > 0 && _pulse->state() != QAbstractAnimation::Running) _pulse->start();
    if (claimable == 0) {
      _pulse->stop();
      // stop() leaves the tint at the value it had reached; 0 brings back the plain colours.
      _pulse_tint->set_amount(0.0);
    }
  }
  for (OutlinedLabel* l : {_heading, _left, _level, _gold, _next, _connect}) l->resize(l->preferredSize());
}

bool SeasonBox::pulsing() const { return _pulse->state() == QAbstractAnimation::Running; }

QString SeasonBox::heading_text() const { return _heading->text(); }
QString SeasonBox::next_text() const { return _next->isVisible() ? _next->text() : QString(); }
QString SeasonBox::connect_text() const { return _connect->isVisible() ? _connect->text() : QString(); }

void SeasonBox::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
  UITheme::paint_box(painter, rect(), UITheme::flat_style(QColor(26, 18, 32, 200), UITheme::GOLD, 2, 6));
}

}  // namespace quorne
