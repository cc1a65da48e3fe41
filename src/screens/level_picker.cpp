/*
 * Lays out a column of level buttons and reports clicks as signals, leaving the launch and the
 * return to its owner. The constructor places everything but reads no progress; refresh() fills in
 * the marks, record and focus from the settings and the lobby profile, so it has to run each time
 * the picker is shown.
 */
#include "screens/level_picker.h"

#include <algorithm>

#include "core/json_number.h"
#include "core/loc.h"
#include "services/lobby.h"
#include "services/loc_text.h"
#include "services/services.h"
#include "services/settings.h"
#include "services/ui_theme.h"
#include "ui/check_mark.h"
#include "ui/outlined_label.h"
#include "ui/theme_button.h"

namespace quorne {

namespace {
constexpr double ROW = 54.0;
}  // namespace

LevelPicker::LevelPicker(double button_width, QGraphicsItem* parent) : QGraphicsWidget(parent) {
  _heading = UITheme::label(loc_text("Choisissez votre adversaire :"), 22, UITheme::GOLD);
  _heading->setParentItem(this);
  _heading->resize(_heading->preferredSize());
  double y = 44;
  // Rows start at 44, 98, 152, 206 and 260; y ends at 314, one row past the last button, and
  // places the back button at 322.
  for (int level = 0; level < LEVELS; ++level, y += ROW) {
    ThemeButton* b = UITheme::button(loc_text(LABELS[level]), int(button_width));
    b->setParentItem(this);
    b->setPos(0, y);
    connect(b, &ThemeButton::clicked, this, [this, level] { emit level_chosen(level); });
    _buttons[level] = b;
    // The last level has no mark, as _marks holds four entries; the record label takes that spot
    // beside its button.
    if (level < 4) {
      auto* mark = new CheckMark(26, this);
      mark->setPos(button_width + 10, y + 10);
      mark->setToolTip(loc_text("Niveau déjà battu"));
      mark->setAcceptHoverEvents(true);
      _marks[level] = mark;
    }
  }
  _buttons[3]->setToolTip(
      loc_text("Réfléchit comme le Seigneur de guerre et commence avec 5 PV et 1 carte de plus."));
  _buttons[4]->setToolTip(
      loc_text("L'IA la plus forte, avec des PV infinis : infligez-lui un maximum de dégâts avant de "
         "tomber. Votre meilleur score entre au classement Inferno."));
  _buttons[4]->set_text_colors(QColor(0xff, 0xa0, 0x60), QColor(0xff, 0xc8, 0x90));
  _record = UITheme::label("", 16, UITheme::GOLD, 3);
  _record->setParentItem(this);
  _record->setPos(button_width + 10, 44 + 4 * ROW + 12);
  _back = UITheme::button(loc_text("Retour"), int(button_width));
  _back->setParentItem(this);
  _back->setPos(0, y + 8);
  connect(_back, &ThemeButton::clicked, this, &LevelPicker::back_requested);
  resize(button_width + 140, y + 8 + _back->size().height());
}

int LevelPicker::inferno_record() {
  int best = Services::settings()->inferno_best;
  const nlohmann::json& p = Services::lobby()->profile;
  // The profile may not be an object or may lack the key, and indexing a const JSON value by a
  // missing key is undefined. An unconvertible value counts as 0, so the local best stands.
  if (p.is_object() && p.contains("inferno_best"))
    best = std::max(best, JsonNumber::to_int(p["inferno_best"]).value_or(0));
  return best;
}

void LevelPicker::refresh() {
  Settings* settings = Services::settings();
  for (int level = 0; level < 4; ++level) _marks[level]->setVisible(settings->has_beaten(level));
  const int record = inferno_record();
  _record->set_text(record > 0 ? QString::fromStdString(Loc::tf("Record : %d", {record})) : QString());
  _record->resize(_record->preferredSize());
  _record->setVisible(record > 0);
  // Needs the picker to be visible already, since Qt gives focus only to visible items. The clamp
  // keeps the index valid: a stored 7 focuses button 4.
  _buttons[std::clamp(settings->ai_difficulty, 0, LEVELS - 1)]->setFocus();
}

// isVisible() also depends on the parents, so a hidden picker yields an empty text even when a
// record exists.
QString LevelPicker::record_text() const { return _record->isVisible() ? _record->text() : QString(); }

}  // namespace quorne
