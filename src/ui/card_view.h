#pragma once
#include <QColor>
#include <QElapsedTimer>
#include <QGraphicsWidget>
#include <QPixmap>
#include <QPointF>
#include <QString>
#include <nlohmann/json.hpp>
#include <string>

namespace quorne {

// One card, face up or face down: in the hand, as the large preview, in the
// draw choice, in a pile viewer or in the collection. 160 x 224; it scales
// about its centre unless its user moves the pivot
// (setTransformOriginPoint: the hand uses the bottom centre).
//
// Use:
//   auto* card = (new CardView(layer))->setup("boule_feu", hand_uid);
//   card->set_draggable(true);          // a card of the local hand
//   card->set_playable(true);           // green glow (never when face down)
//   card->set_cost_color(energy >= cost);
//   connect(card, &CardView::drag_released, ...);
//   (new CardView(layer))->setup("", -1, true)->set_back_texture(back);  // opponent
//
// It holds no rules: its user decides what is playable and affordable. The
// face is drawn from the translated catalogue record and cached, so a
// repaint costs a few blits.
class CardView : public QGraphicsWidget {
  Q_OBJECT
 public:
  static constexpr QSizeF SIZE{160.0, 224.0};
  // Pointer travel (reference pixels) beyond which a press becomes a drag.
  static constexpr double DRAG_THRESHOLD = 12.0;
  static inline const QColor COST_AFFORDABLE{Qt::white};
  static inline const QColor COST_TOO_HIGH{0xff, 0x80, 0x80};
  static inline const QColor SELECTION_COLOR{0xff, 0xd7, 0x5e};
  static inline const QColor ENCHANT_TINT = QColor::fromRgbF(0.86, 0.68, 1.0);

  // What the face shows, as computed from the card record (tests, tools).
  struct Face {
    QString name;
    int name_size = 14;
    QString text;       // rules text; "" hides the text box
    int text_size = 12;
    QString type_line;  // "Serviteur", "Jeton", "Enchantement" or "Sort", translated
    QString cost;
    int cost_size = 20;
    bool minion = false;
    QString attack, health;  // printed values, minions only
    bool enchantment = false;  // violet frame
    QString frame;             // asset path of the frame picture
    bool frame_missing = false;  // the flat frame is drawn instead
  };

  explicit CardView(QGraphicsItem* parent = nullptr);

  // Sets card_id (a catalogue id, "" for none), hand_uid (-1 when not in a
  // hand) and face_down, and redraws; returns the card.
  CardView* setup(const QString& id, int uid = -1, bool show_back = false);
  // The card-back picture (a cosmetic back); a null picture keeps the
  // standard back assets/ui/card_back.png.
  void set_back_texture(const QPixmap& picture);
  // The card-back picture of a look record's "card_back" (a cosmetic id);
  // the standard back for the default, an unknown id or a missing field.
  static QPixmap back_of_look(const nlohmann::json& look);
  void set_face_down(bool on);
  // Green playable glow, shown only while face up.
  void set_playable(bool on);
  // Cost in white when affordable, else light red; the gem's glow at full
  // or a quarter of its opacity.
  void set_cost_color(bool affordable);
  // The gold selection frame and halo (built on first use).
  void set_selected(bool on);
  void set_draggable(bool on) { _draggable = on; }
  // Lets every pointer event through (previews, pile viewers).
  void set_mouse_transparent(bool on);

  QString card_id() const { return _card_id; }
  int hand_uid() const { return _hand_uid; }
  bool face_down() const { return _face_down; }
  bool draggable() const { return _draggable; }
  bool playable() const { return _playable; }
  bool glow_shown() const { return _playable && !_face_down; }
  bool affordable() const { return _affordable; }
  QColor cost_color() const { return _affordable ? COST_AFFORDABLE : COST_TOO_HIGH; }
  double cost_glow_opacity() const { return _affordable ? 1.0 : 0.25; }
  bool selected() const { return _selected; }
  bool selection_built() const { return _selection_built; }
  bool pointer_inside() const { return _hovered; }
  bool pressing() const { return _pressing; }
  bool dragging() const { return _dragging; }
  const QPixmap& back_texture() const { return _back; }
  const Face& face() const { return _face; }

  // The middle of the card as drawn, in the screen's reference space.
  QPointF center() const;
  // The face of a card as this widget computes it.
  static Face face_of(const QString& id);

  QRectF boundingRect() const override;
  void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

 signals:
  void hovered(CardView* card, bool on);
  void pressed(CardView* card);
  // The pointer's position in the screen's reference space.
  void drag_moved(CardView* card, QPointF global_pos);
  void drag_released(CardView* card);

 protected:
  void hoverEnterEvent(QGraphicsSceneHoverEvent* event) override;
  void hoverLeaveEvent(QGraphicsSceneHoverEvent* event) override;
  void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
  void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
  void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
  QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;

 private:
  void _paint_face(QPainter* p) const;
  QString _face_key() const;

  QString _card_id;
  int _hand_uid = -1;
  bool _face_down = false;
  bool _draggable = false;
  bool _playable = false;
  bool _affordable = true;
  bool _selected = false;
  bool _selection_built = false;
  bool _hovered = false;
  bool _pressing = false;
  bool _dragging = false;
  QPointF _press_pos;
  QPixmap _back;
  Face _face;
  std::string _face_language;  // the language the face was made in
  QElapsedTimer _scaled;        // since the card's scale last changed
  bool _crisp_pending = false;  // a repaint at rest is scheduled
};

}  // namespace quorne
