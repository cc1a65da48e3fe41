// The real game started offscreen on settings files that are damaged,
// special or huge, and with hostile flags, each in a private home: the main
// menu is reached, the values that can be read survive, the log names what
// could not, and nothing that is not a regular settings file is ever written
// over.
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/types.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <functional>
#include <string>
#include <vector>

namespace quorne {
namespace {

// The tests run the built game as a child process and judge it by its exit code, its log and the
// files it leaves. A case plants something at settings(), calls start() for one complete run,
// passes the result to expect_menu(), then inspects the disk. The home lasts for one test, so
// cases looped inside a test share it and must clear or overwrite what the previous one left.
const QString QUORNE = QUORNE_BINARY_DIR "/src/app/quorne";

// The defaults describe a run that never began, so a binary that cannot be started fails in
// expect_menu().
struct Start {
  int exit_code = -1;
  bool finished = false;
  QString out;
};

class HostileFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(home.isValid());
    // This must stay in step with the XDG_DATA_HOME given in start(): the game looks for its
    // Quorne folder under that directory.
    data = QDir(home.path()).filePath(".local/share/Quorne");
    ASSERT_TRUE(QDir().mkpath(data));
  }

  QString path(const QString& name) const { return QDir(data).filePath(name); }
  QString settings() const { return path("settings.cfg"); }

  // A failed ASSERT leaves only this helper, not the calling test. The file is closed on return,
  // so the bytes are on disk before the game starts.
  static void write(const QString& file, const QByteArray& bytes) {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
  }
  // A file that is missing or cannot be opened reads as empty.
  static QByteArray read(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }

  // One start to the menu and out ("--startup-trace=quit"). The update
  // check goes to a closed loopback port, so it ends offline at once.
  Start start(QStringList extra = {}) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home.path());
    // The XDG variables are set along with HOME because values inherited from the tester's session
    // would take precedence and lead the game to real user files.
    env.insert("XDG_DATA_HOME", QDir(home.path()).filePath(".local/share"));
    env.insert("XDG_CONFIG_HOME", QDir(home.path()).filePath(".config"));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    // The child's exit leaks that the game does not own (Qt's resource
    // registry) are not what this test is about.
    env.insert("ASAN_OPTIONS", "detect_leaks=0");
    p.setProcessEnvironment(env);
    // Log lines are found in the output whether they went to stdout or stderr.
    p.setProcessChannelMode(QProcess::MergedChannels);
    QStringList args = {"--headless", "--startup-trace=quit", "--server=127.0.0.1", "--port=9"};
    args << extra;
    p.start(QUORNE, args);
    Start s;
    if (!p.waitForStarted(10000)) return s;
    // A game stuck on a FIFO or an endless device shows up here as a timeout; finished then stays
    // false, whatever exit code is read below.
    s.finished = p.waitForFinished(60000);
    if (!s.finished) {
      p.kill();
      p.waitForFinished(5000);
    }
    s.out = QString::fromUtf8(p.readAll());
    s.exit_code = p.exitCode();
    return s;
  }

  // Exit code 0 alone would also fit a game that quit before its menu, so the log line is required
  // too.
  static void expect_menu(const Start& s, const char* name) {
    EXPECT_TRUE(s.finished) << name << ": the start did not end\n" << s.out.toStdString();
    EXPECT_EQ(s.exit_code, 0) << name << "\n" << s.out.toStdString();
    EXPECT_TRUE(s.out.contains("[Startup] menu_interactive")) << name << "\n" << s.out.toStdString();
  }

  QTemporaryDir home;
  QString data;
};

struct FileCase {
  const char* name;
  QByteArray text;
  std::vector<QByteArray> kept;  // lines the rewritten file holds
  QString logged;                // a text of the log
};

TEST_F(HostileFiles, ABadValueCostsOnlyThatValue) {
  // Three rows put their bad value in a [profile] section of its own ahead of this block. The
  // section then appears twice, and the values of the second must still be read.
  const QByteArray valid = "[profile]\ntoken=\"tok-1\"\navatar=5\n[game]\nai_difficulty=3\n";
  const std::vector<FileCase> cases = {
      {"a Latin-1 name", "[profile]\nname=\"Zo\xe9\"\n" + valid,
       {"token=\"tok-1\"", "avatar=5", "ai_difficulty=3", "name=\"\""}, "profile.name"},
      {"a byte that is not UTF-8 in a key's line", valid + "[audio]\nMaster=0.5\xff\n",
       {"token=\"tok-1\"", "avatar=5"}, "audio.Master"},
      {"a value of the wrong kind", valid + "[display]\nfullscreen=\"oui\"\n",
       {"token=\"tok-1\"", "ai_difficulty=3"}, "display.fullscreen"},
      // Just under the file's size bound: read, and cut to the profile's 16.
      {"a name of 900 KB", "[profile]\nname=\"" + QByteArray(900 << 10, 'n') + "\"\n" + valid,
       {"token=\"tok-1\"", "name=\"nnnnnnnnnnnnnnnn\""}, ""},
      {"a cosmetics cache with keys no catalogue has",
       "[profile]\ncosmetics={\"gold\": 7, \"junk\": [" + QByteArray(200000, '1').replace("11", "1,") +
           "1]}\n" + valid,
       {"cosmetics={\"gold\": 7}", "token=\"tok-1\""}, ""},
  };
  for (const auto& c : cases) {
    QFile::remove(settings());
    // Copies set aside in an earlier row are removed, so each row starts from the same empty
    // folder.
    for (const QString& f : QDir(data).entryList({"settings.cfg.bad*"})) QFile::remove(path(f));
    write(settings(), c.text);
    Start s = start();
    expect_menu(s, c.name);
    QByteArray after = read(settings());
    for (const QByteArray& line : c.kept)
      EXPECT_TRUE(after.contains(line)) << c.name << ": " << line.toStdString() << "\n"
                                        << after.left(2000).toStdString();
    if (!c.logged.isEmpty())
      EXPECT_TRUE(s.out.contains(c.logged)) << c.name << "\n" << s.out.toStdString();
  }
}

TEST_F(HostileFiles, EachDamagedLoadKeepsItsOwnCopy) {
  const std::vector<QByteArray> damaged = {
      "[profile]\nname=\"Zo\xe9\"\ntoken=\"t1\"\n",
      "[profile]\nname=\"Ren\xe9\"\ntoken=\"t2\"\n",
      "[profile]\navatar=oops\ntoken=\"t3\"\n",
  };
  // Nothing is cleared between the rounds: the second and third copies must find the earlier names
  // taken and move on to the next number.
  for (const QByteArray& text : damaged) {
    write(settings(), text);
    expect_menu(start(), text.constData());
  }
  EXPECT_EQ(read(path("settings.cfg.bad")), damaged[0]);
  EXPECT_EQ(read(path("settings.cfg.bad.1")), damaged[1]);
  EXPECT_EQ(read(path("settings.cfg.bad.2")), damaged[2]);
  // The same damaged file read twice is kept once.
  write(settings(), damaged[2]);
  expect_menu(start(), "again");
  // The fourth load had the same bytes as the copy numbered 2, so no number 3 may appear.
  EXPECT_FALSE(QFileInfo::exists(path("settings.cfg.bad.3")));
}

TEST_F(HostileFiles, TooLargeAFileIsMovedAsideUnread) {
  // The padding is 3,145,728 bytes, against the 921,600 of the name that is still read in the test
  // above.
  QByteArray big = "[profile]\ntoken=\"t\"\ncosmetics={\"x\": \"" + QByteArray(3 << 20, 'c') + "\"}\n";
  write(settings(), big);
  Start s = start();
  expect_menu(s, "too large");
  EXPECT_TRUE(s.out.contains("trop grand")) << s.out.toStdString();
  // Equal sizes show that the file was set aside whole, not cut.
  EXPECT_EQ(QFileInfo(path("settings.cfg.bad")).size(), big.size());
  EXPECT_LT(QFileInfo(settings()).size(), 4096);
}

// A node of our own for the devices (a test must never risk the machine's
// /dev/null): made with mknod when the test may, else skipped.
bool make_char_device(const QString& at, unsigned major_no, unsigned minor_no) {
  // Creating a device node normally needs privileges; without them this returns false and the case
  // is skipped.
  return mknod(QFile::encodeName(at).constData(), S_IFCHR | 0666, makedev(major_no, minor_no)) == 0;
}

struct SpecialCase {
  const char* name;
  std::function<bool(HostileFiles*, const QString& settings)> make;  // false: skip
  std::function<void(const QString& settings)> check;
};

TEST_F(HostileFiles, SpecialFilesAreNeitherReadNorWrittenOver) {
  const QString fifo = path("a_fifo");
  const QString device = path("a_null_device");
  const QString zero = path("a_zero_device");
  const QString other = path("notes.txt");
  const QByteArray notes = "\x89PNG not settings at all\n\x01\x02";
  // lstat looks at the path itself without opening it. Opening a FIFO that has no writer would
  // block the test.
  auto is_fifo = [](const QString& p) {
    struct stat st {};
    return lstat(QFile::encodeName(p).constData(), &st) == 0 && S_ISFIFO(st.st_mode);
  };
  auto is_char = [](const QString& p) {
    struct stat st {};
    return lstat(QFile::encodeName(p).constData(), &st) == 0 && S_ISCHR(st.st_mode);
  };
  const std::vector<SpecialCase> cases = {
      {"the file is a FIFO",
       [&](HostileFiles*, const QString& s) { return mkfifo(QFile::encodeName(s).constData(), 0600) == 0; },
       [&](const QString& s) { EXPECT_TRUE(is_fifo(s)); }},
      {"a link to a FIFO",
       [&](HostileFiles*, const QString& s) {
         return mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0 && QFile::link(fifo, s);
       },
       [&](const QString& s) {
         // The link and its target are checked separately, since a save could replace the one or
         // write through to the other.
         EXPECT_TRUE(QFileInfo(s).isSymLink());
         EXPECT_TRUE(is_fifo(fifo));
       }},
      {"a link to a null device",
       [&](HostileFiles*, const QString& s) { return make_char_device(device, 1, 3) && QFile::link(device, s); },
       [&](const QString&) { EXPECT_TRUE(is_char(device)); }},
      {"a link to a zero device",
       [&](HostileFiles*, const QString& s) { return make_char_device(zero, 1, 5) && QFile::link(zero, s); },
       [&](const QString&) { EXPECT_TRUE(is_char(zero)); }},
      {"a link to a file that is not settings",
       [&](HostileFiles*, const QString& s) {
         write(other, notes);
         return QFile::link(other, s);
       },
       [&](const QString& s) {
         EXPECT_TRUE(QFileInfo(s).isSymLink());
         EXPECT_EQ(read(other), notes);
       }},
      {"a link to nothing",
       [&](HostileFiles*, const QString& s) { return QFile::link(path("gone.cfg"), s); },
       [&](const QString& s) {
         EXPECT_TRUE(QFileInfo(s).isSymLink());
         // Saving through the dangling link would have created its target.
         EXPECT_FALSE(QFileInfo::exists(path("gone.cfg")));
       }},
  };
  for (const auto& c : cases) {
    // QDir::System is needed to list FIFOs, devices and broken links. Removing a link leaves its
    // target, which is listed in this folder as an entry of its own.
    for (const QString& f : QDir(data).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
      QFile::remove(path(f));
    if (!c.make(this, settings())) {
      // GTEST_SKIP would end the whole test, so a case that cannot be built is only reported and
      // the loop goes on.
      std::printf("[  SKIPPED ] %s: cannot make it here\n", c.name);
      continue;
    }
    expect_menu(start(), c.name);
    c.check(settings());
  }
}

TEST_F(HostileFiles, ALinkToASettingsFileIsFollowed) {
  const QString real = path("kept/real.cfg");
  ASSERT_TRUE(QDir().mkpath(QFileInfo(real).path()));
  write(real, "[profile]\ntoken=\"linked\"\navatar=4\n");
  ASSERT_TRUE(QFile::link(real, settings()));
  // The name flag gives the game something new to save, so finding it in the real file proves that
  // the write went through the link.
  Start s = start({"--name=Linnea"});
  expect_menu(s, "link to settings");
  EXPECT_TRUE(QFileInfo(settings()).isSymLink());
  QByteArray after = read(real);
  EXPECT_TRUE(after.contains("token=\"linked\"")) << after.toStdString();
  EXPECT_TRUE(after.contains("name=\"Linnea\"")) << after.toStdString();
}

// Hostile flags too: a window larger than can be painted is refused with a
// log line and the game starts at its own size.
TEST_F(HostileFiles, AWindowTooLargeToPaintIsRefused) {
  struct Case {
    const char* resolution;
    bool refused;
  };
  // Area alone cannot decide: 100000x10 is 1,000,000 pixels, fewer than the 1,440,000 of the
  // accepted 1600x900, so a single long side must be enough for a refusal.
  const Case cases[] = {{"30000x30000", true}, {"100000x10", true}, {"16385x100", true},
                        {"1600x900", false}};
  for (const Case& c : cases) {
    Start s = start({QString("--resolution=") + c.resolution});
    expect_menu(s, c.resolution);
    // Comparing with the flag also checks that the accepted size logs no refusal.
    EXPECT_EQ(s.out.contains(QString("résolution ") + c.resolution + " refusée"), c.refused)
        << c.resolution << "\n" << s.out.toStdString();
  }
}

}  // namespace
}  // namespace quorne
