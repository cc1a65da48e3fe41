#include "services/audio.h"

namespace quorne {

Audio::Audio(QObject* parent) : QObject(parent) {}

}  // namespace quorne
