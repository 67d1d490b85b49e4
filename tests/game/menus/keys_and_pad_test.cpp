// Every panel worked without a pointer: the arrows, the left stick or the pad's cross move the focus to each of
// its buttons, Return, Space or A press it, Escape or B goes back. Keys and pad come in as the window's SDL
// events; the pad is SDL's virtual joystick.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>

#include "engine/input/Input.h"
#include "engine/messages/Messages.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/PointerRouter.h"
#include "game/combat/DamageManager.h"
#include "game/core/Controls.h"
#include "game/core/StaticClass.h"
#include "game/core/StoredKeys.h"
#include "game/level/HealthStaminaHandler.h"
#include "tests/support/PadPlayer.h"

namespace {

using testing_support::GameFixture;
using testing_support::PadPlayer;
using Device = PadPlayer::Device;
using Dir = PadPlayer::Dir;

engine::FocusRing& ring(GameFixture& f) { return f.runtime().service<engine::UiSystem>().focus(); }

glm::vec2 centre(GameFixture& f, engine::GameObject& g)
{
    return f.runtime().service<engine::UiSystem>().rectOf(*g.getComponent<engine::UiRect>()).center();
}

// Steers the focus toward the target as a player looking at the screen would: to its row first, then along
// it. False when it never gets there.
bool reach(GameFixture& f, PadPlayer& p, engine::GameObject& target)
{
    for (int i = 0; i < 40; ++i) {
        engine::GameObject* at = ring(f).focused();
        if (!at)
            return false;
        if (at == &target)
            return true;
        const glm::vec2 d = centre(f, target) - centre(f, *at);
        if (std::fabs(d.y) > 20.0f)
            p.step(d.y > 0 ? Dir::Down : Dir::Up);
        else
            p.step(d.x > 0 ? Dir::Right : Dir::Left);
    }
    return ring(f).focused() == &target;
}

struct Panel {
    const char* name;
    const char* path; // the panel, under the scene's canvas
    // Brings the panel up in a fresh game, as a player gets there (set-up that is not the keys' business
    // taps its way, as the other tests do).
    std::function<void(GameFixture&)> open;
    std::vector<std::string> buttons; // under the panel, in the order they are tried; those that leave last
    const char* back;                 // pressed by Escape and B; null: none
};

void toMenu(GameFixture& f)
{
    f.runtime().settings().setInt(game::keys::disclaimerdone, 1);
    f.load("MainMenu");
}

void toPlay(GameFixture& f)
{
    f.playLevel(1);
    f.click("ObjectiveOK");
    f.confirmMission(); // its typed message stops time a second in
    f.frame(30);
}

std::vector<std::string> settingsButtons(const std::string& close, const std::string& volume, const std::string& music)
{
    namespace k = game::keys;
    std::vector<std::string> out = {"KeysTab"};
    for (const auto& b : game::controls::all())
        if (game::controls::canRebind(b.act))
            out.push_back("KeysPage/Bind" + std::string(b.id));
    out.push_back("KeysPage/ResetKeys");
    out.push_back("OptionsTab");
    for (std::string_view key : {k::MasterVolume, k::EffectsVolume, k::MouseSensitivity, k::ResolutionScale})
        out.push_back("OptionsPage/" + std::string(key));
    out.push_back(volume);
    out.push_back(music);
    for (std::string_view key : {k::InvertMouse, k::OnScreenControls, k::FullScreen, k::VSyncOff, k::ShadowQuality,
                                 k::RenderQuality, k::Language})
        out.push_back("OptionsPage/" + std::string(key));
    out.push_back(close);
    return out;
}

const std::vector<Panel>& panels()
{
    static const std::vector<Panel> all = {
        {"first-run notice", "Canvas/disclaimer", [](GameFixture& f) { f.load("MainMenu"); },
         {"Box/privacypolicy", "Box/Agree", "Box/disclaimer2"}, nullptr},
        {"second notice", "Canvas/disclaimer2",
         [](GameFixture& f) {
             f.load("MainMenu");
             f.click("disclaimer2");
         },
         {"Box/disclaimer2Agree", "Box/disclaimer2Notagree"}, nullptr},
        {"warning", "Canvas/warning",
         [](GameFixture& f) {
             f.load("MainMenu");
             f.click("disclaimer2");
             f.click("disclaimer2Notagree");
         },
         {"Box/warningAgree", "Box/warningNotagree"}, nullptr},
        {"main menu", "Canvas/mainMenu", toMenu,
         {"Column/RateUs", "Column/MoreGames", "Column/Game1", "Column/Game2", "Column/Game3", "Column/Game4",
          "Column/Kefu", "Column/YinSi", "Column/Exit", "Column/Showdisclaimer", "Column/Settings", "Column/Play"},
         nullptr},
        {"menu settings", "Canvas/settings",
         [](GameFixture& f) {
             toMenu(f);
             f.click("Settings");
         },
         [] {
             auto b = settingsButtons("Box/Cross", "Box/volumeSlider", "Box/musicSlider");
             for (auto& s : b)
                 s = s.rfind("Box/", 0) == 0 ? s : "Box/" + s;
             b.insert(b.end() - 1, "Box/Reset");
             return b;
         }(),
         "Box/Cross"},
        {"exit question", "Canvas/exitScreen",
         [](GameFixture& f) {
             toMenu(f);
             f.runtime().input().press("Escape");
             f.frame();
         },
         {"Box/No", "Box/Yes"}, "Box/No"},
        {"shop", "Canvas/characterScreen",
         [](GameFixture& f) {
             toMenu(f);
             f.click("Play");
         },
         {"ShopPanel/RewardVideoFunction", "PreviousCharacter", "NextCharacter", "ShopPanel/CharacterProperties2/Buy1",
          "ShopPanel/CharacterProperties3/Buy2", "ShopPanel/Back", "Next"},
         "ShopPanel/Back"},
        {"level select", "Canvas/levelScreen",
         [](GameFixture& f) {
             toMenu(f);
             f.click("Play");
             f.click("Next");
         },
         {"Level2/Lock", "Level7/Lock", "Level10/Lock", "LevelBack", "LevelNext", "Level1"}, "LevelBack"},
        {"objective", "Canvas/objectiveScreen", [](GameFixture& f) { f.playLevel(1); }, {"ObjectiveOK"}, nullptr},
        {"typed message", "Canvas/MissionText",
         [](GameFixture& f) {
             f.playLevel(1);
             f.click("ObjectiveOK");
             for (int i = 0; i < 60 * 30 && !f.shown("Canvas/MissionText/OkButton"); ++i)
                 f.frame();
         },
         {"OkButton"}, nullptr},
        {"pause", "Canvas/PausePanel",
         [](GameFixture& f) {
             toPlay(f);
             f.click("Pause");
         },
         {"PauseSettings", "Resume", "Restart", "Home"}, "Resume"},
        {"play settings", "Canvas/SettingsPanel",
         [](GameFixture& f) {
             toPlay(f);
             f.click("SettingsButton");
         },
         settingsButtons("Resume", "volume", "music"), "Resume"},
        {"win", "Canvas/levelWin",
         [](GameFixture& f) {
             f.playLevel(1);
             f.click("ObjectiveOK");
             auto& s = game::StaticClass::of(f.runtime());
             s.targetEnemies = s.targetDestruction = s.targetPeople = 0;
             f.frame(61);
         },
         {"Next", "Restart", "MainMenu", "Nextquro"}, nullptr},
        {"lose", "Canvas/GameOverPanel",
         [](GameFixture& f) {
             toPlay(f);
             f.object("HealthHandler").getComponent<game::HealthStaminaHandler>()->StaminaBar->setFillAmount(0.0f);
             f.frame();
         },
         {"ResetScene", "Restart", "MainMenu"}, nullptr},
        {"shot down", "Canvas/levelFail",
         [](GameFixture& f) {
             toPlay(f);
             f.runtime().input().press("M");
             for (int i = 0; i < 300 && !f.shown("PlayerCar"); ++i)
                 f.frame();
             engine::send(f.object("PlayerCar"), "ApplyDamage", game::DamagePackage{10000, {}});
             f.frame(2);
         },
         {"Restart", "MainMenu"}, nullptr},
    };
    return all;
}

} // namespace

TEST(KeysAndPad, EveryPanelsButtonsAreReachedAndPressed)
{
    for (const Panel& panel : panels()) {
        for (Device device : {Device::Keyboard, Device::Stick, Device::Cross}) {
            SCOPED_TRACE(std::string(panel.name) + " by " + PadPlayer::name(device));
            size_t next = 0;
            while (next < panel.buttons.size()) {
                GameFixture f;
                PadPlayer p(f, device);
                panel.open(f);
            f.frame(); // the panel as the player sees it
                ASSERT_TRUE(f.shown(panel.path)) << "the panel did not come up";
                ASSERT_EQ(ring(f).scope(), &f.object(panel.path)) << "the panel does not own the focus";
                // On, while the panel stays up and owns the focus, then a fresh game for the rest.
                auto owns = [&] {
                    engine::GameObject* shown = f.runtime().findPath(panel.path);
                    return shown && ring(f).scope() == shown;
                };
                while (next < panel.buttons.size() && owns()) {
                    const std::string path = std::string(panel.path) + "/" + panel.buttons[next++];
                    engine::GameObject& target = f.object(path);
                    ASSERT_TRUE(reach(f, p, target)) << path << " is never focused";
                    if (target.getComponent<engine::Slider>()) {
                        const float before = target.getComponent<engine::Slider>()->value();
                        p.step(Dir::Left);
                        EXPECT_FLOAT_EQ(target.getComponent<engine::Slider>()->value(), before) << "not taken yet";
                        reach(f, p, target);
                        p.press();
                        ASSERT_TRUE(ring(f).grabbed()) << path;
                        p.step(Dir::Left);
                        EXPECT_LT(target.getComponent<engine::Slider>()->value(), before) << path;
                        p.step(Dir::Right);
                        EXPECT_FLOAT_EQ(target.getComponent<engine::Slider>()->value(), before) << path;
                        p.press();
                        EXPECT_FALSE(ring(f).grabbed()) << path;
                        continue;
                    }
                    const uint64_t presses = ring(f).presses();
                    p.press();
                    EXPECT_EQ(ring(f).presses(), presses + 1) << path;
                    EXPECT_EQ(ring(f).lastPressed(), path);
                    // A binding button waits for its key: the way back gives up.
                    if (path.find("/Bind") != std::string::npos)
                        p.back();
                }
            }
        }
    }
}

TEST(KeysAndPad, BackPressesThePanelsWayBackAndNothingWhereThereIsNone)
{
    for (const Panel& panel : panels()) {
        for (Device device : {Device::Keyboard, Device::Cross}) {
            SCOPED_TRACE(std::string(panel.name) + " by " + PadPlayer::name(device));
            GameFixture f;
            PadPlayer p(f, device);
            panel.open(f);
            f.frame(); // the panel as the player sees it
            const uint64_t presses = ring(f).presses();
            const bool shownBefore = f.shown(panel.path);
            p.back();
            if (panel.back) {
                // Escape in play is also the pause key, which closes the pause panel and settings by itself.
                const bool byPauseKey = device == Device::Keyboard && ring(f).presses() == presses;
                if (!byPauseKey) {
                    EXPECT_EQ(ring(f).lastPressed(), std::string(panel.path) + "/" + panel.back);
                }
                EXPECT_FALSE(f.shown(panel.path));
            } else {
                EXPECT_EQ(ring(f).presses(), presses);
                EXPECT_EQ(f.shown(panel.path), shownBefore);
            }
        }
    }
}

// The pointer and the keys share one focus: a tap takes it, and the keys go on from the control tapped.
TEST(KeysAndPad, ATapMovesTheFocusToTheControlTapped)
{
    GameFixture f;
    PadPlayer p(f, Device::Keyboard);
    toMenu(f);
    f.frame();
    ASSERT_EQ(ring(f).focused(), &f.object("Canvas/mainMenu/Column/Play"));
    auto& pointer = f.runtime().service<engine::PointerRouter>();
    const glm::vec2 at = centre(f, f.object("Canvas/mainMenu/Column/Exit"));
    pointer.mouseButton(0, true, at);
    f.frame();
    EXPECT_EQ(ring(f).focused(), &f.object("Canvas/mainMenu/Column/Exit"));
    pointer.mouseButton(0, false, at + glm::vec2(0, 300)); // let go off it: no tap
    f.frame();
    p.step(Dir::Up);
    EXPECT_NE(ring(f).focused(), &f.object("Canvas/mainMenu/Column/Exit"));
    EXPECT_LT(centre(f, *ring(f).focused()).y, at.y) << "on from where the tap was";
}

// On the bare main menu the pad's B asks whether to leave, as Escape does; B again says no.
TEST(KeysAndPad, ThePadsBackOnTheMainMenuAsksWhetherToLeave)
{
    GameFixture f;
    PadPlayer p(f, Device::Cross);
    toMenu(f);
    f.frame();
    p.back();
    ASSERT_TRUE(f.shown("Canvas/exitScreen"));
    EXPECT_EQ(ring(f).focused(), &f.object("Canvas/exitScreen/Box/No"));
    p.back();
    EXPECT_FALSE(f.shown("Canvas/exitScreen"));
}

// The focus frame is drawn for keys, a pad and the mouse, and not under a finger, where it would only mark the
// last button tapped.
TEST(KeysAndPad, TheFocusFrameShowsForKeysAndPadsButNotUnderAFinger)
{
    const glm::vec4 gold(1.0f, 0.86f, 0.2f, 1.0f);
    auto framed = [&](GameFixture& f) {
        engine::UiDrawList list;
        f.runtime().service<engine::UiSystem>().retained(list);
        return std::any_of(list.begin(), list.end(), [&](const engine::UiDrawItem& d) {
            return d.kind == engine::UiDrawItem::Kind::Rect && d.color == gold;
        });
    };
    GameFixture f;
    toMenu(f);
    f.frame();
    auto& pointer = f.runtime().service<engine::PointerRouter>();
    const glm::vec2 bare(2.0f, 2.0f); // a corner with no control
    pointer.fingerDown(0, bare);
    pointer.fingerUp(0, bare);
    f.frame();
    EXPECT_FALSE(framed(f)) << "after a tap";
    {
        PadPlayer p(f, Device::Cross);
        p.step(Dir::Down);
        EXPECT_TRUE(framed(f)) << "after the pad's cross";
    }
    pointer.fingerDown(0, bare);
    pointer.fingerUp(0, bare);
    f.frame();
    EXPECT_FALSE(framed(f)) << "after a tap again";
    PadPlayer keys(f, Device::Keyboard);
    keys.step(Dir::Up);
    EXPECT_TRUE(framed(f)) << "after a key";
}
