/*
 * Turns a cosmetic's kind and id into a widget of fixed size. preview() picks the form by kind: an
 * avatar badge, a scaled picture drawn by paint(), or a text label in a box. A card back or board
 * without a texture path shows the placeholder picture, and an unknown kind gives an empty widget
 * of size zero. The results have no parent.
 */
#include "ui/cosmetic_preview.h"

#include <QPainter>

#include "core/cosmetics.h"
#include "core/loc.h"
#include "services/picture_cache.h"
#include "ui/avatar_badge.h"
#include "ui/outlined_label.h"
#include "services/ui_theme.h"

namespace quorne {

namespace {

// Equal minimum, preferred and maximum sizes keep a layout from stretching or squeezing the
// widget.
QGraphicsWidget* fixed(QGraphicsWidget* w, const QSizeF& size) {
  w->setMinimumSize(size);
  w->setPreferredSize(size);
  w->setMaximumSize(size);
  w->resize(size);
  return w;
}

}  // namespace

CosmeticPreview::CosmeticPreview(const QPixmap& picture, const QSizeF& size, bool cover,
                                 QGraphicsItem* parent)
    : QGraphicsWidget(parent), _picture(picture), _cover(cover) {
  setAcceptedMouseButtons(Qt::NoButton);
  fixed(this, size);
}

void CosmeticPreview::paint(QPainter* p, const QStyleOptionGraphicsItem*, QWidget*) {
  // Also keeps the divisions below from meeting a width or height of zero.
  if (_picture.isNull()) return;
  const QRectF box = rect();
  const double kx = box.width() / _picture.width(), ky = box.height() / _picture.height();
  // For a 100 x 100 picture in a 180 x 90 box the factors are 1.8 and 0.9. Covering takes 1.8 and
  // lets the clip cut 45 off the top and bottom; fitting takes 0.9 and leaves the sides empty.
  const double k = _cover ? std::max(kx, ky) : std::min(kx, ky);
  const QSizeF drawn(_picture.width() * k, _picture.height() * k);
  p->save();
  p->setClipRect(box);
  // Pixel art: nearest-neighbour when enlarged, smooth when reduced.
  p->setRenderHint(QPainter::SmoothPixmapTransform, k < 1.0);
  p->drawPixmap(QRectF(box.center() - QPointF(drawn.width() / 2, drawn.height() / 2), drawn),
                _picture, _picture.rect());
  p->restore();
}

QGraphicsWidget* CosmeticPreview::preview(const QString& kind, const nlohmann::json& id, bool big,
                                          int player_avatar) {
  const QString text_id = QString::fromStdString(Cosmetics::id_text(id));
  if (kind == "border")
    return (new AvatarBadge())->setup(player_avatar, text_id, big ? 96 : 84);
  if (kind == "avatar") {
    bool ok = false;
    const int n = text_id.toInt(&ok);
    // An id that is not a number falls back to avatar 1.
    return (new AvatarBadge())->setup(ok ? n : 1, "none", 84);
  }
  PictureCache& pictures = PictureCache::shared();
  if (kind == "card_back") {
    const QString path = QString::fromStdString(Cosmetics::card_back_texture(id));
    return new CosmeticPreview(path.isEmpty() ? pictures.placeholder() : pictures.texture(path),
                               QSizeF(80, 112), false);
  }
  if (kind == "board") {
    const QString path = QString::fromStdString(Cosmetics::board_texture(id));
    return new CosmeticPreview(path.isEmpty() ? pictures.placeholder() : pictures.texture(path),
                               big ? QSizeF(200, 110) : QSizeF(180, 90), true);
  }
  if (kind == "title") {
    auto* box = fixed(new QGraphicsWidget(), QSizeF(150, 40));
    const std::string name = Cosmetics::title_name(id);
    auto* label = UITheme::label(QString::fromStdString(Loc::tf("« %s »", {name})), 16,
                                 QColor(0xc9, 0xa0, 0xff));
    label->setParentItem(box);
    label->set_alignment(Qt::AlignCenter);
    // The outline needs room on both sides, so it is taken off the box's width twice.
    label->set_wrap_width(150 - 2 * label->outline());
    label->resize(150, 40);
    label->setPos(0, 0);
    return box;
  }
  return fixed(new QGraphicsWidget(), QSizeF(0, 0));
}

}  // namespace quorne
