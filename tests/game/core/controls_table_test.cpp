// The README's controls table is the game's own, as colossus_controls prints it.
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "game/core/Controls.h"

TEST(ControlsTable, TheReadmeShowsTheGamesOwnTable)
{
    std::ifstream in(std::string(COLOSSUS_SOURCE_DIR) + "/README.md");
    ASSERT_TRUE(in) << "README.md not found under " << COLOSSUS_SOURCE_DIR;
    std::stringstream text;
    text << in.rdbuf();
    const std::string doc = text.str();
    const std::string begin(game::controls::kTableBegin);
    const size_t from = doc.find(begin);
    const size_t to = doc.find(game::controls::kTableEnd);
    ASSERT_NE(from, std::string::npos) << "README.md lacks " << begin;
    ASSERT_NE(to, std::string::npos) << "README.md lacks " << game::controls::kTableEnd;
    EXPECT_EQ(doc.substr(from + begin.size(), to - from - begin.size()), "\n" + game::controls::markdownTable())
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
        EXPECT_EQ(b.controls.empty(), act == game::controls::Act::Camera) << b.name;
        for (const auto& list : {b.keys, b.pad})
            for (const auto& k : list)
                EXPECT_TRUE(!k.holdsButton || !b.button.empty()) << b.name << ": " << k.name << " holds no button";
    }
}
