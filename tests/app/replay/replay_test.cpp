// A recorded run plays back to the same state hash; a recording with one input taken out does not.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/BuildPaths.h"
#include "tests/support/GameProcess.h"
#include "tests/support/RunColossus.h"

namespace {

using testing_support::colossus;
using testing_support::Exit;

// Takes the 16 characters after the first marker, fewer if the text ends sooner, and gives an
// empty string if the marker is absent.
std::string hashAfter(const std::string& text, const std::string& marker)
{
    size_t at = text.find(marker);
    return at == std::string::npos ? std::string() : text.substr(at + marker.size(), 16);
}

// The process id in the directory name keeps test processes running at the same time out of each
// other's files.
class Replay : public testing::Test {
protected:
    void SetUp() override
    {
        dir_ = std::filesystem::temp_directory_path() / ("colossus-replay-test-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::string path(const char* name) const { return (dir_ / name).string(); }
    std::filesystem::path dir_;
};

} // namespace

TEST_F(Replay, LevelOneWonByTheBotReplaysToItsHashAndAMissingTapChangesIt)
{
    // The bot taps through the start-up flow and the menus, steers with the stick and presses keys.
    Exit recorded = colossus("--autoplay --level 1 --headless --seed 5 --data-dir " + path("data") + " --record " +
                            path("run.replay"));
    ASSERT_EQ(recorded.code, 0) << recorded.out;
    ASSERT_NE(recorded.out.find("level 1: won"), std::string::npos) << recorded.out;

    std::vector<std::string> lines;
    {
        std::ifstream in(path("run.replay"));
        for (std::string l; std::getline(in, l);)
            lines.push_back(l);
    }
    ASSERT_GT(lines.size(), 3u);
    for (const char* kind : {"\"in\":\"press\"", "\"in\":\"pointerDown\"", "\"in\":\"pointerMove\""}) {
        bool seen = false;
        for (const auto& l : lines)
            seen = seen || l.find(kind) != std::string::npos;
        EXPECT_TRUE(seen) << "no " << kind << " input was recorded";
    }

    Exit played = colossus("--replay " + path("run.replay") + " --headless");
    EXPECT_EQ(played.code, 0) << played.out;
    EXPECT_NE(played.out.find("the same"), std::string::npos) << played.out;
    const std::string hash = hashAfter(played.out, "state hash ");
    // Checked before the comparison, because two missing markers would give two empty strings that
    // compare equal.
    EXPECT_EQ(hash.size(), 16u) << played.out;
    EXPECT_EQ(hash, hashAfter(played.out, "recorded ")) << played.out;

    // Without its first tap the start-up flow never moves on: a replay that ignored its inputs would still match.
    {
        // The inner block closes the file, so all lines are written out before the other process
        // reads it.
        std::ofstream out(path("cut.replay"));
        bool cut = false;
        for (const auto& l : lines) {
            // Drops the first release only. Its pointerDown stays, so the tap begins but isn't
            // completed there, and all other lines are kept as recorded.
            if (!cut && l.find("\"in\":\"pointerUp\"") != std::string::npos) {
                cut = true;
                continue;
            }
            out << l << "\n";
        }
        ASSERT_TRUE(cut);
    }
    Exit changed = colossus("--replay " + path("cut.replay") + " --headless");
    EXPECT_EQ(changed.code, 1) << changed.out;
    EXPECT_NE(changed.out.find("DIFFERENT"), std::string::npos) << changed.out;
}

// Exit code 2 tells a file that can't be replayed from code 1, which a replay ending in a
// different state gives.
TEST_F(Replay, AFileThatIsNotARecordingIsRefused)
{
    std::ofstream(path("junk.replay")) << "{\"op\":\"state\"}\n";
    EXPECT_EQ(colossus("--replay " + path("junk.replay") + " --headless").code, 2);
    EXPECT_EQ(colossus("--replay " + path("missing.replay") + " --headless").code, 2);
}

namespace {

std::vector<std::string> linesOf(const std::string& file)
{
    std::vector<std::string> lines;
    std::ifstream in(file);
    for (std::string l; std::getline(in, l);)
        lines.push_back(l);
    return lines;
}

void writeLines(const std::string& file, const std::vector<std::string>& lines, const std::string& tail = "")
{
    std::ofstream out(file);
    for (const auto& l : lines)
        out << l << "\n";
    out << tail;
}

// The game with its standard error too, and a bound on its time: a replay that never ends fails here.
Exit colossusBounded(const std::string& args, const std::string& env = "")
{
    return testing_support::runCommand(env + " timeout -s KILL 60 " + testing_support::colossusBinary() + " " + args +
                                       " 2>&1");
}

} // namespace

// A recording is checked whole before it plays: its size, its frames against its own end and a cap, its settings,
// and its end line. A cut one or one without an end has checked nothing, so it fails.
TEST_F(Replay, ARecordingThatClaimsTooMuchOrHasNoEndIsRefused)
{
    Exit recorded = colossus("--headless --scene GamePlay --frames 30 --data-dir " + path("data") + " --record " +
                            path("short.replay"));
    ASSERT_EQ(recorded.code, 0) << recorded.out;
    const std::vector<std::string> lines = linesOf(path("short.replay"));
    ASSERT_GE(lines.size(), 3u);
    ASSERT_NE(lines.back().find("\"end\":30"), std::string::npos) << lines.back();
    Exit sound = colossusBounded("--replay " + path("short.replay") + " --headless");
    ASSERT_EQ(sound.code, 0) << sound.out;
    ASSERT_NE(sound.out.find("the same"), std::string::npos) << sound.out;

    auto withEnd = [&](const std::string& end) {
        std::vector<std::string> l = lines;
        l.back() = R"({"end":)" + end + R"(,"hash":"0000000000000000"})";
        return l;
    };
    std::string manySettings = R"({"replay":1,"seed":1,"scene":"GamePlay","level":null,"host":"none","autoplay":false,"settings":{)";
    for (int i = 0; i < 100'000; ++i)
        manySettings += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":1";
    manySettings += "}}";
    auto withInputAt = [&](const std::string& frame) {
        std::vector<std::string> l = lines;
        l.insert(l.end() - 1, R"({"f":)" + frame + R"(,"in":"key","name":"W","source":"keys","down":true,"value":0,"n":0,"at":[0,0]})");
        return l;
    };
    std::vector<std::string> noEnd(lines.begin(), lines.end() - 1);
    std::vector<std::string> tooMany = lines;
    tooMany[0] = manySettings;

    const struct {
        const char* what;
        std::vector<std::string> lines;
        std::string tail;
        std::string says;
    } cases[] = {
        {"an end at frame 10^15", withEnd("1000000000000000"), "", "frames at most"},
        {"an end at frame 2^64-1", withEnd("18446744073709551615"), "", "frames at most"},
        {"an end at frame -1", withEnd("-1"), "", "line " + std::to_string(lines.size())},
        {"an input at frame 10^15", withInputAt("1000000000000000"), "", "frames at most"},
        {"an input after the end", withInputAt("1000"), "", "after the recording's end at frame 30"},
        {"100,000 settings", tooMany, "", "settings at most"},
        {"no end line", noEnd, "", "has no end line"},
        {"cut in its last line", noEnd, lines.back().substr(0, lines.back().size() / 2), "cut short"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeLines(path("bad.replay"), c.lines, c.tail);
        Exit played = colossusBounded("--replay " + path("bad.replay") + " --headless");
        EXPECT_EQ(played.code, 2) << played.out.substr(0, 400);
        EXPECT_NE(played.out.find(c.says), std::string::npos) << played.out.substr(0, 400);
    }
    Exit endless = colossusBounded("--replay /dev/zero --headless");
    EXPECT_EQ(endless.code, 2) << endless.out.substr(0, 400);
    EXPECT_NE(endless.out.find("/dev/zero is not a regular file"), std::string::npos) << endless.out.substr(0, 400);
}

// A replay killed as it plays leaves its scratch data folder behind; the next replay clears it, and leaves alone
// the folder of one still playing.
TEST_F(Replay, AKilledReplaysFolderIsClearedByTheNextOne)
{
    Exit quick = colossus("--headless --scene MainMenu --frames 5 --data-dir " + path("data2") + " --record " +
                          path("quick.replay"));
    ASSERT_EQ(quick.code, 0) << quick.out;
    // The same run said to end a million frames on: it plays far longer than the test needs it to.
    std::vector<std::string> lines = linesOf(path("quick.replay"));
    lines.back() = R"({"end":1000000,"hash":"0000000000000000"})";
    writeLines(path("long.replay"), lines);
    const std::filesystem::path tmp = dir_ / "tmp";
    std::filesystem::create_directories(tmp);
    // Scratch folders in which a game has begun (it has taken the folder's lock file).
    using Names = std::set<std::string>;
    auto scratch = [&] {
        Names names;
        for (const auto& e : std::filesystem::directory_iterator(tmp))
            if (e.path().filename().string().starts_with("colossus-replay-") &&
                std::filesystem::exists(e.path() / "colossus.lock"))
                names.insert(e.path().filename().string());
        return names;
    };
    // A long replay, held still once its game has begun in a new folder: waited for by that folder, not the clock.
    auto start = [&](pid_t& pid) {
        const Names before = scratch();
        pid = fork();
        if (pid == 0) {
            setenv("TMPDIR", tmp.c_str(), 1);
            int null = open("/dev/null", O_WRONLY);
            dup2(null, 1);
            dup2(null, 2);
            execl(testing_support::colossusBinary(), "colossus", "--replay", path("long.replay").c_str(), "--headless",
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        for (;;) {
            for (const std::string& name : scratch())
                if (!before.count(name)) {
                    kill(pid, SIGSTOP);
                    return name;
                }
            if (waitpid(pid, nullptr, WNOHANG) != 0)
                return std::string();
            usleep(200);
        }
    };
    pid_t killed = -1, playing = -1;
    const std::string stale = start(killed);
    ASSERT_FALSE(stale.empty());
    kill(killed, SIGKILL);
    waitpid(killed, nullptr, 0);
    ASSERT_EQ(scratch(), Names{stale}) << "a killed replay cannot clear up after itself";

    const std::string live = start(playing);
    ASSERT_FALSE(live.empty());
    EXPECT_EQ(scratch(), Names{live}) << "the next replay clears the killed one's folder";
    Exit next = colossusBounded("--replay " + path("quick.replay") + " --headless", "TMPDIR=" + tmp.string());
    EXPECT_EQ(next.code, 0) << next.out;
    EXPECT_EQ(scratch(), Names{live}) << "a playing replay's folder is kept";
    kill(playing, SIGKILL);
    waitpid(playing, nullptr, 0);
    colossusBounded("--replay " + path("quick.replay") + " --headless", "TMPDIR=" + tmp.string());
    EXPECT_EQ(scratch(), Names{});
}

// A driven run recorded: what the driver did (loading a level, pressing its buttons, setting a static) is in the
// recording, so the replay reaches the same state; without its load it does not.
TEST_F(Replay, ADrivenRunReplaysToItsHash)
{
    {
        testing_support::GameProcess game({"--record", path("driven.replay"), "--seed", "4"});
        game.ok(R"({"op":"set_static","field":"levelIndex","value":2})");
        game.ok(R"({"op":"load","scene":"GamePlay"})");
        game.ok(R"({"op":"click","button":"ObjectiveOK"})");
        game.ok(R"({"op":"axis","name":"Vertical","value":1,"frames":40})");
        game.ok(R"({"op":"step","frames":120})");
        game.ok(R"({"op":"set_static","field":"targetEnemies","value":0})");
        game.ok(R"({"op":"step","frames":30})");
        game.ok(R"({"op":"quit"})");
        ASSERT_EQ(game.waitExit(), 0) << game.stderrText();
    }
    Exit played = colossusBounded("--replay " + path("driven.replay") + " --headless");
    EXPECT_EQ(played.code, 0) << played.out;
    EXPECT_NE(played.out.find("the same"), std::string::npos) << played.out;

    std::vector<std::string> lines = linesOf(path("driven.replay"));
    std::vector<std::string> withoutLoad;
    for (const auto& l : lines)
        if (l.find("\"load\"") == std::string::npos)
            withoutLoad.push_back(l);
    ASSERT_LT(withoutLoad.size(), lines.size()) << "the load is in the recording";
    writeLines(path("unloaded.replay"), withoutLoad);
    Exit changed = colossusBounded("--replay " + path("unloaded.replay") + " --headless");
    EXPECT_EQ(changed.code, 1) << changed.out;
    EXPECT_NE(changed.out.find("DIFFERENT"), std::string::npos) << changed.out;
}
