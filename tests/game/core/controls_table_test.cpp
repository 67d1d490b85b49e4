// The README's controls table is the game's own, as colossus_controls prints it.
#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "engine/input/KeyNames.h"
#include "engine/input/SdlInput.h"
#include "engine/runtime/Runtime.h"
#include "tests/support/BuildPaths.h"
#include "game/core/Controls.h"
#include "tests/support/Trace.h"

TEST(ControlsTable, TheReadmeShowsTheGamesOwnTable)
{
    std::ifstream in(std::string(testing_support::sourceDir()) + "/README.md");
    ASSERT_TRUE(in) << "README.md not found under " << testing_support::sourceDir();
    std::stringstream text;
    text << in.rdbuf();
    const std::string doc = text.str();
    const std::string begin(game::controls::kTableBegin);
    const size_t from = doc.find(begin);
    const size_t to = doc.find(game::controls::kTableEnd);
    ASSERT_NE(from, std::string::npos) << "README.md lacks " << begin;
    ASSERT_NE(to, std::string::npos) << "README.md lacks " << game::controls::kTableEnd;
    EXPECT_EQ(doc.substr(from + begin.size(), to - from - begin.size()),
              std::string("\n").append(game::controls::markdownTable()))
        << "run ./build/colossus_controls README.md";
}

// Every action the hero has is in the table once, with a key and something on the screen.
TEST(ControlsTable, EveryActionHasOneRowWithAKeyAndAControl)
{
    const auto& rows = game::controls::all();
    for (int a = 0; a <= static_cast<int>(game::controls::kLastAct); ++a) {
        const auto act = static_cast<game::controls::Act>(a);
        int n = 0;
        for (const auto& b : rows)
            n += b.act == act ? 1 : 0;
        EXPECT_EQ(n, 1) << "action " << a;
        const auto& b = game::controls::of(act);
        EXPECT_FALSE(b.keys.empty()) << b.name;
        EXPECT_FALSE(b.pad.empty()) << b.name;
        // Turning the camera is a desk and pad thing: a phone's player turns by walking.
        using enum game::controls::Act;
        const bool turnsView = act == Camera || act == TurnLeft || act == TurnRight || act == LookUp || act == LookDown;
        EXPECT_EQ(b.controls.empty(), turnsView) << b.name;
        for (const auto& list : {b.keys, b.pad})
            for (const auto& k : list)
                EXPECT_TRUE(!k.holdsButton || !b.button.empty()) << b.name << ": " << k.name << " holds no button";
    }
}

// Each pad button the table names is one a game controller holds, and each key and mouse button one the
// input layer knows: a misspelt name would bind nothing and fail no other way.
TEST(ControlsTable, EveryKeyAndPadButtonIsOneTheWindowProduces)
{
    const auto pad = engine::SdlInput::padKeyNames();
    for (const auto& b : game::controls::all()) {
        for (const auto& k : b.pad) {
            if (k.name.find(' ') == std::string_view::npos) { // "left stick" is an axis
                EXPECT_NE(std::find(pad.begin(), pad.end(), k.name), pad.end()) << b.name << ": " << k.name;
            }
        }
        for (const auto& k : b.keys) {
            const bool axis = k.name.find(' ') != std::string_view::npos || k.name == "mouse";
            EXPECT_TRUE(axis || engine::isKeyName(k.name)) << b.name << ": " << k.name;
        }
    }
    for (const auto& name : pad)
        EXPECT_TRUE(engine::isKeyName(name)) << name;
}

// A rebinding moves the first key or pad button, leaves the others, and refuses what is no key.
TEST(ControlsTable, RebindingMovesTheFirstKeyOfItsKind)
{
    using game::controls::Act;
    engine::Runtime rt(testing_support::quietOptions()), other(testing_support::quietOptions());
    ASSERT_TRUE(game::controls::rebind(rt, Act::Fire, "K"));
    ASSERT_TRUE(game::controls::rebind(rt, Act::Fire, "PadB"));
    const auto keys = game::controls::keys(rt, Act::Fire);
    EXPECT_EQ(keys.front().name, "K");
    EXPECT_EQ(keys.at(1).name, "LeftControl");
    EXPECT_EQ(game::controls::padKeys(rt, Act::Fire).front().name, "PadB");
    EXPECT_EQ(game::controls::key(rt, Act::Fire), "K");
    EXPECT_EQ(game::controls::key(other, Act::Fire), "F") << "another runtime keeps its own keys";
    EXPECT_FALSE(game::controls::rebind(rt, Act::Walk, "K")) << "walking is the stick's and WASD's";
    EXPECT_FALSE(game::controls::rebind(rt, Act::Punch, "Kk"));
    game::controls::rebind(rt, Act::Fire, "F"); // back to its own key: no binding of the player's left
    EXPECT_EQ(game::controls::key(rt, Act::Fire), "F");
    game::controls::resetBindings(rt);
    EXPECT_EQ(game::controls::padKeys(rt, Act::Fire).front().name, "PadRightTrigger");
}

// A key taken from another action of the same form swaps with it; one of the other form is shared.
TEST(ControlsTable, ATakenKeySwaps)
{
    using game::controls::Act;
    engine::Runtime rt(testing_support::quietOptions());
    auto key = [&rt](Act act) { return game::controls::key(rt, act); };
    ASSERT_TRUE(game::controls::rebind(rt, Act::Punch, "G"));
    EXPECT_EQ(key(Act::Punch), "G");
    EXPECT_EQ(key(Act::Slam), "L");
    ASSERT_TRUE(game::controls::rebind(rt, Act::Kick, "PadY"));
    EXPECT_EQ(game::controls::padKeys(rt, Act::Transform).front().name, "PadB");
    ASSERT_TRUE(game::controls::rebind(rt, Act::Punch, "E")); // the helicopter's climb keeps E
    EXPECT_EQ(key(Act::Climb), "E");
    EXPECT_EQ(key(Act::Slam), "L");
    ASSERT_TRUE(game::controls::rebind(rt, Act::Pause, "Q")); // pause is in both forms: sink gives Q up
    EXPECT_EQ(key(Act::Sink), "Escape");
}
