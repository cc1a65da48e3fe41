/*
 * Lays out one patch notes entry in a box of fixed size, with the heading at the top, the button
 * at the bottom and the scrolled text in what remains. Everything is built once in the constructor
 * and the entry is not kept, so showing another one takes a new box.
 */
#include "screens/patch_notes_box.h"

#include <QPainter>

#include "core/json_read.h"
#include "core/loc.h"
#include "services/ui_theme.h"
#include "ui/patch_notes_panel.h"
#include "ui/rich_text.h"
#include "ui/scroll_box.h"
#include "ui/theme_button.h"

namespace quorne {

PatchNotesBox::PatchNotesBox(const nlohmann::json& newest, QGraphicsItem* parent)
    : QGraphicsWidget(parent) {
  resize(WIDTH, HEIGHT);
  auto text = [&](const char* key) { return JsonRead::text(newest, key); };
  const std::string date = PatchNotesPanel::format_date(QString::fromStdString(text("date"))).toStdString();
  const std::string title = Loc::t(text("title"));
  _heading = new RichText(
      QString::fromStdString(Loc::tf("[b][color=#f2c14e]Nouveautés  ·  version %s[/color][/b]", {text("version")}) +
                             "\n[color=#c9b79a]" + date + " — " + title + "[/color]"),
      WIDTH - 20, this);
  _heading->setPos(10, 6);
  _all = UITheme::button(QString::fromStdString(Loc::t("Toutes les notes de mise à jour")), 300);
  _all->setParentItem(this);
  _all->setPos((WIDTH - _all->size().width()) / 2, HEIGHT - _all->size().height() - 8);
  // The scroll area takes the height left between the heading and the button. With a heading 50
  // high and a button 44 high, it starts at 6 + 50 + 2 = 58, the button is at 300 - 44 - 8 = 248,
  // and the area is 248 - 58 - 6 = 184 high.
  const double top = _heading->pos().y() + _heading->boundingRect().height() + 2;
  _scroll = new ScrollBox(QSizeF(WIDTH - 16, _all->pos().y() - top - 6), this);
  _scroll->setPos(8, top);
  _body = new RichText(PatchNotesPanel::entry_bbcode(newest), WIDTH - 30);
  _scroll->set_content(_body);
  // The click is passed on as a signal; opening the full panel is left to whoever listens.
  connect(_all, &ThemeButton::clicked, this, &PatchNotesBox::all_requested);
}

QString PatchNotesBox::heading_markup() const { return _heading->markup(); }
QString PatchNotesBox::body_markup() const { return _body->markup(); }

void PatchNotesBox::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
  UITheme::paint_box(painter, rect(), UITheme::flat_style(QColor(26, 18, 32, 200), UITheme::GOLD, 2, 6));
}

}  // namespace quorne
