// Every state that stops the game (objective, typed message, pause, settings, lose, shot down, win) is left only
// by its own controls: every other control a finger reaches, and every key, leaves it standing with time stopped.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/input/KeyNames.h"
#include "engine/messages/Messages.h"
#include "game/combat/DamagePackage.h"
#include "game/core/Controls.h"
#include "game/core/StaticClass.h"
#include "game/level/LevelHandler.h"
#include "tests/support/GameFixture.h"
#include "tests/support/Taps.h"

using testing_support::GameFixture;
using testing_support::tap;
namespace controls = game::controls;

namespace {

// Level 1 as the game builds it, played by taps; the win's level has its counts at 0, as a tutorial might.
struct Stops : GameFixture {
    explicit Stops(bool zeroCounts = false)
    {
        runtime().scenes().add("ZeroCounts", [](engine::Runtime& rt) {
            content::buildGamePlay(rt);
            auto& handler = *rt.findPath("Level1")->getComponent<game::LevelHandler>();
            handler.targetEnemies = handler.targetDestroy = handler.targetPadestrians = 0;
        });
        game::StaticClass::of(runtime()).levelIndex = 1;
        load(zeroCounts ? "ZeroCounts" : "GamePlay");
    }
    bool up(const std::string& path)
    {
        engine::GameObject* o = rt->findPath(path);
        return o && o->activeInHierarchy();
    }
    // Plays on for that many frames, reading the typed message whenever it waits, as a player does.
    void playOn(int frames, const std::function<bool()>& until = nullptr)
    {
        for (int i = 0; i < frames && !(until && until()); ++i) {
            if (up("Canvas/MissionText/OkButton"))
                tap(*this, "OkButton");
            frame();
        }
    }
    engine::GameObject& control(controls::Act act)
    {
        const std::string name(controls::of(act).controls.front());
        engine::GameObject* o = rt->findPath("Canvas/RobotCanvas/" + name);
        return o ? *o : object("Canvas/" + name);
    }
    void tapControl(controls::Act act) { testing_support::tapControl(*this, control(act)); }
};

struct Stop {
    const char* name;
    const char* panel; // the state's panel: its own controls are inside it
    bool zeroCounts;
    std::function<void(Stops&)> reach;
};

const std::vector<Stop>& stops()
{
    static const std::vector<Stop> all = {
        {"objective", "Canvas/objectiveScreen", false, [](Stops&) {}},
        {"typed message", "Canvas/MissionText", false,
         [](Stops& f) {
             tap(f, "ObjectiveOK");
             for (int i = 0; i < 60 * 20 && !f.up("Canvas/MissionText/OkButton"); ++i)
                 f.frame();
         }},
        {"pause", "Canvas/PausePanel", false,
         [](Stops& f) {
             tap(f, "ObjectiveOK");
             f.frame(10);
             tap(f, "Pause");
         }},
        {"settings", "Canvas/SettingsPanel", false,
         [](Stops& f) {
             tap(f, "ObjectiveOK");
             f.frame(10);
             tap(f, "SettingsButton");
         }},
        {"lose", "Canvas/GameOverPanel", false,
         [](Stops& f) {
             // The second gun empties the energy bar in a fifth of a second of fire.
             tap(f, "ObjectiveOK");
             f.tapControl(controls::Act::ShootOn);
             f.playOn(30);
             f.tapControl(controls::Act::GunChange); // the fists give way to the first gun,
             f.playOn(5);
             f.tapControl(controls::Act::GunChange); // which gives way to the second
             f.playOn(5);
             auto& trigger = f.control(controls::Act::Fire);
             auto& pointers = f.runtime().service<engine::PointerRouter>();
             const glm::vec2 at = testing_support::screenRect(f.runtime(), trigger).center();
             pointers.fingerDown(3, at);
             f.playOn(120, [&] { return f.up("Canvas/GameOverPanel"); });
             pointers.fingerUp(3, at);
             f.frame();
         }},
        {"shot down", "Canvas/levelFail", false,
         [](Stops& f) {
             tap(f, "ObjectiveOK");
             f.frame(10);
             f.tapControl(controls::Act::Transform);
             f.playOn(400, [&] { return f.up("PlayerCar"); });
             f.playOn(30);
             // What the enemies' fire does to the craft, all at once.
             engine::send(f.object("PlayerCar"), "ApplyDamage", game::DamagePackage{100000, {}});
             f.playOn(120, [&] { return f.up("Canvas/levelFail"); });
             f.frame(30); // the wreck is cleared away
         }},
        {"win", "Canvas/levelWin", true,
         [](Stops& f) {
             tap(f, "ObjectiveOK");
             f.playOn(120, [&] { return f.up("Canvas/levelWin"); });
         }},
    };
    return all;
}

bool under(const engine::GameObject& o, const std::string& path)
{
    for (const engine::GameObject* p = &o; p; p = p->parent())
        if (p->path() == path)
            return true;
    return false;
}

// What a stopped state keeps while it stands.
struct Held {
    double clock;
    glm::vec3 robot, craft; // the hero in both its forms
    std::string scene;
};

Held held(Stops& f)
{
    auto at = [&](const char* path) {
        engine::GameObject* o = f.runtime().findPath(path);
        return o ? o->transform().position() : glm::vec3(0.0f); // a craft shot down is gone
    };
    return {f.runtime().time().time(), at("Player"), at("PlayerCar"), f.scene()};
}

void expectStillStopped(Stops& f, const Stop& s, const Held& before, const std::string& what)
{
    EXPECT_TRUE(f.up(s.panel)) << s.name << ": " << what << " took its panel away";
    EXPECT_EQ(f.timeScale(), 0.0f) << s.name << ": " << what << " let time run";
    EXPECT_EQ(f.runtime().time().time(), before.clock) << s.name << ": " << what << " let the clock run";
    EXPECT_FALSE(f.runtime().scenes().loadPending()) << s.name << ": " << what;
    EXPECT_EQ(f.scene(), before.scene) << s.name << ": " << what;
    const Held now = held(f);
    EXPECT_EQ(now.robot, before.robot) << s.name << ": " << what << " moved the hero";
    EXPECT_EQ(now.craft, before.craft) << s.name << ": " << what << " moved the helicopter";
}

} // namespace

TEST(TimeStops, EveryStateThatStopsTheGameReachesEachLevelStopped)
{
    for (const Stop& s : stops()) {
        Stops f(s.zeroCounts);
        s.reach(f);
        EXPECT_TRUE(f.up(s.panel)) << s.name;
        EXPECT_EQ(f.timeScale(), 0.0f) << s.name;
    }
}

// Every control a finger reaches that is not the state's own, tapped once, then half a second of frames.
TEST(TimeStops, NoTapOutsideAStatesOwnControlsLeavesItOrStartsTheClock)
{
    for (const Stop& s : stops()) {
        Stops f(s.zeroCounts);
        s.reach(f);
        ASSERT_TRUE(f.up(s.panel)) << s.name;
        std::vector<engine::Ref<engine::GameObject>> others;
        for (engine::GameObject* c : testing_support::reachableControls(f.runtime()))
            if (!under(*c, s.panel))
                others.emplace_back(c);
        EXPECT_FALSE(others.empty()) << s.name;
        for (auto& ref : others) {
            engine::GameObject* c = ref.tryGet();
            if (!c || !c->activeInHierarchy())
                continue;
            const std::string what = "a tap on " + c->path();
            const Held before = held(f);
            testing_support::tapControl(f, *c);
            f.frame(30);
            expectStillStopped(f, s, before, what);
            // Settings open over any state; their 关闭 is theirs, and goes back to the state underneath.
            if (std::string(s.panel) != "Canvas/SettingsPanel" && f.up("Canvas/SettingsPanel")) {
                testing_support::tapControl(f, f.object("Canvas/SettingsPanel/Resume"));
                f.frame(30);
                EXPECT_FALSE(f.up("Canvas/SettingsPanel")) << s.name;
                expectStillStopped(f, s, before, what + " and the settings' close");
            }
            // Nor does the pause key after it, unless pause or settings are the state and it theirs.
            if (std::string(s.name) != "pause" && std::string(s.name) != "settings") {
                testing_support::pressKey(f, std::string(controls::of(controls::Act::Pause).keys.front().name));
                f.frame(10);
                expectStillStopped(f, s, before, what + " and the pause key");
            }
        }
    }
}

// Every key and button the window can deliver, but the pause keys in the two states they close.
TEST(TimeStops, NoKeyButAStatesOwnLeavesItOrStartsTheClock)
{
    std::vector<std::string> pauseKeys;
    for (const auto& k : controls::of(controls::Act::Pause).keys)
        pauseKeys.emplace_back(k.name);
    for (const auto& k : controls::of(controls::Act::Pause).pad)
        pauseKeys.emplace_back(k.name);
    pauseKeys.emplace_back("PadB"); // the pad's way back, which those two panels have
    for (const Stop& s : stops()) {
        Stops f(s.zeroCounts);
        s.reach(f);
        ASSERT_TRUE(f.up(s.panel)) << s.name;
        const bool closedByPause = std::string(s.name) == "pause" || std::string(s.name) == "settings";
        for (const auto& list : {engine::keyNames(), engine::buttonKeyNames()})
            for (const engine::KeyName& k : list) {
                if (closedByPause && std::find(pauseKeys.begin(), pauseKeys.end(), k.name) != pauseKeys.end())
                    continue;
                // These press the panel's own focused control, as a tap on it would (the focus tests hold
                // them to that).
                if (k.name == std::string_view("Return") || k.name == std::string_view("Space") ||
                    k.name == std::string_view("PadA"))
                    continue;
                const Held before = held(f);
                testing_support::pressKey(f, k.name);
                f.frame(10);
                expectStillStopped(f, s, before, std::string("the key ") + k.name);
            }
    }
}

// The settings opened from any state close back onto it, with time as that state keeps it; from play, play goes on.
TEST(TimeStops, SettingsCloseBackOntoTheStateTheyWereOpenedFrom)
{
    const struct {
        const char* from;
        const char* opener; // the corner 设置, or the pause panel's own
        const char* by;     // the settings' 关闭, or the pause key
    } cases[] = {{"objective", "SettingsButton", "tap"},     {"typed message", "SettingsButton", "tap"},
                 {"pause", "SettingsButton", "tap"},         {"pause", "PauseSettings", "tap"},
                 {"pause", "PauseSettings", "key"},          {"lose", "SettingsButton", "tap"},
                 {"lose", "SettingsButton", "key"},          {"shot down", "SettingsButton", "tap"},
                 {"win", "SettingsButton", "tap"},           {"win", "SettingsButton", "key"},
                 {"play", "SettingsButton", "tap"},          {"play", "SettingsButton", "key"}};
    for (const auto& c : cases) {
        const std::string row = std::string(c.from) + " via " + c.opener + ", closed by " + c.by;
        const Stop* s = nullptr;
        for (const Stop& each : stops())
            if (std::string(each.name) == c.from)
                s = &each;
        Stops f(s && s->zeroCounts);
        if (s) {
            s->reach(f);
        } else {
            tap(f, "ObjectiveOK");
            f.frame(10);
        }
        const Held before = held(f);
        tap(f, c.opener);
        ASSERT_TRUE(f.up("Canvas/SettingsPanel")) << row;
        EXPECT_EQ(f.timeScale(), 0.0f) << row;
        if (std::string(c.by) == "tap")
            testing_support::tapControl(f, f.object("Canvas/SettingsPanel/Resume"));
        else
            testing_support::pressKey(f, std::string(controls::of(controls::Act::Pause).keys.front().name));
        f.frame(10);
        EXPECT_FALSE(f.up("Canvas/SettingsPanel")) << row;
        if (s) {
            expectStillStopped(f, *s, before, row);
        } else {
            EXPECT_EQ(f.timeScale(), 1.0f) << row;
            EXPECT_GT(f.runtime().time().time(), before.clock) << row;
            EXPECT_FALSE(f.up("Canvas/PausePanel")) << row;
        }
    }
}
