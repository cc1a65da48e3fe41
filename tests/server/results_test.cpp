// Tickets and verified reports against the real server and the real
// verifier child: honest matches played on their tickets' seeds are
// rewarded, forged ones refused and counted.
#include <gtest/gtest.h>

#include <algorithm>

#include <QFileInfo>
#include <QProcess>

#include "results_fixture.h"

namespace quorne::test {
namespace {

#ifdef QUORNE_ARENA_PATH
// One arena match on the ticket's seed and first player, the computer at
// `level` in the seat that is not `me`, the reporter's side played by the
// arena's level 3; the report is made from the job and result it writes.
Played play_in_arena(WireClient& c, int level, int me, const QString& dir) {
  Played p;
  // The ticket has to come first: its seed and first player become arguments of the arena run
  // below.
  p.ticket = ask_ticket(c, "ai", level);
  EXPECT_EQ(JsonRead::text(p.ticket, "t"), "match_ticket") << p.ticket.dump();
  QProcess arena;
  // The side called a plays at `level` in seat 1 - me and side b plays at level 3 in the seat left
  // over, which is the reporter's. With me = 0 the computer sits at seat 1.
  arena.start(QUORNE_ARENA_PATH, {"--a", QString::number(level), "--b", "3", "--games", "1", "--seed",
                                  QString::number(JsonRead::int64(p.ticket, "seed")), "--first",
                                  QString::number(JsonRead::integer(p.ticket, "first")), "--a-seat",
                                  QString::number(1 - me), "--write-jobs", dir});
  // Waits up to two minutes for the single game. The exit code and the written files mean
  // something only once the process has ended.
  EXPECT_TRUE(arena.waitForFinished(120000));
  EXPECT_EQ(arena.exitCode(), 0) << arena.readAllStandardError().toStdString();
  // Text that does not parse becomes an empty object, so a missing result shows up through the
  // defaults of the reads below, such as -1 for the winner, instead of stopping the helper here.
  auto read = [](const QString& path) {
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    auto parsed = protocol::WireJson::parse(f.readAll().toStdString());
    return parsed.ok() ? parsed.value : json::object();
  };
  const json job = read(dir + "/match_00000.json");
  p.expect = read(dir + "/match_00000.result.json");
  EXPECT_EQ(JsonRead::int64(job, "seed", -1), JsonRead::int64(p.ticket, "seed")) << "the arena plays the ticket's seed";
  // The default of -1 can never equal 1 - me, which is 0 or 1, so a job without this field fails
  // the check.
  EXPECT_EQ(JsonRead::integer(job, "ai", -1), 1 - me);
  p.winner = JsonRead::integer(p.expect, "winner", -1);
  p.report = ai_report(p.ticket, me, level, p.winner, JsonRead::integer(p.expect, "score"),
                       JsonRead::array_or_empty(job, "actions"));
  return p;
}

// Arena matches on their tickets at every level and from both seats, each
// verified by the real verifier child and rewarded once.
TEST(LobbyResults, HonestMatchesOnTheirTicketsAreRewardedOnce) {
  // The three amounts are set here so that the sums below can be worked out exactly. A minimum of
  // 0 seconds lets matches played by programs be paid, however quickly they end.
  LobbyProcess lobby(json{{"min_match_s", 0}, {"gold_match", 10}, {"gold_win", 25}, {"gold_first_win", 50}});
  ASSERT_TRUE(lobby.start());
  WireClient c;
  ASSERT_TRUE(c.connect(lobby.port));
  ASSERT_EQ(JsonRead::text(c.hello("Honnete"), "t"), "welcome");
  QTemporaryDir jobs;
  int64_t gold = 0, xp = 0;
  int inferno_best = 0, matches = 0;
  bool had_win = false;
  for (int level : {0, 1, 2, 3, 4}) {
    for (int me : {0, 1}) {
      const std::string where = "level " + std::to_string(level) + " seat " + std::to_string(me);
      // Each run writes files of the same names, match_00000.json and its result, so each match
      // gets a folder of its own, for example level_2_seat_1. A shared folder could hand one
      // match's job to another.
      Played p = play_in_arena(c, level, me, jobs.path() + "/" + QString::fromStdString(where).replace(' ', '_'));
      ASSERT_TRUE(p.winner == 0 || p.winner == 1) << where;
      c.send(p.report);
      auto r = c.next_of("reward", 60000);
      ASSERT_TRUE(r) << where << "\n" << lobby.log().toStdString();
      ++matches;
      const bool won = p.winner == me;
      // The bonus goes to the first win of the account and to no later one. A loss, a win and
      // another win pay 10, 75 and 25, which brings the balance to 10, 85 and 110. had_win must be
      // updated after this line, or the first win would look like a later one.
      const int bonus = won && !had_win ? 50 : 0;
      had_win = had_win || won;
      EXPECT_EQ(JsonRead::integer(*r, "po"), (won ? 25 : 10) + bonus) << where;
      EXPECT_EQ(JsonRead::integer(*r, "bonus"), bonus) << where;
      // Adds the amount just checked before comparing balances, because the `gold` field of the
      // reward is the total after this payment.
      gold += JsonRead::integer(*r, "po");
      EXPECT_EQ(JsonRead::int64(*r, "gold"), gold) << where;
      EXPECT_EQ(JsonRead::text(*r, "ticket"), JsonRead::text(p.ticket, "id")) << where;
      EXPECT_GT(JsonRead::int64(*r, "match"), 0) << where;
      // The test fixes no amount of experience, only that there is some. The sum kept here is then
      // compared with the profile and, at the end, with the database.
      EXPECT_GT(JsonRead::integer(*r, "xp"), 0) << where;
      xp += JsonRead::integer(*r, "xp");
      // Only level 4 counts, won or lost, and the best score is kept: a lower score from the
      // second seat must leave the profile's value as it was.
      if (level == 4) inferno_best = std::max(inferno_best, JsonRead::integer(p.expect, "score"));
      // The profile is read after the reward and must already include it: the gold, experience and
      // number of games are those of the match just paid.
      auto profile = c.next_of("profile");
      ASSERT_TRUE(profile) << where;
      const json& pr = (*profile)["profile"];
      EXPECT_EQ(JsonRead::int64(pr, "gold"), gold) << where;
      EXPECT_EQ(JsonRead::int64(JsonRead::object_or_empty(pr, "season"), "xp"), xp) << where;
      EXPECT_EQ(JsonRead::integer(JsonRead::object_or_empty(pr, "stats"), "games"), matches) << where;
      EXPECT_EQ(JsonRead::integer(pr, "inferno_best"), inferno_best) << where;
      // The expected value is 1 even when both seats win at the same level, so this field marks a
      // level as beaten and does not count the wins.
      if (won && level <= 3) {
        EXPECT_EQ(JsonRead::integer(pr["stats"], ("ai_beaten_" + std::to_string(level)).c_str()), 1) << where;
      }
    }
  }
  // Without a single win the bonus and the beaten levels above would go unchecked while the test
  // still passed.
  EXPECT_TRUE(had_win) << "the arena's level 3 won no match";
  lobby.stop();
  // Five levels from two seats make ten matches. Only one account exists, so the gold query below
  // needs no name.
  EXPECT_EQ(db_count(lobby.data, "SELECT COUNT(*) FROM matches"), 10);
  EXPECT_EQ(db_count(lobby.data, "SELECT SUM(po) FROM rewards"), int(gold));
  EXPECT_EQ(db_count(lobby.data, "SELECT gold FROM accounts"), int(gold));
  EXPECT_EQ(db_value(lobby.data, "SELECT SUM(xp) FROM pass"), xp);
  EXPECT_EQ(db_count(lobby.data, "SELECT COUNT(*) FROM rejections"), 0);
}
#endif

// Each case plays an honest match on a new ticket, spoils one thing in the report and waits for
// the refusal. A spent ticket and a foreign one follow, and the database must then hold one
// rejection for each refusal: seven cases and these two make nine.
TEST(LobbyResults, ForgedReportsAreRejectedWithoutGoldAndCounted) {
  LobbyProcess lobby(json{{"min_match_s", 0}});
  ASSERT_TRUE(lobby.start());
  WireClient c, other;
  ASSERT_TRUE(c.connect(lobby.port));
  ASSERT_TRUE(other.connect(lobby.port));
  ASSERT_EQ(JsonRead::text(c.hello("Tricheur"), "t"), "welcome");
  ASSERT_EQ(JsonRead::text(other.hello("Autre"), "t"), "welcome");

  // `forge` edits the report in place and returns nothing, which also lets a case use ASSERT
  // macros, since they need a function returning void.
  struct Case {
    const char* name;
    std::function<void(json&)> forge;
  };
  const std::vector<Case> cases = {
      {"another winner", [](json& r) { r["won"] = !r["won"].get<bool>(); }},
      {"an added action", [](json& r) { r["replay"]["actions"].push_back(json::array({0, "e"})); }},
      // An end of turn taken out: every action after it stands on the wrong
      // seat's turn. (Not any action: without one attack on the hero, say,
      // the record can still be a legal match with the same winner.)
      {"a removed action",
       [](json& r) {
         auto& a = r["replay"]["actions"];
         auto is_end = [](const json& x) { return x.is_array() && x.size() >= 2 && x[1] == "e"; };
         // Looks from the middle first, so that a good stretch of the record stays valid before
         // the gap: with 41 actions the search starts at index 20. A match with no end of turn in
         // its second half falls back to the first one from the start.
         auto it = std::find_if(a.begin() + long(a.size() / 2), a.end(), is_end);
         if (it == a.end()) it = std::find_if(a.begin(), a.end(), is_end);
         ASSERT_NE(it, a.end()) << "a match has ends of turn";
         a.erase(it);
       }},
      {"a record on another seed",
       [](json& r) {
         // Plays a whole match with the same first player and seats but on the next seed, and
         // takes only its actions. The report keeps the ticket's seed, so the record itself is
         // well formed and just belongs to another deal. Ticket seeds stop at 2147483646, so
         // adding 1 still fits in 31 bits.
         auto m = testing::play_ai_match(r["replay"]["seed"].get<int64_t>() + 1, r["replay"]["first"].get<int>(),
                                         1 - r["me"].get<int>(), 0);
         r["replay"]["actions"] = m.job["actions"];
       }},
      {"an unknown version", [](json& r) { r["game_version"] = "9.9.9"; }},
      {"a version that is not a plain number", [](json& r) { r["game_version"] = "../../bin"; }},
      {"no actions", [](json& r) { r["replay"].erase("actions"); }},
  };
  int rejected = 0;
  for (const auto& k : cases) {
    Played p = play_on_ticket(c, 0, 0);
    k.forge(p.report);
    c.send(p.report);
    auto m = c.next_of("match_rejected", 60000);
    ASSERT_TRUE(m) << k.name;
    ++rejected;
    EXPECT_EQ(JsonRead::text(*m, "ticket"), JsonRead::text(p.ticket, "id")) << k.name;
    EXPECT_FALSE(JsonRead::text(*m, "msg").empty()) << k.name;
  }

  // A spent ticket, and someone else's.
  Played honest = play_on_ticket(c, 0, 0);
  c.send(honest.report);
  ASSERT_TRUE(c.next_of("reward", 60000));
  // The very same report a second time: nothing in it has changed except that its ticket has been
  // paid.
  c.send(honest.report);
  auto again = c.next_of("match_rejected", 60000);
  ASSERT_TRUE(again) << "a reused ticket";
  ++rejected;
  Played theirs = play_on_ticket(c, 0, 1);
  // The match is honest and the ticket still open, so the only thing wrong is who sends it. This
  // refusal must not use the ticket up, because the owner reports on it just below.
  other.send(theirs.report);
  ASSERT_TRUE(other.next_of("match_rejected", 60000)) << "a foreign ticket";
  ++rejected;
  c.send(theirs.report);
  EXPECT_TRUE(c.next_of("reward", 60000)) << "its owner's report still counts";

  lobby.stop();
  EXPECT_EQ(db_count(lobby.data, "SELECT COUNT(*) FROM rejections"), rejected);
  EXPECT_EQ(db_count(lobby.data, "SELECT COUNT(*) FROM matches"), 2) << "only the two honest reports";
  // db_value starts from -1 and keeps it when no row is found, so 0 also shows that the account
  // exists.
  EXPECT_EQ(db_count(lobby.data, "SELECT gold FROM accounts WHERE name = 'Autre'"), 0);
}

TEST(LobbyResults, TicketsAsATable) {
  LobbyProcess lobby;  // default rules: no gold under 45 seconds
  ASSERT_TRUE(lobby.start());
  WireClient host, guest, alone;
  ASSERT_TRUE(host.connect(lobby.port));
  ASSERT_TRUE(guest.connect(lobby.port));
  ASSERT_TRUE(alone.connect(lobby.port));
  ASSERT_EQ(JsonRead::text(host.hello("Hote"), "t"), "welcome");
  ASSERT_EQ(JsonRead::text(guest.hello("Invite"), "t"), "welcome");
  ASSERT_EQ(JsonRead::text(alone.hello("Seul"), "t"), "welcome");

  EXPECT_EQ(JsonRead::text(ask_ticket(alone, "pvp", 0), "t"), "match_ticket_refused") << "not in a room";
  host.send({{"t", "create_room"}, {"name", ""}});
  auto room = host.next_of("room");
  ASSERT_TRUE(room);
  EXPECT_EQ(JsonRead::text(ask_ticket(host, "pvp", 0), "t"), "match_ticket_refused") << "a room without guest";
  guest.send({{"t", "join_room"}, {"room", (*room)["room"]["id"]}});
  // Both sides must have heard of the join before tickets are asked again. They use separate
  // connections, so only these answers show that the guest is seated.
  ASSERT_TRUE(guest.next_of("room"));
  ASSERT_TRUE(host.next_of("room"));
  EXPECT_EQ(JsonRead::text(ask_ticket(guest, "pvp", 0), "t"), "match_ticket_refused") << "the guest";
  EXPECT_EQ(JsonRead::text(ask_ticket(host, "pvp", 0), "t"), "match_ticket") << "the host of a full room";
  EXPECT_EQ(JsonRead::text(ask_ticket(alone, "quick", 0), "t"), "match_ticket_refused") << "unknown mode";

  // A new ticket replaces the open one of the same mode.
  Played first = play_on_ticket(alone, 0, 0);
  Played second = play_on_ticket(alone, 0, 0);
  alone.send(first.report);
  EXPECT_TRUE(alone.next_of("match_rejected", 60000)) << "the replaced ticket";
  alone.send(second.report);
  auto r = alone.next_of("reward", 60000);
  ASSERT_TRUE(r);
  // The report claims a duration of 300 and still earns 0, so the claimed figure does not get past
  // the 45 second rule. The default of -1 tells a missing amount from a real zero.
  EXPECT_EQ(JsonRead::integer(*r, "po", -1), 0) << "a match under 45 seconds pays nothing";
}

// Creates the parent folders, writes a shell script and makes it executable for its owner. The
// file is closed before use, since Linux refuses to run a file that is still open for writing. A
// failed ASSERT leaves only this helper, and the calling test goes on.
void write_script(const QString& path, const QByteArray& body) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("#!/bin/sh\n" + body + "\n");
  f.close();
  f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
}

// A verifier that dies, prints nothing or runs past its time is run once
// more, then the report is refused with a reason; nothing is paid.
TEST(LobbyResults, AFailingVerifierChildIsRetriedOnceThenTheReportRefused) {
  QTemporaryDir bin;
  struct Case {
    const char* name;
    QByteArray script;
  };
  // `exec` puts sleep in the shell's place, so a signal sent to the child reaches the sleeper
  // itself and leaves no process behind.
  const std::vector<Case> cases = {
      {"dies", "kill -9 $$"},
      {"prints no line", "echo nothing to say"},
      {"runs past its time", "exec sleep 30"},
  };
  for (const auto& k : cases) {
    const QString path = bin.path() + "/" + QString(k.name).replace(' ', '_');
    write_script(path, k.script);
    // The verifier is a start setting, so each case runs its own server. With a limit of one
    // second, two tries end long before the 20 seconds allowed for the refusal below.
    LobbyProcess lobby(json{{"min_match_s", 0}, {"verifier", path.toStdString()}, {"verifier_timeout_s", 1}});
    ASSERT_TRUE(lobby.start());
    WireClient c;
    ASSERT_TRUE(c.connect(lobby.port));
    ASSERT_EQ(JsonRead::text(c.hello("Patient"), "t"), "welcome");
    Played p = play_on_ticket(c, 0, 0);
    c.send(p.report);
    EXPECT_EQ(type_of(c.next_of("match_rejected", 20000)), "match_rejected") << k.name;
    // The refusal can reach the client before the log text reaches the test, so this waits for the
    // last message, up to five seconds, before both are looked for.
    lobby.wait_log("deux fois", 5000);
    EXPECT_TRUE(lobby.log().contains("nouvel essai")) << k.name << lobby.log().toStdString();
    EXPECT_TRUE(lobby.log().contains("a échoué deux fois")) << k.name << lobby.log().toStdString();
  }
}

// A report of another game version is verified by that version's launcher
// from the data folder.
TEST(LobbyResults, AnotherVersionIsVerifiedByItsOwnLauncher) {
  LobbyProcess lobby(json{{"min_match_s", 0}});
  // The script hands its arguments unchanged to the current launcher, so the verification itself
  // succeeds. What is tested is that the server finds the launcher under
  // verifiers/<version>/quorne in its data folder.
  write_script(lobby.data + "/verifiers/0.0.9/quorne", QByteArray("exec \"") + QUORNE_LAUNCHER_PATH + "\" \"$@\"");
  ASSERT_TRUE(lobby.start());
  WireClient c;
  ASSERT_TRUE(c.connect(lobby.port));
  ASSERT_EQ(JsonRead::text(c.hello("Ancien", "", "0.0.9"), "t"), "welcome");
  Played p = play_on_ticket(c, 0, 1);
  // play_on_ticket writes the current version into the report, so it is replaced here to agree
  // with the version given in the hello.
  p.report["game_version"] = "0.0.9";
  c.send(p.report);
  EXPECT_EQ(type_of(c.next_of("reward", 60000)), "reward") << lobby.log().toStdString();
}

}  // namespace
}  // namespace quorne::test
