// A recorded run plays back to the same state hash; a recording with one input taken out does not.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/BuildPaths.h"

namespace {

struct Exit {
    int code = -1;
    std::string out;
};

Exit colossus(const std::string& args)
{
    Exit r;
    std::string cmd = std::string(testing_support::colossusBinary()) + " " + args + " 2>/dev/null";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p)
        return r;
    char buf[4096];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;)
        r.out.append(buf, n);
    int status = pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

std::string hashAfter(const std::string& text, const std::string& marker)
{
    size_t at = text.find(marker);
    return at == std::string::npos ? std::string() : text.substr(at + marker.size(), 16);
}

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
    EXPECT_EQ(hash.size(), 16u) << played.out;
    EXPECT_EQ(hash, hashAfter(played.out, "recorded ")) << played.out;

    // Without its first tap the start-up flow never moves on: a replay that ignored its inputs would still match.
    {
        std::ofstream out(path("cut.replay"));
        bool cut = false;
        for (const auto& l : lines) {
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

TEST_F(Replay, AFileThatIsNotARecordingIsRefused)
{
    std::ofstream(path("junk.replay")) << "{\"op\":\"state\"}\n";
    EXPECT_EQ(colossus("--replay " + path("junk.replay") + " --headless").code, 2);
    EXPECT_EQ(colossus("--replay " + path("missing.replay") + " --headless").code, 2);
}
