#pragma once
#include <functional>

#include <QGraphicsObject>
#include <QPointer>
#include <QStringList>
#ifndef Q_MOC_RUN  // moc cannot parse the C++20 library headers
#include <qcoro/qcorotask.h>
#endif

class QGraphicsProxyWidget;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTextBrowser;
class QTimer;

namespace quorne {

class BattleController;
class ChatNotice;
class OutlinedLabel;

// The right column: the "Journal" tab (one line per presented event) and
// the "Discussion" tab (players' lines and the screen's system notes), the
// chat input, the notice that tells of a new message while the log shows,
// and under the end-turn button the match clock and the turn number.
// Against the computer the opponent answers each line with a canned taunt.
class BattleSidePanel : public QGraphicsObject {
  Q_OBJECT
 public:
  // From just right of the board's lanes (x 1010) to the screen's edge.
  static constexpr QRectF AREA{1016, 8, 258, 304};
  static constexpr int TEXT_PX = 13;  // the log and the chat
  static constexpr int MAX_CHAT = 200;
  static constexpr int NOTICE_CUT = 67;   // characters kept of a long message
  static constexpr int NOTICE_LIMIT = 70;  // longer than this is cut
  static constexpr QPointF CLOCK_POS{1040, 396};
  static constexpr int CANNED_LINES = 6;
  static const char* const CANNED[CANNED_LINES];

  explicit BattleSidePanel(BattleController* controller, QGraphicsItem* parent = nullptr);
  ~BattleSidePanel() override;

  // name: the local seat's display name, for the printed copy; print: the
  // autoplay flag.
  void log_line(const QString& markup, const QString& name, bool print);
  void system_chat(const QString& text);
  void chat_line(const QString& sender, const QString& text, bool mine);

  // Sends the input's text (Enter or "OK").
  void send();
  // The chat tab, with the focus in its input ("open_chat").
  void open_chat();
  void show_tab(int index);
  bool chat_has_focus() const;
  // The clock stops for good (the end of the match).
  void stop_clock();
  // Clock and turn label from the controller's state now.
  void tick();

  // Pure rules, public for their tests.
  // A line without any of its bracketed tags ("[" to the next "]").
  static QString strip_tags(const QString& markup);
  // "Durée 05:09" below one hour, "Durée 1:00:00" from one hour on.
  static QString clock_text(int64_t seconds);
  // One displayed turn covers both players' turns: max(1, (n + 1) / 2).
  static int displayed_turn(int turn_number);
  // The notice's message: cut by characters (never inside one) to 67 and
  // "…" when longer than 70.
  static QString notice_message(const QString& text);
  // A player's chat line as markup (the text can carry no markup of its own).
  static QString chat_markup(const QString& sender, const QString& text, bool mine);

  // For the tests.
  const QStringList& log() const { return _log; }
  const QStringList& chat() const { return _chat; }
  int unread() const { return _unread; }
  int current_tab() const;
  QString chat_tab_title() const;
  QString clock_label() const { return _clock_text; }
  QString turn_label() const { return _turn_text; }
  QString notice_text() const;
  bool notice_visible() const;
  QLineEdit* input() const { return _input; }
  QTextBrowser* log_view() const { return _log_view; }
  QTextBrowser* chat_view() const { return _chat_view; }
  // Card links of the log hovered: the card id, "" when the pointer left.
  void set_link_hover(std::function<void(const QString&)> f) { _on_link = std::move(f); }

  QRectF boundingRect() const override { return {AREA.left(), AREA.top(), AREA.width(), 420}; }
  void paint(QPainter* p, const QStyleOptionGraphicsItem*, QWidget*) override;

 private:
  void _append(QTextBrowser* view, const QString& markup);
  void _show_notice(const QString& sender, const QString& text);
  // Whole seconds since the match started (0 before).
  int64_t _running_s() const;
  QCoro::Task<> _answer_later();

  BattleController* _c;
  QStringList _log;
  QStringList _chat;
  int _unread = 0;
  QGraphicsProxyWidget* _proxy = nullptr;
  QTabWidget* _tabs = nullptr;
  QTextBrowser* _log_view = nullptr;
  QTextBrowser* _chat_view = nullptr;
  QLineEdit* _input = nullptr;
  QPushButton* _ok = nullptr;
  ChatNotice* _notice = nullptr;
  QTimer* _timer = nullptr;
  int64_t _stopped_s = -1;
  QString _clock_text;
  QString _turn_text;
  std::function<void(const QString&)> _on_link;
};

}  // namespace quorne
