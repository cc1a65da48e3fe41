/*
 * Shows a match's log and chat in tabbed widgets embedded in the scene, and paints the turn label
 * and the clock itself. Each line is kept as markup in a list, then converted to HTML and added at
 * the end of its view by one shared routine. A line from someone else that arrives while the log
 * tab is in front also raises an unread count, a sound and a notice; switching to the chat tab
 * clears the count and the notice. A timer polls the controller for the start time and turn,
 * caches the two texts and asks for a repaint only when one has changed.
 */
#include "screens/battle/battle_side_panel.h"

#include <algorithm>
#include <cstdio>

#include <QGraphicsProxyWidget>
#include <QGraphicsRectItem>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <QVBoxLayout>

#include "core/loc.h"
#include "screens/battle/battle_controller.h"
#include "screens/battle/chat_notice.h"
#include "services/audio.h"
#include "services/loc_text.h"
#include "services/net.h"
#include "services/scaled_wait.h"
#include "services/services.h"
#include "services/settings.h"
#include "services/spawn.h"
#include "services/ui_theme.h"
#include "ui/markup.h"

namespace quorne {

namespace {

// The "#side" rule matches the object name set in the constructor, so the two must change
// together; the other rules reach every child widget of their type.
constexpr const char* PANEL_STYLE =
    "QWidget#side { background: rgba(12, 8, 16, 200); }"
    "QTabWidget::pane { border: 2px solid rgba(242, 193, 78, 110); border-radius: 6px; top: -2px; }"
    "QTabBar::tab { background: #2a1e14; color: #c9b79a; padding: 4px 10px; border: 1px solid #5a4420;"
    "  border-top-left-radius: 5px; border-top-right-radius: 5px; }"
    "QTabBar::tab:selected { background: #4a3418; color: #f2c14e; }"
    "QTextBrowser { background: rgba(8, 6, 10, 220); color: #f4e6c8; border: none; font-size: 13px; }"
    "QLineEdit { background: #1a1410; color: #f4e6c8; border: 1px solid #5a4420; border-radius: 4px;"
    "  padding: 3px; }"
    "QPushButton { background: #4a3418; color: #f2c14e; border: 1px solid #f2c14e; border-radius: 4px;"
    "  padding: 3px 8px; }";

}  // namespace

// Short taunts of the computer opponent, in character.
const char* const BattleSidePanel::CANNED[CANNED_LINES] = {
    Loc::key("Cause toujours, ton tour viendra… ou pas."),
    Loc::key("Tes mots ne sauveront pas ton héros."),
    Loc::key("Intéressant. Mes cartes, elles, ne parlent pas : elles frappent."),
    Loc::key("Je calcule déjà ta défaite."),
    Loc::key("Garde ton souffle pour la revanche."),
    Loc::key("Ha ! Joue donc, au lieu de bavarder."),
};

BattleSidePanel::BattleSidePanel(BattleController* controller, QGraphicsItem* parent)
    : QGraphicsObject(parent), _c(controller) {
  // The item itself takes no mouse button, so a click on its bare parts goes on to what lies
  // beneath; the embedded widgets still get theirs through the proxy.
  setAcceptedMouseButtons(Qt::NoButton);
  auto* side = new QWidget();
  side->setObjectName("side");
  // Without this the style's half-transparent background would not let the scene show through.
  side->setAttribute(Qt::WA_TranslucentBackground);
  side->setStyleSheet(PANEL_STYLE);
  side->setFont(UITheme::font(14));
  auto* column = new QVBoxLayout(side);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(4);
  _tabs = new QTabWidget();
  auto make_view = [] {
    auto* v = new QTextBrowser();
    v->setReadOnly(true);
    // A clicked link would otherwise be loaded as a document and replace the whole log.
    v->setOpenLinks(false);
    v->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::LinksAccessibleByMouse);
    // Smaller and tighter than the rest of the interface, so that a dozen
    // events show at a time; a small gap tells one event from the next.
    v->setFont(UITheme::font(TEXT_PX));
    v->document()->setDocumentMargin(3);
    v->document()->setDefaultStyleSheet("a { color: #f2c14e; text-decoration: none; }");
    // Auto-scrolling: the range grows once the new line is laid out.
    QScrollBar* bar = v->verticalScrollBar();
    // Any growth of the range scrolls to the new maximum, even when the reader had scrolled up to
    // older lines.
    QObject::connect(bar, &QScrollBar::rangeChanged, bar, [bar](int, int max) { bar->setValue(max); });
    return v;
  };
  _log_view = make_view();
  _chat_view = make_view();
  _tabs->addTab(_log_view, loc_text("Journal"));
  _tabs->addTab(_chat_view, loc_text("Discussion"));
  column->addWidget(_tabs, 1);
  auto* row = new QHBoxLayout();
  row->setSpacing(4);
  _input = new QLineEdit();
  _input->setPlaceholderText(loc_text("Écrire un message..."));
  _input->setMaxLength(MAX_CHAT);
  _ok = new QPushButton(loc_text("OK"));
  row->addWidget(_input, 1);
  row->addWidget(_ok);
  column->addLayout(row);
  side->resize(int(AREA.width()), int(AREA.height()));
  // The proxy takes ownership of the widget and is itself a child of this item, so the whole
  // widget tree goes with the panel.
  _proxy = new QGraphicsProxyWidget(this);
  _proxy->setWidget(side);
  _proxy->setPos(AREA.topLeft());

  if (_c->is_replay()) {
    // Nobody hears a replay: its chat only shows the system's lines.
    _input->setReadOnly(true);
    _input->setPlaceholderText(loc_text("Replay : discussion désactivée"));
    _ok->setEnabled(false);
  }
  connect(_input, &QLineEdit::returnPressed, this, &BattleSidePanel::send);
  connect(_ok, &QPushButton::clicked, this, &BattleSidePanel::send);
  // Connected once both tabs exist, so the change signal of the first addTab does not reach a
  // handler that needs _notice, which is created further down.
  connect(_tabs, &QTabWidget::currentChanged, this, [this](int i) {
    if (i != 1) return;
    _unread = 0;
    _tabs->setTabText(1, loc_text("Discussion"));
    _notice->dismiss();
  });
  // The signal also comes with an empty URL when the pointer leaves a link, so the callback
  // receives an empty string then.
  connect(_log_view, &QTextBrowser::highlighted, this, [this](const QUrl& url) {
    if (_on_link) _on_link(url.toString());
  });

  _notice = new ChatNotice(this);
  _notice->setZValue(5);
  // Changing the tab is enough: the currentChanged handler above resets the count and dismisses
  // the notice.
  connect(_notice, &ChatNotice::clicked, this, [this] { show_tab(1); });

  // The tooltips of the turn label and the clock.
  auto hint = [this](QRectF r, const char* tip) {
    // The two labels are painted, not widgets, so an invisible rectangle over each one carries its
    // tooltip.
    auto* area = new QGraphicsRectItem(r, this);
    area->setPen(Qt::NoPen);
    area->setBrush(Qt::NoBrush);
    area->setToolTip(loc_text(tip));
  };
  // These two rectangles repeat the ones in paint(); moving a label means changing both places.
  hint(QRectF(CLOCK_POS, QSizeF(110, 26)),
       Loc::key("Numéro du tour : un tour comprend le jeu des deux joueurs (celui qui commence, puis l'autre)."));
  hint(QRectF(CLOCK_POS + QPointF(112, 0), QSizeF(120, 26)), Loc::key("Durée de la partie"));

  _timer = new QTimer(this);
  _timer->setInterval(250);
  connect(_timer, &QTimer::timeout, this, &BattleSidePanel::tick);
  _timer->start();
  // Fills the two texts at once, so that the first paint does not wait 250 ms for them.
  tick();
}

BattleSidePanel::~BattleSidePanel() = default;

// ------------------------------------------------------------- pure rules

QString BattleSidePanel::strip_tags(const QString& markup) {
  // Removes every closed pair of brackets with its content, tag or not: "[b]Ana[/b] : 3" becomes
  // "Ana : 3". A "[" that is never closed stays, and escapes are not turned back into characters.
  static const QRegularExpression tag(QStringLiteral("\\[[^\\]]*\\]"));
  return QString(markup).remove(tag);
}

// Hours appear only from 3600 s on: 125 gives "02:05", while 3725 gives 1 h, 62 % 60 = 2 min and 5
// s, so "1:02:05". A negative duration counts as zero.
QString BattleSidePanel::clock_text(int64_t seconds) {
  if (seconds < 0) seconds = 0;
  const int64_t h = seconds / 3600, m = (seconds / 60) % 60, s = seconds % 60;
  if (h == 0) return QString::fromStdString(Loc::tf("Durée %02d:%02d", {int(m), int(s)}));
  return QString::fromStdString(Loc::tf("Durée %d:%02d:%02d", {int(h), int(m), int(s)}));
}

// Two successive turn numbers, one per player, make one displayed turn: 1 and 2 give 1, 3 and 4
// give 2. The lower bound turns 0, where the division gives 0, into 1.
int BattleSidePanel::displayed_turn(int turn_number) { return std::max(1, (turn_number + 1) / 2); }

QString BattleSidePanel::notice_message(const QString& text) {
  // Counted and cut by code points, so that no character is split.
  const QList<uint> chars = text.toUcs4();
  if (chars.size() <= NOTICE_LIMIT) return text;
  // Reads NOTICE_CUT code points without a further check, so that constant must not exceed
  // NOTICE_LIMIT.
  return QString::fromUcs4(reinterpret_cast<const char32_t*>(chars.constData()), NOTICE_CUT) + QStringLiteral("…");
}

QString BattleSidePanel::chat_markup(const QString& sender, const QString& text, bool mine) {
  // All three values go in with a single arg() call, which fills the places in one pass: a "%2"
  // typed in a message stays as it is instead of being replaced.
  return QString("[b][color=%1]%2[/color][/b] : %3")
      .arg(mine ? "#7fc8ff" : "#ff9a7a", Markup::escape(sender), Markup::escape(text));
}

// ------------------------------------------------------------------ lines

void BattleSidePanel::_append(QTextBrowser* view, const QString& markup) {
  // Always as rich text: QTextEdit::append guesses, and takes a line
  // without tags for plain text, showing its escapes ("d&#39;en").
  QTextCursor end(view->document());
  // A cursor of its own, not the view's, so that adding a line leaves the reader's selection
  // alone.
  end.movePosition(QTextCursor::End);
  QTextBlockFormat line;
  line.setLineHeight(92, QTextBlockFormat::ProportionalHeight);
  line.setBottomMargin(3);
  // An empty document already has one block; inserting another for the first line would leave a
  // blank line at the top.
  if (!view->document()->isEmpty()) end.insertBlock(line, QTextCharFormat());
  end.insertHtml(Markup::to_html(markup));
  // The fragment brings its own paragraph format: the line's goes on after.
  end.mergeBlockFormat(line);
}

// The name serves only the printed copy, which is the line without its tags; the view gets the
// full markup.
void BattleSidePanel::log_line(const QString& markup, const QString& name, bool print) {
  _log.append(markup);
  _append(_log_view, markup);
  if (print) {
    std::printf("[%s] %s\n", name.toUtf8().constData(), strip_tags(markup).toUtf8().constData());
    // Piped output is buffered, so without the flush a program reading it would get the lines
    // late.
    std::fflush(stdout);
  }
}

// Unlike chat_line, this raises no count, sound or notice, whichever tab is open.
void BattleSidePanel::system_chat(const QString& text) {
  const QString line = "[i][color=#c9b79a]" + Markup::escape(text) + "[/color][/i]";
  _chat.append(line);
  _append(_chat_view, line);
}

void BattleSidePanel::chat_line(const QString& sender, const QString& text, bool mine) {
  const QString line = chat_markup(sender, text, mine);
  _chat.append(line);
  _append(_chat_view, line);
  // The player's own lines and those arriving with the chat tab in front count as read. Two others
  // received on the log tab change the title to "Discussion (2)".
  if (mine || _tabs->currentIndex() == 1) return;
  ++_unread;
  _tabs->setTabText(1, QString::fromStdString(Loc::tf("Discussion (%d)", {_unread})));
  Services::audio()->play_sfx("click", 0.1, -8);
  _show_notice(sender, text);
}

void BattleSidePanel::_show_notice(const QString& sender, const QString& text) {
  // Filled in as markup, then escaped whole: the names and the message can
  // carry no markup and no HTML.
  const QString message = notice_message(text);
  // The message is shortened before it is escaped, so the cut cannot fall inside an escape. This
  // version keeps the raw characters, for use as plain text.
  const QString plain = QString::fromStdString(
      Loc::tf("Nouveau message de %s : %s", {sender.toStdString(), message.toStdString()}));
  const QString markup = QString::fromStdString(Loc::tf(
      "Nouveau message de %s : %s", {Markup::escape(sender).toStdString(), Markup::escape(message).toStdString()}));
  _notice->show_text(Markup::to_html(markup), plain);
}

QString BattleSidePanel::notice_text() const { return _notice->plain(); }
bool BattleSidePanel::notice_visible() const { return _notice->isVisible(); }
int BattleSidePanel::current_tab() const { return _tabs->currentIndex(); }
QString BattleSidePanel::chat_tab_title() const { return _tabs->tabText(1); }

void BattleSidePanel::show_tab(int index) { _tabs->setCurrentIndex(index); }

void BattleSidePanel::open_chat() {
  show_tab(1);
  // The proxy needs the scene's focus for key presses to reach the field inside it.
  _proxy->setFocus();
  _input->setFocus();
}

// Both are asked because the field gets its keys through the proxy: it can be typed in only while
// the proxy holds the scene's focus.
bool BattleSidePanel::chat_has_focus() const { return _input->hasFocus() && _proxy->hasFocus(); }

void BattleSidePanel::send() {
  // A read-only field refuses edits but still signals the Return key, so a replay is stopped here
  // too.
  if (_c->is_replay()) return;
  const QString text = _input->text().trimmed();
  // Cleared and unfocused before the empty test: Return on a blank field simply gives the keyboard
  // back to the game.
  _input->clear();
  _input->clearFocus();
  _proxy->clearFocus();
  if (text.isEmpty()) return;
  show_tab(1);
  chat_line(_c->display_name(_c->me()), text, true);
  // The player's line is already in the chat at this point; the network only carries it to the
  // other side.
  if (_c->snapshot().networked()) {
    Services::net()->send_chat(text);
    return;
  }
  if (_c->mode() == BattleMode::Ai) spawn(_answer_later(), this, "Battle");
}

// Each message sent starts its own wait of 0.8 to 1.6 s, so two quick ones may be answered in
// either order.
QCoro::Task<> BattleSidePanel::_answer_later() {
  // The panel can be destroyed during the wait; after it, members are reached only through this
  // pointer, once it has been checked.
  QPointer<BattleSidePanel> self = this;
  // Screen-only randomness: the global generator, never the match's.
  const double pause = 0.8 + QRandomGenerator::global()->bounded(0.8);
  const int line = QRandomGenerator::global()->bounded(CANNED_LINES);
  co_await ScaledWait::seconds(pause);
  if (!self) co_return;
  // Goes in as an opponent's line, so it raises the notice if the player has returned to the log
  // meanwhile.
  self->chat_line(self->_c->display_name(self->_c->opp()), QString::fromStdString(Loc::t(CANNED[line])), false);
}

// ------------------------------------------------------------------ clock

int64_t BattleSidePanel::_running_s() const {
  const int64_t start = _c->start_msec();
  // A start of zero means that the match has not begun. The clamp comes before the division, which
  // drops the part second: 61 999 ms gives 61.
  return start > 0 ? std::max<int64_t>(0, BattleController::clock_msec() - start) / 1000 : 0;
}

void BattleSidePanel::stop_clock() {
  // A negative value means the clock is running. The first call freezes it and later ones keep
  // that time, so several endings may each call this.
  if (_stopped_s < 0) _stopped_s = _running_s();
  tick();
}

// Besides the timer, the screen calls this on each refresh so that the turn follows the state at
// once. Until a start time exists it shows turn 1 and zero seconds without reading the state.
void BattleSidePanel::tick() {
  int64_t seconds = 0;
  int turn = 1;
  // From the controller's start time (the set-up of the state), through
  // the opening, as the duration reported for the match.
  if (_c->start_msec() > 0) {
    // After a stop the timer goes on, but the seconds stay frozen while the turn still follows the
    // state.
    seconds = _stopped_s >= 0 ? _stopped_s : _running_s();
    turn = displayed_turn(_c->gs.turn_number);
  }
  const QString clock = clock_text(seconds);
  const QString label = QString::fromStdString(Loc::tf("Tour %d", {turn}));
  // The finished texts are compared, so with four ticks a second a running clock repaints about
  // once a second.
  if (clock == _clock_text && label == _turn_text) return;
  _clock_text = clock;
  _turn_text = label;
  // Only the row of the two labels: the tabs above are widgets of their own.
  update(QRectF(CLOCK_POS, QSizeF(AREA.width(), 26)));
}

// Draws only what tick() cached. The clock's box starts 112 px in, 2 px after the end of the
// turn's 110 px box.
void BattleSidePanel::paint(QPainter* p, const QStyleOptionGraphicsItem*, QWidget*) {
  const QRectF turn(CLOCK_POS, QSizeF(110, 26));
  const QRectF clock(CLOCK_POS + QPointF(112, 0), QSizeF(120, 26));
  UITheme::paint_text(p, turn, _turn_text, UITheme::font_bold(16), UITheme::GOLD, 2, Qt::black,
                      Qt::AlignLeft | Qt::AlignVCenter);
  UITheme::paint_text(p, clock, _clock_text, UITheme::font(15), UITheme::LIGHT_TEXT, 2, Qt::black,
                      Qt::AlignRight | Qt::AlignVCenter);
}

}  // namespace quorne
