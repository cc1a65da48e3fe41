#pragma once
#include <QGraphicsObject>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <vector>

class QGraphicsRectItem;

namespace quorne {

class CardView;
class OutlinedLabel;
class ThemeButton;

// A full-screen list of a deck or a graveyard: a 72 % black dim (a click on
// it closes the viewer), a centred panel with a title, a subtitle, a grid of
// face-up cards in 6 columns that scrolls vertically (wheel, page keys,
// the scroll bar) and a "Fermer" button. Escape or the "pause" binding
// closes it too. It takes every pointer event while open.
//
// Use:
//   auto* v = (new PileViewer(overlay_layer))->setup(title, subtitle, deck_ids, true);
//   connect(v, &PileViewer::closed, ...);   // it deletes itself afterwards
class PileViewer : public QGraphicsObject {
  Q_OBJECT
 public:
  // Full-size cards, six a row: at 0.62 their texts fell to 7 px on a
  // 1280 x 720 screen, below what the pixel font reads at.
  static constexpr double CARD_SCALE = 1.0;
  static constexpr int COLUMNS = 6;
  static constexpr double COLUMN_GAP = 8.0, ROW_GAP = 12.0;
  static constexpr double DIM = 0.72;
  static constexpr QRectF SCREEN{0.0, 0.0, 1280.0, 720.0};
  static constexpr QRectF PANEL{110.0, 50.0, 1060.0, 620.0};
  // Where the grid shows, inside the panel.
  static constexpr QRectF VIEW{130.0, 150.0, 1020.0, 446.0};
  // Room around the grid for what stands out of the cards (cost gems).
  static constexpr double PAD = 8.0;

  struct Entry {
    QString id;
    int copies = 1;
    bool operator==(const Entry&) const = default;
  };

  explicit PileViewer(QGraphicsItem* parent = nullptr);

  // `cards` are card ids. Grouped: one entry per distinct card with its
  // number of copies, by cost and then translated name (the order of the
  // pile stays hidden). Not grouped: one entry per card, the last of the
  // list first. Returns the viewer.
  PileViewer* setup(const QString& title, const QString& subtitle, const QStringList& cards,
                    bool grouped);
  // Sound "click", then the viewer goes (closed, then deleted).
  void close();
  // Called by the overlay stack (Escape): the same without the sound, which
  // the caller plays.
  Q_INVOKABLE void close_overlay();

  // The entries a list of cards gives (unknown ids are left out).
  static std::vector<Entry> entries(const QStringList& cards, bool grouped);

  const std::vector<Entry>& shown() const { return _entries; }
  const std::vector<CardView*>& card_views() const { return _cards; }
  bool empty_label_shown() const { return _empty != nullptr; }
  QString title_text() const;
  QString subtitle_text() const;
  bool closing() const { return _closing; }
  // Where a card of the grid sits in it (before scrolling).
  static QPointF cell(int index);
  static double content_height(int count);
  double scroll() const { return _scroll; }
  double max_scroll() const;
  void set_scroll(double y);

  QRectF boundingRect() const override { return SCREEN; }
  void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

 signals:
  void closed();

 protected:
  void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
  void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
  void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
  void wheelEvent(QGraphicsSceneWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;

 private:
  QRectF _track() const;
  QRectF _handle() const;
  void _scroll_to_pointer(double y);

  std::vector<Entry> _entries;
  std::vector<CardView*> _cards;
  OutlinedLabel* _title = nullptr;
  OutlinedLabel* _subtitle = nullptr;
  OutlinedLabel* _empty = nullptr;
  QGraphicsRectItem* _view;
  QGraphicsRectItem* _content;
  ThemeButton* _close;
  double _scroll = 0.0;
  bool _dragging_bar = false;
  bool _closing = false;
};

}  // namespace quorne
