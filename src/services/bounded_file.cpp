#include "services/bounded_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include <QFile>
#include <QFileInfo>

namespace quorne {

BoundedFile::Read BoundedFile::read(const QString& path, qint64 max_bytes) {
  Read out;
  // O_NONBLOCK: opening a FIFO for reading waits for a writer otherwise.
  // The kind is checked on the opened descriptor, so a file swapped between
  // a check and the open cannot slip through.
  QByteArray native = QFile::encodeName(path);
  int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    out.status = errno == ENOENT || errno == ENOTDIR ? Status::missing : Status::unreadable;
    return out;
  }
  struct stat st {};
  if (fstat(fd, &st) != 0) {
    ::close(fd);
    out.status = Status::unreadable;
    return out;
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    out.status = Status::not_regular;
    return out;
  }
  if (st.st_size > max_bytes) {
    ::close(fd);
    out.status = Status::too_large;
    return out;
  }
  // Read to the bound plus one byte, whatever the size said: a file that
  // grows while it is read is still stopped at the bound.
  const qint64 limit = max_bytes + 1;
  out.bytes.resize(qsizetype(std::min<qint64>(st.st_size + 1, limit)));
  qint64 done = 0;
  while (done < limit) {
    if (done == out.bytes.size())
      out.bytes.resize(qsizetype(std::min<qint64>(done * 2 + 4096, limit)));
    ssize_t n = ::read(fd, out.bytes.data() + done, size_t(out.bytes.size() - done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      return {Status::unreadable, {}};
    }
    if (n == 0) break;
    done += n;
  }
  ::close(fd);
  if (done > max_bytes) return {Status::too_large, {}};
  out.bytes.resize(qsizetype(done));
  out.status = Status::ok;
  return out;
}

bool BoundedFile::writable_target(const QString& path) {
  QFileInfo info(path);
  if (info.isSymLink()) return QFileInfo(info.symLinkTarget()).isFile();
  return !info.exists() || info.isFile();
}

}  // namespace quorne
