// Files the game reads from the user's folder: only regular files, only up
// to their bound, and nothing that is not a regular file is written over.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <string_view>

#include "services/bounded_file.h"
#include "services/config_file.h"
#include "services/update_trust_record.h"

namespace quorne {
namespace {

using Status = BoundedFile::Status;

// Each test has a temporary folder of its own, deleted with the fixture, and the helpers take
// names relative to it. fifo and zero_device return false when the system refuses, so that a case
// can be skipped instead of failing.
class BoundedFileTest : public ::testing::Test {
 public:  // the case table's makers reach them
  QString at(const QString& name) const { return dir.filePath(name); }
  void write(const QString& name, const QByteArray& bytes) {
    QFile f(at(name));
    // On failure this leaves write but not the calling test, which then goes on without the file.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  bool fifo(const QString& name) { return mkfifo(QFile::encodeName(at(name)).constData(), 0600) == 0; }
  // A zero device of the test's own (mknod needs the right to make one).
  bool zero_device(const QString& name) {
    // Device 1:5 is /dev/zero on Linux. It never reaches an end, so a read without a bound would
    // not finish.
    return mknod(QFile::encodeName(at(name)).constData(), S_IFCHR | 0600, makedev(1, 5)) == 0;
  }
  QTemporaryDir dir;
};

struct Case {
  const char* name;
  std::function<bool(BoundedFileTest*)> make;  // false: cannot be made here
  Status status;
  // Expected length of the bytes returned. It is 0 for every status but ok: a file over the bound
  // yields nothing, not its first 100 bytes.
  qsizetype size;
};

TEST_F(BoundedFileTest, OnlyRegularFilesWithinTheBoundAreRead) {
  // The bound is inclusive: 100 bytes are read, 101 are too_large.
  constexpr qint64 BOUND = 100;
  const std::vector<Case> cases = {
      {"small file", [](BoundedFileTest* t) { t->write("f", "abc"); return true; }, Status::ok, 3},
      {"empty file", [](BoundedFileTest* t) { t->write("f", ""); return true; }, Status::ok, 0},
      {"exactly the bound", [](BoundedFileTest* t) { t->write("f", QByteArray(BOUND, 'x')); return true; },
       Status::ok, BOUND},
      {"one byte over", [](BoundedFileTest* t) { t->write("f", QByteArray(BOUND + 1, 'x')); return true; },
       Status::too_large, 0},
      {"missing", [](BoundedFileTest*) { return true; }, Status::missing, 0},
      {"a directory", [](BoundedFileTest* t) { return QDir().mkpath(t->at("f")); }, Status::not_regular, 0},
      {"a FIFO", [](BoundedFileTest* t) { return t->fifo("f"); }, Status::not_regular, 0},
      {"a link to a FIFO",
       [](BoundedFileTest* t) { return t->fifo("pipe") && QFile::link(t->at("pipe"), t->at("f")); },
       Status::not_regular, 0},
      {"a link to a file",
       [](BoundedFileTest* t) {
         t->write("real", "abcd");
         return QFile::link(t->at("real"), t->at("f"));
       },
       Status::ok, 4},
      {"a link to nothing", [](BoundedFileTest* t) { return QFile::link(t->at("gone"), t->at("f")); },
       Status::missing, 0},
      {"a zero device", [](BoundedFileTest* t) { return t->zero_device("f"); }, Status::not_regular, 0},
  };
  for (const auto& c : cases) {
    // The cases share the name "f", so the folder is emptied before each one. QDir::System is
    // needed to list FIFOs, devices and links to nothing, which would otherwise stay and spoil the
    // next case.
    for (const QString& f : QDir(dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
      // remove deletes a link itself, not its target, and fails on a directory, which the second
      // call handles.
      if (!QFile::remove(at(f))) QDir(at(f)).removeRecursively();
    }
    if (!c.make(this)) {
      std::printf("[  SKIPPED ] %s: cannot make it here\n", c.name);
      continue;
    }
    // Opening a FIFO for reading normally waits for a writer, so a reader that did not look at the
    // file type first could hang here.
    BoundedFile::Read r = BoundedFile::read(at("f"), BOUND);
    EXPECT_EQ(r.status, c.status) << c.name;
    EXPECT_EQ(r.bytes.size(), c.size) << c.name;
  }
}

TEST_F(BoundedFileTest, SettingsAreNeverWrittenOverSomethingElse) {
  ASSERT_TRUE(fifo("pipe"));
  write("real.cfg", "[a]\nk=1\n");
  ASSERT_TRUE(QFile::link(at("pipe"), at("to_pipe.cfg")));
  ASSERT_TRUE(QFile::link(at("real.cfg"), at("to_real.cfg")));
  ASSERT_TRUE(QFile::link(at("gone.cfg"), at("to_nothing.cfg")));
  ConfigFile cfg;
  // The value differs from the k=1 in real.cfg, so the reading below shows whether the save
  // arrived there.
  cfg.set_value("a", "k", 2);
  EXPECT_FALSE(cfg.save(at("pipe")));
  EXPECT_FALSE(cfg.save(at("to_pipe.cfg")));
  EXPECT_FALSE(cfg.save(at("to_nothing.cfg")));
  // A save through a dangling link must not create the file it points to.
  EXPECT_FALSE(QFile::exists(at("gone.cfg")));
  EXPECT_EQ(ConfigFile().load(at("pipe")), ConfigFile::Status::not_regular);
  // Written through the link, which stays a link.
  EXPECT_TRUE(cfg.save(at("to_real.cfg")));
  // Renaming a temporary file over the link would turn it into a regular file and leave real.cfg
  // at k=1. This check and the reading of real.cfg rule out both.
  EXPECT_TRUE(QFileInfo(at("to_real.cfg")).isSymLink());
  ConfigFile back;
  EXPECT_EQ(back.load(at("real.cfg")), ConfigFile::Status::ok);
  EXPECT_EQ(back.value("a", "k"), nlohmann::json(2));
  EXPECT_TRUE(cfg.save(at("new.cfg")));
}

TEST_F(BoundedFileTest, ABadTrustRecordReadsAsNoneAtOnce) {
  ASSERT_TRUE(QDir().mkpath(at("updates")));
  const QString file = at("updates/trusted_version.json");
  UpdateTrustRecord trust(at("updates"));
  const std::vector<std::pair<const char*, std::function<bool()>>> cases = {
      {"a FIFO", [&] { return mkfifo(QFile::encodeName(file).constData(), 0600) == 0; }},
      {"a zero device", [&] { return zero_device("updates/trusted_version.json"); }},
      {"a large file", [&] {
         QFile f(file);
         // Valid JSON, since leading spaces are allowed: it is the size, a little over 1 MiB, that
         // is tested here and not a parse error.
         return f.open(QIODevice::WriteOnly) && f.write(QByteArray(1 << 20, ' ') + "{\"version\":\"9\"}") > 0;
       }},
  };
  for (const auto& [name, make] : cases) {
    QFile::remove(file);
    if (!make()) {
      std::printf("[  SKIPPED ] %s: cannot make it here\n", name);
      continue;
    }
    EXPECT_EQ(trust.highest(), QString()) << name;
    // Nor is a FIFO or a device written over by the next record.
    if (std::string_view(name) != "a large file") {
      EXPECT_FALSE(trust.record("9.9.9")) << name;
      // Still not a regular file, so the refused record did not replace it either. The large file
      // is left out because it is a regular one.
      EXPECT_FALSE(QFileInfo(file).isFile()) << name;
    }
  }
}

}  // namespace
}  // namespace quorne
