// Settings: the file's reading rules, the operations' saves/notifies
// columns, the flags, the TLS decision, zoom, keys, and verifier mode.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <functional>

#include "core/loc.h"
#include "services/config_file.h"
#include "services/settings.h"
#include "services/time_scale.h"

namespace quorne {
namespace {

using nlohmann::json;

// Creates the application object on the first call and leaves it alive for the rest of the
// process; later calls find the instance and do nothing. argc and argv are static because
// QApplication keeps referring to them for as long as it lives.
void ensure_app() {
  static int argc = 1;
  static char name[] = "quorne_services_tests";
  static char* argv[] = {name, nullptr};
  if (!QCoreApplication::instance()) new QApplication(argc, argv);
}

// Stands in for the real window and records what Settings asks of it. The fields work both ways: a
// setter stores its value there, and queries such as is_fullscreen() report it back, so Settings
// sees the effect of its own calls. Tests also write the fields directly to set up a state.
class FakeDisplay : public DisplayControl {
 public:
  bool fullscreen = false;
  bool maximised = false;
  double factor = 1.0;
  QPointF offset;
  QString outside;
  // The expected rectangles in the zoom tests are worked out from this area, so changing it
  // changes them too.
  QRect usable{0, 0, 1920, 1080};
  // Starts null, so isNull() means that no window geometry has been set. A test can assign {} to
  // ask the same question again later.
  QRect geometry;
  // Counts calls even when the value does not change, which tells "never called" apart from
  // "called with false".
  int fullscreen_calls = 0;
  bool has_display() const override { return true; }
  bool is_fullscreen() const override { return fullscreen; }
  bool is_plain_window() const override { return !fullscreen && !maximised; }
  void set_fullscreen(bool on) override {
    fullscreen = on;
    ++fullscreen_calls;
  }
  void set_vsync(bool) override {}
  void set_canvas_transform(double f, QPointF o) override {
    factor = f;
    offset = o;
  }
  void set_outside_colour(const QString& hex) override { outside = hex; }
  QRect usable_area() const override { return usable; }
  void set_window_geometry(const QRect& r) override { geometry = r; }
  // Runs the callback at once instead of after a frame, so anything deferred this way is done by
  // the time the setter returns and the tests need no event loop.
  void after_frame(std::function<void()> f) override { f(); }
};

// GoogleTest builds a new fixture for each test, so each one starts with an empty folder and its
// own clock. Tests start Settings with make(), often a second time on the same folder to see what
// really reached the disk.
class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ensure_app();
    // The current language is reached through static calls and outlives any one Settings, so it is
    // reset before and after each test to keep one test's language out of the next.
    Loc::reset();
  }
  void TearDown() override { Loc::reset(); }

  QString file(const QString& name = "settings.cfg") const { return dir.filePath(name); }
  // Replaces the whole file with exactly these bytes: no text mode and an explicit length, which
  // lets the invalid UTF-8 case through unchanged. The ASSERT leaves only this helper on failure,
  // not the calling test.
  void write(const std::string& text, const QString& name = "settings.cfg") const {
    QFile f(file(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text.data(), static_cast<qint64>(text.size()));
  }
  // Gives an empty string for a file that cannot be opened as well as for an empty one, so tests
  // that care about existence ask QFile::exists instead.
  std::string read(const QString& name = "settings.cfg") const {
    QFile f(file(name));
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll().toStdString();
  }
  // Builds Settings on the test's folder, hands it the clock and then starts it. It does not call
  // apply_all(), so tests that check the applied language or the display do that themselves, after
  // set_display() where one is needed.
  std::unique_ptr<Settings> make(const QStringList& args = {}) {
    auto s = std::make_unique<Settings>(CommandLine::parse(args), dir.path());
    s->set_time_scale(&clock);
    s->start();
    return s;
  }

  QTemporaryDir dir;
  // Settings is given only a pointer to this, so the clock has to outlive it; as a fixture member
  // it outlasts the objects made inside a test body.
  TimeScale clock;
};

// Pins the values a new player gets. Tests further down lean on them, for example pause on code 9
// and the official address with port 7778.
TEST_F(SettingsTest, DefaultsWithoutAFile) {
  auto s = make();
  EXPECT_EQ(s->load_status(), "missing");
  EXPECT_DOUBLE_EQ(s->volumes["Master"], 0.8);
  EXPECT_DOUBLE_EQ(s->volumes["Music"], 0.6);
  EXPECT_DOUBLE_EQ(s->volumes["SFX"], 0.8);
  EXPECT_FALSE(s->fullscreen);
  EXPECT_TRUE(s->vsync);
  EXPECT_EQ(s->ai_difficulty, 1);
  EXPECT_EQ(s->hand_sort, "manual");
  EXPECT_TRUE(s->confirm_end_turn);
  EXPECT_FALSE(s->auto_end_turn);
  EXPECT_DOUBLE_EQ(s->ui_zoom, 1.0);
  EXPECT_DOUBLE_EQ(s->anim_speed, 1.0);
  EXPECT_EQ(s->server_address, Settings::OFFICIAL_SERVER);
  EXPECT_EQ(s->server_port, 7778);
  // True because the default address and port are both the official ones and no --no-tls was
  // given; TlsDecision changes these one at a time.
  EXPECT_TRUE(s->uses_tls());
  EXPECT_EQ(Settings::OFFICIAL_TLS_PORT, 7780);
  // The language is checked only after this call, both in the settings and in Loc.
  s->apply_all();
  EXPECT_EQ(s->language, "fr");
  EXPECT_EQ(Loc::language(), "fr");
  EXPECT_EQ(s->keybinds["pause"], KeyBindings::KEY_ESCAPE);
  EXPECT_FALSE(QFile::exists(file()));  // reading writes nothing
}

// Each row is a complete file, a check on the values read from it and the expected load status.
// Clamping and converting count as normal reading: ui_zoom=2.0 becomes 1.3 with status "ok". A
// value that cannot be used falls back to its default and marks the file "damaged", as
// ui_zoom=null does with 1.0.
TEST_F(SettingsTest, ReadingRulesColumnByColumn) {
  struct Case {
    const char* name;
    std::string text;
    std::function<bool(Settings&)> holds;
    const char* status;
  };
  const std::vector<Case> cases = {
      {"zoom clamps", "[display]\nui_zoom=2.0\n", [](Settings& s) { return s.ui_zoom == 1.3; }, "ok"},
      {"zoom converts text", "[display]\nui_zoom=\"0.9\"\n", [](Settings& s) { return s.ui_zoom == 0.9; }, "ok"},
      {"zoom without value falls back", "[display]\nui_zoom=null\n", [](Settings& s) { return s.ui_zoom == 1.0; }, "damaged"},
      {"volumes clamp", "[audio]\nMaster=1.5\nMusic=-1\nSFX=0.25\n",
       [](Settings& s) { return s.volumes["Master"] == 1.0 && s.volumes["Music"] == 0.0 && s.volumes["SFX"] == 0.25; }, "ok"},
      {"volume of the wrong kind", "[audio]\nMusic=\"loud\"\n", [](Settings& s) { return s.volumes["Music"] == 0.6; }, "damaged"},
      {"speed clamps", "[game]\nanim_speed=10\n", [](Settings& s) { return s.anim_speed == 3.0; }, "ok"},
      {"speed clamps low", "[game]\nanim_speed=0.1\n", [](Settings& s) { return s.anim_speed == 0.5; }, "ok"},
      {"level clamps", "[game]\nai_difficulty=9\n", [](Settings& s) { return s.ai_difficulty == 4; }, "ok"},
      {"level from a real", "[game]\nai_difficulty=2.0\n", [](Settings& s) { return s.ai_difficulty == 2; }, "ok"},
      {"hand sort converted, not validated", "[game]\nhand_sort=5\n", [](Settings& s) { return s.hand_sort == "5"; }, "ok"},
      {"hand sort kept as read", "[game]\nhand_sort=\"random\"\n", [](Settings& s) { return s.hand_sort == "random"; }, "ok"},
      {"bool converted from int", "[game]\nauto_end_turn=1\nconfirm_end_turn=0\n",
       [](Settings& s) { return s.auto_end_turn && !s.confirm_end_turn; }, "ok"},
      {"bool of the wrong kind", "[display]\nfullscreen=\"yes\"\n", [](Settings& s) { return !s.fullscreen; }, "damaged"},
      {"language used when chosen", "[game]\nlanguage=\"en\"\nlanguage_chosen=true\n",
       [](Settings& s) { return s.language == "en" && s.language_chosen; }, "ok"},
      {"language ignored when not chosen", "[game]\nlanguage=\"en\"\n",
       [](Settings& s) { return s.language == "fr" && !s.language_chosen; }, "ok"},
      {"keys read", "[keys]\npause=24\nopen_chat=104\n",
       [](Settings& s) { return s.keybinds["pause"] == 24 && s.keybinds["open_chat"] == 104; }, "ok"},
      {"broken key keeps its default", "[keys]\npause=\"x\"\nend_turn=-5\n",
       [](Settings& s) { return s.keybinds["pause"] == 9 && s.keybinds["end_turn"] == 65; }, "damaged"},
      {"unknown actions are not read", "[keys]\ncheat=10\n", [](Settings& s) { return !s.keybinds.count("cheat"); }, "ok"},
      {"beaten levels, bad entries dropped", "[profile]\nai_beaten=[0, \"x\", 2]\n",
       [](Settings& s) { return s.ai_beaten == std::vector<int>{0, 2}; }, "damaged"},
      {"beaten levels not a list", "[profile]\nai_beaten=3\n", [](Settings& s) { return s.ai_beaten.empty(); }, "damaged"},
      {"inferno best from a real", "[profile]\ninferno_best=12.0\n", [](Settings& s) { return s.inferno_best == 12; }, "ok"},
      {"cosmetics kept", "[profile]\ncosmetics={\"gold\": 3}\n", [](Settings& s) { return s.cosmetics_cache == json{{"gold", 3}}; }, "ok"},
      {"cosmetics not a dictionary", "[profile]\ncosmetics=\"x\"\n", [](Settings& s) { return s.cosmetics_cache == json::object(); }, "damaged"},
      {"token survives a broken neighbour", "[profile]\nname=\"Ana\ntoken=\"t0k3n\"\navatar=4\n",
       [](Settings& s) { return s.account_token == "t0k3n" && s.avatar == 4 && s.player_name.isEmpty(); }, "damaged"},
      {"local server migrates to the official one", "[online]\naddress=\"localhost\"\nport=9000\n",
       [](Settings& s) { return s.server_address == Settings::OFFICIAL_SERVER && s.server_port == 7778; }, "ok"},
      {"empty address migrates", "[online]\naddress=\"\"\n",
       [](Settings& s) { return s.server_address == Settings::OFFICIAL_SERVER; }, "ok"},
      {"migrated file keeps its local server", "[online]\naddress=\"127.0.0.1\"\nport=9000\nmigrated_official=true\n",
       [](Settings& s) { return s.server_address == "127.0.0.1" && s.server_port == 9000; }, "ok"},
      {"another server stays", "[online]\naddress=\"10.1.2.3\"\nport=7000\n",
       [](Settings& s) { return s.server_address == "10.1.2.3" && s.server_port == 7000; }, "ok"},
      {"not UTF-8 costs only its value", "[profile]\nname=\"\xC3\x28\"\navatar=5\n",
       [](Settings& s) { return s.avatar == 5 && s.player_name.isEmpty(); }, "damaged"},
  };
  for (const auto& c : cases) {
    QFile::remove(file());
    write(c.text);
    auto s = make();
    // EXPECT rather than ASSERT, with the row's name attached, so one failing row neither hides
    // the others nor leaves doubt about which it was.
    EXPECT_TRUE(c.holds(*s)) << c.name;
    EXPECT_EQ(s->load_status(), c.status) << c.name;
  }
}

// The unquoted avatar value makes the file damaged while its name and token stay readable. The
// untouched bytes must be in the .bad copy as soon as loading ends, before any save can replace
// them.
TEST_F(SettingsTest, DamagedFileIsKeptAsideBeforeItIsOverwritten) {
  const std::string original = "[profile]\nname=\"Ana\"\ntoken=\"s3cr3t-token\"\navatar=oops\n";
  write(original, "settings_X.cfg");
  // Output is captured around loading alone, since that is when the damage is reported. The report
  // has to name the copy without quoting the file's contents.
  testing::internal::CaptureStdout();
  auto s = make({"--profile=X"});
  std::string log = testing::internal::GetCapturedStdout();
  EXPECT_EQ(s->load_status(), "damaged");
  EXPECT_EQ(read("settings_X.cfg.bad"), original);
  EXPECT_NE(log.find("settings_X.cfg.bad"), std::string::npos) << log;
  EXPECT_EQ(log.find("s3cr3t"), std::string::npos) << "the token must never be logged";
  // Saving writes the values that could be read in a well-formed file, so the second start reports
  // "ok" and still has the token and the name.
  s->save_settings();
  auto again = make({"--profile=X"});
  EXPECT_EQ(again->load_status(), "ok");
  EXPECT_EQ(again->account_token, "s3cr3t-token");
  EXPECT_EQ(again->player_name, "Ana");
  EXPECT_EQ(read("settings_X.cfg.bad"), original);  // still the player's original
}

// Fields are assigned directly, without the setters, so the single save_settings() call is what
// puts them on disk. A second Settings then reads them back.
TEST_F(SettingsTest, EverythingSavedReadsBackAndSectionsKeepTheirOrder) {
  auto s = make();
  s->volumes["Music"] = 0.3;
  s->fullscreen = true;
  s->ui_zoom = 0.85;
  s->hand_sort = "cost";
  s->language = "en";
  s->language_chosen = true;
  s->anim_speed = 2.5;
  s->keybinds["end_turn"] = 36;
  // Quotes and brackets inside the value must neither end the string early nor be taken for a
  // section header when it is read back.
  s->player_name = "Zoé \"[x]\"";
  s->avatar = 15;
  // The equals sign and the line break must survive as part of the value, although both have a
  // meaning in the file's format.
  s->account_token = "tok=en\n";
  s->local_ai_wins = 7;
  s->ai_beaten = {0, 3};
  s->inferno_best = 140;
  s->last_seen_patch = "1.2.0";
  s->cosmetics_cache = json{{"equipped", {{"title", "héros"}}}, {"gold", 50}};
  s->server_address = "play.example";
  s->server_port = 9999;
  s->save_settings();
  std::string text = read();
  // Holds the offset of each section header in the expected order, so a sorted list means the
  // sections are in order. If no header were found, all offsets would be npos and still count as
  // sorted, hence the extra check on the first.
  std::vector<size_t> at;
  for (const char* sec : {"[audio]", "[display]", "[game]", "[keys]", "[profile]", "[online]"})
    at.push_back(text.find(sec));
  EXPECT_TRUE(std::is_sorted(at.begin(), at.end()) && at.front() != std::string::npos) << text;
  // The test never sets this flag; saving adds it. Without it, a local address saved by the player
  // would be migrated away at the next start.
  EXPECT_NE(text.find("migrated_official=true"), std::string::npos);
  auto r = make();
  EXPECT_EQ(r->load_status(), "ok");
  EXPECT_DOUBLE_EQ(r->volumes["Music"], 0.3);
  EXPECT_TRUE(r->fullscreen);
  EXPECT_DOUBLE_EQ(r->ui_zoom, 0.85);
  EXPECT_EQ(r->hand_sort, "cost");
  EXPECT_EQ(r->language, "en");
  EXPECT_DOUBLE_EQ(r->anim_speed, 2.5);
  EXPECT_EQ(r->keybinds["end_turn"], 36);
  EXPECT_EQ(r->player_name, s->player_name);
  EXPECT_EQ(r->avatar, 15);
  EXPECT_EQ(r->account_token, "tok=en\n");
  EXPECT_EQ(r->local_ai_wins, 7);
  EXPECT_EQ(r->ai_beaten, (std::vector<int>{0, 3}));
  EXPECT_EQ(r->inferno_best, 140);
  EXPECT_EQ(r->last_seen_patch, "1.2.0");
  EXPECT_EQ(r->cosmetics_cache, s->cosmetics_cache);
  EXPECT_EQ(r->server_address, "play.example");
  EXPECT_EQ(r->server_port, 9999);
}

// The unflagged localhost is migrated on the first start. set_server() then trims the blanks and
// saves, and the second start keeps localhost:7001, because the saved file now counts as migrated.
TEST_F(SettingsTest, SavedLocalServerIsNotMigratedAgain) {
  write("[online]\naddress=\"localhost\"\n");
  auto s = make();
  EXPECT_EQ(s->server_address, Settings::OFFICIAL_SERVER);
  s->set_server(" localhost ", 7001);
  auto again = make();
  EXPECT_EQ(again->server_address, "localhost");
  EXPECT_EQ(again->server_port, 7001);
}

// Runs each operation on a fresh Settings with no file on disk. Afterwards the file exists exactly
// when the operation saved, and settings_changed has fired exactly when it notifies.
TEST_F(SettingsTest, OperationsSaveAndNotifyAsTabled) {
  struct Case {
    const char* name;
    std::function<void(Settings&)> op;
    bool saves;
    bool notifies;
  };
  // Some rows depend on the starting state: set_inferno_best(0) saves nothing because 0 does not
  // beat the initial best, while 5 does. Level 4 is not recorded by mark_ai_beaten, so that row
  // saves nothing either.
  const std::vector<Case> cases = {
      {"set_volume", [](Settings& s) { s.set_volume("SFX", 0.2); }, true, true},
      {"set_fullscreen", [](Settings& s) { s.set_fullscreen(true); }, true, true},
      {"set_vsync", [](Settings& s) { s.set_vsync(false); }, true, false},
      {"set_ui_zoom", [](Settings& s) { s.set_ui_zoom(0.9); }, true, false},
      {"set_anim_speed", [](Settings& s) { s.set_anim_speed(2); }, true, false},
      {"set_language", [](Settings& s) { s.set_language("en"); }, true, false},
      {"set_auto_end_turn", [](Settings& s) { s.set_auto_end_turn(true); }, true, false},
      {"set_confirm_end_turn", [](Settings& s) { s.set_confirm_end_turn(false); }, true, false},
      {"set_hand_sort", [](Settings& s) { s.set_hand_sort("attack"); }, true, false},
      {"set_difficulty", [](Settings& s) { s.set_difficulty(3); }, true, false},
      {"mark_ai_beaten changing", [](Settings& s) { s.mark_ai_beaten(1); }, true, false},
      {"mark_ai_beaten level 4", [](Settings& s) { s.mark_ai_beaten(4); }, false, false},
      {"set_inferno_best higher", [](Settings& s) { s.set_inferno_best(5); }, true, false},
      {"set_inferno_best not higher", [](Settings& s) { s.set_inferno_best(0); }, false, false},
      {"set_keybind", [](Settings& s) { s.set_keybind("pause", 24); }, true, true},
      {"reset_keybinds", [](Settings& s) { s.reset_keybinds(); }, true, true},
      {"set_profile", [](Settings& s) { s.set_profile("Ana", 2); }, true, true},
      {"set_server", [](Settings& s) { s.set_server("h", 1); }, true, false},
      {"apply_all", [](Settings& s) { s.apply_all(); }, false, true},
      {"has_beaten", [](Settings& s) { s.has_beaten(0); }, false, false},
      {"key_label", [](Settings& s) { s.key_label("pause"); }, false, false},
  };
  for (const auto& c : cases) {
    // Without this, the file saved by an earlier row would make an operation that does not save
    // look as if it did.
    QFile::remove(file());
    auto s = make();
    // Attached after make(), so signals sent while starting are not counted against the operation.
    QSignalSpy spy(s.get(), &Settings::settings_changed);
    c.op(*s);
    EXPECT_EQ(QFile::exists(file()), c.saves) << c.name;
    // Only whether the signal came is tested, not how often, so an operation may notify more than
    // once.
    EXPECT_EQ(spy.count() > 0, c.notifies) << c.name;
  }
}

// Setters correct their input before storing it, and not always as reading the file does. The zoom
// pairs fit rounding to steps of 0.05 and then limiting to 0.7 to 1.3: 0.93 is 18.6 steps, so 19
// steps or 0.95, and 1.33 rounds to 1.35 and is cut to 1.3.
TEST_F(SettingsTest, SetterCorrections) {
  auto s = make();
  for (auto [in, out] : std::vector<std::pair<double, double>>{
           {1.33, 1.3}, {0.72, 0.7}, {0.93, 0.95}, {1.0, 1.0}, {0.5, 0.7}, {1.12, 1.1}}) {
    s->set_ui_zoom(in);
    EXPECT_DOUBLE_EQ(s->ui_zoom, out) << in;
  }
  // The setter turns an unknown order into "manual", whereas the same word read from a file is
  // kept as it stands.
  s->set_hand_sort("random");
  EXPECT_EQ(s->hand_sort, "manual");
  s->set_hand_sort("health");
  EXPECT_EQ(s->hand_sort, "health");
  s->set_anim_speed(9);
  EXPECT_DOUBLE_EQ(s->anim_speed, 3.0);
  // The limited speed, not the 9 passed in, must also reach the time scale.
  EXPECT_DOUBLE_EQ(clock.anim_speed(), 3.0);
  s->set_volume("Master", 3);
  EXPECT_DOUBLE_EQ(s->volumes["Master"], 1.0);
  // An unsupported code ends up as French here and still counts as a choice by the player. The
  // same code read from a file at start becomes English instead, see LanguageResolutionAtStart.
  s->set_language("de");
  EXPECT_EQ(s->language, "fr");
  EXPECT_TRUE(s->language_chosen);
  s->set_difficulty(7);  // stored unchanged; the readers clamp
  EXPECT_EQ(s->ai_difficulty, 7);
}

// A bus is muted up to and including 0.001. The gain is 20 * log10(volume), so 0.5 gives -6.02 dB;
// 0 would give minus infinity and is held at -80 dB, the gain of 0.0001.
TEST_F(SettingsTest, VolumeGainAndMute) {
  EXPECT_TRUE(Settings::bus_muted(0));
  EXPECT_TRUE(Settings::bus_muted(0.001));
  EXPECT_FALSE(Settings::bus_muted(0.0011));
  EXPECT_NEAR(Settings::bus_gain_db(0.5), -6.0206, 1e-4);
  EXPECT_NEAR(Settings::bus_gain_db(0), -80.0, 1e-9);
  auto s = make();
  QSignalSpy spy(s.get(), &Settings::bus_volume_changed);
  s->set_volume("Music", 0);
  ASSERT_EQ(spy.count(), 1);
  EXPECT_EQ(spy[0][0].toString(), "Music");
  // The signal carries the linear volume, not the gain in decibels.
  EXPECT_EQ(spy[0][1].toDouble(), 0.0);
  s->set_volume("Voices", 0.5);  // no such bus: skipped
  EXPECT_EQ(spy.count(), 1);
}

// Avatars are limited to 1 to 8, with 15 as the one accepted exception: 14 becomes 8 but 15 stays.
// The name loses its outer blanks and tab and keeps the space inside.
TEST_F(SettingsTest, ProfileAvatarRule) {
  auto s = make();
  struct Case {
    int in, out;
  };
  for (Case c : std::vector<Case>{{12, 8}, {15, 15}, {0, 1}, {-4, 1}, {5, 5}, {9, 8}, {14, 8}}) {
    s->set_profile("  Ana Lys \t", c.in);
    EXPECT_EQ(s->avatar, c.out) << c.in;
    EXPECT_EQ(s->player_name, "Ana Lys");
  }
}

// Beaten levels are kept once each, in the order they were first beaten, so marking 2, 2, 4, -1, 0
// leaves {2, 0}. The best inferno result only rises, so 12 after 30 changes nothing. The second
// Settings shows that these calls save by themselves.
TEST_F(SettingsTest, LocalRecordsAgainstTheComputer) {
  auto s = make();
  s->mark_ai_beaten(2);
  s->mark_ai_beaten(2);
  s->mark_ai_beaten(4);
  s->mark_ai_beaten(-1);
  s->mark_ai_beaten(0);
  EXPECT_EQ(s->ai_beaten, (std::vector<int>{2, 0}));
  EXPECT_TRUE(s->has_beaten(2));
  EXPECT_FALSE(s->has_beaten(1));
  s->set_inferno_best(30);
  s->set_inferno_best(12);
  EXPECT_EQ(s->inferno_best, 30);
  auto r = make();
  EXPECT_EQ(r->ai_beaten, (std::vector<int>{2, 0}));
  EXPECT_EQ(r->inferno_best, 30);
}

// TLS needs three things together: the official address, port 7778 and no --no-tls. Entering the
// TLS port 7780 directly does not count as the official port.
TEST_F(SettingsTest, TlsDecision) {
  struct Case {
    const char* name;
    QStringList args;
    QString address;
    int port;
    bool tls;
  };
  const std::vector<Case> cases = {
      {"official server, official port", {}, Settings::OFFICIAL_SERVER, 7778, true},
      {"official server, --no-tls", {"--", "--no-tls"}, Settings::OFFICIAL_SERVER, 7778, false},
      {"official server on another port", {}, Settings::OFFICIAL_SERVER, 7779, false},
      {"official server on the TLS port", {}, Settings::OFFICIAL_SERVER, 7780, false},
      {"another server", {}, "127.0.0.1", 7778, false},
  };
  for (const auto& c : cases) {
    auto s = make(c.args);
    // The fields are changed after starting, so uses_tls() has to work from the current values
    // rather than from what was loaded.
    s->server_address = c.address;
    s->server_port = c.port;
    EXPECT_EQ(s->uses_tls(), c.tls) << c.name;
  }
}

// Flags win over the profile's file for the name, address and port. The slash in the profile name
// becomes an underscore, which is why the file is written as settings_a_b.cfg.
TEST_F(SettingsTest, FlagsOverTheFile) {
  write("[profile]\nname=\"Stored\"\n[online]\naddress=\"10.0.0.1\"\nport=1234\nmigrated_official=true\n",
        "settings_a_b.cfg");
  auto s = make({"--", "--profile=a/b", "--name=x=y", "--server=h.example", "--port=4321", "--lang=en"});
  EXPECT_EQ(s->SAVE_PATH, file("settings_a_b.cfg"));
  // The value of --name ends at the second equals sign, so "x=y" arrives as "x".
  EXPECT_EQ(s->player_name, "x");
  EXPECT_EQ(s->server_address, "h.example");
  EXPECT_EQ(s->server_port, 4321);
  s->apply_all();
  EXPECT_EQ(s->language, "en");
  // --lang sets the language for this run but does not count as a choice made by the player.
  EXPECT_FALSE(s->language_chosen);
  EXPECT_EQ(Loc::language(), "en");
  EXPECT_FALSE(QFile::exists(file("settings_a_b.cfg.bad")));
  // Flag values are written by the next save, whatever its reason.
  s->set_difficulty(2);
  // Started without the flags, so the name and address can only come from the file, where the save
  // above put them in place of the stored ones.
  auto r = make({"--profile=a/b"});
  EXPECT_EQ(r->player_name, "x");
  EXPECT_EQ(r->server_address, "h.example");
}

// Each of the ten characters that separate the letters becomes an underscore, and the outer blanks
// are trimmed. Dots stay, so "../up" turns into ".._up", a single file name with no folder step in
// it.
TEST_F(SettingsTest, SafeProfileNames) {
  EXPECT_EQ(Settings::safe_profile_name(" a:b/c\\d?e*f\"g|h%i<j>k "), "a_b_c_d_e_f_g_h_i_j_k");
  EXPECT_EQ(Settings::safe_profile_name("../up"), ".._up");
}

// What counts is the language in use after apply_all(). The file's code matters only because
// language_chosen is true, and --verifier gives French even over a valid chosen "en".
TEST_F(SettingsTest, LanguageResolutionAtStart) {
  struct Case {
    const char* name;
    std::string file;
    QStringList args;
    const char* lang;
  };
  const std::vector<Case> cases = {
      {"unknown chosen code becomes en", "[game]\nlanguage=\"de\"\nlanguage_chosen=true\n", {}, "en"},
      {"empty chosen code becomes the system's", "[game]\nlanguage=\"\"\nlanguage_chosen=true\n", {}, "fr"},
      {"verifier mode is French", "[game]\nlanguage=\"en\"\nlanguage_chosen=true\n", {"--verifier"}, "fr"},
  };
  for (const auto& c : cases) {
    write(c.file);
    auto s = make(c.args);
    s->apply_all();
    EXPECT_EQ(Loc::language(), c.lang) << c.name;
  }
}

// The file starts out damaged, which would normally produce a .bad copy, and the calls include an
// explicit save. In verifier mode the bytes must still be unchanged, with no copy made and neither
// the fullscreen state nor the geometry of the display touched.
TEST_F(SettingsTest, VerifierModeWritesNothing) {
  write("[audio]\nMaster=bad\n");
  auto s = make({"--verifier", "--job=/tmp/x.json"});
  FakeDisplay display;
  s->set_display(&display);
  s->apply_all();
  s->set_volume("Master", 0.1);
  s->set_fullscreen(true);
  s->mark_ai_beaten(1);
  s->save_settings();
  EXPECT_EQ(read(), "[audio]\nMaster=bad\n");
  EXPECT_FALSE(QFile::exists(file("settings.cfg.bad")));
  EXPECT_EQ(display.fullscreen_calls, 0);
  EXPECT_TRUE(display.geometry.isNull());
}

// In fullscreen the zoom scales the 1280 x 720 canvas and centres it: at 0.8 it is 1024 x 576,
// leaving (1280 - 1024) / 2 = 128 and (720 - 576) / 2 = 72 as the offset. In a window the canvas
// factor returns to 1 and the window itself is resized instead.
TEST_F(SettingsTest, ZoomInFullscreenAndInAWindow) {
  auto s = make();
  FakeDisplay display;
  s->set_display(&display);
  // Set directly, so the display hears nothing until apply_all() passes both values on together.
  s->fullscreen = true;
  s->ui_zoom = 0.8;
  s->apply_all();
  EXPECT_TRUE(display.fullscreen);
  EXPECT_DOUBLE_EQ(display.factor, 0.8);
  EXPECT_EQ(display.offset, QPointF(128, 72));
  EXPECT_EQ(display.outside, "0d0a10");
  EXPECT_TRUE(display.geometry.isNull());  // never resized in fullscreen
  s->set_fullscreen(false);
  EXPECT_FALSE(display.fullscreen);
  EXPECT_DOUBLE_EQ(display.factor, 1.0);
  // 1280 x 720 at 0.8 is 1024 x 576, centred in 1920 x 1080: (1920 - 1024) / 2 = 448 and (1080 -
  // 576) / 2 = 252.
  EXPECT_EQ(display.geometry, QRect(448, 252, 1024, 576));
  s->set_ui_zoom(1.3);  // 1664 x 936 fits within 96 % x 92 % of the screen
  EXPECT_EQ(display.geometry, QRect(128, 72, 1664, 936));
  display.maximised = true;
  // Cleared so that a resize caused by the next call would show.
  display.geometry = {};
  s->set_ui_zoom(0.9);
  EXPECT_TRUE(display.geometry.isNull());  // a maximised window is left alone
}

// With no size on the command line, 0.8 would resize the window to 1024 x 576. With --resolution
// given, the zoom setter must leave the window's geometry alone.
TEST_F(SettingsTest, ZoomLeavesAGivenWindowSizeAlone) {
  auto s = make({"--resolution", "800x450"});
  FakeDisplay display;
  s->set_display(&display);
  s->set_ui_zoom(0.8);
  EXPECT_TRUE(display.geometry.isNull());
}

// The window is 1280 x 720 times the zoom, shrunk in proportion when it would exceed 96 % of the
// usable width or 92 % of its height, then centred in the usable area.
TEST_F(SettingsTest, WindowRectOnSmallScreens) {
  EXPECT_EQ(Settings::window_rect_for(1.0, QRect(0, 0, 1920, 1080)), QRect(320, 180, 1280, 720));
  // 1366 x 768 with a panel: height limits, k = 0.92 * 728 / 720.
  QRect r = Settings::window_rect_for(1.0, QRect(0, 40, 1366, 728));
  // k is about 0.930, giving 1190.7 x 669.8, rounded to 1191 x 670. The width alone would have
  // allowed a factor of about 1.02.
  EXPECT_EQ(r.size(), QSize(1191, 670));
  // The area's own origin counts: y is 40 + (728 - 670) / 2 = 69. For x, (1366 - 1191) / 2 = 87.5
  // becomes 87.
  EXPECT_EQ(r.topLeft(), QPoint(87, 69));
}

// The return value tells whether the key was used up. Shift returns false even though it acts,
// while the fullscreen key returns true.
TEST_F(SettingsTest, GlobalKeys) {
  auto s = make();
  FakeDisplay display;
  s->set_display(&display);
  s->set_anim_speed(1.5);
  s->apply_all();
  QKeyEvent shift_down(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier);
  QKeyEvent shift_up(QEvent::KeyRelease, Qt::Key_Shift, Qt::NoModifier);
  EXPECT_FALSE(s->handle_global_key(shift_down, true));
  // Holding Shift triples the chosen speed, 1.5 * 3 = 4.5, and letting go restores 1.5.
  EXPECT_DOUBLE_EQ(clock.scale(), 4.5);
  EXPECT_FALSE(s->handle_global_key(shift_up, false));
  EXPECT_DOUBLE_EQ(clock.scale(), 1.5);
  QKeyEvent f11(QEvent::KeyPress, Qt::Key_F11, Qt::NoModifier);
  EXPECT_TRUE(s->handle_global_key(f11, true));
  EXPECT_TRUE(s->fullscreen);
  EXPECT_TRUE(display.fullscreen);
  // The last argument marks an auto-repeat. Repeats are ignored, otherwise holding F11 would keep
  // flipping the window in and out of fullscreen.
  QKeyEvent repeat(QEvent::KeyPress, Qt::Key_F11, Qt::NoModifier, QString(), true);
  EXPECT_FALSE(s->handle_global_key(repeat, true));
  EXPECT_TRUE(s->fullscreen);
  // Rebound by physical key: the event's scan code wins over its Qt key.
  s->set_keybind("toggle_fullscreen", 24);
  QKeyEvent by_scan(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, 24, 0, 0);
  EXPECT_TRUE(s->handle_global_key(by_scan, true));
  EXPECT_FALSE(s->fullscreen);
  // Rebinding replaces the old key, so F11 no longer does anything here.
  EXPECT_FALSE(s->handle_global_key(f11, true));
  // A key that could not be told (code 0) binds nothing.
  s->set_keybind("toggle_fullscreen", KeyBindings::code_of(QKeyEvent(QEvent::KeyPress, Qt::Key_unknown, {})));
  EXPECT_EQ(s->keybinds["toggle_fullscreen"], 24);
}

// Labels come out in French because that is the language in use. Named keys use translated words,
// while a letter key shows what the keyboard layout prints on it.
TEST_F(SettingsTest, KeyLabelsFollowTheLayout) {
  // The AZERTY layout puts "A" at the physical key of the US "Q".
  qputenv("XKB_DEFAULT_LAYOUT", "fr");
  auto s = make();
  s->apply_all();
  EXPECT_EQ(s->key_label("pause"), "Échap");
  EXPECT_EQ(s->key_label("end_turn"), "Espace");
  EXPECT_EQ(s->key_label("fast_anim"), "Maj");
  EXPECT_EQ(s->key_label("toggle_fullscreen"), "F11");
  EXPECT_EQ(s->key_label("open_chat"), "Entrée");
  // Code 24 is the physical key in question; the binding stores the position, and only its label
  // depends on the layout.
  s->set_keybind("open_chat", 24);
  EXPECT_EQ(s->key_label("open_chat"), "A");
  EXPECT_EQ(s->key_label("no_such_action"), "");
}

// Nothing can be created under /proc, so each save fails there. The setter must neither throw nor
// undo the new value.
TEST_F(SettingsTest, FailedWriteKeepsTheValues) {
  auto s = std::make_unique<Settings>(CommandLine(), "/proc/no-such-dir");
  s->start();
  s->set_difficulty(3);
  EXPECT_EQ(s->ai_difficulty, 3);
}

}  // namespace
}  // namespace quorne
