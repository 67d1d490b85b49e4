// What the menus tell the player: the robot on show, why a locked level does not start, a slider's value, what
// the lose panel's two ways on do; a pad alone from the first screen into a level; a lost focus pauses play.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/PointerRouter.h"
#include "game/core/Language.h"
#include "game/core/StoredKeys.h"
#include "tests/support/MenuScene.h"
#include "tests/support/PadPlayer.h"

namespace {

using testing_support::GameFixture;
using testing_support::MenuScene;
using testing_support::PadPlayer;

engine::ScreenRect rectOf(GameFixture& f, const std::string& path)
{
    return f.runtime().service<engine::UiSystem>().rectOf(*f.object(path).getComponent<engine::UiRect>());
}

// A finger down and up on the element's centre, as the window's touch events arrive.
void tap(GameFixture& f, const std::string& path)
{
    const glm::vec2 at = rectOf(f, path).center();
    auto& fingers = f.runtime().service<engine::PointerRouter>();
    fingers.fingerDown(0, at);
    fingers.fingerUp(0, at);
    f.frame();
}

bool overlap(const engine::ScreenRect& a, const engine::ScreenRect& b)
{
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// The text drawn inside that box (a label beside it may reach in, but does not start there).
std::string drawnText(GameFixture& f, const engine::ScreenRect& near)
{
    engine::UiDrawList out;
    f.runtime().service<engine::UiSystem>().retained(out);
    std::string found; // the last: what is drawn on top
    for (const auto& d : out)
        if (d.kind == engine::UiDrawItem::Kind::Text && d.min.x >= near.x && d.max.x <= near.x + near.w + 0.5f &&
            overlap({d.min.x, d.min.y, d.max.x - d.min.x, d.max.y - d.min.y}, near))
            found = d.text;
    return found;
}

} // namespace

// From the first-run notice to a level with nothing but a pad (or the keyboard): the focus starts where the
// player goes on, and each press takes the next screen.
TEST(MenuClarity, APadAloneGetsFromTheFirstRunNoticeIntoALevel)
{
    for (auto device : {PadPlayer::Device::Keyboard, PadPlayer::Device::Stick}) {
        SCOPED_TRACE(PadPlayer::name(device));
        MenuScene f;
        PadPlayer p(f, device);
        ASSERT_TRUE(f.shown("Canvas/disclaimer"));
        p.press();
        EXPECT_FALSE(f.shown("Canvas/disclaimer"));
        EXPECT_EQ(f.stored(std::string(game::keys::disclaimeryes)), 1);
        p.press();
        EXPECT_TRUE(f.shown("Canvas/characterScreen"));
        p.press();
        EXPECT_TRUE(f.shown("Canvas/levelScreen"));
        p.press();
        EXPECT_EQ(game::StaticClass::of(f.runtime()).levelIndex, 1);
        EXPECT_TRUE(f.shown("Canvas/loading"));
    }
}

TEST(MenuClarity, TheShopMarksTheRobotOnShowAndItsArrowsLeaveItClear)
{
    MenuScene f;
    f.click("Agree");
    f.click("Play");
    f.frame();
    for (int step = 0; step < 4; ++step) {
        const int shown = f.shop().shownCharacter();
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(f.shown("Canvas/characterScreen/ShopPanel/CharacterProperties" + std::to_string(i + 1) + "/OnShow"),
                      i == shown)
                << "after " << step << " steps";
        tap(f, "Canvas/characterScreen/NextCharacter");
    }
    const engine::Camera& camera = *f.object("MainCamera").getComponent<engine::Camera>();
    for (glm::ivec2 size : {glm::ivec2(1280, 720), glm::ivec2(1920, 1080), glm::ivec2(844, 390), glm::ivec2(1024, 768)}) {
        f.runtime().service<engine::UiSystem>().setScreenSize(size);
        f.frame();
        // The robot on show as the camera draws it: its parts' boxes projected.
        glm::vec2 lo(1e9f), hi(-1e9f);
        for (auto* mesh : f.object("characterPreview").getComponentsInChildren<engine::MeshRenderer>()) {
            const engine::Bounds& b = mesh->worldBounds();
            for (int c = 0; c < 8; ++c) {
                glm::vec3 corner((c & 1) ? b.max.x : b.min.x, (c & 2) ? b.max.y : b.min.y, (c & 4) ? b.max.z : b.min.z);
                glm::vec3 s = camera.worldToScreenPoint(corner, glm::vec2(size));
                lo = glm::min(lo, glm::vec2(s));
                hi = glm::max(hi, glm::vec2(s));
            }
        }
        ASSERT_LT(lo.x, hi.x);
        const engine::ScreenRect robot{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
        for (const char* arrow : {"PreviousCharacter", "NextCharacter"})
            EXPECT_FALSE(overlap(rectOf(f, std::string("Canvas/characterScreen/") + arrow), robot))
                << arrow << " at " << size.x << "x" << size.y;
    }
}

// A tap on a locked level starts nothing and says which level opens it, in each language mode.
TEST(MenuClarity, ATapOnALockedLevelSaysWhy)
{
    const struct {
        int mode;
        const char* has;
        const char* hasNot;
    } modes[] = {{game::language::Both, "win level 2 first", nullptr},
                 {game::language::English, "Level 3 is locked: win level 2 first", "关"},
                 {game::language::Chinese, "第3关未解锁", "Level"}};
    for (const auto& m : modes) {
        MenuScene f;
        f.click("Agree");
        f.toLevelScreen();
        f.frame(150); // the guide's own words have gone
        ASSERT_FALSE(f.shown("Canvas/levelScreen/GuideControls"));
        tap(f, "Canvas/levelScreen/Level3");
        EXPECT_TRUE(f.shown("Canvas/levelScreen")) << "no level starts";
        ASSERT_TRUE(f.shown("Canvas/levelScreen/GuideControls"));
        const std::string said = game::language::shown(
            f.object("Canvas/levelScreen/GuideControls/Hint").getComponent<engine::Text>()->text(), m.mode);
        EXPECT_NE(said.find(m.has), std::string::npos) << said;
        if (m.hasNot) {
            EXPECT_EQ(said.find(m.hasNot), std::string::npos) << said;
        }
        f.frame(150);
        EXPECT_FALSE(f.shown("Canvas/levelScreen/GuideControls")) << "it goes again as the guide does";
        tap(f, "Canvas/levelScreen/Level1");
        EXPECT_TRUE(f.shown("Canvas/loading")) << "an open level still starts";
    }
}

// Each slider writes its value beside its track, and the value follows a drag and the keys.
TEST(MenuClarity, SlidersShowTheirValues)
{
    MenuScene f;
    f.click("Agree");
    f.click("Settings");
    f.frame();
    const struct {
        const char* path;
        float value; // set by a drag to this fraction of the track
        const char* shows;
    } cases[] = {{"Canvas/settings/Box/volumeSlider", 0.5f, "50%"},
                 {"Canvas/settings/Box/musicSlider", 0.25f, "25%"},
                 {"Canvas/settings/Box/OptionsPage/ResolutionScale", 0.0f, "50%"},
                 {"Canvas/settings/Box/OptionsPage/MasterVolume", 1.0f, "100%"}};
    for (const auto& c : cases) {
        const engine::ScreenRect box = rectOf(f, c.path);
        EXPECT_EQ(drawnText(f, box), "100%") << c.path;
        auto& fingers = f.runtime().service<engine::PointerRouter>();
        const engine::ScreenRect track = engine::sliderTrack(*f.object(c.path).getComponent<engine::Slider>(), box);
        fingers.fingerDown(0, {track.x + track.w * c.value, track.y + track.h * 0.5f});
        fingers.fingerUp(0, {track.x + track.w * c.value, track.y + track.h * 0.5f});
        f.frame();
        EXPECT_EQ(drawnText(f, box), c.shows) << c.path;
    }
}

// The lose panel's Reset and Restart say what each does, in every language mode.
TEST(MenuClarity, TheLosePanelsResetAndRestartSayWhatTheyDo)
{
    GameFixture f;
    f.playLevel(1);
    const struct {
        const char* button;
        const char* english;
        const char* chinese;
    } buttons[] = {{"ResetScene", "carry on here", "原地继续"}, {"Restart", "start the level again", "从头再来"}};
    for (const auto& b : buttons) {
        const std::string label =
            f.object(std::string("Canvas/GameOverPanel/") + b.button + "/Label").getComponent<engine::Text>()->text();
        for (int mode : {game::language::Both, game::language::English, game::language::Chinese}) {
            const std::string shown = game::language::shown(label, mode);
            EXPECT_EQ(shown.find(b.english) != std::string::npos, mode != game::language::Chinese) << shown;
            EXPECT_EQ(shown.find(b.chinese) != std::string::npos, mode != game::language::English) << shown;
        }
    }
}

// The window losing its focus in play shows the pause panel (the window's own path: SdlInput, as the window
// calls it); over a panel that already stops time nothing more happens.
TEST(MenuClarity, LosingTheWindowsFocusInPlayShowsThePausePanel)
{
    GameFixture f;
    engine::SdlInput window(f.runtime());
    f.playLevel(1);
    window.setFocused(false); // under the objective screen
    f.frame();
    EXPECT_FALSE(f.shown("Canvas/PausePanel"));
    window.setFocused(true);
    f.click("ObjectiveOK");
    f.frame(30);
    ASSERT_EQ(f.timeScale(), 1.0f);
    window.setFocused(false);
    f.frame();
    EXPECT_TRUE(f.shown("Canvas/PausePanel"));
    EXPECT_EQ(f.timeScale(), 0.0f);
    EXPECT_EQ(f.hostCalls().back(), "OnPauseCha");
    window.setFocused(true);
    f.frame(10);
    EXPECT_TRUE(f.shown("Canvas/PausePanel")) << "the player comes back to the panel and resumes from it";
}
