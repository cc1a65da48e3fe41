#pragma once
#include <array>
#include <map>
#include <string>
#include <vector>

#include <QTabWidget>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QTextBrowser;

namespace quorne {

// The six tabs of the options overlay, as real Qt widgets (shown in a
// proxy, themed by the application style sheet): profile, audio, display,
// game, keys and rules. Every control calls the setters of Settings; the
// tabs follow settings_changed and the lobby's connection and profile.
//
// The language list only says which language was chosen
// (language_chosen); switching is the pause menu's work, since it reloads
// the current screen and rebuilds this widget.
class OptionsTabs : public QTabWidget {
  Q_OBJECT
 public:
  enum Tab { TAB_PROFILE, TAB_AUDIO, TAB_DISPLAY, TAB_GAME, TAB_KEYS, TAB_RULES };
  static constexpr int MAX_NAME = 16;
  static constexpr int MIN_NAME = 3;
  static constexpr double VOLUME_STEP = 0.05;
  static constexpr double ZOOM_STEP = 0.05;
  static constexpr double ANIM_STEP = 0.25;
  static constexpr int RULES_FONT_SIZE = 15;

  explicit OptionsTabs(QWidget* parent = nullptr);

  // From Settings and Lobby: the name (unless the field has the focus),
  // the avatar, the status lines, the key names (but the one being
  // captured), the switches, sliders and lists, without triggering them.
  void refresh();

  // Key capture: the action whose key is awaited ("" when none).
  const std::string& capturing() const { return _capturing; }
  void start_capture(const std::string& action);
  void cancel_capture();
  // A key press while capturing, before any widget: true when consumed
  // (every press is, while capturing; repeats are not taken).
  bool take_key(const QKeyEvent& event);

  // Saving the profile ("Enregistrer" or "Se reconnecter").
  void save_profile();
  int selected_avatar() const { return _avatar; }
  void select_avatar(int avatar);

  // The parts, for the overlay and the tests.
  QLineEdit* name_field() const { return _name; }
  QPushButton* save_button() const { return _save; }
  QPushButton* avatar_button(int avatar) const;
  QPushButton* customise_button() const { return _customise; }
  QLabel* profile_status() const { return _status; }
  QLabel* server_line() const { return _server; }
  QPushButton* reconnect_button() const { return _reconnect; }
  QSlider* volume_slider(int bus) const { return _volumes[bus]; }
  QLabel* volume_label(int bus) const { return _volume_labels[bus]; }
  QCheckBox* fullscreen_switch() const { return _fullscreen; }
  QCheckBox* vsync_switch() const { return _vsync; }
  QSlider* zoom_slider() const { return _zoom; }
  QLabel* zoom_label() const { return _zoom_label; }
  QPushButton* zoom_reset() const { return _zoom_reset; }
  QComboBox* language_list() const { return _language; }
  QComboBox* difficulty_list() const { return _difficulty; }
  QSlider* anim_slider() const { return _anim; }
  QLabel* anim_label() const { return _anim_label; }
  QPushButton* key_button(const std::string& action) const;
  QPushButton* reset_keys_button() const { return _reset_keys; }
  QTextBrowser* rules_text() const { return _rules; }

  // Pure texts, for the tests.
  static QString percent_text(double fraction);
  static QString anim_text(double speed);
  static QString server_text(const QString& address, const QString& connection);

 signals:
  // The player chose another language in the list (its code).
  void language_chosen(const QString& code);

 private:
  QWidget* _profile_tab();
  QWidget* _audio_tab();
  QWidget* _display_tab();
  QWidget* _game_tab();
  QWidget* _keys_tab();
  QWidget* _rules_tab();
  void _refresh_status();
  void _refresh_keys();
  void _apply_zoom();

  QLineEdit* _name = nullptr;
  QPushButton* _save = nullptr;
  QButtonGroup* _avatars = nullptr;
  QPushButton* _customise = nullptr;
  QLabel* _status = nullptr;
  QLabel* _server = nullptr;
  QPushButton* _reconnect = nullptr;
  std::array<QSlider*, 3> _volumes{};
  std::array<QLabel*, 3> _volume_labels{};
  QCheckBox* _fullscreen = nullptr;
  QCheckBox* _vsync = nullptr;
  QSlider* _zoom = nullptr;
  QLabel* _zoom_label = nullptr;
  QPushButton* _zoom_reset = nullptr;
  QComboBox* _language = nullptr;
  QComboBox* _difficulty = nullptr;
  QSlider* _anim = nullptr;
  QLabel* _anim_label = nullptr;
  std::map<std::string, QPushButton*> _keys;
  QPushButton* _reset_keys = nullptr;
  QTextBrowser* _rules = nullptr;

  int _avatar = 1;
  std::string _capturing;
};

}  // namespace quorne
