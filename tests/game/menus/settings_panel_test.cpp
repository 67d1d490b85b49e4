// The settings panel as the main menu and the gameplay scene build it: every option, stored at once, and
// the key bindings, stored and found again when the game starts anew.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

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

namespace {

using testing_support::GameFixture;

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

class SettingsPanel : public ::testing::TestWithParam<size_t> {
protected:
    const Way& way() const { return kWays[GetParam()]; }
    std::string at(const std::string& child) const { return std::string(way().panel) + "/" + child; }
};

TEST_P(SettingsPanel, OffersEveryOptionAndEveryBinding)
{
    GameFixture f;
    way().open(f);
    ASSERT_TRUE(f.shown(way().panel));
    for (std::string_view key : game::keys::options)
        EXPECT_TRUE(f.shown(at("OptionsPage/" + std::string(key)))) << key;
    const std::string sound = GetParam() == 0 ? "volumeSlider" : "volume";
    const std::string music = GetParam() == 0 ? "musicSlider" : "music";
    EXPECT_TRUE(f.shown(at(sound)));
    EXPECT_TRUE(f.shown(at(music)));
    f.click("KeysTab");
    for (const auto& b : game::controls::all()) {
        if (game::controls::canRebind(b.act)) {
            EXPECT_TRUE(f.shown(at("KeysPage/Bind" + std::string(b.id)))) << b.id;
        }
    }
    EXPECT_FALSE(f.shown(at("OptionsPage")));
    EXPECT_FALSE(f.shown(at(sound))) << "the sound slider shows through the keys page";
    f.click("OptionsTab");
    EXPECT_TRUE(f.shown(at(music)));
    EXPECT_FALSE(f.shown(at("KeysPage")));
}

TEST_P(SettingsPanel, SteppedOptionsStoreEachValueAndComeRound)
{
    GameFixture f;
    way().open(f);
    for (std::string_view key : game::keys::options) {
        const std::string k(key);
        if (!f.object(at("OptionsPage/" + k)).getComponent<engine::Button>())
            continue;
        const int n = game::SettingsHandler::choicesOf(key);
        for (int v = 1; v <= n; ++v) {
            f.click(k);
            EXPECT_EQ(f.stored(k), v % n) << k;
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
    const float full = render.environment.shadowDistance;
    auto suns = [&] {
        int on = 0;
        for (auto* l : f.runtime().findObjectsOfType<engine::Light>())
            on += l->shadows ? 1 : 0;
        return on;
    };
    ASSERT_GT(suns(), 0);
    f.click("ShadowQuality");
    EXPECT_FLOAT_EQ(render.environment.shadowDistance, full / 2);
    EXPECT_GT(suns(), 0);
    f.click("ShadowQuality");
    EXPECT_EQ(suns(), 0);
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
    f.runtime().settings().setInt(game::keys::RenderQuality, 2);
    kWays[2].open(f);
    EXPECT_EQ(render.quality(), Quality::Low) << "stored before the level";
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
    EXPECT_EQ(render.sceneSize(), glm::ivec2(glm::round(glm::vec2(render.screenSize()) * 0.6f)));
    auto& slider = *f.object(std::string(kWays[2].panel) + "/OptionsPage/" + std::string(game::keys::ResolutionScale))
                        .getComponent<engine::Slider>();
    for (float v : {50.0f, 85.0f, 100.0f}) {
        slider.setValue(v);
        f.frame();
        EXPECT_FLOAT_EQ(render.renderScale(), v / 100.0f) << v;
    }
    EXPECT_EQ(render.sceneSize(), render.screenSize());
}

namespace {
// A renderer that, like a software rasteriser's, would rather draw the scene at half size.
struct HalfScaleBackend : engine::RenderBackend {
    void drawFrame(engine::RenderService&) override {}
    void finishFrame(engine::RenderService&) override {}
    bool readPixels(std::vector<uint8_t>&, int&, int&) override { return false; }
    float defaultRenderScale() const override { return 0.5f; }
};
} // namespace

// Unchosen, the resolution is the renderer's own default, and the slider shows it; a choice, 100 % too, then
// holds whatever the renderer would rather.
TEST(SettingsOptions, UnchosenTheResolutionIsTheRenderersDefaultAndTheSliderShowsIt)
{
    GameFixture f;
    auto& render = f.runtime().service<engine::RenderService>();
    render.attachBackend(std::make_unique<HalfScaleBackend>());
    kWays[2].open(f);
    EXPECT_FLOAT_EQ(render.renderScale(), 0.5f) << "nothing stored: the renderer's default";
    auto& slider = *f.object(std::string(kWays[2].panel) + "/OptionsPage/" + std::string(game::keys::ResolutionScale))
                        .getComponent<engine::Slider>();
    EXPECT_FLOAT_EQ(slider.value(), 50.0f) << "the slider shows the default in force";
    slider.setValue(100.0f);
    f.frame();
    EXPECT_FLOAT_EQ(render.renderScale(), 1.0f);
    EXPECT_EQ(f.stored(std::string(game::keys::ResolutionScale)), 100) << "the full resolution is kept as chosen";
    render.detachBackend();
}

INSTANTIATE_TEST_SUITE_P(FromEachPlace, SettingsPanel, ::testing::Range<size_t>(0, std::size(kWays)),
                         [](const auto& info) { return std::string(kWays[info.param].name); });

// A binding made in the main menu's panel is the game's after a restart: the new key punches, the old one
// does not, and a pad button chosen for the jump jumps.
TEST(KeyBindings, ARebindingSurvivesARestart)
{
    const auto dir = std::filesystem::temp_directory_path() / ("colossus-bind-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    {
        GameFixture f("record", dir);
        kWays[0].open(f);
        f.click("KeysTab");
        f.click("BindPunch");
        auto& label = *f.object("Canvas/settings/Box/KeysPage/BindPunch/Label").getComponent<engine::Text>();
        EXPECT_NE(label.text().find("press a key"), std::string::npos);
        f.runtime().input().press("K");
        f.frame();
        EXPECT_EQ(label.text(), "K / PadX");
        f.click("BindJump");
        f.runtime().input().press("PadLeft");
        f.frame(2);
        EXPECT_NE(f.stored("KeyPunch"), 0);
        EXPECT_NE(f.stored("PadJump"), 0);
    }
    GameFixture g("record", dir);
    play(g);
    g.frame(30);
    auto& melee = *g.object("Player").getComponent<game::RobotMeleeController>();
    auto& in = g.runtime().input();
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
    EXPECT_EQ(f.stored("KeyPunch"), 0);
    EXPECT_EQ(game::controls::key(f.runtime(), game::controls::Act::Punch), "L");
    f.runtime().input().press("Escape");
    f.frame(2);
    EXPECT_FALSE(f.shown("Canvas/SettingsPanel")) << "Escape, no longer waiting, closes the panel";
    EXPECT_EQ(f.timeScale(), 1.0f);
}

} // namespace
