// The settings panel as the main menu and the gameplay scene build it: every option, stored at once, and
// the key bindings, stored and found again when the game starts anew.
#include <filesystem>
#include <cmath>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "engine/audio/AudioService.h"
#include "engine/input/Input.h"
#include "engine/platform/Settings.h"
#include "engine/render/Light.h"
#include "engine/render/RenderService.h"
#include "game/core/Controls.h"
#include "game/core/StoredKeys.h"
#include "game/hero/RobotMeleeController.h"
#include "game/menus/SettingsHandler.h"
#include "tests/support/GameFixture.h"

#include <glm/geometric.hpp>

namespace {

using testing_support::GameFixture;

// One route a player can take to the settings panel. The name becomes the test's suffix, open
// drives a fresh fixture until the panel is up, and panel is the path that tests put before each
// child's name, because the main menu and the gameplay scene keep the panel in different places.
struct Way {
    const char* name;
    std::function<void(GameFixture&)> open;
    const char* panel;
};

void play(GameFixture& f)
{
    f.playLevel(1);
    f.click("ObjectiveOK");
    f.confirmMission();
    f.frame(5);
}

// The order matters: the suite takes index 0 to be the main menu when it picks the slider names,
// and the plain tests use kWays[0] and kWays[2] by position. A new route belongs at the end, where
// the Range at the suite's instantiation picks it up through std::size.
const Way kWays[] = {
    {"MainMenu",
     [](GameFixture& f) {
         f.load("MainMenu");
         f.click("Settings");
         f.frame();
     },
     "Canvas/settings/Box"},
    {"Pause",
     [](GameFixture& f) {
         play(f);
         f.click("Pause");
         f.frame();
         f.click("PauseSettings");
         f.frame();
     },
     "Canvas/SettingsPanel"},
    {"CornerButton",
     [](GameFixture& f) {
         play(f);
         f.click("SettingsButton");
         f.frame();
     },
     "Canvas/SettingsPanel"},
};

// The parameter is an index into kWays rather than a Way, so a test can also ask which route it is
// on.
class SettingsPanel : public ::testing::TestWithParam<size_t> {
protected:
    const Way& way() const { return kWays[GetParam()]; }
    std::string at(const std::string& child) const { return std::string(way().panel) + "/" + child; }
};

TEST_P(SettingsPanel, OffersEveryOptionAndEveryBinding)
{
    GameFixture f;
    way().open(f);
    // An assertion, since nothing below can be found if the panel did not open.
    ASSERT_TRUE(f.shown(way().panel));
    for (std::string_view key : game::keys::options)
        EXPECT_TRUE(f.shown(at("OptionsPage/" + std::string(key)))) << key;
    // The two volume sliders carry different names in the main menu's panel and in the gameplay
    // scene's panel.
    const std::string sound = GetParam() == 0 ? "volumeSlider" : "volume";
    const std::string music = GetParam() == 0 ? "musicSlider" : "music";
    EXPECT_TRUE(f.shown(at(sound)));
    EXPECT_TRUE(f.shown(at(music)));
    f.click("KeysTab");
    for (const auto& b : game::controls::all()) {
        // Actions that cannot be rebound are passed over; the test does not claim that they lack a
        // row.
        if (game::controls::canRebind(b.act)) {
            EXPECT_TRUE(f.shown(at("KeysPage/Bind" + std::string(b.id)))) << b.id;
        }
    }
    // The volume sliders sit directly under the panel and not inside OptionsPage, so hiding that
    // page does not hide them. They need a check of their own, here and after the way back.
    EXPECT_FALSE(f.shown(at("OptionsPage")));
    EXPECT_FALSE(f.shown(at(sound))) << "the sound slider shows through the keys page";
    f.click("OptionsTab");
    EXPECT_TRUE(f.shown(at(music)));
    EXPECT_FALSE(f.shown(at("KeysPage")));
}

// Starts from an empty store, where an absent option reads 0. With three choices the clicks must
// store 1, 2 and then 0 again, which is what v % n gives for v from 1 to 3.
TEST_P(SettingsPanel, SteppedOptionsStoreEachValueAndComeRound)
{
    GameFixture f;
    way().open(f);
    for (std::string_view key : game::keys::options) {
        const std::string k(key);
        // Options without a button, such as the sliders, have no steps to click through; the next
        // test moves sliders instead.
        if (!f.object(at("OptionsPage/" + k)).getComponent<engine::Button>())
            continue;
        const int n = game::SettingsHandler::choicesOf(key);
        for (int v = 1; v <= n; ++v) {
            f.click(k);
            EXPECT_EQ(f.stored(k), v % n) << k;
            // The label is compared with the handler's own wording for the value just stored, so
            // the text and the store cannot drift apart.
            EXPECT_EQ(f.object(at("OptionsPage/" + k + "/Label")).getComponent<engine::Text>()->text(),
                      game::SettingsHandler::describe(key, v % n))
                << k;
        }
    }
}

TEST_P(SettingsPanel, SlidersStorePercentagesAndTheVolumesApply)
{
    GameFixture f;
    way().open(f);
    auto slider = [&](std::string_view key) -> engine::Slider& {
        return *f.object(at("OptionsPage/" + std::string(key))).getComponent<engine::Slider>();
    };
    // Covers both ends of the range. Effects volume and mouse sensitivity at 0 are stored as 1, a
    // resolution of 20 is raised to 50, and a full master volume is stored as 0. The master volume
    // comes twice so that the 0 has to replace the 40 stored earlier and is not merely a value
    // that was never written.
    const struct {
        std::string_view key;
        float set;
        int stored;
    } cases[] = {{game::keys::MasterVolume, 40, 40},     {game::keys::EffectsVolume, 0, 1},
                 {game::keys::MouseSensitivity, 0, 1}, {game::keys::ResolutionScale, 20, 50},
                 {game::keys::MasterVolume, 100, 0}};
    auto& audio = f.runtime().service<engine::AudioService>();
    for (const auto& c : cases) {
        slider(c.key).setValue(c.set);
        f.frame();
        EXPECT_EQ(f.stored(std::string(c.key)), c.stored) << c.key << " at " << c.set;
        if (c.key == game::keys::MasterVolume) {
            // Compared with the slider and not with the stored number: at 100 the store holds 0
            // while the volume must be 1.0.
            EXPECT_FLOAT_EQ(audio.volume(), c.set / 100.0f);
        }
    }
    // The least is 1 %: 0 stored is "absent", which is 100 %.
    EXPECT_FLOAT_EQ(audio.effectsVolume(), 0.01f);
}

// Shadows: high as built, low over half the distance, off on every sun.
TEST(SettingsOptions, ShadowQualityReachesTheRenderer)
{
    GameFixture f;
    kWays[2].open(f);
    auto& render = f.runtime().service<engine::RenderService>();
    // Read once the level is open, so it is the distance the scene was built with and later values
    // can be judged against it.
    const float full = render.environment.shadowDistance;
    // Counts the lights that have their shadows flag on.
    auto suns = [&] {
        int on = 0;
        for (auto* l : f.runtime().findObjectsOfType<engine::Light>())
            on += l->shadows ? 1 : 0;
        return on;
    };
    // Without a light casting shadows at the start, the later check for zero would pass without
    // proving anything.
    ASSERT_GT(suns(), 0);
    f.click("ShadowQuality");
    EXPECT_FLOAT_EQ(render.environment.shadowDistance, full / 2);
    EXPECT_GT(suns(), 0);
    f.click("ShadowQuality");
    EXPECT_EQ(suns(), 0);
    // The third click comes round to the first choice, so it must restore the distance as well as
    // the lights' flags.
    f.click("ShadowQuality");
    EXPECT_FLOAT_EQ(render.environment.shadowDistance, full);
    EXPECT_GT(suns(), 0);
}

// The quality option: stored, it applies as the level starts; clicked, it goes round auto (the renderer
// picks), high and low.
TEST(SettingsOptions, RenderQualityReachesTheRenderer)
{
    using Quality = engine::RenderService::Quality;
    GameFixture f;
    auto& render = f.runtime().service<engine::RenderService>();
    // Written before the level opens, so the value can reach the renderer through the level's own
    // start and not through a click.
    f.runtime().settings().setInt(game::keys::RenderQuality, 2);
    kWays[2].open(f);
    EXPECT_EQ(render.quality(), Quality::Low) << "stored before the level";
    // The stored 2 is low, the last choice, so the first click wraps to auto. The fourth click
    // wraps once more.
    for (Quality q : {Quality::Auto, Quality::High, Quality::Low, Quality::Auto}) {
        f.click("RenderQuality");
        EXPECT_EQ(render.quality(), q);
    }
}

// The resolution slider sets the share of the screen the scene is drawn at, stored or moved in play; absent
// is the full resolution.
TEST(SettingsOptions, ResolutionScaleReachesTheRenderer)
{
    GameFixture f;
    auto& render = f.runtime().service<engine::RenderService>();
    f.runtime().settings().setInt(game::keys::ResolutionScale, 60);
    kWays[2].open(f);
    EXPECT_FLOAT_EQ(render.renderScale(), 0.6f) << "a stored scale applies as the level starts";
    // Each side is scaled and rounded on its own: a side of 1001 pixels at 0.6 would be drawn at
    // 601.
    EXPECT_EQ(render.sceneSize(), glm::ivec2(glm::round(glm::vec2(render.screenSize()) * 0.6f)));
    auto& slider = *f.object(std::string(kWays[2].panel) + "/OptionsPage/" + std::string(game::keys::ResolutionScale))
                        .getComponent<engine::Slider>();
    // Runs from the slider's lowest value to its full one. It ends at 100 so that the scene size
    // can be compared with the whole screen afterwards.
    for (float v : {50.0f, 85.0f, 100.0f}) {
        slider.setValue(v);
        f.frame();
        EXPECT_FLOAT_EQ(render.renderScale(), v / 100.0f) << v;
    }
    EXPECT_EQ(render.sceneSize(), render.screenSize());
}

// The generator turns the index into the route's name, so a failure reads as Pause rather than 1.
// GoogleTest needs these names to be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(FromEachPlace, SettingsPanel, ::testing::Range<size_t>(0, std::size(kWays)),
                         [](const auto& info) { return std::string(kWays[info.param].name); });

// A binding made in the main menu's panel is the game's after a restart: the new key punches, the old one
// does not, and a pad button chosen for the jump jumps.
TEST(KeyBindings, ARebindingSurvivesARestart)
{
    // The process id keeps test processes running side by side out of each other's stores, and the
    // removal clears whatever an earlier run with the same id left behind.
    const auto dir = std::filesystem::temp_directory_path() / ("colossus-bind-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    {
        // The inner scope ends the first game before the second opens the same directory, so only
        // what was written there can carry the bindings over.
        GameFixture f("record", dir);
        kWays[0].open(f);
        f.click("KeysTab");
        f.click("BindPunch");
        auto& label = *f.object("Canvas/settings/Box/KeysPage/BindPunch/Label").getComponent<engine::Text>();
        EXPECT_NE(label.text().find("press a key"), std::string::npos);
        f.runtime().input().press("K");
        f.frame();
        // Only the key half of the binding changes; the pad button after the slash stays.
        EXPECT_EQ(label.text(), "K / PadX");
        f.click("BindJump");
        f.runtime().input().press("PadLeft");
        f.frame(2);
        // Zero stands for no stored binding. The test leaves open which number a key is stored as.
        EXPECT_NE(f.stored("KeyPunch"), 0);
        EXPECT_NE(f.stored("PadJump"), 0);
    }
    GameFixture g("record", dir);
    play(g);
    g.frame(30);
    auto& melee = *g.object("Player").getComponent<game::RobotMeleeController>();
    auto& in = g.runtime().input();
    // Presses once and watches up to 20 frames for a punch. The 90 frames afterwards let that
    // punch run out, or it could be taken for the answer to the next key.
    auto punches = [&](const char* key) {
        in.press(key);
        bool punched = false;
        for (int i = 0; i < 20 && !punched; ++i) {
            g.frame();
            punched = melee.punching;
        }
        g.frame(90);
        return punched;
    };
    EXPECT_FALSE(punches("L")) << "the old key still punches";
    EXPECT_TRUE(punches("K"));
    EXPECT_TRUE(punches("PadX")) << "the pad's own punch went with the key";
    const float y = g.object("Player").transform().position().y;
    in.press("PadLeft");
    // Follows the highest point over the 40 frames, because the robot may already be falling or
    // back on the ground when they end.
    float top = y;
    for (int i = 0; i < 40; ++i) {
        g.frame();
        top = std::max(top, g.object("Player").transform().position().y);
    }
    EXPECT_GT(top, y + 1.0f) << "the chosen pad button does not jump";
    std::filesystem::remove_all(dir);
}

// While a binding waits, Escape gives up: the binding stays, and the panel stays open under pause.
TEST(KeyBindings, EscapeGivesUpWithoutClosingThePanel)
{
    GameFixture f;
    kWays[2].open(f);
    f.click("KeysTab");
    f.click("BindPunch");
    f.runtime().input().press("Escape");
    f.frame(2);
    EXPECT_TRUE(f.shown("Canvas/SettingsPanel"));
    // Nothing was stored, so the action still answers to its default key, L.
    EXPECT_EQ(f.stored("KeyPunch"), 0);
    EXPECT_EQ(game::controls::key(f.runtime(), game::controls::Act::Punch), "L");
    // The first Escape was used up by the waiting binding. With nothing waiting, the same key now
    // closes the panel and the game must run at normal speed.
    f.runtime().input().press("Escape");
    f.frame(2);
    EXPECT_FALSE(f.shown("Canvas/SettingsPanel")) << "Escape, no longer waiting, closes the panel";
    EXPECT_EQ(f.timeScale(), 1.0f);
}

// Rebinds in the corner panel of play, as a player does it: the button, then the key.
void bind(GameFixture& f, const std::string& id, const char* key)
{
    f.click("Bind" + id);
    f.runtime().input().press(key);
    f.frame();
}

std::string note(GameFixture& f)
{
    return f.object("Canvas/SettingsPanel/KeysPage/KeysNote").getComponent<engine::Text>()->text();
}

// The stick's four ways and the camera's turns take new keys on the keys page: on foot the new keys walk
// the hero where the camera looks and turn the camera, in the helicopter they fly it, and the old keys do
// nothing any more.
TEST(KeyBindings, WalkingFlyingAndTheCameraTakeNewKeys)
{
    GameFixture f;
    kWays[2].open(f);
    f.click("KeysTab");
    const struct {
        const char* id;
        const char* key;
        const char* old;
        glm::vec2 way; // x right of the camera, y ahead of it
    } ways[] = {{"Ahead", "T", "W", {0, 1}}, {"Back", "Y", "S", {0, -1}}, {"Left", "Z", "A", {-1, 0}},
                {"Right", "X", "D", {1, 0}}};
    for (const auto& w : ways)
        bind(f, w.id, w.key);
    bind(f, "TurnLeft", "N");
    EXPECT_EQ(f.object("Canvas/SettingsPanel/KeysPage/BindAhead/Label").getComponent<engine::Text>()->text(),
              "T / left stick");
    f.runtime().input().press("Escape");
    f.frame(2);
    ASSERT_FALSE(f.shown("Canvas/SettingsPanel"));
    for (int i = 0; i < 300 && f.confirmMessages(); ++i)
        f.frame();

    auto& in = f.runtime().input();
    engine::GameObject& hero = f.object("Player");
    const engine::Transform& camera = f.object("RobotCamera").transform();
    auto play = [&](int frames) { // reading and confirming what stops the game, as a player does
        for (int i = 0; i < frames; ++i) {
            f.confirmMessages();
            f.frame();
        }
    };
    auto held = [&](const char* key, int frames) {
        play(20); // settle: the turn to walk does not count
        glm::vec3 ahead = camera.forward();
        ahead.y = 0.0f;
        ahead = glm::normalize(ahead);
        const glm::vec3 right(ahead.z, 0.0f, -ahead.x);
        const glm::vec3 from = hero.transform().position();
        in.setKey(key, true);
        play(frames);
        in.setKey(key, false);
        const glm::vec3 moved = hero.transform().position() - from;
        return glm::vec2(glm::dot(moved, right), glm::dot(moved, ahead));
    };
    for (const auto& w : ways) {
        const glm::vec2 moved = held(w.key, 20);
        EXPECT_GT(glm::dot(moved, w.way), 5.0f) << w.id << ": " << w.key << " walks that way";
        EXPECT_LT(glm::length(held(w.old, 20)), 0.5f) << w.id << ": " << w.old << " no longer walks";
    }
    auto heading = [&] { return std::atan2(camera.forward().x, camera.forward().z); };
    for (const auto& [key, turns] : {std::pair{"N", true}, std::pair{"U", false}}) {
        const float before = heading();
        in.setKey(key, true);
        play(30);
        in.setKey(key, false);
        EXPECT_EQ(std::fabs(std::remainder(heading() - before, glm::two_pi<float>())) > 0.3f, turns) << key;
    }

    in.press("M");
    for (int i = 0; i < 400 && !f.shown("PlayerCar"); ++i)
        play(1);
    ASSERT_TRUE(f.shown("PlayerCar"));
    engine::GameObject& heli = f.object("PlayerCar");
    in.setKey("E", true); // up over the street's clutter
    play(90);
    in.setKey("E", false);
    for (const auto& [key, flies] : {std::pair{"T", true}, std::pair{"W", false}}) {
        play(120); // to a hover
        const glm::vec3 from = heli.transform().position();
        in.setKey(key, true);
        play(60);
        in.setKey(key, false);
        const glm::vec3 moved = heli.transform().position() - from;
        EXPECT_EQ(glm::length(glm::vec2(moved.x, moved.z)) > 5.0f, flies) << key;
    }
}

// Beneath the bindings the page lists every key that works besides an action's first, Space for the jump
// and the climb among them; a rebinding that takes another action's key says which two swapped, and the
// list comes back with the next rebinding.
TEST(KeyBindings, ThePageListsTheOtherKeysAndSaysWhatASwapSwapped)
{
    GameFixture f;
    kWays[2].open(f);
    f.click("KeysTab");
    const std::string list = note(f);
    for (const auto& b : game::controls::all()) {
        if (!game::controls::canRebind(b.act))
            continue;
        for (size_t i = 1; i < b.keys.size(); ++i) {
            EXPECT_NE(list.find(std::string(b.keys[i].name)), std::string::npos) << b.id << ": " << b.keys[i].name;
            EXPECT_NE(list.find(std::string(b.name)), std::string::npos) << b.id;
        }
    }
    EXPECT_NE(list.find("Space: jump, climb (heli)"), std::string::npos) << list;

    bind(f, "Punch", "G"); // the ground-pound's key
    EXPECT_EQ(game::controls::key(f.runtime(), game::controls::Act::Slam), "L");
    const std::string swapped = note(f);
    EXPECT_NE(swapped.find("Swapped: punch is now G, ground-pound is now L"), std::string::npos) << swapped;
    EXPECT_NE(swapped.find("已互换"), std::string::npos) << swapped;
    bind(f, "Punch", "Y"); // a free key: nothing swaps
    EXPECT_EQ(note(f), list);
}

} // namespace
