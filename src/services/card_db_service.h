#pragma once
#include <QObject>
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

 public slots:
  // Rebuilds the catalogue's localized copies in the current language.
  void localize();

 signals:
  void localized();
};

}  // namespace quorne
