#pragma once
#include <functional>

#include <QObject>
#include <QPixmap>
#include <QString>

namespace quorne {

// The card catalogue as a service: the core's CardDB (rules data and its
// localized copies) plus, on the Qt side, the pictures of cards, avatars and
// textures. It re-translates the catalogue at start and whenever the
// settings switch the language.
class CardDBService : public QObject {
  Q_OBJECT
 public:
  explicit CardDBService(QObject* parent = nullptr);

  // Pictures, loaded once and cached (PictureCache): any asset path; the
  // art of a card or hero portrait (assets/art/ID.png); avatar n clamped to
  // 1..15; and the one shared placeholder that stands for anything missing
  // or unknown.
  QPixmap texture(const QString& path) const;
  QPixmap card_art(const QString& id) const;
  QPixmap avatar(int n) const;
  QPixmap placeholder() const;

  // While `defer` says so (a match is being played on the current
  // screen), a language switch waits: the cards of the board keep the texts
  // they were shown with, and localize_pending applies it (when the screen
  // changes).
  void set_defer(std::function<bool()> defer) { _defer = std::move(defer); }
  bool pending() const { return _pending; }

 public slots:
  // Rebuilds the catalogue's localized copies in the current language.
  void localize();
  void localize_pending();

 signals:
  void localized();

 private:
  void _localize_now();

  std::function<bool()> _defer;
  bool _pending = false;
};

}  // namespace quorne
