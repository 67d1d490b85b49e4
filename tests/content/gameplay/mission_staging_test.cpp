// The missions as the gameplay scene stages them: each level's typed text, its checkpoints and goal.
#include <gtest/gtest.h>

#include <set>

#include "content/gameplay/LevelTable.h"
#include "game/level/Missions.h"
#include "tests/support/GameFixture.h"

using testing_support::GameFixture;

TEST(MissionStaging, EachLevelTypesItsOwnMissionOnceTimeRunsAndItsOkResumesPlay)
{
    // A set drops repeats, so ten entries at the end mean ten different texts.
    std::set<std::string> messages;
    for (int level = 1; level <= 10; ++level) {
        // A new game for each level, so the log counts below start from nothing.
        GameFixture f;
        f.playLevel(level);
        auto& typer = *f.object("Canvas/MissionText").getComponent<game::PlayingText>();
        // Stops the test if there is no message, because front() on an empty list is undefined.
        ASSERT_EQ(typer.message.size(), 1u) << level;
        messages.insert(typer.message.front());
        EXPECT_EQ(typer.message.front(), content::levelTable()[static_cast<size_t>(level - 1)].message);
        // Two seconds' worth of frames, yet nothing is typed while the objective screen holds time
        // still.
        f.frame(120);
        EXPECT_TRUE(typer.currentWord.empty()) << "typing waits under the objective screen";

        // Out of the shooters' reach, so nothing but the mission stops time here.
        f.object("Player").transform().setPosition({-190, 0, 190});
        // The order matters: this click lets time run, and the mission's text needs running time
        // to type before its own OK can be confirmed.
        f.click("ObjectiveOK");
        f.confirmMission();
        EXPECT_EQ(typer.currentWord, typer.message.front());
        EXPECT_EQ(f.timeScale(), 1.0f) << level;
        EXPECT_FALSE(f.shown("Canvas/MissionText"));
        EXPECT_TRUE(f.shown("Canvas/HealthHint"));
        // Five seconds at 60 frames each, with two frames to spare for the timer to pass its mark.
        f.frame(5 * 60 + 2);
        EXPECT_FALSE(f.shown("Canvas/HealthHint")) << "the hint goes after five seconds";
        EXPECT_EQ(f.logCount("Time.timeScale == 1"), 1u);

        const std::string group = "Level" + std::to_string(level);
        EXPECT_TRUE(f.shown(group + "/MissionGoal"));
        EXPECT_TRUE(f.object(group + "/MissionGoal").getComponent<game::MissionAccomplisedScript>());
        EXPECT_TRUE(f.shown(group + "/Checkpoint1"));
        EXPECT_TRUE(f.object(group + "/Checkpoint1").getComponent<game::Checkpoint>());
        // The hero is parked far off, so an "Activate" here would come from something already
        // touching a checkpoint.
        EXPECT_EQ(f.logCount("Activate"), 0u) << level << ": a checkpoint stands in the street's props";
    }
    EXPECT_EQ(messages.size(), 10u) << "every level has a mission of its own";
}

TEST(MissionStaging, CheckpointsAnnounceTheHeroAndTheGoalShowsThePanelWhoseOkHidesIt)
{
    GameFixture f;
    f.playLevel(1);
    f.click("ObjectiveOK");
    f.confirmMission();
    f.frame();
    EXPECT_EQ(f.logCount("Activate"), 0u) << "the crowd walks through unannounced";
    engine::GameObject& hero = f.object("Player");
    const auto& mission = content::levelTable()[0].mission;

    // The hero is set down on the spot, and the frames after it give the physics time to notice
    // the contact. More than one "Activate" is allowed.
    hero.transform().setPosition(mission.checkpoints[0]);
    f.frame(3);
    EXPECT_GE(f.logCount("Activate"), 1u);
    EXPECT_FALSE(f.shown("Canvas/MissionPanel"));

    // Reaching the goal is what opens the panel; the checkpoint before it left the panel hidden.
    hero.transform().setPosition(mission.goal);
    f.frame(3);
    EXPECT_TRUE(f.shown("Canvas/MissionPanel"));
    EXPECT_EQ(f.timeScale(), 1.0f) << "arriving stops nothing";
    f.click("MissionOK");
    EXPECT_FALSE(f.shown("Canvas/MissionPanel"));
    EXPECT_EQ(f.timeScale(), 1.0f);
}
