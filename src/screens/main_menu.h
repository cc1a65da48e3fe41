#pragma once
#include <vector>

#include <QPixmap>
#include <QPointer>
#include <qcoro/qcorotask.h>

#include "app/game/screen.h"
#include "core/loc.h"

class QAbstractAnimation;

namespace quorne {

class Fx3D;
class IconButton;
class LevelPicker;
class OutlinedLabel;
class PatchNotesBox;
class ProfileBadge;
class SeasonBox;
class ThemeButton;

// The screen every other one returns to: the title, the main buttons, the
// choice of the computer's level, the profile badge, the season box, the
// newest patch notes and the version line (with the update button when a
// newer version is known). Screens and panels that do not exist yet are
// shown as disabled buttons.
class MainMenu : public Screen {
  Q_OBJECT
 public:
  static constexpr double FLOAT_DISTANCE = 8.0;
  static constexpr int FLOAT_MS = 1600;  // each way
  static constexpr double PATCH_PANEL_DELAY = 0.5;
  static constexpr double NAME_NOTICE_DELAY = 0.6;
  // The welcome opens once the menu is the current screen (after its fade in).
  static constexpr double WELCOME_DELAY = 0.3;
  static constexpr double BUTTON_WIDTH = 320.0;
  // The main buttons, in order.
  static constexpr const char* BUTTONS[] = {
      Loc::key("Défier l'IA"), Loc::key("Multijoueur"), Loc::key("Collection de cartes"),
      Loc::key("Classement"),  Loc::key("Statistiques"), Loc::key("Boutique"),
      Loc::key("Amis"),        Loc::key("Règles du jeu"), Loc::key("Suggestions")};
  static constexpr int BUTTON_COUNT = 9;

  explicit MainMenu(QGraphicsItem* parent = nullptr);
  ~MainMenu() override;

  // The Escape press, before the options overlay: true when it was used
  // (the level choice closed).
  bool on_escape() override;
  // Starts a match against the computer at `level`.
  void launch(int level);

  bool level_choice_shown() const;
  ThemeButton* main_button(int index) const { return _buttons[index]; }
  ThemeButton* button_named(const QString& french) const;
  LevelPicker* level_picker() const { return _levels; }
  ProfileBadge* profile_badge() const { return _badge; }
  SeasonBox* season_box() const { return _season; }
  PatchNotesBox* patch_notes_box() const { return _notes; }
  ThemeButton* update_button() const { return _update; }
  // The effects layer between the background and the interface, with its
  // embers.
  Fx3D* fx() const { return _fx; }
  QString version_text() const;
  // The credit line of the card art's icon set.
  QString credit_text() const;

  void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

 private:
  void _build_background();
  void _cache_interface(QGraphicsItem* item);
  void _build_title();
  void _build_buttons();
  void _build_corner();
  void _build_patch_notes();
  QCoro::Task<> _first_run_later(bool welcome);
  void _refresh_friends();
  void _show_levels(bool shown);
  void _open_rules();
  void _open_collection();
  QCoro::Task<> _open_patch_panel_later();

  QPixmap _background;
  Fx3D* _fx = nullptr;
  OutlinedLabel* _title = nullptr;
  QPointer<QAbstractAnimation> _float;
  std::vector<ThemeButton*> _buttons;
  LevelPicker* _levels = nullptr;
  ProfileBadge* _badge = nullptr;
  SeasonBox* _season = nullptr;
  PatchNotesBox* _notes = nullptr;
  ThemeButton* _update = nullptr;
  OutlinedLabel* _version = nullptr;
  OutlinedLabel* _credit = nullptr;
  IconButton* _quit = nullptr;
  IconButton* _gear = nullptr;
  bool _first_frame = true;
};

}  // namespace quorne
