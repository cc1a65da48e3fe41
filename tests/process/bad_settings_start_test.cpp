// The game started as a player starts it, on settings files with a value of
// the wrong type: each start reaches the main menu (the startup trace's last
// line, then its own quit), the log names the bad key, and the values
// around it survive in the file the game writes back.
#include <gtest/gtest.h>

#include "game_process.h"

namespace quorne {
namespace {

// A closed loopback port: the update check and the lobby fail at once, so
// the start goes on offline and no traffic leaves the machine. The faster
// clock makes the boot screen's offline wait short.
const std::vector<std::string> OFFLINE_START = {"--headless", "--clock-rate=20", "--", "--server=127.0.0.1",
                                                "--port=9", "--startup-trace=quit"};

TEST(BadSettingsStart, EachFileReachesTheMenuKeepsItsGoodValuesAndNamesTheBadKey) {
  const struct {
    const char* name;
    const char* file;  // after the [profile] name and token lines
    const char* logged;
    std::vector<std::string> kept;  // in the file written back
    const char* gone;               // no longer in it
  } rows[] = {
      {"a border that is a number",
       "cosmetics={\"border\": 5, \"equipped\": {\"title\": \"conquerant\", \"board\": 7}}\n",
       "profile.cosmetics.border",
       {"\"equipped\": {\"title\": \"conquerant\"}"},
       "\"border\": 5"},
      {"a season reward whose kind is a number",
       "cosmetics={\"season\": {\"n\": 2, \"end\": 4102444800, \"rewards\": [{\"level\": 1, \"kind\": 5, "
       "\"id\": \"x\"}, {\"level\": 2, \"po\": 50}]}}\n",
       "profile.cosmetics.season.rewards[0].kind",
       {"{\"level\": 2, \"po\": 50}", "{\"id\": \"x\", \"level\": 1}"},
       "\"kind\": 5"},
      {"a season that is a list",
       "cosmetics={\"season\": [1, 2], \"champion\": true}\n",
       "profile.cosmetics.season",
       {"\"champion\": true"},
       "[1, 2]"},
      {"a level that is a text", "avatar=3\n[game]\nai_difficulty=\"hard\"\nanim_speed=2.0\n",
       "game.ai_difficulty", {"avatar=3", "anim_speed=2.0"}, "\"hard\""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    test::GameProcess game;
    game.write_settings(std::string("[profile]\nname=\"Zora\"\ntoken=\"tok-123\"\n") + row.file);
    const test::GameRun run = game.run(OFFLINE_START, 60);
    ASSERT_TRUE(run.finished) << "the start hung\n" << run.out;
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_NE(run.out.find("[Startup] menu_interactive"), std::string::npos) << run.out;
    // The load's one line lists the bad values by name.
    const size_t line = run.out.find("valeur(s) illisible(s)");
    ASSERT_NE(line, std::string::npos) << run.out;
    EXPECT_NE(run.out.substr(line, run.out.find('\n', line) - line).find(row.logged), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("a started task stopped"), std::string::npos) << run.out;
    const std::string written = game.read_file(game.settings_path());
    for (const std::string& kept : std::vector<std::string>{"name=\"Zora\"", "token=\"tok-123\""})
      EXPECT_NE(written.find(kept), std::string::npos) << kept << "\n" << written;
    for (const std::string& kept : row.kept) EXPECT_NE(written.find(kept), std::string::npos) << kept << "\n" << written;
    EXPECT_EQ(written.find(row.gone), std::string::npos) << written;
  }
}

}  // namespace
}  // namespace quorne
