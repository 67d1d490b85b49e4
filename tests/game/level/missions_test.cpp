// The typed mission text in game time, the mission panel, goal and checkpoint volumes.
#include <gtest/gtest.h>

#include "engine/audio/AudioService.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "game/level/Missions.h"
#include "tests/support/Trace.h"

namespace {

// Checks the typed mission text, the mission panel's OK button and the trigger volumes in bare
// runtimes, without the gameplay scene. Time moves only through explicit frames of this fixed
// length, so typing progress can be worked out from the frame count. The typing tests share one
// small set of objects wired up by hand, while the panel and volume tests build their own.
constexpr float kFrame = 1.0f / 60.0f;

// A typing component with the objects it points to. The runtime is declared first because the
// members after it are created from it and refer to objects it owns.
struct Typewriter {
    engine::Runtime rt{testing_support::quietOptions()};
    engine::GameObject& object = rt.createObject("Typewriter");
    engine::GameObject& ok = rt.createObject("OkButton");
    engine::GameObject& bar = rt.createObject("LoadingBar");
    engine::Text& text = rt.createObject("MissionText").addComponent<engine::Text>();
    game::PlayingText* typer = nullptr;
    explicit Typewriter(std::string message)
    {
        // Both start hidden, so finding them active later shows that the typer, or its OK,
        // switched them on.
        ok.setActive(false);
        bar.setActive(false);
        object.addComponent<engine::AudioSource>();
        typer = &object.addComponent<game::PlayingText>();
        typer->message = {std::move(message)};
        // Were this value kept, 20 letters would take 40 s and the timings below would fail.
        typer->letterPause = 2.0f; // replaced by 0.1 before the first frame
        typer->myText = &text;
        typer->OkButton = &ok;
        typer->LoadingBar = &bar;
    }
    void frame(int n = 1)
    {
        for (int i = 0; i < n; ++i)
            rt.frame(kFrame);
    }
};

} // namespace

// Letter n appears after n x 0.1 s. Frame 119 is at about 1.98 s, so 19 letters are out and the
// 20th is due at 2.0 s.
TEST(PlayingText, TwentyLettersTakeTwoSecondsThenTimeStopsForTheOk)
{
    Typewriter t("Smash the water tank");
    ASSERT_EQ(game::utf8Letters(t.typer->message[0]).size(), 20u);
    t.frame(119);
    EXPECT_EQ(game::utf8Letters(t.typer->currentWord).size(), 19u);
    EXPECT_FALSE(t.ok.activeSelf());
    EXPECT_EQ(t.rt.time().timeScale(), 1.0f);
    // Two frames rather than one, so that rounding in the summed frame times cannot leave the last
    // letter out.
    t.frame(2);
    EXPECT_EQ(t.typer->currentWord, "Smash the water tank");
    t.frame(); // the text shows what was typed by the frame before, time stopped or not
    EXPECT_EQ(t.text.text(), "Smash the water tank");
    EXPECT_TRUE(t.ok.activeSelf());
    EXPECT_EQ(t.rt.time().timeScale(), 0.0f);
    EXPECT_EQ(t.rt.log().count("TypeText Called"), 1u);

    // The OK undoes the stop: time runs again, the loading bar appears and the typer's own object
    // is hidden.
    t.typer->okClick();
    EXPECT_EQ(t.rt.time().timeScale(), 1.0f);
    EXPECT_EQ(t.rt.log().count("Time.timeScale == 1"), 1u);
    EXPECT_TRUE(t.bar.activeSelf());
    EXPECT_FALSE(t.object.activeSelf());
}

// Each of these four characters takes three bytes in UTF-8, so typing by bytes would show broken
// text after the first step.
TEST(PlayingText, TypesCharactersNotBytesAndWaitsWhileTimeIsStopped)
{
    Typewriter t("摧毁水塔");
    t.rt.time().setTimeScale(0.0f);
    // Five seconds' worth of frames, enough for the whole text if the pause between letters ran on
    // real time.
    t.frame(300);
    EXPECT_TRUE(t.typer->currentWord.empty());
    t.rt.time().setTimeScale(1.0f);
    t.frame(7); // a little over 0.1 s
    EXPECT_EQ(t.typer->currentWord, "摧");
    // 27 frames since time resumed make 0.45 s, past the 0.4 s that four letters need.
    t.frame(20);
    EXPECT_EQ(t.typer->currentWord, "摧毁水塔");
    EXPECT_EQ(t.rt.time().timeScale(), 0.0f);
}

// With nothing to type, the end of the text must not count as reached: stopping time here would
// hold up the game for a message nobody sees.
TEST(PlayingText, EmptyMessageTypesNothingAndStopsNothing)
{
    Typewriter t("");
    t.frame(120);
    EXPECT_TRUE(t.typer->currentWord.empty());
    EXPECT_EQ(t.rt.time().timeScale(), 1.0f);
    EXPECT_FALSE(t.ok.activeSelf());
}

TEST(MissionHandler, OkResumesAndHidesThePanel)
{
    engine::Runtime rt(testing_support::quietOptions());
    auto& panel = rt.createObject("MissionPanel");
    auto& m = rt.createObject("Missions").addComponent<game::MissionHandler>();
    m.MissionPanel = &panel;
    rt.time().setTimeScale(0.0f);
    m.Ok();
    EXPECT_EQ(rt.time().timeScale(), 1.0f);
    EXPECT_FALSE(panel.activeSelf());
}

// The goal filters by the Player tag, while a checkpoint takes whatever enters, tagged or not.
TEST(Volumes, GoalAnswersTheHeroOnlyAndCheckpointsEveryEntry)
{
    engine::Runtime rt(testing_support::quietOptions());
    auto volume = [&](const char* name, glm::vec3 at) -> engine::GameObject& {
        auto& v = rt.createObject(name);
        v.transform().setPosition(at);
        v.addComponent<engine::BoxCollider>(glm::vec3(4.0f)).setIsTrigger(true);
        return v;
    };
    auto walker = [&](const char* name, const char* tag, glm::vec3 at) -> engine::GameObject& {
        auto& w = rt.createObject(name);
        w.setTag(tag);
        w.transform().setPosition(at);
        w.addComponent<engine::SphereCollider>(0.5f);
        // Without gravity the walkers do not fall out of the volumes, as there is no ground here.
        w.addComponent<engine::Rigidbody>(1.0f).setUseGravity(false);
        return w;
    };
    auto& text = rt.createObject("MissionAccomplished");
    text.setActive(false);
    volume("Goal", {0, 0, 0}).addComponent<game::MissionAccomplisedScript>().MissionAccomplishedText = &text;
    auto& checkpoint = volume("Checkpoint", {50, 0, 0}).addComponent<game::Checkpoint>();
    int heard = 0;
    checkpoint.CheckpointActivated.push_back([&] { ++heard; });

    // The enemy gets ten frames alone in the goal, so a text shown in that time could only be its
    // doing.
    walker("Gunner", "Enemy", {0, 0, 0});
    for (int i = 0; i < 10; ++i)
        rt.frame(kFrame);
    EXPECT_FALSE(text.activeSelf());
    walker("Hero", "Player", {0, 0, 0});
    walker("A", "Untagged", {50, 0, 0});
    walker("B", "Untagged", {50, 0, 1});
    for (int i = 0; i < 10; ++i)
        rt.frame(kFrame);
    EXPECT_TRUE(text.activeSelf());
    // A and B each enter once and then stay for the remaining frames, so a count of 2 also shows
    // that staying inside does not activate again.
    EXPECT_EQ(rt.log().count("Activate"), 2u);
    EXPECT_EQ(heard, 2);
}
