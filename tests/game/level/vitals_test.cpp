// The vital bars: loss checks, regeneration in game time, revive, scene reset, remaining targets.
#include <gtest/gtest.h>

#include "content/gameplay/LevelTable.h"

#include "engine/audio/AudioSource.h"
#include "game/core/FlagRegistry.h"
#include "game/core/StaticClass.h"
#include "game/level/HealthStaminaHandler.h"
#include "game/level/StatsHandler.h"
#include "tests/support/GameFixture.h"

using game::StaticClass;
using testing_support::GameFixture;

namespace {

// Puts each test in level 1 with play running and the bars untouched by enemies. The host name
// goes on to GameFixture: "record" lets a test read back hostCalls(), while "none" and "desktop"
// stand for hosts on which the revive is not offered.
struct Vitals : GameFixture {
    explicit Vitals(std::string host = "record") : GameFixture(std::move(host))
    {
        playLevel(1);
        // Out of reach of the level's shooters, so the bars change only as the vitals make them.
        object("Player").transform().setPosition({-190, 0, 190});
        // The objective screen holds time at 0 until this click, so the hero is already out of
        // range when the clock starts.
        click("ObjectiveOK");
        // The mission's typed message stops time as well. It is confirmed here so that it cannot
        // halt the clock in the middle of a test that counts frames as game time.
        confirmMission();
        frame();
    }
    game::HealthStaminaHandler& handler() { return *object("HealthHandler").getComponent<game::HealthStaminaHandler>(); }
    // Names other than the three bars fall through to Stars, so a misspelt name gives the stars
    // image instead of failing.
    engine::Image& pick(const std::string& name)
    {
        auto& h = handler();
        if (name == "HealthBar")
            return *h.HealthBar;
        if (name == "StaminaBar")
            return *h.StaminaBar;
        if (name == "ExpBar")
            return *h.ExpBar;
        return *h.Stars;
    }
};

} // namespace

TEST(Vitals, AnEmptyBarStopsTimeShowsTheLosePanelAndRegenerationStops)
{
    Vitals f;
    // Half full leaves room to grow, so regeneration that went on after the loss would show in
    // this bar.
    f.pick("StaminaBar").setFillAmount(0.5f);
    f.pick("HealthBar").setFillAmount(0.0f);
    f.frame();
    EXPECT_EQ(f.timeScale(), 0.0f);
    EXPECT_TRUE(f.shown("Canvas/GameOverPanel"));
    EXPECT_TRUE(f.handler().healthCalled);
    // The frame that stopped time had already run for a 60th of a second.
    float stamina = f.pick("StaminaBar").fillAmount();
    float health = f.pick("HealthBar").fillAmount();
    // Bars regain 0.01 a second, so one frame adds 0.01 / 60, about 0.000167. The tolerance is
    // tight enough to tell that one frame from none and from two (0.000333).
    EXPECT_NEAR(health, 0.01f / 60.0f, 1e-6f);
    // With time running, 300 frames would add 0.05 to each bar. The exact comparisons below hold
    // only if nothing at all is added.
    f.frame(300);
    EXPECT_EQ(f.pick("StaminaBar").fillAmount(), stamina);
    EXPECT_EQ(f.pick("HealthBar").fillAmount(), health);
}

TEST(Vitals, TwoBarsEmptyInOneFrameSetBothFlagsAndShowOnePanel)
{
    Vitals f;
    f.pick("HealthBar").setFillAmount(0.0f);
    f.pick("StaminaBar").setFillAmount(0.0f);
    // The frames after the first give a repeated report its chance, so the counts of 1 below cover
    // both two bars emptying together and one loss being reported again later.
    f.frame(3);
    EXPECT_TRUE(f.handler().healthCalled);
    EXPECT_TRUE(f.handler().StaminaCalled);
    EXPECT_FALSE(f.handler().ExpCalled);
    EXPECT_EQ(f.logCount("成功或失败插屏"), 1u);
    auto calls = f.hostCalls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "OnPanelCha"), 1);
}

TEST(Vitals, ReviveFillsHealthLeavesTimeStoppedAndContinueArmsTheLossAgain)
{
    Vitals f;
    f.pick("HealthBar").setFillAmount(0.0f);
    f.frame();
    EXPECT_FALSE(f.shown("Canvas/GameOverPanel/Resume")); // no going on at zero health
    f.click("YesAddhealth");
    EXPECT_EQ(f.logCount("回复血量"), 1u);
    EXPECT_EQ(f.hostCalls().back(), "HealthRe");
    // The click only asks the host for the revive. The test then plays the host's part and
    // delivers the callback, and it is this callback that fills the bar.
    ASSERT_TRUE(f.runtime().deliverHostCallback({"HealthHandler", "AddHealthMethod", std::nullopt}));
    EXPECT_EQ(f.pick("HealthBar").fillAmount(), 1.0f);
    EXPECT_EQ(f.timeScale(), 0.0f);
    EXPECT_TRUE(f.shown("Canvas/GameOverPanel"));
    f.frame();
    f.click("Resume"); // the panel's own control goes back to play
    EXPECT_EQ(f.timeScale(), 1.0f);
    EXPECT_FALSE(f.shown("Canvas/GameOverPanel"));
    // healthCalled was set by the first loss, so a second panel can appear only if going on has
    // armed the check again.
    f.pick("HealthBar").setFillAmount(0.0f);
    f.frame();
    EXPECT_TRUE(f.shown("Canvas/GameOverPanel")); // the revived hero can lose again
    EXPECT_EQ(f.timeScale(), 0.0f);
    f.runtime().deliverHostCallback({"HealthHandler", "NoAddhealth", std::nullopt});
}

TEST(Vitals, ReviveIsOfferedOnlyWhenTheHostCanPlayTheVideoAndHealthAloneRanOut)
{
    // Against the first row, each other row changes one thing: the host, or the bar that runs out.
    // A refusal can therefore be put down to that one change.
    const struct {
        const char* host;
        const char* emptyBar;
        bool offered;
    } cases[] = {{"record", "HealthBar", true}, {"none", "HealthBar", false}, {"desktop", "HealthBar", false},
                 {"record", "StaminaBar", false}, {"record", "ExpBar", false}};
    for (const auto& c : cases) {
        Vitals f(c.host);
        f.pick(c.emptyBar).setFillAmount(0.0f);
        f.frame(30); // the frame a bar runs out still regenerates a sliver into it: no way to go on with that
        ASSERT_TRUE(f.shown("Canvas/GameOverPanel")) << c.host << " " << c.emptyBar;
        EXPECT_EQ(f.shown("Canvas/GameOverPanel/YesAddhealth"), c.offered) << c.host << " " << c.emptyBar;
        EXPECT_FALSE(f.shown("Canvas/GameOverPanel/Resume")) << c.host << " " << c.emptyBar;
        EXPECT_TRUE(f.shown("Canvas/GameOverPanel/ResetScene"));
        EXPECT_TRUE(f.shown("Canvas/GameOverPanel/Restart"));
    }
}

TEST(Vitals, ReviveRequestWithoutAHostLeavesTheLosePanel)
{
    Vitals f("none");
    f.pick("ExpBar").setFillAmount(0.0f);
    f.frame();
    // Called directly because the lose panel does not offer this button without a host, as the
    // table in the test above shows.
    f.runtime().guarded(&f.handler(), "YesAddhealth", [&] { f.handler().YesAddhealth(); });
    EXPECT_EQ(f.logCount("回复血量"), 1u);
    EXPECT_TRUE(f.shown("Canvas/GameOverPanel"));
    // The request is logged before it fails, so the error is the last line in the log.
    EXPECT_EQ(f.runtime().log().lines().back().level, engine::LogLevel::Error);
}

TEST(Vitals, BarsRegenerateAndStarsDecayByGameTime)
{
    Vitals f;
    for (const char* name : {"HealthBar", "StaminaBar", "ExpBar"})
        f.pick(name).setFillAmount(0.5f);
    f.pick("Stars").setFillAmount(0.5f);
    // At 60 frames a second and 0.01 a second, 600 frames move each value by 0.1: the bars from
    // 0.5 up to 0.6, the stars from 0.5 down to 0.4.
    f.frame(600); // ten seconds
    for (const char* name : {"HealthBar", "StaminaBar", "ExpBar"})
        EXPECT_NEAR(f.pick(name).fillAmount(), 0.6f, 1e-3f) << name;
    EXPECT_NEAR(f.pick("Stars").fillAmount(), 0.4f, 1e-3f);
    f.pick("HealthBar").setFillAmount(0.9f);
    // The sum would be 1.2; the fill stops at 1.
    f.pick("HealthBar").addFill(0.3f); // a pickup at 0.9
    EXPECT_EQ(f.pick("HealthBar").fillAmount(), 1.0f);
}

TEST(Vitals, SceneResetFromTheVehicleForm)
{
    Vitals f;
    auto& h = f.handler();
    f.object("Player").setActive(false);
    f.object("PlayerCar").setActive(true);
    f.object("Canvas/CarCanvas").setActive(true);
    f.object("Canvas/RobotCanvas").setActive(false);
    // Far from the level's start, so the distance check after the reset proves that the hero was
    // moved back, even though he was inactive when it began.
    f.object("Player").transform().setPosition({100, 5, 100});
    auto& walker = f.runtime().createObject("walker");
    walker.setTag("Pedestrians");
    auto& police = f.runtime().createObject("police");
    police.setTag("PoliceCar");
    f.runtime().createObject("group").setTag("EnemyRobots");
    auto& ambient = *f.object("env").getComponent<engine::AudioSource>();
    // One flag the reset clears and one it keeps, by the game's table.
    const game::FlagEntry* cleared = game::FlagRegistry::find("JumpHappened");
    const game::FlagEntry* kept = game::FlagRegistry::find("currentGun");
    // These guard the test's own premise: if the table changes how either flag is treated, the
    // test stops here and not at a puzzling value further down.
    ASSERT_TRUE(cleared && cleared->clearedByReset);
    ASSERT_TRUE(kept && !kept->clearedByReset);
    cleared->set(f.runtime(), 1);
    kept->set(f.runtime(), 1);
    // Emptying a bar brings up the lose panel, whose ResetScene control is clicked below.
    h.StaminaBar->setFillAmount(0.0f);
    f.frame();
    ASSERT_TRUE(h.StaminaCalled);
    // Set after the loss and before the reset, so that finding 3 again afterwards shows the reset
    // left the counter alone.
    StaticClass::of(f.runtime()).targetEnemies = 3;
    // Counts only active people, since a person switched off would still carry the tag but could
    // not be reached. The walker made above is among them.
    auto levelPeople = [&] {
        size_t n = 0;
        for (auto* p : f.runtime().findAllWithTag("Pedestrians"))
            n += p->activeInHierarchy() ? 1 : 0;
        return n;
    };
    const size_t people = levelPeople();
    ASSERT_GE(people, static_cast<size_t>(StaticClass::of(f.runtime()).targetPeople));

    // Refs and not plain pointers, because these objects are destroyed by the reset and valid()
    // must still be answerable afterwards.
    std::vector<engine::Ref<engine::GameObject>> enemiesBefore;
    for (auto* e : f.runtime().findAllWithTag("Enemy"))
        enemiesBefore.emplace_back(e);
    ASSERT_FALSE(enemiesBefore.empty());

    f.click("ResetScene");
    EXPECT_EQ(levelPeople(), people);
    EXPECT_TRUE(f.shown("Player"));
    EXPECT_FALSE(f.shown("PlayerCar"));
    EXPECT_TRUE(f.shown("Canvas/RobotCanvas"));
    EXPECT_FALSE(f.shown("Canvas/CarCanvas"));
    EXPECT_NEAR(glm::distance(f.object("Player").transform().position(),
                              f.object("Level1/playerPosition").transform().position()),
                0.0f, 1e-4f);
    EXPECT_FALSE(h.StaminaCalled);
    EXPECT_EQ(h.StaminaBar->fillAmount(), 1.0f);
    EXPECT_TRUE(walker.activeSelf()); // the people target stays reachable
    EXPECT_EQ(cleared->get(f.runtime()), 0);
    EXPECT_EQ(kept->get(f.runtime()), 1);
    EXPECT_FALSE(ambient.mute);
    auto& music = *f.object("MainCamera").getComponent<engine::AudioSource>();
    EXPECT_TRUE(music.isPlaying());
    EXPECT_FALSE(f.shown("Canvas/GameOverPanel"));
    EXPECT_EQ(StaticClass::of(f.runtime()).targetEnemies, 3); // counters untouched
    // What the reset removes is looked for only after a frame has passed; the checks above hold
    // straight after the click.
    f.frame();
    for (auto& e : enemiesBefore)
        EXPECT_FALSE(e.valid());
    // In their place the level's own again, as many as it has of the three its counter asks for.
    EXPECT_EQ(f.runtime().findAllWithTag("Enemy").size(), content::levelTable()[0].enemies.size());
    EXPECT_TRUE(f.runtime().findAllWithTag("PoliceCar").empty());
    EXPECT_TRUE(f.runtime().findAllWithTag("EnemyRobots").empty());
}

TEST(Vitals, RemainingTargetsTextKeepsItsLastValueBelowZero)
{
    Vitals f;
    StaticClass::of(f.runtime()).targetPeople = 0;
    StaticClass::of(f.runtime()).targetEnemies = 2;
    f.frame();
    auto text = [&](const char* name) {
        return f.object(std::string("Canvas/Hud/Targets/") + name).getComponent<engine::Text>()->text();
    };
    EXPECT_EQ(text("padestriansLeft"), "0");
    EXPECT_EQ(text("robotsLeft"), "2");
    StaticClass::of(f.runtime()).targetPeople = -1;
    // The robots' text has to go from 2 to 1 in the same frame, which shows that the texts were
    // refreshed and that the people's "0" was kept on purpose, not merely left stale.
    StaticClass::of(f.runtime()).targetEnemies = 1;
    f.frame();
    EXPECT_EQ(text("padestriansLeft"), "0");
    EXPECT_EQ(text("robotsLeft"), "1");
}

TEST(Vitals, HintTextHidesFiveSecondsOfGameTimeAfterEachShowing)
{
    Vitals f;
    auto& hint = f.runtime().createObject("hint");
    hint.addComponent<game::hideHealthText>();
    // Five seconds are 300 frames. 299 stops one frame short, the 600 frames at time scale 0 add
    // nothing, and the 2 after them bring the total to 301, just past the limit.
    f.frame(299);
    EXPECT_TRUE(hint.activeSelf());
    f.runtime().time().setTimeScale(0.0f);
    f.frame(600);
    EXPECT_TRUE(hint.activeSelf());
    f.runtime().time().setTimeScale(1.0f);
    f.frame(2);
    EXPECT_FALSE(hint.activeSelf());
    // Showing the hint again starts a fresh five seconds, so it takes another 301 frames to hide.
    hint.setActive(true);
    f.frame(301);
    EXPECT_FALSE(hint.activeSelf());
}
