#pragma once
#include <QObject>

namespace quorne {

// The game's visual theme: named colours, fonts, cursors and widget builders.
class UITheme : public QObject {
  Q_OBJECT
 public:
  explicit UITheme(QObject* parent = nullptr);
};

}  // namespace quorne
