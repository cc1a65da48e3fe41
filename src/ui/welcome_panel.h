#pragma once
#include <QLineEdit>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <vector>

#include "ui/overlay_panel.h"

class QGraphicsProxyWidget;


namespace quorne {

class OutlinedLabel;
class RichText;
class ThemeButton;
class AvatarChoice;

// The first-run welcome: three slides that present the game, then the
// registration page where the player picks a name and an avatar, which the
// lobby reserves on the server. However it closes, the welcome counts as
// done and is not shown again.
class WelcomePanel : public OverlayPanel {
  Q_OBJECT
 public:
  static constexpr double DIM = 0.78;
  static constexpr int PAGES = 4;  // three slides and the registration
  static constexpr int REGISTRATION = 3;
  static constexpr int NO_ANSWER_MS = 8000;
  static constexpr int MIN_NAME = 3;

  struct Slide {
    const char* title;
    const char* text;  // bracket markup
    const char* image;  // "castle", "cards" or "arena"
  };
  static const std::vector<Slide>& slides();

  explicit WelcomePanel(QGraphicsItem* parent = nullptr);

  int page() const { return _page; }
  void show_page(int page);
  // Registers the field's name and the chosen avatar.
  void register_name();

  // For tests and the automation: the parts a player acts on.
  ThemeButton* skip_button() const { return _skip; }
  ThemeButton* next_button() const { return _next; }
  ThemeButton* previous_button() const { return _previous; }
  ThemeButton* start_button() const { return _start; }
  QLineEdit* name_field() const { return _field; }
  QString status_text() const;
  bool status_is_error() const { return _status_error; }
  int chosen_avatar() const { return _avatar; }
  void choose_avatar(int avatar);
  QString awaited_name() const { return _awaited; }

  void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

 private:
  void _clear_body();
  void _build_slide(const Slide& slide);
  void _build_registration();
  void _set_status(const QString& text, bool error);
  void _on_profile_changed();
  void _on_server_error(const QString& code, const QString& message);
  void _on_no_answer();
  void _mark_done();

  int _page = 0;
  int _avatar = 1;
  QString _awaited;
  bool _status_error = false;
  QTimer _no_answer;
  std::vector<QGraphicsItem*> _body;
  ThemeButton* _skip = nullptr;
  ThemeButton* _next = nullptr;
  ThemeButton* _previous = nullptr;
  ThemeButton* _start = nullptr;
  OutlinedLabel* _status = nullptr;
  QGraphicsProxyWidget* _field_proxy = nullptr;
  QPointer<QLineEdit> _field;
  std::vector<AvatarChoice*> _choices;
};

}  // namespace quorne
