#pragma once
#include <QObject>

namespace quorne {

// Music and sound effects on the "Master", "Music" and "SFX" buses.
class Audio : public QObject {
  Q_OBJECT
 public:
  explicit Audio(QObject* parent = nullptr);
};

}  // namespace quorne
