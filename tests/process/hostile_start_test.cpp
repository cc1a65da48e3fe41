// The game started as a player starts it on settings files that are
// damaged, special or huge, and with hostile flags: each start reaches the
// main menu, the values that can be read survive, the log names what could
// not, and nothing that is not a regular settings file is ever written over.
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/types.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "game_process.h"

namespace quorne {
namespace {

namespace fs = std::filesystem;

// A closed loopback port: the update check and the lobby fail at once; the
// faster clock makes the boot screen's offline wait short.
const std::vector<std::string> HOSTILE_OFFLINE_START = {"--headless", "--clock-rate=20", "--", "--server=127.0.0.1",
                                                "--port=9", "--startup-trace=quit"};

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// One start; false (with the test failed) unless it reached the menu.
test::GameRun start(const test::GameProcess& game, std::vector<std::string> extra = {}) {
  std::vector<std::string> args = HOSTILE_OFFLINE_START;
  args.insert(args.end(), extra.begin(), extra.end());
  test::GameRun run = game.run(args, 60);
  EXPECT_TRUE(run.finished) << "the start hung\n" << run.out;
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_TRUE(contains(run.out, "[Startup] menu_interactive")) << run.out;
  return run;
}

bool is_kind(const fs::path& p, mode_t kind) {
  struct stat st {};
  return lstat(p.c_str(), &st) == 0 && (st.st_mode & S_IFMT) == kind;
}

TEST(HostileStart, ABadValueCostsOnlyThatValue) {
  const std::string valid = "[profile]\ntoken=\"tok-1\"\navatar=5\n[game]\nai_difficulty=3\n";
  std::string junk_list;
  for (int i = 0; i < 100000; ++i) junk_list += "1,";
  const struct {
    const char* name;
    std::string text;
    std::vector<std::string> kept;  // in the file written back
    std::string logged;             // in the load's log line
  } rows[] = {
      {"a Latin-1 name", "[profile]\nname=\"Zo\xe9\"\n" + valid,
       {"token=\"tok-1\"", "avatar=5", "ai_difficulty=3", "name=\"\""}, "profile.name"},
      {"a byte that is not UTF-8 after a volume", valid + "[audio]\nMaster=0.5\xff\n",
       {"token=\"tok-1\"", "avatar=5"}, "audio.Master"},
      // Just under the file's size bound: read, and cut to the profile's 16.
      {"a name of 900 KB", "[profile]\nname=\"" + std::string(900 << 10, 'n') + "\"\n" + valid,
       {"token=\"tok-1\"", "name=\"nnnnnnnnnnnnnnnn\""}, ""},
      {"a cosmetics cache with keys no catalogue has",
       "[profile]\ncosmetics={\"gold\": 7, \"junk\": [" + junk_list + "1]}\n" + valid,
       {"cosmetics={\"gold\": 7}", "token=\"tok-1\""}, ""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    test::GameProcess game;
    game.write_settings(row.text);
    const test::GameRun run = start(game);
    const std::string written = game.read_file(game.settings_path());
    for (const std::string& kept : row.kept) EXPECT_TRUE(contains(written, kept)) << kept << "\n" << written.substr(0, 2000);
    if (!row.logged.empty()) EXPECT_TRUE(contains(run.out, row.logged)) << run.out;
    // The original is kept beside it when a value fell back.
    if (!row.logged.empty()) EXPECT_EQ(game.read_file(game.data_dir() / "settings.cfg.bad"), row.text);
  }
}

TEST(HostileStart, EachDamagedLoadKeepsItsOwnCopy) {
  test::GameProcess game;
  const std::vector<std::string> damaged = {
      "[profile]\nname=\"Zo\xe9\"\ntoken=\"t1\"\n",
      "[profile]\nname=\"Ren\xe9\"\ntoken=\"t2\"\n",
      "[profile]\navatar=oops\ntoken=\"t3\"\n",
  };
  for (const std::string& text : damaged) {
    game.write_settings(text);
    start(game);
  }
  EXPECT_EQ(game.read_file(game.data_dir() / "settings.cfg.bad"), damaged[0]);
  EXPECT_EQ(game.read_file(game.data_dir() / "settings.cfg.bad.1"), damaged[1]);
  EXPECT_EQ(game.read_file(game.data_dir() / "settings.cfg.bad.2"), damaged[2]);
  // The same damaged file read twice is kept once.
  game.write_settings(damaged[2]);
  start(game);
  EXPECT_FALSE(fs::exists(game.data_dir() / "settings.cfg.bad.3"));
}

TEST(HostileStart, TooLargeAFileIsMovedAsideUnread) {
  test::GameProcess game;
  const std::string big = "[profile]\ntoken=\"t\"\ncosmetics={\"x\": \"" + std::string(3 << 20, 'c') + "\"}\n";
  game.write_settings(big);
  const test::GameRun run = start(game);
  EXPECT_TRUE(contains(run.out, "trop grand")) << run.out;
  EXPECT_EQ(fs::file_size(game.data_dir() / "settings.cfg.bad"), big.size());
  EXPECT_LT(fs::file_size(game.settings_path()), 4096u);
}

TEST(HostileStart, SpecialFilesAreNeitherReadNorWrittenOver) {
  // Devices of the test's own (never the machine's /dev/null, which a
  // regression would replace when the tests run as root), made with mknod
  // when the test may; otherwise that row is skipped.
  auto device = [](const fs::path& at, unsigned major_no, unsigned minor_no) {
    return mknod(at.c_str(), S_IFCHR | 0666, makedev(major_no, minor_no)) == 0;
  };
  const std::string notes = "\x89PNG not settings at all\n\x01\x02";
  const struct {
    const char* name;
    std::function<bool(const test::GameProcess&)> make;  // false: cannot be made here
    std::function<void(const test::GameProcess&)> check;
  } rows[] = {
      {"the file is a FIFO",
       [](const test::GameProcess& g) { return mkfifo(g.settings_path().c_str(), 0600) == 0; },
       [](const test::GameProcess& g) { EXPECT_TRUE(is_kind(g.settings_path(), S_IFIFO)); }},
      {"a link to a FIFO",
       [](const test::GameProcess& g) {
         if (mkfifo((g.data_dir() / "pipe").c_str(), 0600) != 0) return false;
         fs::create_symlink(g.data_dir() / "pipe", g.settings_path());
         return true;
       },
       [](const test::GameProcess& g) {
         EXPECT_TRUE(is_kind(g.settings_path(), S_IFLNK));
         EXPECT_TRUE(is_kind(g.data_dir() / "pipe", S_IFIFO));
       }},
      {"a link to a null device",
       [&](const test::GameProcess& g) {
         if (!device(g.data_dir() / "null", 1, 3)) return false;
         fs::create_symlink(g.data_dir() / "null", g.settings_path());
         return true;
       },
       [](const test::GameProcess& g) { EXPECT_TRUE(is_kind(g.data_dir() / "null", S_IFCHR)); }},
      {"a link to a zero device",
       [&](const test::GameProcess& g) {
         if (!device(g.data_dir() / "zero", 1, 5)) return false;
         fs::create_symlink(g.data_dir() / "zero", g.settings_path());
         return true;
       },
       [](const test::GameProcess& g) { EXPECT_TRUE(is_kind(g.data_dir() / "zero", S_IFCHR)); }},
      {"a link to a file that is not settings",
       [&](const test::GameProcess& g) {
         std::ofstream(g.data_dir() / "notes.txt", std::ios::binary) << notes;
         fs::create_symlink(g.data_dir() / "notes.txt", g.settings_path());
         return true;
       },
       [&](const test::GameProcess& g) {
         EXPECT_TRUE(is_kind(g.settings_path(), S_IFLNK));
         EXPECT_EQ(g.read_file(g.data_dir() / "notes.txt"), notes);
       }},
      {"a link to nothing",
       [](const test::GameProcess& g) {
         fs::create_symlink(g.data_dir() / "gone.cfg", g.settings_path());
         return true;
       },
       [](const test::GameProcess& g) {
         EXPECT_TRUE(is_kind(g.settings_path(), S_IFLNK));
         EXPECT_FALSE(fs::exists(g.data_dir() / "gone.cfg"));
       }},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    test::GameProcess game;
    if (!row.make(game)) {
      std::printf("[  SKIPPED ] %s: cannot be made here\n", row.name);
      continue;
    }
    start(game);
    row.check(game);
  }
}

TEST(HostileStart, ALinkToASettingsFileIsFollowed) {
  test::GameProcess game;
  const fs::path real = game.home / "kept" / "real.cfg";
  fs::create_directories(real.parent_path());
  std::ofstream(real, std::ios::binary) << "[profile]\ntoken=\"linked\"\navatar=4\n";
  fs::create_symlink(real, game.settings_path());
  start(game, {"--name=Linnea"});
  EXPECT_TRUE(is_kind(game.settings_path(), S_IFLNK));
  const std::string after = game.read_file(real);
  EXPECT_TRUE(contains(after, "token=\"linked\"")) << after;
  EXPECT_TRUE(contains(after, "name=\"Linnea\"")) << after;
}

// A window larger than can be painted is refused with a log line and the
// game starts at its own size.
TEST(HostileStart, AWindowTooLargeToPaintIsRefused) {
  const struct {
    const char* resolution;
    bool refused;
  } rows[] = {{"30000x30000", true}, {"100000x10", true}, {"16385x100", true}, {"1600x900", false}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.resolution);
    test::GameProcess game;
    const test::GameRun run = start(game, {std::string("--resolution=") + row.resolution});
    EXPECT_EQ(contains(run.out, std::string("résolution ") + row.resolution + " refusée"), row.refused) << run.out;
  }
}

}  // namespace
}  // namespace quorne
