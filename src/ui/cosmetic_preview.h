#pragma once
#include <QGraphicsWidget>
#include <QPixmap>
#include <QString>
#include <nlohmann/json.hpp>

namespace quorne {

// The picture of a cosmetic item, as the shop, the season pass and the
// unlock reveal show it: a border is a badge of the player's avatar in that
// border (96 when big, else 84); an avatar a badge without border (84); a
// card back its texture at 80 x 112 in proportion; a board its texture at
// 180 x 90 (200 x 110 when big), covering and clipped; a title its name in
// quotes, violet, in a 150 x 40 box. Any other kind gives an empty picture.
class CosmeticPreview : public QGraphicsWidget {
  Q_OBJECT
 public:
  // The caller owns the result.
  static QGraphicsWidget* preview(const QString& kind, const nlohmann::json& id, bool big = false,
                                  int player_avatar = 1);

  CosmeticPreview(const QPixmap& picture, const QSizeF& size, bool cover,
                  QGraphicsItem* parent = nullptr);
  void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

 private:
  QPixmap _picture;
  bool _cover;
};

}  // namespace quorne
