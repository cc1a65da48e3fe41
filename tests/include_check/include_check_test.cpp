// The layering check on copies of the real tree, each with one include
// planted: the forbidden ones are found (file, line, rule), the allowed
// ones and commented-out ones are not.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include <sys/wait.h>

#include "include_check.h"

namespace quorne {
namespace {

namespace fs = std::filesystem;

// A fresh copy of the project's src/ in a folder of its own, removed after.
class TreeCopy {
 public:
  TreeCopy() {
    std::random_device rd;
    root = fs::temp_directory_path() / ("quorne_include_check_" + std::to_string(rd()));
    fs::create_directories(root);
    // Copied to root/src, so paths in the copy begin with "src/" as in the project. The server
    // folder is not copied; plant() makes it for the cases that need it.
    fs::copy(fs::path(QUORNE_SOURCE_DIR) / "src", root / "src", fs::copy_options::recursive);
  }
  ~TreeCopy() {
    // A failed removal is ignored, since a destructor must not throw.
    std::error_code ec;
    fs::remove_all(root, ec);
  }
  // Adds the line at the end of the file (made when missing); returns its
  // line number.
  int plant(const std::string& file, const std::string& line) {
    const fs::path p = root / file;
    fs::create_directories(p.parent_path());
    int lines = 0;
    {
      // A missing file cannot be opened and counts 0 lines, so the planted line is number 1. The
      // block closes the reader before the file is opened again for appending.
      std::ifstream in(p);
      for (std::string l; std::getline(in, l);) ++lines;
    }
    // The temporary stream closes at the end of this statement, so the line is on disk before the
    // checker reads it. The line stands on its own only when the file's last line ends with a
    // newline.
    std::ofstream(p, std::ios::app) << line << "\n";
    return lines + 1;
  }
  fs::path root;
};

// The Qt include folder comes from the build, the same one the command gets through --qt-include
// below.
IncludeCheck check() { return IncludeCheck(fs::path(QUORNE_QT_INCLUDE)); }

TEST(IncludeCheck, TheRealTreeKeepsItsLayers) {
  // Reads the project itself, not a copy, and turns each problem into a failure of its own. The
  // copies hold the same src/, so a broken layer here also upsets the counts in the tests below.
  for (const std::string& p : check().run(QUORNE_SOURCE_DIR)) ADD_FAILURE() << p;
}

TEST(IncludeCheck, APlantedForbiddenIncludeIsFoundWithItsRule) {
  // The rows come in contrasts. Core may not use Qt at all, not even QtCore, while protocol may
  // include QJsonDocument but nothing from QtGui or QtWidgets. Services may include ui but not
  // screens or app. Blanks around the # do not hide an include, and both comment styles do.
  const struct {
    const char* file;
    const char* line;
    const char* rule;  // "" when allowed
  } cases[] = {
      {"src/services/lobby.cpp", "#include \"screens/main_menu.h\"", "services -> screens"},
      {"src/services/net.cpp", "#include \"app/game/navigator.h\"", "services -> app"},
      {"src/ui/card_view.cpp", "  #  include \"screens/battle/battle_screen.h\"", "ui -> screens"},
      {"src/ui/overlay_panel.h", "#include \"app/game/screen_manager.h\"", "ui -> app"},
      {"src/fx/fx3d.cpp", "#include \"screens/collection.h\"", "fx -> screens"},
      {"src/core/loc.cpp", "#include <QString>", "core -> Qt (QtCore)"},
      {"src/core/action.h", "#include <qcoro/qcorotask.h>", "core -> Qt (QCoro)"},
      {"src/core/action.cpp", "#include \"services/settings.h\"", "core -> services"},
      {"src/protocol/framing.h", "#include <QWidget>", "protocol -> QtWidgets"},
      {"src/protocol/framing.cpp", "#include <QtGui/QImage>", "protocol -> QtGui"},
      {"src/protocol/framing.cpp", "#include \"ui/card_view.h\"", "protocol -> ui"},
      {"server/lobby_server.cpp", "#include <QPainter>", "server -> QtGui"},
      {"server/lobby_server.cpp", "#include \"screens/main_menu.h\"", "server -> screens"},
      // Allowed.
      {"src/services/net.cpp", "#include \"ui/card_view.h\"", ""},
      {"src/services/lobby.cpp", "// #include \"screens/main_menu.h\"", ""},
      {"src/services/lobby.cpp", "/* #include \"app/game/navigator.h\" */", ""},
      {"src/screens/collection.cpp", "#include \"app/game/navigator.h\"", ""},
      {"src/protocol/framing.h", "#include <QJsonDocument>", ""},
      {"src/protocol/framing.h", "#include \"core/json_read.h\"", ""},
      {"server/lobby_server.cpp", "#include <QTcpServer>", ""},
      {"server/lobby_server.cpp", "#include \"core/match_check.h\"", ""},
      {"src/core/loc.cpp", "#include <vector>", ""},
  };
  for (const auto& c : cases) {
    TreeCopy tree;
    const int line = tree.plant(c.file, c.line);
    const auto problems = check().run(tree.root);
    // Tests the first character: an allowed row has "" as its rule and must give no problem at
    // all.
    if (!*c.rule) {
      EXPECT_TRUE(problems.empty()) << c.file << ": " << c.line << " is allowed";
      continue;
    }
    ASSERT_EQ(problems.size(), 1u) << c.file << ": " << c.line;
    // For the QPainter row the server file is new, so this is "server/lobby_server.cpp:1: server
    // -> QtGui".
    const std::string where = std::string(c.file) + ":" + std::to_string(line) + ": " + c.rule;
    // rfind from position 0 can match only at the very start, so this tests the beginning and
    // leaves the rest of the message free.
    EXPECT_EQ(problems[0].rfind(where, 0), 0u) << problems[0] << " should begin with " << where;
  }
}

// The command the test suite runs fails (exit 1) on a planted services ->
// screens include and passes on the untouched copy.
TEST(IncludeCheck, TheCommandFailsOnAPlantedServicesToScreensInclude) {
  TreeCopy tree;
  const std::string tool = QUORNE_BINARY_DIR "/tools/include_check/quorne-include-check";
  // The single quotes keep the shell from splitting paths that hold blanks; the listing is thrown
  // away because only the exit code counts.
  const std::string run = tool + " --qt-include '" QUORNE_QT_INCLUDE "' '" + tree.root.string() + "' > /dev/null";
  // Run before planting, so the failure below can come only from the planted line.
  EXPECT_EQ(std::system(run.c_str()), 0);
  tree.plant("src/services/settings.cpp", "#include \"screens/boot_screen.h\"");
  const int status = std::system(run.c_str());
  // -1 means that no child process could be started, and the macros below would then read a
  // meaningless status.
  ASSERT_NE(status, -1);
  // std::system returns a wait status, not the exit code, so it has to be unpacked. Asking for
  // exactly 1 keeps a crash, or the shell's 127 for a tool it cannot find, from passing as a found
  // problem.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
}

TEST(IncludeCheck, ReadsIncludesOutsideComments) {
  const auto found = IncludeCheck::includes(
      "#include <a>\n/* #include \"b\"\n#include \"c\" */ #include \"d\"\n// #include \"e\"\n"
      " # include \"f\" // note\n#define X 1\n#include_next <g>\n");
  ASSERT_EQ(found.size(), 3u);
  EXPECT_EQ(found[0].path, "a");
  EXPECT_TRUE(found[0].angled);
  EXPECT_EQ(found[1].path, "d");
  EXPECT_EQ(found[1].line, 3);
  EXPECT_EQ(found[2].path, "f");
  EXPECT_EQ(found[2].line, 5);
}

}  // namespace
}  // namespace quorne
