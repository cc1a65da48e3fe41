#pragma once
#include <QByteArray>
#include <QString>

namespace quorne {

// Reads a file the game did not write itself, or that someone else may have
// replaced: the settings file, the update records. Only a regular file is
// read (a FIFO would block the start for ever, /dev/zero would never end),
// and only up to a bound that fits its content.
class BoundedFile {
 public:
  enum class Status {
    missing,      // nothing at the path (a link to nothing included)
    not_regular,  // a directory, a FIFO, a device, a socket
    too_large,    // more than the bound: nothing is returned
    unreadable,   // exists but cannot be opened or read
    ok,
  };
  struct Read {
    Status status = Status::missing;
    QByteArray bytes;  // the whole content when ok
  };

  // A symbolic link is followed, as an editor does; what counts is the kind
  // of the file it ends at.
  static Read read(const QString& path, qint64 max_bytes);

  // True when a QSaveFile may write path: nothing there yet, or a regular
  // file, through links. QSaveFile follows a link and renames its
  // temporary file over the link's target: over /dev/null, that replaces
  // the device itself. A link to nothing is refused too.
  static bool writable_target(const QString& path);
};

}  // namespace quorne
