// An officer's shots at the hero in the game as it is built: hits only while time runs.
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>

#include "content/gameplay/Population.h"
#include "engine/ui/Widgets.h"
#include "game/level/HealthStaminaHandler.h"
#include "tests/support/GameFixture.h"

using testing_support::GameFixture;

TEST(OfficerFire, HitsLandAndAreLoggedOnlyWhileTimeRuns)
{
    GameFixture f;
    f.playLevel(1);
    f.click("ObjectiveOK");
    f.confirmMission(); // nobody fires while it is typed
    f.frame();
    const glm::vec3 at = f.object("Player").transform().position();
    content::makeOfficer(f.runtime(), at + glm::vec3(-12, 0, 0)); // inside its alert and pistol range
    auto& health = *f.object("HealthHandler").getComponent<game::HealthStaminaHandler>()->HealthBar;
    for (int i = 0; i < 300 && f.logCount("PlayerHitted") < 2; ++i)
        f.frame();
    ASSERT_EQ(f.logCount("PlayerHitted"), 2u) << "the officer never hit the hero";

    f.click("Pause");
    const float held = health.fillAmount();
    f.frame(120);
    EXPECT_EQ(f.logCount("PlayerHitted"), 2u);
    EXPECT_EQ(health.fillAmount(), held);

    f.click("Resume");
    f.frame();
    EXPECT_GT(f.logCount("PlayerHitted"), 2u); // the same shots land again once time runs
}

TEST(OfficerFire, TheLogFileFoldsTheHitsThatMemoryCountsOneByOne)
{
    // One name per process: suites of other checkouts may run at the same time on this machine.
    std::string name = "colossus_officer_fire_test.";
    name += std::to_string(::getpid());
    name += ".log";
    const auto file = std::filesystem::temp_directory_path() / name;
    std::filesystem::remove(file);
    GameFixture f;
    ASSERT_TRUE(f.runtime().log().openFile(file));
    f.playLevel(1);
    f.click("ObjectiveOK");
    f.confirmMission();
    f.frame();
    content::makeOfficer(f.runtime(), f.object("Player").transform().position() + glm::vec3(-12, 0, 0));
    f.frame(240);
    f.runtime().log().info("end of the run");
    const size_t hits = f.logCount("PlayerHitted");
    ASSERT_GT(hits, 100u);

    std::ifstream in(file);
    const std::regex folded(R"(\[info\] PlayerHitted \(x([0-9]+)\))");
    size_t lines = 0, written = 0;
    for (std::string line; std::getline(in, line);) {
        std::smatch m;
        if (line == "[info] PlayerHitted")
            ++written, ++lines;
        else if (std::regex_match(line, m, folded))
            written += std::stoul(m[1].str()), ++lines;
    }
    EXPECT_EQ(written, hits) << "every hit is in the file, folded";
    EXPECT_LT(lines * 10, hits) << "a few lines, not one a frame";
    std::filesystem::remove(file);
}
